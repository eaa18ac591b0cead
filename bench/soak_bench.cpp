// A long game: 400 levels played headless on the manual clock by a simple player who taps
// the largest group as soon as the board takes a tap, on an easy level table (level n asks
// a total of n points, so every level passes and the game goes on). It reports the
// resident memory and the wall time of each block of 50 levels: a level must leave
// nothing behind, so both stay flat however long the game runs.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GameHost.h"
#include "board/CoordTransform.h"
#include "board/Element.h"
#include "board/ElementMgr.h"
#include "board/FightUnit.h"
#include "board/InputMgr.h"
#include "board/MathEliminate.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/ui/Widget.h"
#include "player/FightPart.h"
#include "player/PlayerAccess.h"
#include "ui/FightLayout.h"
#include "ui/LayoutBase.h"
#include "ui/LayoutMgr.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

namespace fs = std::filesystem;

namespace {

// Keep kLevels a multiple of kBlock: a reading is taken only when the finished level divides
// evenly by kBlock, so 400 and 50 give eight blocks, while a remainder would go unreported.
constexpr int kLevels = 400;
constexpr int kBlock = 50;
// The level after which memory must stay within its band (the first levels fill caches).
constexpr int kSettledLevel = 25;

// The second field of statm is the resident size in pages, so 25600 pages of 4096 bytes come out
// as 100 MB. If the file cannot be read the counts stay zero and so does the result.
double ResidentMB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The game's assets with an easy level table in place of the shipped one: every other
// file is a link to the real one.
class EasyAssets {
 public:
  EasyAssets() {
    char pattern[] = "/tmp/glimmer-soak-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    root_ = pattern;
    const fs::path real = fs::path(GLIMMER_SOURCE_DIR) / "assets";
    std::error_code ec;
    fs::create_directories(root_ / "assets" / "scp", ec);
    fs::create_directories(root_ / "data", ec);
    for (const auto& entry : fs::directory_iterator(real)) {
      // This folder is a real directory here, not a link, so that one file in it can differ while
      // its siblings are still linked one by one.
      if (entry.path().filename() == "scp") continue;
      fs::create_directory_symlink(entry.path(), root_ / "assets" / entry.path().filename(), ec);
    }
    for (const auto& entry : fs::directory_iterator(real / "scp")) {
      // The shipped table must not be linked: the stream opened below would follow the link and
      // overwrite the real file.
      if (entry.path().filename() == "LevelData.csv") continue;
      fs::create_symlink(entry.path(), root_ / "assets" / "scp" / entry.path().filename(), ec);
    }
    std::ofstream table(root_ / "assets" / "scp" / "LevelData.csv", std::ios::binary);
    table << "Level,Grade\r\nLevel number,Target score\r\nint,int\r\n";
    // Play stops on entering level 401, so the rows run on past kLevels, to 800. Level 37, for
    // instance, asks 37 points.
    for (int level = 1; level <= 2 * kLevels; ++level) table << level << "," << level << "\r\n";
  }
  ~EasyAssets() {
    std::error_code ec;
    // Removing the tree deletes the links themselves and does not follow them, so the real assets
    // stay.
    if (!root_.empty()) fs::remove_all(root_, ec);
  }
  std::string Assets() const { return (root_ / "assets").string(); }
  std::string Data() const { return (root_ / "data").string(); }
  bool Ready() const { return !root_.empty(); }

 private:
  fs::path root_;
};

// The largest group's first cell, or false when the board has no move.
bool LargestGroup(CElementMgr* grid, sCoord& cell) {
  std::vector<int32_t> ids;
  grid->GetAllNode(ids);
  size_t best = 1;
  bool found = false;
  for (int32_t id : ids) {
    CElement* star = grid->GetNode(id);
    const std::vector<CElement*> group = CMathEliminate::FindGroup(grid, star);
    if (group.size() > best) {
      best = group.size();
      cell = star->GetCoord();
      found = true;
    }
  }
  return found;
}

void TapPoint(const ge::Vec2& point) {
  ge::EventDispatcher* dispatcher = ge::Director::getInstance()->getEventDispatcher();
  dispatcher->dispatchTouchBegan(0, point);
  dispatcher->dispatchTouchEnded(0, point);
}

// A player who wants to go on playing answers a question over the board with "No" (or
// closes it): true when something was tapped.
bool DismissDialog() {
  for (const auto& entry : CUIMgr::getInstance()->GetAllWnd()) {
    CUIBase* wnd = entry.second;
    if (wnd == nullptr || !wnd->IsVisible() || entry.first == "UI_Fight_Main" ||
        entry.first == "UI_Fight_Pass")
      continue;
    for (const char* name : {"Bt_Sure2", "Bt_Close", "Bt_Ok"}) {
      ge::ui::Widget* button = wnd->GetNode(name);
      bool shown = button != nullptr;
      for (ge::Node* n = button; n != nullptr && shown; n = n->getParent()) shown = n->isVisible();
      if (!shown) continue;
      const ge::Size size = button->getContentSize();
      TapPoint(button->convertToWorldSpace(ge::Vec2(size.width * 0.5f, size.height * 0.5f)));
      return true;
    }
  }
  return false;
}

void BM_Soak400Levels(benchmark::State& state) {
  EasyAssets files;
  if (!files.Ready()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  for (auto _ : state) {
    RunOptions o;
    o.headless = true;
    o.dataDir = files.Data();
    o.assetDir = files.Assets();
    o.hasSeed = true;
    o.seed = 7;
    o.hasClock = true;
    o.clockSeconds = 1700000000;
    auto host = std::make_unique<GameHost>(o);
    std::string error, warning;
    if (!host->Launch(error, warning)) {
      state.SkipWithError(error.c_str());
      return;
    }
    host->ReportLogin();
    host->Advance(1.0);
    ILayoutBase* board = CLayoutMgr::getInstance()->GetLayout(CFightLayout::kName);
    sFightStartData start;
    start.mode = FIGHT_START_NEW;
    if (board == nullptr || !board->Show(&start, sizeof start)) {
      state.SkipWithError("no board layout");
      return;
    }

    std::vector<double> blockSeconds, blockMB;
    double settledMB = 0;
    long frames = 0, taps = 0;
    auto blockStart = std::chrono::steady_clock::now();
    int lastLevel = GetMainFightPart()->GetCurLevel();
    long framesThisLevel = 0;
    while (lastLevel <= kLevels) {
      CFightUnit* unit = CFightLayout::FindFightUnit();
      CElementMgr* grid = CElementMgr::FindElementMgr("BGEMgr");
      sCoord cell;
      if (unit != nullptr && grid != nullptr && unit->GetInputMgr()->IsOpen() && LargestGroup(grid, cell)) {
        if (!DismissDialog()) TapPoint(CCoordTransform::getInstance()->CoordToScreen(cell));
        ++taps;
      }
      host->StepFrame();
      ++frames;
      if (++framesThisLevel > 60 * 600) {
        std::vector<int32_t> ids;
        std::fprintf(stderr, "stuck at level %d: %d stars, input %s, window layer %s\n", lastLevel,
                     grid != nullptr ? grid->GetAllNode(ids) : -1,
                     unit != nullptr && unit->GetInputMgr()->IsOpen() ? "open" : "closed",
                     unit != nullptr ? "shown" : "gone");
        for (const auto& entry : CUIMgr::getInstance()->GetAllWnd())
          if (entry.second != nullptr && entry.second->IsVisible())
            std::fprintf(stderr, "  %s\n", entry.first.c_str());
        state.SkipWithError("a level did not end within ten minutes of play");
        return;
      }
      const int level = GetMainFightPart()->GetCurLevel();
      if (level == lastLevel) continue;
      framesThisLevel = 0;
      const int passed = level - 1;
      lastLevel = level;
      if (passed == kSettledLevel) settledMB = ResidentMB();
      if (passed % kBlock == 0) {
        const auto now = std::chrono::steady_clock::now();
        blockSeconds.push_back(std::chrono::duration<double>(now - blockStart).count());
        blockMB.push_back(ResidentMB());
        blockStart = now;
      }
    }
    host.reset();

    std::fprintf(stderr, "levels   wall s   ms a level   resident MB\n");
    for (size_t b = 0; b < blockSeconds.size(); ++b) {
      std::fprintf(stderr, "%3zu-%3zu  %7.2f  %11.1f  %12.1f\n", b * kBlock + 1, (b + 1) * kBlock,
                   blockSeconds[b], blockSeconds[b] * 1000.0 / kBlock, blockMB[b]);
      state.counters["s_block" + std::to_string(b + 1)] = blockSeconds[b];
      state.counters["MB_block" + std::to_string(b + 1)] = blockMB[b];
    }
    const auto [minS, maxS] = std::minmax_element(blockSeconds.begin(), blockSeconds.end());
    const double maxMB = *std::max_element(blockMB.begin(), blockMB.end());
    const double minMB = std::min(settledMB, *std::min_element(blockMB.begin(), blockMB.end()));
    std::fprintf(stderr,
                 "after level %d: %.1f MB; resident band after it %.1f MB; slowest block / fastest %.2f\n",
                 kSettledLevel, settledMB, maxMB - minMB, *maxS / *minS);
    state.counters["MB_at_level25"] = settledMB;
    state.counters["MB_band_after_25"] = maxMB - minMB;
    state.counters["slowest_over_fastest"] = *maxS / *minS;
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["taps"] = static_cast<double>(taps);
  }
}
BENCHMARK(BM_Soak400Levels)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
