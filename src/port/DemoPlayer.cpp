#include "port/DemoPlayer.h"

#include <chrono>
#include <utility>

#include "board/CoordTransform.h"
#include "board/Element.h"
#include "board/ElementMgr.h"
#include "board/FightUnit.h"
#include "board/InputMgr.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "player/PlayerAccess.h"
#include "port/Screen.h"
#include "ui/FightLayout.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

namespace {

constexpr const char* kScheduleKey = "glimmer.demo";
// The longest wait for the points of earlier taps to reach the score (the labels of a
// group land 0.2 s apart, and the groups one after another).
constexpr double kLandingTime = 30.0;

bool WindowVisible(const char* name) {
  CUIMgr* mgr = CUIMgr::peekInstance();
  if (mgr == nullptr) return false;
  auto it = mgr->GetAllWnd().find(name);
  return it != mgr->GetAllWnd().end() && it->second != nullptr && it->second->IsVisible();
}

bool TapWidget(const char* name) {
  ge::Vec2 centre;
  if (!port::FindVisibleWidget(name, centre)) return false;
  port::TapAt(centre);
  return true;
}

// The board waits for a move and nothing is in front of it: a tap on a cell under a
// window (the player's pause, a question) would press that window's buttons instead.
bool BoardReady() {
  return port::BoardTakesTaps();
}

// The stars of the game's grid as the bot's board; false when the grid is not one the bot
// can read (another size, or not settled).
bool ReadGrid(bot::Board& out) {
  CElementMgr* grid = CElementMgr::FindElementMgr("BGEMgr");
  if (grid == nullptr || grid->GetWidth() > bot::kSize || grid->GetHeight() > bot::kSize) return false;
  std::array<uint8_t, bot::kCells> colours{};
  for (int x = 0; x < grid->GetWidth(); ++x)
    for (int y = 0; y < grid->GetHeight(); ++y)
      if (const CElement* star = grid->GetNode(x, y))
        colours[static_cast<size_t>(x * bot::kSize + y)] = static_cast<uint8_t>(star->GetValue());
  bot::Board board;
  board.SetAll(colours);
  if (!board.IsSettled()) return false;
  out = board;
  return true;
}

bool PlayerState(sPlayerState& state) {
  return ReadPlayerState(GetMainPlayer(), state);
}

}  // namespace

DemoPlayer::Config DemoPlayer::ForWindow(uint64_t seed) {
  Config config;
  config.seed = seed;
  config.levels = 0;
  config.plansOnThread = true;
  // A tap about every second, the stars' fall in between.
  config.tapPause = 0.9;
  config.giveUpAfter = 0;
  config.patience = 0;
  return config;
}

DemoPlayer::Config DemoPlayer::ForHeadless(uint64_t seed) {
  Config config;
  config.seed = seed;
  return config;
}

DemoPlayer::DemoPlayer(const Config& config) : config_(config) {}

DemoPlayer::~DemoPlayer() {
  if (ge::Director* director = ge::Director::peekInstance())
    if (ge::Scheduler* scheduler = director->getScheduler()) scheduler->unschedule(kScheduleKey, this);
  // A plan still being made is waited for: the worker holds nothing of the game.
  if (pending_.valid()) pending_.wait();
}

void DemoPlayer::Start() {
  ge::Director::getInstance()->getScheduler()->schedule([this](float dt) { Step(dt); }, this, 0, false,
                                                        kScheduleKey);
}

std::string DemoPlayer::Describe(const Level& l) {
  std::string line = "level " + std::to_string(l.level) + ": target " + std::to_string(l.target) +
                     ", score " + std::to_string(l.score);
  if (l.total != l.score) line += " (total " + std::to_string(l.total) + ")";
  return line + (l.passed ? ", passed" : ", not passed");
}

void DemoPlayer::Finish(const std::string& error) {
  error_ = error;
  state_ = State::kDone;
  if (ge::Director* director = ge::Director::peekInstance())
    director->getScheduler()->unschedule(kScheduleKey, this);
  if (!error.empty() && onStopped_) onStopped_(error);
}

void DemoPlayer::BeginPlan() {
  bot::SearchOptions options;
  options.timeMs = 0;
  options.moveBudget = config_.botTaps;
  options.seed = config_.seed + static_cast<uint64_t>(boardsPlanned_++);
  if (config_.plansOnThread) {
    const bot::Board board = expected_;
    pending_ = std::async(std::launch::async, [board, options] { return bot::Search(board, options); });
    state_ = State::kPlanning;
    return;
  }
  TakePlan(bot::Search(expected_, options));
}

void DemoPlayer::TakePlan(bot::Game game) {
  plan_ = std::move(game.taps);
  next_ = 0;
  state_ = State::kPlaying;
  stateSince_ = now_;
  waitUntil_ = now_ + config_.tapPause;
}

void DemoPlayer::Step(float dt) {
  if (state_ == State::kDone) return;
  now_ += dt;
  if (config_.giveUpAfter > 0 && now_ > config_.giveUpAfter) {
    Finish("the demo did not finish within " + std::to_string(static_cast<int>(config_.giveUpAfter)) +
           " seconds of play");
    return;
  }
  if (now_ < waitUntil_) return;
  auto enter = [this](State s) {
    state_ = s;
    stateSince_ = now_;
  };
  const bool impatient = config_.patience > 0 && now_ - stateSince_ > config_.patience;

  switch (state_) {
    case State::kMenu:
      // A fresh install greets the player with the daily sign-in first.
      if (WindowVisible("UI_Main_Register") && TapWidget("Bt_Close")) {
        waitUntil_ = now_ + 0.5;
      } else if (WindowVisible("UI_Main") && TapWidget("Bt_StarGame")) {
        enter(State::kStarting);
        waitUntil_ = now_ + 0.5;
      } else if (impatient) {
        Finish("the main menu did not show");
      }
      return;

    case State::kStarting:
      // A game in progress is continued rather than thrown away.
      if (WindowVisible("UI_Com_Sure") && TapWidget("Bt_Sure2")) {
        waitUntil_ = now_ + 0.5;
      } else if (BoardReady()) {
        enter(State::kPlan);
      } else if (impatient) {
        Finish("no board came up to play");
      }
      return;

    case State::kPlan: {
      sPlayerState player;
      if (!PlayerState(player)) {
        Finish("the game has no player");
        return;
      }
      // A board of another level than the one open (the person watching started a new game)
      // is a level of its own.
      if (!levelOpen_ || player.level != current_.level) {
        current_ = Level();
        current_.level = player.level;
        current_.target = player.target;
        carriedBefore_ = player.carriedGrade;
        pointsTapped_ = 0;
        levelOpen_ = true;
      }
      if (!ReadGrid(expected_)) {
        Finish("the board is not one the bot can read");
        return;
      }
      BeginPlan();
      return;
    }

    case State::kPlanning:
      if (pending_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) TakePlan(pending_.get());
      return;

    case State::kPlaying: {
      if (next_ >= plan_.size()) {
        enter(State::kEnding);
        return;
      }
      if (!BoardReady()) {
        if (impatient) Finish("the board stopped taking taps");
        return;
      }
      bot::Board now;
      if (!ReadGrid(now) || now != expected_) {
        // Something else changed the board: plan again from what is there.
        enter(State::kPlan);
        return;
      }
      // Before the board's last tap the points still flying land first: the level is
      // decided by the points that have reached the score.
      if (next_ + 1 == plan_.size()) {
        sPlayerState player;
        if (PlayerState(player) && player.total < carriedBefore_ + pointsTapped_ &&
            now_ - stateSince_ < kLandingTime)
          return;
      }
      const bool lastLevel = config_.levels == 0 || static_cast<int>(levels_.size()) + 1 == config_.levels;
      if (lastLevel && !screenshotTaken_ && next_ >= plan_.size() / 2) {
        screenshotTaken_ = true;
        if (config_.onScreenshot) config_.onScreenshot();
      }
      // A cell under something that takes the tap (the balloon crossing) waits for it to pass.
      if (!port::TapReachesCell(plan_[next_].x, plan_[next_].y)) return;
      const bot::Cell cell = plan_[next_++];
      pointsTapped_ += expected_.Play(cell);
      port::TapAt(CCoordTransform::getInstance()->CoordToScreen(cell.x, cell.y));
      stateSince_ = now_;
      waitUntil_ = now_ + config_.tapPause;
      return;
    }

    case State::kEnding: {
      sPlayerState player;
      if (!PlayerState(player)) {
        Finish("the game has no player");
        return;
      }
      const bool passed = player.level > current_.level;
      if (!passed && !WindowVisible("UI_Fight_Fail")) {
        if (impatient) Finish("the level did not end");
        return;
      }
      current_.passed = passed;
      current_.total = passed ? player.carriedGrade : player.total;
      current_.score = current_.total - carriedBefore_;
      levels_.push_back(current_);
      levelOpen_ = false;
      if (config_.onLine) config_.onLine(Describe(current_));
      if (!passed || (config_.levels > 0 && static_cast<int>(levels_.size()) >= config_.levels)) {
        Finish("");
        return;
      }
      enter(State::kStarting);
      return;
    }

    case State::kDone:
      return;
  }
}
