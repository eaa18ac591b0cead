// The game as a platform runs it: set up before the launch (a fixed seed, the desktop's
// keys on the help page, where the save notices go, who keeps the data folder), the launch
// itself (the application's start-up), its trips to the background and back, and its
// teardown. A platform makes one, gives it its view and its host, and runs frames.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "core/Catalogue.h"
#include "engine/GLView.h"
#include "player/SaveFolder.h"  // eSaveFolderClaim, SaveFolderClaimer: what a platform answers

namespace port {

class Game {
 public:
  struct Setup {
    // Seeds the game's random numbers with `seed` instead of the time: a run to replay.
    bool fixedSeed = false;
    long seed = 0;
    // The help page lists the keys of a keyboard.
    bool keyboard = false;
    // Where the player's save notices go besides the screen (a platform's log); none.
    std::function<void(const std::string&)> noticeSink;
    // The platform's keeper of the data folder, asked before every save; none: the folder
    // is the game's.
    SaveFolderClaimer folderClaimer;
    // The texts in the player's language (the platform chose and read it); none: the key
    // texts. It is the current catalogue from the preparation on, for the screens' texts
    // and the layouts' alike, until the game goes.
    std::shared_ptr<const i18n::Catalogue> catalogue;
    // The name a new high score of the one-board game gets until the player types one (the
    // desktop: the login name); empty: "Player". Cleaned as every name of the tables is.
    std::string playerName;
  };

  Game() = default;
  // A launched game is taken down: its screens, its hub, the engine's director and files.
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // The first problem of the install under `assets` ("" when it is whole): a platform says
  // so its own way, and the game runs as it would without the file.
  static std::string CheckInstall(const std::string& assets);
  // The fit policy of a phone screen of this size.
  static ge::ResolutionPolicy PolicyForFrame(float width, float height) {
    return AppDelegate::PolicyForFrame(width, height);
  }

  // Before the launch, and before the engine's view is made.
  void Prepare(const Setup& setup);
  // The application's start-up on the engine's view; false when the game cannot start.
  bool Launch();
  bool Launched() const { return launched_; }

  void EnterBackground();
  void EnterForeground();
  bool InBackground() const { return background_; }

  // Waits for the game's work away from the frames (a deal, the bot's hint or review) to
  // finish, so that its result arrives on the next frame: a run on the manual clock then
  // plays the same way however fast the machine is.
  static void WaitForBackgroundWork();

 private:
  AppDelegate app_;
  std::shared_ptr<const i18n::Catalogue> previousCatalogue_;  // current before the preparation
  bool prepared_ = false;
  bool launched_ = false;
  bool background_ = false;
};

}  // namespace port
