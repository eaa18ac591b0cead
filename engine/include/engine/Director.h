// The director runs the engine: it holds the running scene, the view, the scheduler,
// the action manager and the event dispatcher, and runs one frame at a time.
//
// A frame: queued engine-thread work and schedules (the action manager is one of them),
// a pending scene change, the visit that draws the scene, then the autorelease pool is
// emptied. While the animation is stopped (the app is in the background) frames do nothing.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/EngineContext.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace ge {

class ActionManager;
class DrawList;
class EventDispatcher;
class GLView;
class Scene;
class Scheduler;

class Director {
 public:
  static Director* getInstance();
  // The director if it exists and is not being torn down; never creates one.
  static Director* peekInstance();
  // Tears everything down (scene, schedules, listeners, view) and starts afresh; tests
  // and the runners call it between games.
  static void reset();

  void setOpenGLView(GLView* view);
  GLView* getOpenGLView() const { return context_.view; }

  void runWithScene(Scene* scene);
  // The new scene takes over at the next frame; the old one exits and is released then.
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const { return context_.runningScene; }

  void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
  double getAnimationInterval() const { return animationInterval_; }
  void setDisplayStats(bool on) { displayStats_ = on; }
  bool isDisplayStats() const { return displayStats_; }

  // Stops (starts) drawing and scheduling, as when the app leaves (returns to) the foreground.
  void stopAnimation() { animating_ = false; }
  void startAnimation();
  bool isAnimating() const { return animating_; }

  // Runs one frame with the time since the last frame measured on the engine clock.
  void mainLoop();
  // Runs one frame of `dt` seconds.
  void mainLoop(float dt);
  uint64_t getTotalFrames() const { return totalFrames_; }
  // Seconds until a frame next has something to do (a schedule, an action step, a queued
  // function, a scene change): 0 for the very next frame, infinity when only input can
  // bring work. A loop on the wall clock may sleep that long.
  double nextFrameDueIn() const;
  // A loop on the wall clock says so before it sleeps for want of work. The next frame
  // then counts the time slept only towards the schedules that run on intervals and steps
  // everything else by one frame interval, so an action that the waking input starts
  // plays from its beginning instead of jumping to its end.
  void noteIdleWait() { idleWait_ = true; }
  // The draw list of the last frame.
  const DrawList& getLastDrawList() const;
  // Draws the running scene into a list without running a frame (screenshots).
  void drawScene(DrawList& list) const;

  Scheduler* getScheduler() const { return context_.scheduler; }
  ActionManager* getActionManager() const { return context_.actionManager; }
  EventDispatcher* getEventDispatcher() const { return context_.eventDispatcher; }

  // The design size the game is laid out in (after the fit policy).
  Size getWinSize() const;
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;

 private:
  Director();
  ~Director();
  void setNextScene();
  friend struct EngineContext;

  // The view, the running scene and the services, where the engine's lower files read them.
  EngineContext context_;
  Scene* nextScene_ = nullptr;
  DrawList* drawList_ = nullptr;
  double animationInterval_ = 1.0 / 60;
  bool displayStats_ = false;
  bool animating_ = true;
  uint64_t totalFrames_ = 0;
  int64_t lastFrameMicros_ = -1;
  bool idleWait_ = false;
};

}  // namespace ge
