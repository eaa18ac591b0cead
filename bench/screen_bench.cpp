// What the board screen costs, in the whole game on the real assets: showing the board
// layout until its first board is dealt (the level window's own five seconds left out),
// and one frame with the HUD shown over a full board, kept for later drawing as a headless
// run does or drawn at once as a window does.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GameHost.h"
#include "board/ElementMgr.h"
#include "board/FightUnit.h"
#include "board/InputMgr.h"
#include "screens/UI_Fight_Pass.h"
#include "sdl/SdlRenderer.h"
#include "ui/FightLayout.h"
#include "ui/LayoutBase.h"
#include "ui/LayoutMgr.h"
#include "ui/UIMgr.h"

namespace {

// The game after login, on a data folder of its own.
class Game {
 public:
  Game() {
    char pattern[] = "/tmp/glimmer-screen-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    dir_ = pattern;
    RunOptions o;
    o.headless = true;
    o.dataDir = dir_;
    o.assetDir = std::string(GLIMMER_SOURCE_DIR) + "/assets";
    o.hasSeed = true;
    o.seed = 7;
    host_ = std::make_unique<GameHost>(o);
    std::string error, warning;
    if (!host_->Launch(error, warning)) {
      host_.reset();
      return;
    }
    host_->ReportLogin();
    host_->Advance(1.0);
  }
  ~Game() {
    host_.reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  bool Ready() const { return host_ && layout(CFightLayout::kName) != nullptr; }
  GameHost& Host() { return *host_; }

  static ILayoutBase* layout(const char* name) { return CLayoutMgr::getInstance()->GetLayout(name); }
  // The level window's presentation ends at once: the board is dealt.
  static void EndLevelWindow() {
    if (auto* pass = dynamic_cast<CUI_Fight_Pass*>(CUIMgr::getInstance()->GetWnd("UI_Fight_Pass")))
      pass->OnUIActionCall();
  }
  static int Stars() {
    std::vector<int32_t> ids;
    CElementMgr* grid = CElementMgr::FindElementMgr("BGEMgr");
    return grid != nullptr ? grid->GetAllNode(ids) : 0;
  }

 private:
  std::string dir_;
  std::unique_ptr<GameHost> host_;
};

// From the board layout's Show to its first board filled: the board unit, the screen's
// layout file and the four windows, the level window's start, then the hundred stars with
// their entrance. Coming from the main menu, as a player does: hiding the board before
// dropped the textures nothing used, so they are read again.
void BM_ShowBoardLayout(benchmark::State& state) {
  Game game;
  if (!game.Ready()) {
    state.SkipWithError("the game could not start (assets missing?)");
    return;
  }
  sFightStartData start;
  start.mode = FIGHT_START_NEW;
  for (auto _ : state) {
    Game::layout(CFightLayout::kName)->Show(&start, sizeof start);
    Game::EndLevelWindow();
    state.PauseTiming();
    if (Game::Stars() != 100) state.SkipWithError("the board was not dealt");
    Game::layout("MainLayout")->Show(nullptr, 0);
    game.Host().Advance(0.1);  // the menu loads its windows
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShowBoardLayout)->Unit(benchmark::kMillisecond);

// One frame of the board screen in play: the HUD shown over a full board that has landed,
// the hub's update, every running action (the HUD's buttons, the hint pulse), the visit of
// the whole tree and the draw list. Arg 0: kept for later (a headless run); arg 1: drawn
// into the off-screen picture too (what a window pays every frame).
void BM_FrameWithHudAndFullBoard(benchmark::State& state) {
  Game game;
  if (!game.Ready()) {
    state.SkipWithError("the game could not start (assets missing?)");
    return;
  }
  sFightStartData start;
  Game::layout(CFightLayout::kName)->Show(&start, sizeof start);
  game.Host().Advance(6.0);
  CFightUnit* unit = CFightLayout::FindFightUnit();
  SdlRenderer* renderer = game.Host().OffscreenRenderer();
  if (unit == nullptr || Game::Stars() != 100 || !unit->GetInputMgr()->IsOpen() ||
      (state.range(0) == 1 && renderer == nullptr)) {
    state.SkipWithError("the board did not land");
    return;
  }
  for (auto _ : state) {
    game.Host().StepFrame();
    if (state.range(0) == 1) renderer->DrawLastFrame();
  }
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FrameWithHudAndFullBoard)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
