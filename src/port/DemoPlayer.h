// The demo: the bot plays the game through its real screens. It closes the sign-in that
// opens on a fresh install, taps the menu's start button, and on every board reads the
// stars from the game's grid, lets the bot plan the whole board and taps the planned
// cells one after the other through the same touch path as a finger, a short pause
// between taps so that a person can follow. A line per level says what it was worth.
//
// It runs as a per-frame function on the engine's scheduler, so the window's loop and the
// headless loop drive it alike. Headless, the bot plans within the frame, so a seeded run
// plays the same game every time; in a window it plans on a worker thread and the screen
// keeps moving.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "bot/Board.h"
#include "bot/Search.h"

class DemoPlayer {
 public:
  struct Config {
    int levels = 2;              // levels to play; 0 plays until a level is lost
    uint64_t seed = 1;           // the bot's seed
    uint64_t botTaps = 1500000;  // the bot's budget a board, in taps (about half a second)
    bool plansOnThread = false;  // plan on a worker thread (a window) or in the frame
    double tapPause = 0.25;      // game seconds between two taps
    double giveUpAfter = 900;    // game seconds after which the demo stops as stuck; 0 never
    // Game seconds a screen may take to show what the demo waits for (the menu, a board that
    // takes taps) before it stops as stuck; 0 waits as long as it takes.
    double patience = 30;
    // Called once mid-way through the last level (a board full of play to look at).
    std::function<void()> onScreenshot;
    // Called with each line the demo reports.
    std::function<void(const std::string&)> onLine;
  };

  // What one level gave.
  struct Level {
    int level = 0;
    int target = 0;
    int score = 0;  // points of this level, bonus included
    int total = 0;  // the running total the target is compared with
    bool passed = false;
  };

  // The demo of a window: a person watches, so the taps come at a pace one can follow, it
  // plays until a level is lost, and it waits as long as the person holds the game (the
  // pause window, a question of theirs, a trip to the menu) instead of giving up unseen.
  static Config ForWindow(uint64_t seed);
  // The headless demo: two levels as fast as the frames go, and nobody to hold the game,
  // so a screen that does not come within its patience stops the run as stuck.
  static Config ForHeadless(uint64_t seed);

  explicit DemoPlayer(const Config& config);
  ~DemoPlayer();
  DemoPlayer(const DemoPlayer&) = delete;
  DemoPlayer& operator=(const DemoPlayer&) = delete;

  // Schedules the demo on the running director; the game must be launched and logged in.
  void Start();
  bool Done() const { return state_ == State::kDone; }
  // Empty when the demo played as far as it meant to; else why it stopped.
  const std::string& Error() const { return error_; }
  // Called with the reason when the demo stops before it meant to.
  void OnStopped(std::function<void(const std::string&)> report) { onStopped_ = std::move(report); }
  const std::vector<Level>& Levels() const { return levels_; }

  // The line reported for a level.
  static std::string Describe(const Level& level);

 private:
  enum class State { kMenu, kStarting, kPlan, kPlanning, kPlaying, kEnding, kDone };

  void Step(float dt);
  void Finish(const std::string& error);
  void BeginPlan();
  void TakePlan(bot::Game game);

  Config config_;
  State state_ = State::kMenu;
  double now_ = 0;
  double waitUntil_ = 0;  // nothing is done before this game time
  double stateSince_ = 0;
  std::string error_;
  std::function<void(const std::string&)> onStopped_;
  std::vector<Level> levels_;

  // The level being played.
  Level current_;
  int carriedBefore_ = 0;
  int pointsTapped_ = 0;  // the points of the level's taps so far, as the bot counts them
  bool levelOpen_ = false;
  int boardsPlanned_ = 0;
  bool screenshotTaken_ = false;

  // The plan for the board on screen and the board it expects.
  bot::Board expected_;
  std::vector<bot::Cell> plan_;
  size_t next_ = 0;
  std::future<bot::Game> pending_;
};
