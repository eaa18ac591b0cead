#include "port/KeyTable.h"

#include <cstdio>
#include <map>
#include <vector>

#include "board/EliminateCtrl.h"
#include "board/FightUnit.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "player/FightPart.h"
#include "player/PlayerAccess.h"
#include "screens/UI_Com_Sure.h"
#include "screens/UI_Com_Util.h"
#include "screens/UI_Fight_Main.h"
#include "ui/FightLayout.h"
#include "ui/LayoutBase.h"
#include "ui/LayoutMgr.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

namespace desktop_keys {
namespace {

// Key presses tap with a touch id of their own, so a mouse button held meanwhile keeps its
// touch.
constexpr int kKeyTouchId = 9;
constexpr int kBackKeyCode = 6;

struct Row {
  Screen screen;
  Key key;
  Entry entry;
};

constexpr Entry Press(const char* button) {
  return Entry{Action::kPress, button, 0, 0};
}
constexpr Entry Do(Action action) {
  return Entry{action, nullptr, 0, 0};
}
constexpr Entry Step(int dx, int dy) {
  return Entry{Action::kCursor, nullptr, dx, dy};
}

// Everything a key does beyond its default (below): one row per screen and key.
constexpr Row kRows[] = {
    {Screen::kMenu, Key::kEscape, Do(Action::kAskQuit)},
    {Screen::kMenu, Key::kCtrlN, Do(Action::kNewGame)},
    {Screen::kMenu, Key::kF1, Press("Bt_Help")},
    // On the quit question Escape means "No"; the other dialogs close as their cross does.
    {Screen::kQuitQuestion, Key::kEscape, Press("Bt_Sure2")},
    {Screen::kDialog, Key::kEscape, Press("Bt_Close")},
    {Screen::kReward, Key::kEscape, Press("Bt_Sure")},
    {Screen::kSignIn, Key::kEscape, Press("Bt_Close")},
    {Screen::kLevels, Key::kEscape, Press("Bt_Close")},
    {Screen::kHelp, Key::kEscape, Press("Bt_Close")},
    {Screen::kRate, Key::kEscape, Press("Bt_Close")},
    {Screen::kPlaying, Key::kEscape, Press("Bt_Pause")},
    {Screen::kPlaying, Key::kP, Press("Bt_Pause")},
    {Screen::kPlaying, Key::kCtrlN, Do(Action::kNewGame)},
    {Screen::kPlaying, Key::kLeft, Step(-1, 0)},
    {Screen::kPlaying, Key::kRight, Step(1, 0)},
    {Screen::kPlaying, Key::kUp, Step(0, 1)},
    {Screen::kPlaying, Key::kDown, Step(0, -1)},
    {Screen::kPlaying, Key::kEnter, Do(Action::kTapCursor)},
    {Screen::kPlaying, Key::kSpace, Do(Action::kTapCursor)},
    // The picker is a pop-up of the HUD: Escape folds it away; the board still plays (a
    // chosen colour paints the cell the cursor taps).
    {Screen::kPicker, Key::kEscape, Press("Bt_SelectHide")},
    {Screen::kPicker, Key::kP, Press("Bt_Pause")},
    {Screen::kPicker, Key::kCtrlN, Do(Action::kNewGame)},
    {Screen::kPicker, Key::kLeft, Step(-1, 0)},
    {Screen::kPicker, Key::kRight, Step(1, 0)},
    {Screen::kPicker, Key::kUp, Step(0, 1)},
    {Screen::kPicker, Key::kDown, Step(0, -1)},
    {Screen::kPicker, Key::kEnter, Do(Action::kTapCursor)},
    {Screen::kPicker, Key::kSpace, Do(Action::kTapCursor)},
    {Screen::kPaused, Key::kEscape, Press("Bt_Close")},
    {Screen::kPaused, Key::kP, Press("Bt_Close")},
    {Screen::kPaused, Key::kCtrlN, Do(Action::kNewGame)},
};

// What a key does where no row says otherwise: Backspace is always the Back key, Ctrl+Q
// always leaves, the arrows, Enter and Space go to the game as keys; the rest do nothing.
// (The level failed window's cross gives the game up, so Escape leaves it alone.)
Entry DefaultEntry(Key key) {
  switch (key) {
    case Key::kBackspace:
    case Key::kLeft:
    case Key::kRight:
    case Key::kUp:
    case Key::kDown:
    case Key::kEnter:
    case Key::kSpace:
      return Do(Action::kPassOn);
    case Key::kCtrlQ:
      return Do(Action::kLeave);
    default:
      return Do(Action::kNone);
  }
}

struct NamedKey {
  const char* name;
  Key key;
  int code;  // the engine's key code when passed on
};
constexpr NamedKey kKeys[] = {
    {"escape", Key::kEscape, 0}, {"backspace", Key::kBackspace, kBackKeyCode},
    {"ctrl+n", Key::kCtrlN, 0},  {"f1", Key::kF1, 0},
    {"p", Key::kP, 0},           {"ctrl+q", Key::kCtrlQ, 0},
    {"left", Key::kLeft, 26},    {"right", Key::kRight, 27},
    {"up", Key::kUp, 28},        {"down", Key::kDown, 29},
    {"enter", Key::kEnter, 35},  {"space", Key::kSpace, 59},
};

struct NamedScreen {
  const char* windowName;
  Screen screen;
};
constexpr NamedScreen kWindowScreens[] = {
    {"UI_Main", Screen::kMenu},
    {"UI_CommonRewardTips", Screen::kReward},
    {"UI_Main_Register", Screen::kSignIn},
    {"UI_Main_Levels", Screen::kLevels},
    {"UI_Main_Help", Screen::kHelp},
    {"UI_Com_Discoud", Screen::kRate},
    {"UI_Fight_Main", Screen::kPlaying},
    {"UI_Fight_Pause", Screen::kPaused},
    {"UI_Fight_Pass", Screen::kLevelWindow},
    {"UI_Fight_Fail", Screen::kLevelFailed},
};

// Walks the tree in drawing order (children behind, the node, children in front), skipping
// what is not drawn, and keeps the last window root reached: the front-most window.
void FindFront(ge::Node* node, const std::map<ge::Node*, CUIBase*>& roots, CUIBase*& front) {
  if (node == nullptr || !node->isVisible()) return;
  auto root = roots.find(node);
  if (root != roots.end()) {
    front = root->second;
    return;  // windows hold no windows
  }
  for (ge::Node* child : node->getChildren()) {
    if (child->getLocalZOrder() >= 0) break;
    FindFront(child, roots, front);
  }
  for (ge::Node* child : node->getChildren())
    if (child->getLocalZOrder() >= 0) FindFront(child, roots, front);
}

CUIBase* FrontWindow() {
  ge::Director* director = ge::Director::peekInstance();
  ge::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
  CUIMgr* windows = CUIMgr::peekInstance();
  if (scene == nullptr || windows == nullptr) return nullptr;
  std::map<ge::Node*, CUIBase*> roots;
  for (const auto& entry : windows->GetAllWnd())
    if (entry.second != nullptr && entry.second->IsVisible())
      if (ge::Node* root = entry.second->GetRootNode()) roots[root] = entry.second;
  CUIBase* front = nullptr;
  FindFront(scene, roots, front);
  return front;
}

// Drawn: it and every node above it visible, up to the running scene.
bool IsDrawn(ge::Node* node) {
  ge::Director* director = ge::Director::peekInstance();
  ge::Scene* scene = director != nullptr ? director->getRunningScene() : nullptr;
  for (; node != nullptr; node = node->getParent()) {
    if (!node->isVisible()) return false;
    if (node == scene) return true;
  }
  return false;
}

void TapAt(const ge::Vec2& point) {
  ge::EventDispatcher* dispatcher = ge::Director::getInstance()->getEventDispatcher();
  dispatcher->dispatchTouchBegan(kKeyTouchId, point);
  dispatcher->dispatchTouchEnded(kKeyTouchId, point);
}

bool PressButton(const char* name) {
  CUIBase* front = FrontWindow();
  ge::ui::Widget* button = front != nullptr && name != nullptr ? front->GetNode(name) : nullptr;
  if (button == nullptr || !IsDrawn(button)) return false;
  const ge::Size size = button->getContentSize();
  TapAt(button->convertToWorldSpace(ge::Vec2(size.width * 0.5f, size.height * 0.5f)));
  return true;
}

void StartNewGameNow() {
  // A board on screen takes no start request; it goes first.
  if (CLayoutMgr* layouts = CLayoutMgr::peekInstance())
    if (ILayoutBase* board = layouts->GetLayout(CFightLayout::kName))
      if (board->IsVisible()) board->Hide();
  ShowFightLayout(FIGHT_START_NEW, 0);
}

}  // namespace

Entry Lookup(Key key, Screen screen) {
  for (const Row& row : kRows)
    if (row.screen == screen && row.key == key) return row.entry;
  return DefaultEntry(key);
}

Screen CurrentScreen(bool videoPlaying) {
  if (videoPlaying) return Screen::kVideo;
  CUIBase* front = FrontWindow();
  if (front == nullptr) return Screen::kStarting;
  if (auto* dialog = dynamic_cast<CUI_Com_Sure*>(front))
    return dialog->GetMode() == COM_SURE_QUIT ? Screen::kQuitQuestion : Screen::kDialog;
  if (auto* hud = dynamic_cast<CUI_Fight_Main*>(front))
    return hud->IsSelectOpen() ? Screen::kPicker : Screen::kPlaying;
  for (const NamedScreen& s : kWindowScreens)
    if (front->GetWndName() == s.windowName) return s.screen;
  return Screen::kStarting;
}

bool KeyFromName(const std::string& name, Key& key) {
  for (const NamedKey& k : kKeys)
    if (name == k.name) {
      key = k.key;
      return true;
    }
  return false;
}

const char* KeyName(Key key) {
  for (const NamedKey& k : kKeys)
    if (k.key == key) return k.name;
  return "?";
}

int EngineKeyCode(Key key) {
  for (const NamedKey& k : kKeys)
    if (k.key == key) return k.code;
  return 0;
}

const char* ScreenName(Screen screen) {
  switch (screen) {
    case Screen::kStarting:
      return "starting";
    case Screen::kMenu:
      return "menu";
    case Screen::kQuitQuestion:
      return "quit question";
    case Screen::kDialog:
      return "dialog";
    case Screen::kReward:
      return "reward";
    case Screen::kSignIn:
      return "sign-in";
    case Screen::kLevels:
      return "levels";
    case Screen::kHelp:
      return "help";
    case Screen::kRate:
      return "rate";
    case Screen::kPlaying:
      return "playing";
    case Screen::kPicker:
      return "picker";
    case Screen::kPaused:
      return "paused";
    case Screen::kLevelWindow:
      return "level window";
    case Screen::kLevelFailed:
      return "level failed";
    case Screen::kVideo:
      return "video";
  }
  return "?";
}

std::string Outcome::Describe() const {
  std::string what;
  switch (entry.action) {
    case Action::kNone:
      what = "nothing";
      break;
    case Action::kPassOn:
      what = "passed on";
      break;
    case Action::kPress:
      what = std::string("press ") + (entry.button ? entry.button : "?");
      break;
    case Action::kAskQuit:
      what = "ask to quit";
      break;
    case Action::kNewGame:
      what = "new game";
      break;
    case Action::kLeave:
      what = "leave";
      break;
    case Action::kCursor:
      what = "cursor";
      break;
    case Action::kTapCursor:
      what = "tap the cursor's cell";
      break;
  }
  return what + " on the " + ScreenName(screen) + (done ? "" : " (not possible now)");
}

Outcome Press(Key key, bool videoPlaying, const Handlers& handlers) {
  Outcome out;
  out.screen = CurrentScreen(videoPlaying);
  out.entry = Lookup(key, out.screen);
  switch (out.entry.action) {
    case Action::kNone:
      out.done = true;
      break;
    case Action::kPassOn:
      if (handlers.passOn) handlers.passOn(EngineKeyCode(key));
      out.done = static_cast<bool>(handlers.passOn);
      break;
    case Action::kAskQuit:
      // The game's own Back key asks the question, as on a phone.
      if (handlers.passOn) handlers.passOn(kBackKeyCode);
      out.done = static_cast<bool>(handlers.passOn);
      break;
    case Action::kPress:
      out.done = PressButton(out.entry.button);
      break;
    case Action::kNewGame:
      out.done = StartNewGame();
      break;
    case Action::kLeave:
      if (handlers.leave) handlers.leave();
      out.done = static_cast<bool>(handlers.leave);
      break;
    case Action::kCursor:
      if (CFightUnit* unit = CFightLayout::FindFightUnit()) {
        unit->StepCursorKey(out.entry.dx, out.entry.dy);
        out.done = unit->PeekBoardPreview() != nullptr;
      }
      break;
    case Action::kTapCursor:
      if (CFightUnit* unit = CFightLayout::FindFightUnit()) {
        unit->PressCursorKey([](const ge::Vec2& point) { TapAt(point); });
        out.done = unit->PeekBoardPreview() != nullptr;
      }
      break;
  }
  return out;
}

void PointerMoved(const ge::Vec2& point) {
  if (CFightUnit* unit = CFightLayout::FindFightUnit()) unit->PointerMoved(point);
}

void PointerLeft() {
  if (CFightUnit* unit = CFightLayout::FindFightUnit()) unit->PointerLeft();
}

void RefreshBoard(bool videoPlaying) {
  CFightUnit* unit = CFightLayout::FindFightUnit();
  if (unit == nullptr || unit->PeekBoardPreview() == nullptr) return;
  const Screen screen = CurrentScreen(videoPlaying);
  unit->RefreshPreview(screen == Screen::kPlaying || screen == Screen::kPicker);
}

bool StartNewGame() {
  IFightPart* fight = GetMainFightPart();
  CFightUnit* unit = CFightLayout::FindFightUnit();
  const bool onBoard = unit != nullptr;
  // While a level ends (its last stars clearing, its window), the game is about to move on
  // to the next level: a question asked now would name a level that is no longer the one
  // lost. The key waits for the next board, as it does on the level window.
  if (onBoard && unit->GetEliminateCtrl() != nullptr && unit->GetEliminateCtrl()->IsLevelOver()) return false;
  if (!onBoard && (fight == nullptr || fight->GetCurGrade() <= 0)) {
    StartNewGameNow();
    return true;
  }
  char tips[96];
  std::snprintf(tips, sizeof tips, "Start a new game? The game on level %d will be lost.",
                fight != nullptr ? fight->GetCurLevel() : 1);
  return ShowComSure(tips, "New", "No", COM_SURE_QUESTION, [](int nButton) {
    if (nButton == 1) StartNewGameNow();
  });
}

}  // namespace desktop_keys
