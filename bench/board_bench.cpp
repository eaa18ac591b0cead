// The board's hot paths: the group search over a full board, one whole tap (rules and the
// animation director building its trees), the hint on a full board, and one engine frame
// while the end-of-level clearing of 100 stars runs. Set up on a headless stage of its
// own: the real services, the game's own assets, a manual clock.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeadStarBatch.h"
#include "TestHub.h"
#include "TestPlayer.h"
#include "app/ClientGlobal.h"
#include "board/AnimationActionMgr.h"
#include "board/BoardWindows.h"
#include "board/CoordTransform.h"
#include "board/Element.h"
#include "board/ElementMgr.h"
#include "board/EliminateCtrl.h"
#include "board/FightUnit.h"
#include "board/MathEliminate.h"
#include "core/AudioEngine.h"
#include "core/EventEngine.h"
#include "core/Services.h"
#include "core/TimerAxis.h"
#include "core/TrusteeshipEngine.h"
#include "data/IniReader.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The HUD and the window finder of the bench's board screen: the labels fly to a fixed
// point, and there is no window to show.
sBoardWindows BenchWindows() {
  static sBoardHud hud;
  hud.gradePos = [] { return ge::Vec2(560, 1080); };
  sBoardWindows windows;
  windows.hud = [] { return &hud; };
  return windows;
}

// The hub, the scene, a board unit with its grids, controller and director.
class Bench : public IFightUnit {
 public:
  Bench() {
    ge::setLogSilenced(true);
    clock_ = std::make_shared<ge::ManualClock>(1700000000000000);
    ge::setClock(clock_);
    ge::Director::reset();
    ge::FileUtils::getInstance().reset();
    ge::FileUtils::getInstance().setDefaultResourceRootPath(std::string(GLIMMER_SOURCE_DIR) + "/assets");
    for (const char* path : {"scp", "res", "UI", "UIImage", "Animation", "Music"}) {
      ge::FileUtils::getInstance().addSearchPath(path);
    }
    scene_ = ge::Scene::create();
    ge::Director::getInstance()->runWithScene(scene_);
    stars_ = ge::Layer::create();
    effects_ = ge::Layer::create();
    scene_->addChild(stars_);
    scene_->addChild(effects_, 6);
    events_ = new CEventEngine();
    events_->Create();
    timers_ = new TimerAxis();
    timers_->Create();
    channels_ = new CTrusteeshipEngine();
    channels_->Create();
    audio_ = new CAudioEngine();
    const std::string ini = "[FIGHT]\r\nFIGHT_COORD_WIDTH=10\r\nFIGHT_COORD_HEIGHT=10\r\n";
    config_.ReadMemory(ini.data(), static_cast<int>(ini.size()));
    hub_.slots.events = events_;
    hub_.slots.timers = timers_;
    hub_.slots.channels = channels_;
    hub_.slots.audio = audio_;
    hub_.slots.ini = [this](const char*) { return &config_; };
    hub_.Install();
    SetMainPlayerForTesting(&player_);
    SetBoardWndFinder(BenchWindows());
    CCoordTransform::getInstance()->Init(20, 100, 60, 60);
    grid_ = CElementMgr::GetElementMgr("BGEMgr");
    grid_->Create(sCoord(10, 10));
    grid_->SetLayer(stars_);
    CElementMgr::GetElementMgr("EffectEMgr")->SetLayer(effects_);
    animations_ = new CAnimationActionMgr();
    animations_->Create();
    animations_->init();
    ctrl_.Create(CtrlOwnerOf(this));
    Frame();
  }
  ~Bench() {
    ctrl_.Release();
    animations_->Release();
    CElementMgr::ClearAllMgr();
    channels_->Release();
    ge::Director::reset();
    ge::AutoreleasePool::current().clear();
    timers_->Release();
    events_->Release();
    audio_->Release();
    SetBoardWndFinder(sBoardWindows());
    SetMainPlayerForTesting(nullptr);
    hub_.Uninstall();
    ge::ArmatureDataManager::destroyInstance();
    ge::setClock(nullptr);
  }

  void Frame() {
    clock_->advanceMicros(16667);
    ge::Director::getInstance()->mainLoop(kFrame);
    timers_->CheckTimer();
  }
  // A fresh random board with its stars already landed.
  void Fill(long seed, bool freshDirector = false) {
    Clear(freshDirector);
    srand48(seed);
    ctrl_.InitElement();
    std::vector<int32_t> ids;
    grid_->GetAllNode(ids);
    for (int32_t id : ids) {
      CElement* star = grid_->GetNode(id);
      star->GetRootNode()->stopAllActions();
      star->SysFacadeCoord();
    }
    ge::AutoreleasePool::current().clear();
  }
  void FillOneColour() {
    Clear();
    for (int x = 0; x < 10; ++x) {
      for (int y = 0; y < 10; ++y) {
        CElement* star = new CElement();
        star->Create(x, y);
        star->InsertToMgr(grid_);
        star->SetValue(ELEMENT_RED);
      }
    }
  }
  // Stops what runs and empties the board. A fresh director starts with an empty pool of
  // armatures and labels, as on the first turn of a board screen.
  void Clear(bool freshDirector = false) {
    animations_->StopAll();
    if (freshDirector) {
      animations_->Release();
      animations_ = new CAnimationActionMgr();
      animations_->Create();
      animations_->init();
    }
    ctrl_.Release();
    grid_->Clear();
    grid_->SetLayer(stars_);
    stars_->removeAllChildren();
    // No frame runs between two measured taps: the floating texts of the last one go here.
    effects_->removeAllChildren();
    ge::AutoreleasePool::current().clear();
  }
  // A cell whose star belongs to a group of two or more.
  sCoord AnyMove() {
    std::vector<int32_t> ids;
    grid_->GetAllNode(ids);
    for (int32_t id : ids) {
      CElement* star = grid_->GetNode(id);
      if (CMathEliminate::FindGroup(grid_, star).size() >= 2) return star->GetCoord();
    }
    return sCoord(0, 0);
  }

  CEliminateCtrl& Ctrl() { return ctrl_; }
  CElementMgr* Grid() { return grid_; }
  CAnimationActionMgr* Animations() { return animations_; }
  // Zero means no animation channel is left, which the end-of-level benchmark takes as the
  // clearing being over.
  size_t Running() const { return channels_->GetAutoCount(); }

  CElementMgr* GetElementMgr(const std::string& name) override { return CElementMgr::GetElementMgr(name); }
  CAnimationActionMgr* GetAnimationActionMgr() override { return animations_; }
  void EliminateCtrlCall(sCtrlNotice*) override {}

 private:
  glimmer_test::TestHub hub_{glimmer_test::TestHub::kInstallLater};
  std::shared_ptr<ge::ManualClock> clock_;
  ge::Scene* scene_ = nullptr;
  ge::Node* stars_ = nullptr;
  ge::Node* effects_ = nullptr;
  CEventEngine* events_ = nullptr;
  TimerAxis* timers_ = nullptr;
  CTrusteeshipEngine* channels_ = nullptr;
  CAudioEngine* audio_ = nullptr;
  CIniReader config_;
  glimmer_test::TestPlayer player_;
  CElementMgr* grid_ = nullptr;
  CAnimationActionMgr* animations_ = nullptr;
  CEliminateCtrl ctrl_;
};

void BM_FloodFill100(benchmark::State& state) {
  Bench bench;
  bench.FillOneColour();
  CElement* start = bench.Grid()->GetNode(4, 4);
  std::vector<CElement*> group;
  for (auto _ : state) {
    // The grid read into the rules core and searched there, as a tap does.
    group = CMathEliminate::FindGroup(bench.Grid(), start);
    benchmark::DoNotOptimize(group.data());
  }
  if (group.size() != 100) state.SkipWithError("the group is not the whole board");
}
BENCHMARK(BM_FloodFill100);

// A tap of a board screen that has played some turns: the director reuses its armatures
// and labels.
void BM_TapFullBoard(benchmark::State& state) {
  Bench bench;
  long seed = 1;
  // Uses seeds 1 to 8, so the timed boards start at seed 9.
  for (int warm = 0; warm < 8; ++warm) {
    bench.Fill(seed++);
    sCoord cell = bench.AnyMove();
    bench.Ctrl().Execute(&cell);
  }
  for (auto _ : state) {
    // Filling the board and finding a cell stay outside the timing. No frame follows the tap, so
    // its animations are started but not advanced; the next Fill stops them.
    state.PauseTiming();
    bench.Fill(seed++);
    sCoord cell = bench.AnyMove();
    state.ResumeTiming();
    bench.Ctrl().Execute(&cell);
  }
}
BENCHMARK(BM_TapFullBoard)->Unit(benchmark::kMicrosecond);

// The first tap of a board screen: every armature and label is made.
void BM_TapFullBoardFirstTurn(benchmark::State& state) {
  Bench bench;
  long seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    bench.Fill(seed++, true);
    sCoord cell = bench.AnyMove();
    state.ResumeTiming();
    bench.Ctrl().Execute(&cell);
  }
}
BENCHMARK(BM_TapFullBoardFirstTurn)->Unit(benchmark::kMicrosecond);

void BM_OnTipsFullBoard(benchmark::State& state) {
  Bench bench;
  long seed = 1;
  int i = 0;
  for (auto _ : state) {
    // A new board comes at i = 1, 65, 129 and so on; the 64 hints between share one board, because
    // a hint leaves the stars in place.
    if (++i % 64 == 1) {
      state.PauseTiming();
      bench.Fill(seed++);
      state.ResumeTiming();
    }
    bench.Ctrl().OnTips();
    state.PauseTiming();
    // Taken down untimed, so each measured call starts with no hint showing.
    bench.Ctrl().stopTips();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OnTipsFullBoard)->Unit(benchmark::kMicrosecond);

void BM_EndOfLevelFrame100(benchmark::State& state) {
  Bench bench;
  std::optional<glimmer_test::DeadStarBatch> batch;
  auto start = [&] {
    bench.Fill(9);
    batch.emplace(bench.Grid());
    for (const sElement_Dead& d : batch->records) bench.Grid()->GetNode(d.id)->DeadAction();
    bench.Animations()->PlayAllEleDead(&batch->data);
  };
  start();
  int64_t frames = 0;
  for (auto _ : state) {
    if (bench.Running() == 0) {
      state.PauseTiming();
      start();
      state.ResumeTiming();
    }
    bench.Frame();
    ++frames;
  }
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_EndOfLevelFrame100)->Unit(benchmark::kMicrosecond);

}  // namespace
