// A board unit of the test's own around the real grid, controller and animation director,
// with a HUD and a level window that record what the board asks of them, and helpers that
// lay out and read boards as text ("RYPBG" for the colours, '.' for an empty cell, the top
// row first).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../action/ActionTestSupport.h"
#include "board/AnimationActionMgr.h"
#include "board/BoardWindows.h"
#include "board/CoordTransform.h"
#include "board/Element.h"
#include "board/ElementMgr.h"
#include "board/EliminateCtrl.h"
#include "board/FightUnit.h"
#include "core/EventDefine.h"
#include "core/Services.h"
#include "engine/Armature.h"
#include "engine/Label.h"

namespace board_test {

class FakeHud final {
 public:
  std::vector<std::string> tips;
  int hideSelects = 0;
  ge::Vec2 gradePos = ge::Vec2(560, 1080);
  // What the board may ask of it.
  sBoardHud calls;
  FakeHud() {
    calls.playTips = [this](const char* pszText) { tips.push_back(pszText); };
    calls.hideSelect = [this] { ++hideSelects; };
    calls.gradePos = [this] { return gradePos; };
  }
  FakeHud(const FakeHud&) = delete;
  FakeHud& operator=(const FakeHud&) = delete;
};

// The level window: keeps the callable it was shown with until the test finishes it.
class FakePassWnd final {
 public:
  int shows = 0;
  std::function<void()> onDone;
  sBoardWnd calls;
  FakePassWnd() {
    calls.show = [this](void* pData, int) {
      ++shows;
      if (pData != nullptr) onDone = *static_cast<std::function<void()>*>(pData);
      return true;
    };
  }
  FakePassWnd(const FakePassWnd&) = delete;
  FakePassWnd& operator=(const FakePassWnd&) = delete;
  // The presentation ends.
  void Finish() {
    std::function<void()> done = onDone;
    onDone = nullptr;
    if (done) done();
  }
};

// Installed as the board's window finder for its lifetime.
class FakeWindows {
 public:
  FakeHud hud;
  FakePassWnd pass;
  bool hasHud = true;
  bool hasPass = true;
  FakeWindows() {
    sBoardWindows windows;
    windows.owner = this;
    windows.hud = [this]() -> const sBoardHud* { return hasHud ? &hud.calls : nullptr; };
    windows.window = [this](const char* pszName) -> const sBoardWnd* {
      return hasPass && std::string(pszName) == "UI_Fight_Pass" ? &pass.calls : nullptr;
    };
    previous_ = SetBoardWndFinder(std::move(windows));
  }
  ~FakeWindows() { SetBoardWndFinder(std::move(previous_)); }
  FakeWindows(const FakeWindows&) = delete;
  FakeWindows& operator=(const FakeWindows&) = delete;

 private:
  sBoardWindows previous_;
};

inline int32_t ColourOf(char c) {
  switch (c) {
    case 'R':
      return ELEMENT_RED;
    case 'Y':
      return ELEMENT_YELLOW;
    case 'P':
      return ELEMENT_PINK;
    case 'B':
      return ELEMENT_BLUE;
    case 'G':
      return ELEMENT_GREEN;
    default:
      return 0;
  }
}

inline char LetterOf(int32_t value) {
  static const char kLetters[] = ".RYPBG";
  return value >= 0 && value <= 5 ? kLetters[value] : '?';
}

// Everything a board screen holds, on a Stage: the grids, the controller, the director,
// the windows and a player.
class TestUnit final : public IFightUnit {
 public:
  // The board area: origin (20, 100), cells of 60 × 60.
  static constexpr int kOriginX = 20, kOriginY = 100, kCell = 60;

  explicit TestUnit(Stage& stage) : stage_(stage) {
    previousPlayer_ = SetMainPlayerForTesting(&player);
    CCoordTransform::getInstance()->Init(kOriginX, kOriginY, kCell, kCell);
    grid_ = CElementMgr::GetElementMgr("BGEMgr");
    grid_->Create(sCoord(10, 10));
    grid_->SetLayer(stage.Layer());
    effectLayer_ = ge::Layer::create();
    stage.Scene()->addChild(effectLayer_, 6);
    CElementMgr::GetElementMgr("EffectEMgr")->SetLayer(effectLayer_);
    animations_ = new CAnimationActionMgr();
    animations_->Create();
    animations_->init();
    ctrl.Create(CtrlOwnerOf(this));
    ctrl.init();
    stage.Events()->Subscribe(&events, EVENT_ELEMENT_DEAD, EVENT_SRC_ELEMENT, 0, "test");
    stage.Events()->Subscribe(&events, EVENT_ELEMENT_INIT_END, EVENT_SRC_GAME, 0, "test");
    stage.Events()->Subscribe(&events, EVENT_GRADE_CHANGED, EVENT_SRC_GAME, 0, "test");
  }
  ~TestUnit() {
    stage_.Events()->UnSubscribe(&events, EVENT_ELEMENT_DEAD, EVENT_SRC_ELEMENT, 0);
    stage_.Events()->UnSubscribe(&events, EVENT_ELEMENT_INIT_END, EVENT_SRC_GAME, 0);
    stage_.Events()->UnSubscribe(&events, EVENT_GRADE_CHANGED, EVENT_SRC_GAME, 0);
    ctrl.Release();
    if (animations_ != nullptr) animations_->Release();
    CElementMgr::ClearAllMgr();
    SetMainPlayerForTesting(previousPlayer_);
  }
  TestUnit(const TestUnit&) = delete;
  TestUnit& operator=(const TestUnit&) = delete;

  CElementMgr* GetElementMgr(const std::string& name) override { return CElementMgr::GetElementMgr(name); }
  CAnimationActionMgr* GetAnimationActionMgr() override { return animations_; }
  void EliminateCtrlCall(sCtrlNotice* pNotice) override {
    notices.push_back(*pNotice);
    noticeTimes.push_back(stage_.Now());
  }

  // Drops the director, as a unit that has none any more.
  void ReleaseAnimations() {
    animations_->Release();
    animations_ = nullptr;
  }

  CElementMgr* Grid() const { return grid_; }
  ge::Node* EffectLayer() const { return effectLayer_; }
  CAnimationActionMgr* Animations() const { return animations_; }

  // A star of that colour in the cell, with its picture at its cell already.
  CElement* Put(int x, int y, int32_t value) {
    CElement* star = new CElement();
    star->Create(x, y);
    if (!star->InsertToMgr(grid_)) {
      star->Release();
      return nullptr;
    }
    star->SetValue(value);
    if (star->LoadFacade(grid_->GetLayer())) {
      star->GetRootNode()->stopAllActions();
      star->SysFacadeCoord();
    }
    return star;
  }
  // Lays out a board, the top row first; row count = rows.size().
  void Lay(const std::vector<std::string>& rows) {
    const int h = static_cast<int>(rows.size());
    for (int r = 0; r < h; ++r) {
      for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(r)].size()); ++x) {
        int32_t value = ColourOf(rows[static_cast<size_t>(r)][static_cast<size_t>(x)]);
        if (value != 0) Put(x, h - 1 - r, value);
      }
    }
  }
  // The board as text, `height` rows from the top, `width` columns.
  std::vector<std::string> Rows(int width, int height) const {
    std::vector<std::string> rows;
    for (int y = height - 1; y >= 0; --y) {
      std::string row;
      for (int x = 0; x < width; ++x) {
        CElement* star = grid_->GetNode(x, y);
        row += star != nullptr ? LetterOf(star->GetValue()) : '.';
      }
      rows.push_back(row);
    }
    return rows;
  }
  int LiveCount() const {
    std::vector<int32_t> ids;
    return grid_->GetAllNode(ids);
  }
  // Armatures on the effect layer made from that armature name.
  std::vector<ge::Armature*> Armatures(const std::string& name) const {
    std::vector<ge::Armature*> found;
    for (ge::Node* child : effectLayer_->getChildren()) {
      auto* armature = dynamic_cast<ge::Armature*>(child);
      if (armature != nullptr && armature->getArmatureData().name == name) found.push_back(armature);
    }
    return found;
  }
  // Labels on the effect layer showing exactly that text.
  std::vector<ge::Label*> Labels(const std::string& text) const {
    std::vector<ge::Label*> found;
    for (ge::Node* child : effectLayer_->getChildren()) {
      auto* label = dynamic_cast<ge::Label*>(child);
      if (label != nullptr && label->getString() == text) found.push_back(label);
    }
    return found;
  }
  size_t CountNotices(int32_t kind, int32_t detail) const {
    size_t n = 0;
    for (const sCtrlNotice& notice : notices) n += (notice.kind == kind && notice.detail == detail) ? 1 : 0;
    return n;
  }
  int32_t Score() { return player.Fight()->GetCurGrade(); }

  CEliminateCtrl ctrl;
  TestPlayer player;
  FakeWindows windows;
  EventRecorder events;
  std::vector<sCtrlNotice> notices;
  std::vector<double> noticeTimes;

 private:
  Stage& stage_;
  CElementMgr* grid_ = nullptr;
  ge::Node* effectLayer_ = nullptr;
  CAnimationActionMgr* animations_ = nullptr;
  ISL_Player* previousPlayer_ = nullptr;
};

}  // namespace board_test
