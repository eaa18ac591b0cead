// Boots the game inside the engine the way a phone does — the view, the resource
// folders, the writable directory, the application's launch call — and runs frames.
// The headless runner and the window both drive the game through it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "DataLock.h"
#include "Options.h"
#include "port/Game.h"

namespace ge {
class GLView;
class ManualClock;
class Scene;
}  // namespace ge

class SdlRenderer;
class DesktopHost;

class GameHost {
 public:
  // One frame of the manual clock.
  static constexpr double kFrameSeconds = 1.0 / 60.0;

  explicit GameHost(const RunOptions& options);
  ~GameHost();
  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  // Sets up the engine and launches the game, in the player's language (Language.h) from
  // its first message on. False (with a message) when it cannot start,
  // among others when another game holds the data folder or the folder, writable, cannot be
  // locked (nothing is read or written then).
  // A broken install (a shipped file missing, unreadable or damaged) is a warning: the game
  // runs as it would without the file, and InstallProblem names it.
  // Headless, the view draws into an off-screen software renderer of the frame size; a
  // renderer that cannot be made is a warning (the game runs, screenshots fail). A window
  // attaches its own renderer after the launch.
  bool Launch(std::string& error, std::string& warning);
  // The view, once launched; and the headless off-screen renderer, if any.
  ge::GLView* View() const;
  SdlRenderer* OffscreenRenderer() const { return offscreen_.get(); }

  // Headless: advances the manual clock by one frame and runs it.
  void StepFrame();
  // What the desktop does before every frame, headless or in a window: the board's
  // preview follows what is in front.
  void BeforeFrame();
  // Runs frames until `seconds` of manual time have passed.
  void Advance(double seconds);

  // Makes the test scene of a name (a new, autoreleased scene), or answers null with a
  // message.
  using TestSceneFactory = std::function<ge::Scene*(const std::string& name, std::string& error)>;
  // The test scenes ShowTestScene (the script's `scene NAME`) can show. Test scenes are the
  // tests' own (tests/support/scenes/) and stay out of the shipped program: they assemble
  // the board from the game's internals, which a player has no use for and which would tie
  // the desktop library to them. So the desktop knows only this hook; the tests, and the
  // tests' build of the program, hand their scenes in through it, and a host given none
  // says so.
  void SetTestSceneFactory(TestSceneFactory factory) { testScenes_ = std::move(factory); }
  // Replaces the running scene with the test scene of that name at the next frame. False
  // with a message when no test scenes were handed in, or the factory refuses (an unknown
  // name, a game not logged in yet).
  bool ShowTestScene(const std::string& name, std::string& error);

  void EnterBackground();
  void EnterForeground();
  // The host side reports that its login is done, through the native callback the app's
  // Java side calls (its engine-thread half: the game has heard it when this returns).
  void ReportLogin();
  // The host side reports an ad result (the code the ad was started with, its kind), the
  // same way.
  void ReportAd(int32_t code, int32_t adType);
  // The desktop's stand-in for the Java side (videos, analytics, notifications, pages),
  // installed as the game's host from the launch on.
  DesktopHost* Host() const { return host_.get(); }
  void KeyReleased(int keyCode);

  // Seconds of game time since launch, and frames run.
  double Time() const { return frames_ * kFrameSeconds; }
  long Frames() const { return frames_; }
  bool InBackground() const { return game_ && game_->InBackground(); }
  // The first problem the start-up check found in the install ("" when none).
  const std::string& InstallProblem() const { return installProblem_; }

  // The shape (height over width) of the frame the game was launched with; every window
  // size it is shown in later keeps it (Presentation.h), except while the game asks for the
  // whole window (the one-board game): then the frame is the window's own shape.
  float FrameTallness() const { return tallness_; }
  bool WholeWindow() const { return wholeWindow_; }
  // Places the frame in a window of this size (headless: the picture takes that size).
  // False for an empty or impossible size, or before the launch.
  bool PresentIn(int width, int height);

 private:
  eSaveFolderClaim ClaimFolder(const std::string& folder, std::string& why);

  RunOptions options_;
  // The catalogue that was current before the launch chose the player's, put back after.
  std::shared_ptr<const i18n::Catalogue> previousCatalogue_;
  bool catalogueSet_ = false;
  DataFolderLock lock_;  // released last, after the game has saved on the way out
  std::string installProblem_;
  std::shared_ptr<ge::ManualClock> clock_;
  std::unique_ptr<SdlRenderer> offscreen_;  // outlives the director, which it draws for
  std::unique_ptr<DesktopHost> host_;
  // The game itself; taken down in the destructor after the host, before the renderer.
  std::unique_ptr<port::Game> game_ = std::make_unique<port::Game>();
  TestSceneFactory testScenes_;  // empty: the program has no test scenes
  // The frame's shape now: the launch's, or the window's own while the game asks for it.
  float CurrentTallness() const;
  // Follows the game's wish for the whole window, before a frame.
  void FollowWholeWindow();

  long frames_ = 0;
  float tallness_ = 0;
  bool wholeWindow_ = false;
  int windowWidth_ = 0, windowHeight_ = 0;  // the size the frame was last placed in
};
