#include "port/KeyTable.h"

#include <cstdio>
#include <vector>

#include "board/EliminateCtrl.h"
#include "board/FightUnit.h"
#include "core/Catalogue.h"
#include "data/StringUtil.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "player/FightPart.h"
#include "player/PlayerAccess.h"
#include "port/Focus.h"
#include "port/FrontWindow.h"
#include "screens/UI_Classic.h"
#include "screens/UI_Classic_Choices.h"
#include "screens/UI_Classic_Scores.h"
#include "screens/UI_Com_Sure.h"
#include "screens/UI_Com_Util.h"
#include "screens/UI_Fight_Main.h"
#include "ui/FightLayout.h"
#include "ui/LayoutBase.h"
#include "ui/LayoutMgr.h"
#include "ui/UIBase.h"

namespace desktop_keys {
namespace {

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
constexpr Entry EditName(int dx) {
  return Entry{Action::kEditName, nullptr, dx, 0};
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
    {Screen::kMenu, Key::kC, Press("Bt_Classic")},
    // The one-board game: Escape goes home (the game is kept), the arrows move the cursor.
    {Screen::kClassic, Key::kEscape, Press("Bt_Home")},
    {Screen::kClassic, Key::kCtrlZ, Press("Bt_Undo")},
    {Screen::kClassic, Key::kCtrlShiftZ, Press("Bt_Redo")},
    {Screen::kClassic, Key::kCtrlY, Press("Bt_Redo")},
    {Screen::kClassic, Key::kF5, Press("Bt_Restart")},
    {Screen::kClassic, Key::kH, Press("Bt_Hint")},
    {Screen::kClassic, Key::kCtrlC, Press("Txt_Number")},
    {Screen::kClassic, Key::kLeft, Step(-1, 0)},
    {Screen::kClassic, Key::kRight, Step(1, 0)},
    {Screen::kClassic, Key::kUp, Step(0, 1)},
    {Screen::kClassic, Key::kDown, Step(0, -1)},
    {Screen::kClassic, Key::kEnter, Do(Action::kTapCursor)},
    {Screen::kClassic, Key::kSpace, Do(Action::kTapCursor)},
    {Screen::kClassicChoices, Key::kEscape, Press("Bt_Close")},
    {Screen::kClassicNumber, Key::kEscape, Press("Bt_NumberCancel")},
    {Screen::kClassicNumber, Key::kBackspace, Do(Action::kEraseText)},
    {Screen::kClassicNumber, Key::kEnter, Press("Bt_NumberPlay")},
    {Screen::kClassicNumber, Key::kCtrlV, Press("Bt_Paste")},
    // ---- the one-board game's high scores ----
    // The arrows go through the kinds of board. While a name is edited the keys go to it
    // first: Backspace deletes, Enter keeps the name typed, Escape the default one; Space
    // and the arrows do nothing, the text input delivers what is typed.
    {Screen::kClassicScores, Key::kEscape, Press("Bt_Close")},
    {Screen::kClassicScores, Key::kLeft, Press("Bt_Prev")},
    {Screen::kClassicScores, Key::kRight, Press("Bt_Next")},
    {Screen::kClassicScoresName, Key::kEscape, EditName(0)},
    {Screen::kClassicScoresName, Key::kBackspace, EditName(-1)},
    {Screen::kClassicScoresName, Key::kEnter, EditName(1)},
    {Screen::kClassicScoresName, Key::kSpace, Do(Action::kNone)},
    {Screen::kClassicScoresName, Key::kLeft, Do(Action::kNone)},
    {Screen::kClassicScoresName, Key::kRight, Do(Action::kNone)},
    {Screen::kClassicScoresName, Key::kUp, Do(Action::kNone)},
    {Screen::kClassicScoresName, Key::kDown, Do(Action::kNone)},
    // ---- end of the high scores ----
};

// The screens where a window has the focus, and the board, where the cursor shares it
// with the HUD's buttons.
bool IsWindowScreen(Screen screen) {
  switch (screen) {
    case Screen::kStarting:
    case Screen::kPlaying:
    case Screen::kPicker:
    case Screen::kVideo:
    case Screen::kClassic:
      return false;
    default:
      return true;
  }
}
bool IsBoardScreen(Screen screen) {
  return screen == Screen::kPlaying || screen == Screen::kPicker || screen == Screen::kClassic;
}

Entry RowFor(Key key, Screen screen, bool& found) {
  for (const Row& row : kRows)
    if (row.screen == screen && row.key == key) {
      found = true;
      return row.entry;
    }
  found = false;
  return Do(Action::kNone);
}

// What a key does where no row says otherwise. Backspace does what Escape does (a desktop
// has no Back key: it closes the window in front, and asks to quit only on the bare menu),
// and the phone's own Back key stays the Back key. Ctrl+Q always leaves. Tab and Shift+Tab
// go round the focus, and on a window the arrows move it and Enter or Space press the
// focused button; where nothing can have the focus the arrows, Enter and Space go to the
// game as keys. (The level failed window's cross gives the game up, so Escape and Backspace
// leave it alone.)
Entry DefaultEntry(Key key, Screen screen) {
  const bool window = IsWindowScreen(screen);
  switch (key) {
    case Key::kBackspace: {
      bool found = false;
      const Entry escape = RowFor(Key::kEscape, screen, found);
      return found ? escape : Do(Action::kNone);
    }
    case Key::kBack:
      return Do(Action::kPassOn);
    case Key::kTab:
      return window || IsBoardScreen(screen) ? Entry{Action::kFocusStep, nullptr, 1, 0} : Do(Action::kNone);
    case Key::kShiftTab:
      return window || IsBoardScreen(screen) ? Entry{Action::kFocusStep, nullptr, -1, 0} : Do(Action::kNone);
    case Key::kLeft:
      return window ? Entry{Action::kFocusMove, nullptr, -1, 0} : Do(Action::kPassOn);
    case Key::kRight:
      return window ? Entry{Action::kFocusMove, nullptr, 1, 0} : Do(Action::kPassOn);
    case Key::kUp:
      return window ? Entry{Action::kFocusMove, nullptr, 0, 1} : Do(Action::kPassOn);
    case Key::kDown:
      return window ? Entry{Action::kFocusMove, nullptr, 0, -1} : Do(Action::kPassOn);
    case Key::kEnter:
    case Key::kSpace:
      return window ? Do(Action::kPressFocus) : Do(Action::kPassOn);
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
    {"escape", Key::kEscape, 0},
    {"backspace", Key::kBackspace, kBackKeyCode},
    {"ctrl+n", Key::kCtrlN, 0},
    {"f1", Key::kF1, 0},
    {"p", Key::kP, 0},
    {"ctrl+q", Key::kCtrlQ, 0},
    {"left", Key::kLeft, 26},
    {"right", Key::kRight, 27},
    {"up", Key::kUp, 28},
    {"down", Key::kDown, 29},
    {"enter", Key::kEnter, 35},
    {"space", Key::kSpace, 59},
    {"tab", Key::kTab, 0},
    {"shift+tab", Key::kShiftTab, 0},
    {"back", Key::kBack, kBackKeyCode},
    {"ctrl+z", Key::kCtrlZ, 0},
    {"ctrl+shift+z", Key::kCtrlShiftZ, 0},
    {"ctrl+y", Key::kCtrlY, 0},
    {"f5", Key::kF5, 0},
    {"h", Key::kH, 0},
    {"c", Key::kC, 0},
    {"ctrl+c", Key::kCtrlC, 0},
    {"ctrl+v", Key::kCtrlV, 0},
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
    {"UI_Classic", Screen::kClassic},
};

bool PressButton(const char* name) {
  CUIBase* front = FrontWindow();
  ge::ui::Widget* button = front != nullptr && name != nullptr ? front->GetNode(name) : nullptr;
  if (button == nullptr || !IsDrawn(button)) return false;
  const ge::Size size = button->getContentSize();
  KeyTap(button->convertToWorldSpace(ge::Vec2(size.width * 0.5f, size.height * 0.5f)));
  return true;
}

// The one-board game's screen when it is the window in front.
CUI_Classic* ClassicInFront() {
  return dynamic_cast<CUI_Classic*>(FrontWindow());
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
  bool found = false;
  const Entry entry = RowFor(key, screen, found);
  return found ? entry : DefaultEntry(key, screen);
}

bool Repeats(const Entry& entry) {
  return entry.action == Action::kCursor || entry.action == Action::kFocusStep ||
         entry.action == Action::kFocusMove || (entry.action == Action::kEditName && entry.dx < 0);
}

Screen CurrentScreen(bool videoPlaying) {
  if (videoPlaying) return Screen::kVideo;
  CUIBase* front = FrontWindow();
  if (front == nullptr) return Screen::kStarting;
  if (auto* dialog = dynamic_cast<CUI_Com_Sure*>(front))
    return dialog->GetMode() == COM_SURE_QUIT ? Screen::kQuitQuestion : Screen::kDialog;
  if (auto* hud = dynamic_cast<CUI_Fight_Main*>(front))
    return hud->IsSelectOpen() ? Screen::kPicker : Screen::kPlaying;
  if (auto* choices = dynamic_cast<CUI_Classic_Choices*>(front))
    return choices->IsNumberEntryOpen() ? Screen::kClassicNumber : Screen::kClassicChoices;
  if (auto* scores = dynamic_cast<CUI_Classic_Scores*>(front))
    return scores->IsEditing() ? Screen::kClassicScoresName : Screen::kClassicScores;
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
    case Screen::kClassic:
      return "one-board game";
    case Screen::kClassicChoices:
      return "one-board choices";
    case Screen::kClassicNumber:
      return "board number entry";
    case Screen::kClassicScores:
      return "high scores";
    case Screen::kClassicScoresName:
      return "high-score name";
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
    case Action::kFocusStep:
      what = entry.dx > 0 ? "focus the next" : "focus the one before";
      break;
    case Action::kFocusMove:
      what = "move the focus";
      break;
    case Action::kPressFocus:
      what = "press the focused button";
      break;
    case Action::kEraseText:
      what = "erase a character";
      break;
    case Action::kEditName:
      what = entry.dx < 0   ? "delete a character of the name"
             : entry.dx > 0 ? "keep the name"
                            : "keep the default name";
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
      // A button of the HUD with the focus: the arrows move among the buttons.
      if (BoardButtonFocused()) {
        out.done = FocusToward(out.entry.dx, out.entry.dy);
      } else if (CUI_Classic* classic = ClassicInFront()) {
        classic->StepCursor(out.entry.dx, out.entry.dy);
        out.done = true;
      } else if (CFightUnit* unit = CFightLayout::FindFightUnit()) {
        unit->StepCursorKey(out.entry.dx, out.entry.dy);
        out.done = unit->PeekBoardPreview() != nullptr;
      }
      break;
    case Action::kTapCursor:
      if (BoardButtonFocused()) {
        out.done = PressFocus();
      } else if (CUI_Classic* classic = ClassicInFront()) {
        ge::Vec2 point;
        out.done = classic->CursorPoint(point);
        if (out.done) KeyTap(point);
      } else if (CFightUnit* unit = CFightLayout::FindFightUnit()) {
        unit->PressCursorKey([](const ge::Vec2& point) { KeyTap(point); });
        out.done = unit->PeekBoardPreview() != nullptr;
      }
      break;
    case Action::kFocusStep:
      out.done = FocusStep(out.entry.dx);
      break;
    case Action::kFocusMove:
      out.done = FocusToward(out.entry.dx, out.entry.dy);
      break;
    case Action::kPressFocus:
      out.done = PressFocus();
      break;
    case Action::kEraseText:
      if (auto* choices = dynamic_cast<CUI_Classic_Choices*>(FrontWindow())) {
        choices->EraseNumber();
        out.done = true;
      }
      break;
    case Action::kEditName:
      if (auto* scores = dynamic_cast<CUI_Classic_Scores*>(FrontWindow())) {
        if (out.entry.dx < 0)
          scores->EraseCharacter();
        else if (out.entry.dx > 0)
          scores->KeepName();
        else
          scores->KeepDefaultName();
        out.done = true;
      }
      break;
  }
  // A key used: the focus ring shows from now on (the focus keys show it themselves, the
  // first of them only showing where the focus is).
  if (out.screen != Screen::kVideo && key != Key::kCtrlQ) FocusKeysUsed();
  return out;
}

void PointerMoved(const ge::Vec2& point) {
  FocusPointerUsed();
  if (CUI_Classic* classic = ClassicInFront()) classic->PointerMoved(point);
  if (CFightUnit* unit = CFightLayout::FindFightUnit()) unit->PointerMoved(point);
}

void PointerLeft() {
  if (CFightUnit* unit = CFightLayout::FindFightUnit()) unit->PointerLeft();
}

void BeforeFrame(bool videoPlaying) {
  RefreshFocus(videoPlaying);
  CFightUnit* unit = CFightLayout::FindFightUnit();
  if (unit == nullptr || unit->PeekBoardPreview() == nullptr) return;
  unit->RefreshPreview(IsBoardScreen(CurrentScreen(videoPlaying)));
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
  const std::string tips =
      CStringUtil::Format(Tr("Start a new game? The game on level %d will be lost.").c_str(),
                          fight != nullptr ? fight->GetCurLevel() : 1);
  return ShowComSure(tips, TrNoop("New"), TrNoop("No"), COM_SURE_QUESTION, [](int nButton) {
    if (nButton == 1) StartNewGameNow();
  });
}

}  // namespace desktop_keys
