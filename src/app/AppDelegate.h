// The application start-up handler: the three calls the engine makes into the game.
// On launch it configures the display and the resource search paths and shows the login
// scene; on leaving and re-entering the foreground it tells the game and, for the way
// out, saves the player.
#pragma once

#include "engine/Application.h"
#include "engine/GLView.h"

class AppDelegate : public ge::Application {
 public:
  AppDelegate();
  ~AppDelegate() override;

  void initGLContextAttrs() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;

  // The fit policy for a screen of this size: fixed height on screens wider than the
  // design, fixed width on taller ones, show all at exactly the design's aspect.
  static ge::ResolutionPolicy PolicyForFrame(float width, float height);

  static constexpr float kDesignWidth = 640;
  static constexpr float kDesignHeight = 1136;
  // 1136 / 640: the aspect of the design resolution.
  static constexpr float kAspectThreshold = 1.775f;
};
