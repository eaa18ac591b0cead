// The whole game for a test: the headless program's host on the real assets, the manual
// clock, a fixed random seed and a temporary writable folder; a host bridge that writes
// down what the game asks of the app's Java side; sound recorded instead of played; and
// short ways to the board, the windows and the player. Scripts go through the headless
// runner, so the tests speak the language of docs/headless.md.
//
// Header only: it needs the desktop library, which every test program links.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "../host/HostTestSupport.h"  // the recording host
#include "GameHost.h"
#include "TestSupport.h"
#include "board/Element.h"
#include "board/ElementMgr.h"
#include "board/FightUnit.h"
#include "board/InputMgr.h"
#include "board/MathEliminate.h"
#include "config/GoodsDefine.h"
#include "engine/SimpleAudio.h"
#include "engine/ui/Widget.h"
#include "headless/HeadlessRunner.h"
#include "host/HostBridge.h"
#include "player/Container.h"
#include "player/FightPart.h"
#include "player/PlayerAccess.h"
#include "player/SLObject.h"
#include "ui/FightLayout.h"
#include "ui/LayoutBase.h"
#include "ui/LayoutMgr.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

namespace game_test {

// 2023-11-14 22:13:20 UTC: calendar logic sees the same day in every run.
constexpr int64_t kClockSeconds = 1700000000;
// The level window shows for 5 s and the stars land 0.8 s after it.
constexpr double kBoardReadySeconds = 6.0;

// Writes down every call into the host ("playAd 1 5", "notifyBack Good News|...").
class RecordingHost : public host_test::RecordingHost {
 public:
  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call ? 1 : 0;
    return n;
  }
  // The calls that begin with the prefix.
  std::vector<std::string> With(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& c : calls)
      if (c.rfind(prefix, 0) == 0) found.push_back(c);
    return found;
  }
};

// A window that stands in for a dialog of the common layout under its name: it writes down
// every payload it is shown with and stays hidden, so every Show reaches it. Made by
// DialogRecorder, which puts back the window it replaced.
template <typename Payload>
class RecordingDialog : public CUIBase {
 public:
  explicit RecordingDialog(const std::string& name) {
    m_strWndName = name;
    father_ = ge::Node::create();
    SetFather(father_.get(), 0);
  }
  void OnShowPre(void* pData, int nSize) override {
    shown.push_back(pData != nullptr ? *static_cast<const Payload*>(pData) : Payload());
  }
  std::vector<Payload> shown;

 private:
  ge::RefPtr<ge::Node> father_;
};

// Registers a RecordingDialog under a window name for its lifetime.
template <typename Payload>
class DialogRecorder {
 public:
  explicit DialogRecorder(const std::string& name) : name_(name) {
    previous_ = CUIMgr::getInstance()->GetWnd(name);
    dialog_ = new RecordingDialog<Payload>(name);
    dialog_->Create();
  }
  ~DialogRecorder() {
    CUIMgr* wnds = CUIMgr::getInstance();
    if (wnds->GetWnd(name_) == dialog_) wnds->RemoveWnd(name_);
    if (previous_ != nullptr) wnds->AddWnd(previous_, name_);
    dialog_->Release();
  }
  DialogRecorder(const DialogRecorder&) = delete;
  DialogRecorder& operator=(const DialogRecorder&) = delete;
  std::vector<Payload>& shown() { return dialog_->shown; }
  const Payload& last() const { return dialog_->shown.back(); }

 private:
  std::string name_;
  CUIBase* previous_ = nullptr;
  RecordingDialog<Payload>* dialog_ = nullptr;
};

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    audio_ = new ge::RecordingAudioBackend();
    ge::SimpleAudioEngine::getInstance()->setBackend(std::unique_ptr<ge::AudioBackend>(audio_));
    Boot();
  }
  void TearDown() override {
    ShutDown();
    ge::SimpleAudioEngine::getInstance()->setBackend(nullptr);
    audio_ = nullptr;
  }

  // The language the game is launched in, and where its catalogues are (empty: the
  // program's own choice); a fixture that plays in another language says so here.
  virtual std::string Language() const { return ""; }
  virtual std::string LocaleDir() const { return ""; }

  // Starts the game on the data folder (again, after ShutDown: what a relaunch finds).
  void Boot(long seed = 7, int width = 640, int height = 1136) {
    RunOptions o;
    o.width = width;
    o.height = height;
    o.headless = true;
    o.dataDir = data_.Path();
    o.assetDir = glimmer_test::SourcePath("assets");
    o.hasSeed = true;
    o.seed = seed;
    o.hasClock = true;
    o.clockSeconds = kClockSeconds;
    o.lang = Language();
    o.localeDir = LocaleDir();
    host_ = std::make_unique<GameHost>(o);
    std::string error, warning;
    ASSERT_TRUE(host_->Launch(error, warning)) << error;
    runner_ = std::make_unique<HeadlessRunner>(*host_);
    recorder_ = std::make_unique<RecordingHost>();
    Run("login\nwait 0.5");
  }
  void ShutDown() {
    recorder_.reset();
    runner_.reset();
    host_.reset();
  }

  // Runs script lines; the test fails with the runner's message when one cannot be carried out.
  bool Run(const std::string& script) {
    std::istringstream in(script);
    std::string error;
    const int status = runner_->Run(in, error);
    EXPECT_EQ(status, 0) << error;
    return status == 0;
  }
  // Runs one line and answers its message ("" when it was carried out).
  std::string RunError(const std::string& line) {
    std::string error;
    runner_->RunLine(line, error);
    return error;
  }
  nlohmann::json Dump() { return nlohmann::json::parse(runner_->DumpState()); }
  void Wait(double seconds) { host_->Advance(seconds); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) host_->StepFrame();
  }

  // Starts a game and waits until its first board has landed.
  void StartAndLand(const std::string& how = "new") {
    ASSERT_TRUE(Run("start " + how));
    Wait(kBoardReadySeconds);
  }

  CFightUnit* Unit() const { return CFightLayout::FindFightUnit(); }
  CElementMgr* Grid() const { return CElementMgr::FindElementMgr("BGEMgr"); }
  bool InputOpen() const { return Unit() != nullptr && Unit()->GetInputMgr()->IsOpen(); }
  IFightPart* Fight() const { return GetMainFightPart(); }
  IContainer* Pack() const { return GetMainPack(); }
  ISL_Player* Player() const { return GetMainPlayer(); }
  CUIBase* Wnd(const std::string& name) const { return CUIMgr::getInstance()->GetWnd(name); }
  bool Visible(const std::string& name) const { return Wnd(name) != nullptr && Wnd(name)->IsVisible(); }
  ge::ui::Widget* Widget(const std::string& window, const std::string& name) const {
    CUIBase* wnd = Wnd(window);
    return wnd != nullptr ? wnd->GetNode(name) : nullptr;
  }
  bool LayoutVisible(const std::string& name) const {
    ILayoutBase* layout = CLayoutMgr::getInstance()->GetLayout(name);
    return layout != nullptr && layout->IsVisible();
  }

  int32_t Coins() { return Pack()->GetGoodsNum(GOODS_COIN); }
  void SetCoins(int32_t n) {
    Pack()->RemoveGoods(GOODS_COIN, Pack()->GetGoodsNum(GOODS_COIN));
    if (n > 0) Pack()->AddGoods(GOODS_COIN, n);
  }

  int LiveStars() const {
    std::vector<int32_t> ids;
    return Grid() != nullptr ? Grid()->GetAllNode(ids) : 0;
  }
  // The board as {x, y, colour}, column by column.
  std::vector<std::array<int32_t, 3>> Stars() const {
    std::vector<std::array<int32_t, 3>> stars;
    if (Grid() == nullptr) return stars;
    std::vector<int32_t> ids;
    Grid()->GetAllNode(ids);
    for (int32_t id : ids) {
      const CElement* star = Grid()->GetNode(id);
      stars.push_back({star->GetCoord().x, star->GetCoord().y, star->GetValue()});
    }
    std::sort(stars.begin(), stars.end());
    return stars;
  }
  // The size of the group the star in the cell belongs to (0 for an empty cell).
  int GroupSize(int x, int y) const {
    CElement* star = Grid() != nullptr ? Grid()->GetNode(x, y) : nullptr;
    return star != nullptr ? static_cast<int>(CMathEliminate::FindGroup(Grid(), star).size()) : 0;
  }
  // A cell whose group has at least `minSize` stars and at most `maxSize`, the largest
  // such group first when `largest`; false when there is none.
  bool FindGroupCell(int minSize, int maxSize, bool largest, sCoord& cell) const {
    int best = largest ? 0 : 1 << 30;
    bool found = false;
    for (int x = 0; x < 10; ++x)
      for (int y = 0; y < 10; ++y) {
        const int n = GroupSize(x, y);
        if (n < minSize || n > maxSize) continue;
        if (largest ? n > best : n < best) {
          best = n;
          cell = sCoord(x, y);
          found = true;
        }
      }
    return found;
  }

  // The sound effects played so far, by base name ("pass"), oldest first.
  std::vector<std::string> Sounds() const {
    std::vector<std::string> names;
    for (const auto& r : audio_->recordsOf(ge::RecordingAudioBackend::Call::PlayEffect)) {
      std::string path = r.path;
      const size_t slash = path.find_last_of('/');
      if (slash != std::string::npos) path.erase(0, slash + 1);
      const size_t dot = path.rfind('.');
      if (dot != std::string::npos) path.erase(dot);
      names.push_back(path);
    }
    return names;
  }
  int SoundCount(const std::string& name) const {
    int n = 0;
    for (const std::string& s : Sounds()) n += s == name ? 1 : 0;
    return n;
  }

  RecordingHost& Host() { return *recorder_; }
  GameHost& Game() { return *host_; }
  HeadlessRunner& Runner() { return *runner_; }
  const glimmer_test::TempDir& Data() const { return data_; }

 private:
  glimmer_test::TempDir data_;
  ge::RecordingAudioBackend* audio_ = nullptr;  // owned by the audio engine
  std::unique_ptr<GameHost> host_;
  std::unique_ptr<HeadlessRunner> runner_;
  std::unique_ptr<RecordingHost> recorder_;
};

}  // namespace game_test
