// What the director holds, as the engine's files below it reach it: the scheduler, the
// action manager, the event dispatcher, the view and the running scene. The director
// stands at the top of the engine and includes the files below it; they include this
// header instead of the director's, so every include of the engine points down.
//
// The director owns the one context and keeps it filled for as long as it lives (its
// getters read the same fields). Its file defines the two ways in, because the first
// use of the engine's services makes the director, whichever file asks first.
#pragma once

#include "engine/Types.h"

namespace ge {

class ActionManager;
class EventDispatcher;
class GLView;
class Scene;
class Scheduler;

struct EngineContext {
  // The director's context, the director made first when there is none.
  static EngineContext& current();
  // The context while a director exists and is not being torn down, else null: for
  // cleanup that must not make a director, such as a destructor's.
  static EngineContext* peek();

  // The design size the game is laid out in (after the fit policy), the view's default
  // while there is no view.
  Size winSize() const;

  Scheduler* scheduler = nullptr;
  ActionManager* actionManager = nullptr;
  EventDispatcher* eventDispatcher = nullptr;
  GLView* view = nullptr;
  Scene* runningScene = nullptr;
};

}  // namespace ge
