// The desktop's key table, played through the headless runner on the real game: every key
// on every screen where it does something of its own, and the defaults everywhere else.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "Options.h"
#include "engine/ui/Text.h"
#include "port/KeyTable.h"
#include "screens/UI_Com_Sure.h"
#include "screens/UI_Fight_Main.h"
#include "screens/UI_Main_Help.h"

namespace {

using desktop_keys::Action;
using desktop_keys::Key;
using desktop_keys::Screen;
using game_test::GameTest;
using game_test::kBoardReadySeconds;

constexpr Key kAllKeys[] = {Key::kEscape, Key::kBackspace, Key::kCtrlN, Key::kF1,       Key::kP,
                            Key::kCtrlQ,  Key::kLeft,      Key::kRight, Key::kUp,       Key::kDown,
                            Key::kEnter,  Key::kSpace,     Key::kTab,   Key::kShiftTab, Key::kBack};
constexpr Screen kAllScreens[] = {
    Screen::kStarting, Screen::kMenu,   Screen::kQuitQuestion, Screen::kDialog,      Screen::kReward,
    Screen::kSignIn,   Screen::kLevels, Screen::kHelp,         Screen::kRate,        Screen::kPlaying,
    Screen::kPicker,   Screen::kPaused, Screen::kLevelWindow,  Screen::kLevelFailed, Screen::kVideo};

class KeysTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    previousExit_ = SetProcessExitFn([this](int status) { exits_.push_back(status); });
  }
  void TearDown() override {
    SetProcessExitFn(previousExit_);
    GameTest::TearDown();
  }
  Screen Front() { return desktop_keys::CurrentScreen(false); }
  // Presses a desktop key the way the window does; answers what it did.
  desktop_keys::Outcome Press(const std::string& name) {
    EXPECT_TRUE(Run("key " + name));
    return Runner().LastKey();
  }
  int32_t DialogMode() { return dynamic_cast<CUI_Com_Sure*>(Wnd("UI_Com_Sure"))->GetMode(); }
  bool PickerOpen() { return dynamic_cast<CUI_Fight_Main*>(Wnd("UI_Fight_Main"))->IsSelectOpen(); }
  // The menu with nothing over it (the day's sign-in closed).
  void BareMenu() {
    if (Visible("UI_Main_Register")) Run("tap Bt_Close\nwait 0.5");
    ASSERT_EQ(Front(), Screen::kMenu);
  }

  std::vector<int> exits_;
  ProcessExitFn previousExit_;
};

TEST(KeyTableTest, EveryKeyOnEveryScreen) {
  // What the table answers beyond the defaults, screen by screen.
  struct Special {
    Screen screen;
    Key key;
    Action action;
    const char* button;
  };
  const Special kSpecial[] = {
      {Screen::kMenu, Key::kEscape, Action::kAskQuit, nullptr},
      {Screen::kMenu, Key::kCtrlN, Action::kNewGame, nullptr},
      {Screen::kMenu, Key::kF1, Action::kPress, "Bt_Help"},
      {Screen::kQuitQuestion, Key::kEscape, Action::kPress, "Bt_Sure2"},
      {Screen::kDialog, Key::kEscape, Action::kPress, "Bt_Close"},
      {Screen::kReward, Key::kEscape, Action::kPress, "Bt_Sure"},
      {Screen::kSignIn, Key::kEscape, Action::kPress, "Bt_Close"},
      {Screen::kLevels, Key::kEscape, Action::kPress, "Bt_Close"},
      {Screen::kHelp, Key::kEscape, Action::kPress, "Bt_Close"},
      {Screen::kRate, Key::kEscape, Action::kPress, "Bt_Close"},
      {Screen::kPlaying, Key::kEscape, Action::kPress, "Bt_Pause"},
      {Screen::kPlaying, Key::kP, Action::kPress, "Bt_Pause"},
      {Screen::kPlaying, Key::kCtrlN, Action::kNewGame, nullptr},
      {Screen::kPicker, Key::kEscape, Action::kPress, "Bt_SelectHide"},
      {Screen::kPicker, Key::kP, Action::kPress, "Bt_Pause"},
      {Screen::kPicker, Key::kCtrlN, Action::kNewGame, nullptr},
      {Screen::kPaused, Key::kEscape, Action::kPress, "Bt_Close"},
      {Screen::kPaused, Key::kP, Action::kPress, "Bt_Close"},
      {Screen::kPaused, Key::kCtrlN, Action::kNewGame, nullptr},
  };
  for (Screen screen : kAllScreens) {
    const bool board = screen == Screen::kPlaying || screen == Screen::kPicker;
    for (Key key : kAllKeys) {
      const desktop_keys::Entry entry = desktop_keys::Lookup(key, screen);
      const std::string where =
          std::string(desktop_keys::KeyName(key)) + " on the " + desktop_keys::ScreenName(screen);
      const Special* special = nullptr;
      for (const Special& s : kSpecial)
        if (s.screen == screen && s.key == key) special = &s;
      if (special != nullptr) {
        EXPECT_EQ(entry.action, special->action) << where;
        EXPECT_STREQ(entry.button != nullptr ? entry.button : "",
                     special->button != nullptr ? special->button : "")
            << where;
        continue;
      }
      // Backspace does what Escape does: a desktop has no Back key of its own.
      if (key == Key::kBackspace) {
        const desktop_keys::Entry escape = desktop_keys::Lookup(Key::kEscape, screen);
        EXPECT_EQ(entry.action, escape.action) << where;
        EXPECT_EQ(entry.button, escape.button) << where;
        continue;
      }
      const bool window = !board && screen != Screen::kStarting && screen != Screen::kVideo;
      Action expected = Action::kNone;
      if (key == Key::kBack) expected = Action::kPassOn;  // a phone's own Back key, everywhere
      if (key == Key::kCtrlQ) expected = Action::kLeave;
      if (key == Key::kTab || key == Key::kShiftTab)
        expected = window || board ? Action::kFocusStep : Action::kNone;
      const bool arrow = key == Key::kLeft || key == Key::kRight || key == Key::kUp || key == Key::kDown;
      if (arrow) expected = board ? Action::kCursor : window ? Action::kFocusMove : Action::kPassOn;
      if (key == Key::kEnter || key == Key::kSpace)
        expected = board ? Action::kTapCursor : window ? Action::kPressFocus : Action::kPassOn;
      EXPECT_EQ(entry.action, expected) << where;
    }
  }
  // The arrows step one cell, up being toward the top row.
  EXPECT_EQ(desktop_keys::Lookup(Key::kLeft, Screen::kPlaying).dx, -1);
  EXPECT_EQ(desktop_keys::Lookup(Key::kRight, Screen::kPicker).dx, 1);
  EXPECT_EQ(desktop_keys::Lookup(Key::kUp, Screen::kPlaying).dy, 1);
  EXPECT_EQ(desktop_keys::Lookup(Key::kDown, Screen::kPlaying).dy, -1);
  // Tab goes forward, Shift+Tab back; the focus follows the arrows the way they point.
  EXPECT_EQ(desktop_keys::Lookup(Key::kTab, Screen::kMenu).dx, 1);
  EXPECT_EQ(desktop_keys::Lookup(Key::kShiftTab, Screen::kPlaying).dx, -1);
  EXPECT_EQ(desktop_keys::Lookup(Key::kUp, Screen::kDialog).dy, 1);
  EXPECT_TRUE(desktop_keys::Repeats(desktop_keys::Lookup(Key::kTab, Screen::kLevels)));
  EXPECT_FALSE(desktop_keys::Repeats(desktop_keys::Lookup(Key::kEnter, Screen::kLevels)));
  // Names round-trip; only a phone's Back key goes to the game as the Back key.
  for (Key key : kAllKeys) {
    Key back;
    ASSERT_TRUE(desktop_keys::KeyFromName(desktop_keys::KeyName(key), back));
    EXPECT_EQ(back, key);
  }
  EXPECT_EQ(desktop_keys::EngineKeyCode(Key::kBack), 6);
  EXPECT_EQ(desktop_keys::CurrentScreen(true), Screen::kVideo);
}

// `glimmer --help` tells the keys as the table has them: Backspace is no Back key but
// Escape's twin, the focus keys work every window, and the arrows play the board.
TEST(KeyTableTest, TheHelpTextTellsTheKeysAsTheTableHasThem) {
  std::string text = UsageText();
  for (char& c : text)
    if (c == '\n') c = ' ';
  for (const char* said :
       {"Tab and Shift+Tab move between the buttons", "Enter or Space presses it",
        "Escape or Backspace closes the dialog in front", "P pauses", "Ctrl+N starts a new game",
        "F1 opens the help", "arrow keys move a cursor", "Enter or Space taps it", "Ctrl+Q"})
    EXPECT_NE(text.find(said), std::string::npos) << said;
  EXPECT_EQ(text.find("Back key"), std::string::npos);
  EXPECT_EQ(text.find("tilt"), std::string::npos);
}

TEST_F(KeysTest, EscapeClosesTheMenuWindowsAsTheirCrossDoes) {
  // A new player's first day opens the sign-in by itself.
  ASSERT_EQ(Front(), Screen::kSignIn);
  const int32_t coins = Coins();
  EXPECT_TRUE(Press("escape").done);
  EXPECT_FALSE(Visible("UI_Main_Register"));
  EXPECT_EQ(Coins(), coins) << "closing is not claiming";
  ASSERT_EQ(Front(), Screen::kMenu);

  Run("tap Bt_Level\nwait 0.5");
  ASSERT_EQ(Front(), Screen::kLevels);
  Press("escape");
  EXPECT_FALSE(Visible("UI_Main_Levels"));

  // F1 opens the help from the menu; it lists the desktop's keys here.
  Press("f1");
  ASSERT_EQ(Front(), Screen::kHelp);
  EXPECT_TRUE(Widget("UI_Main_Help", "Text_Rule5")->isVisible());
  Press("f1");
  EXPECT_EQ(Front(), Screen::kHelp) << "F1 on the help changes nothing";
  Press("escape");
  EXPECT_EQ(Front(), Screen::kMenu);

  // A question closes as its cross does: no answer is given.
  Run("tap Bt_Ad\nwait 0.3");
  ASSERT_EQ(Front(), Screen::kDialog);
  const int videos = Host().CountPrefix("playAd ");
  Press("escape");
  EXPECT_FALSE(Visible("UI_Com_Sure"));
  EXPECT_EQ(Host().CountPrefix("playAd "), videos) << "no video was asked for";
  EXPECT_EQ(Front(), Screen::kMenu);

  // The rate-for-coins dialog closes without its reward.
  ASSERT_TRUE(Wnd("UI_Com_Discoud")->Show(nullptr, 0));
  ASSERT_EQ(Front(), Screen::kRate);
  Press("escape");
  EXPECT_FALSE(Visible("UI_Com_Discoud"));
  Wait(11);
  EXPECT_EQ(Coins(), coins);
}

TEST_F(KeysTest, EscapeOnTheBareMenuAsksToQuitAndOnTheQuestionMeansNo) {
  BareMenu();
  Press("escape");
  ASSERT_EQ(Front(), Screen::kQuitQuestion);
  EXPECT_EQ(DialogMode(), COM_SURE_QUIT);
  Press("escape");
  EXPECT_FALSE(Visible("UI_Com_Sure"));
  EXPECT_TRUE(exits_.empty()) << "Escape never quits";
  // Backspace asks too, and a second one answers "No".
  Press("backspace");
  ASSERT_EQ(Front(), Screen::kQuitQuestion);
  Press("backspace");
  EXPECT_FALSE(Visible("UI_Com_Sure"));
  // On the board it pauses as Escape does, and closes the pause window again; a phone's own
  // Back key still asks to quit there.
  StartAndLand();
  Press("backspace");
  ASSERT_EQ(Front(), Screen::kPaused);
  Press("backspace");
  ASSERT_EQ(Front(), Screen::kPlaying);
  Press("back");
  EXPECT_EQ(Front(), Screen::kQuitQuestion);
  Press("escape");
  EXPECT_EQ(Front(), Screen::kPlaying);
  EXPECT_TRUE(exits_.empty());
}

TEST_F(KeysTest, TheRewardWindowClosesOnlyOnceItsOkShows) {
  BareMenu();
  Run("tap Bt_Bank\nwait 0.5");
  ASSERT_EQ(Front(), Screen::kReward);
  Press("escape");
  EXPECT_FALSE(Visible("UI_CommonRewardTips"));
  // Confirming a reward of coins leaves a notice of them, which Escape closes in turn.
  if (Visible("UI_Com_Sure")) {
    EXPECT_EQ(Front(), Screen::kDialog);
    Press("escape");
  }
  EXPECT_EQ(Front(), Screen::kMenu);

  // The board's gift opens with a box: until it bursts there is no OK to press.
  StartAndLand();
  Run("tap Bt_Gift");
  ASSERT_EQ(Front(), Screen::kReward);
  ASSERT_FALSE(Widget("UI_CommonRewardTips", "Panel")->isVisible()) << "the box has not burst yet";
  EXPECT_FALSE(Press("escape").done);
  EXPECT_TRUE(Visible("UI_CommonRewardTips"));
  Wait(3);
  EXPECT_TRUE(Press("escape").done);
  EXPECT_FALSE(Visible("UI_CommonRewardTips"));
}

TEST_F(KeysTest, EscapeAndPPauseAndResumeAndEscapeFoldsThePickerAway) {
  StartAndLand();
  ASSERT_EQ(Front(), Screen::kPlaying);
  for (const char* pause : {"escape", "p"}) {
    for (const char* resume : {"escape", "p"}) {
      Press(pause);
      ASSERT_EQ(Front(), Screen::kPaused) << pause;
      Press(resume);
      EXPECT_EQ(Front(), Screen::kPlaying) << resume;
    }
  }
  SetCoins(50);
  Run("tap Bt_Mofa\nwait 0.5");
  ASSERT_EQ(Front(), Screen::kPicker);
  Press("escape");
  EXPECT_FALSE(PickerOpen());
  EXPECT_EQ(Front(), Screen::kPlaying);
  EXPECT_EQ(Coins(), 50);
  Run("tap Bt_Mofa\nwait 0.5");
  Press("p");
  EXPECT_EQ(Front(), Screen::kPaused) << "P pauses with the picker open";
}

TEST_F(KeysTest, WithThePickerOpenTheKeysStillPlayTheBoard) {
  StartAndLand();
  SetCoins(50);
  Run("tap Bt_Mofa\nwait 0.5\ntap Bt_Color1\nwait 0.1");
  ASSERT_EQ(Front(), Screen::kPicker);
  // The arrows walk the cursor to a star of another colour; Enter paints it as a tap would.
  sCoord target(-1, -1);
  for (int x = 0; x < 10 && target.x < 0; ++x)
    if (Grid()->GetNode(x, 0) != nullptr && Grid()->GetNode(x, 0)->GetValue() != ELEMENT_RED)
      target = sCoord(x, 0);
  ASSERT_GE(target.x, 0);
  Press("right");
  for (int x = 0; x < target.x; ++x) Press("right");
  ASSERT_EQ(Dump()["board"]["cursor"], nlohmann::json({target.x, 0}));
  Press("enter");
  EXPECT_EQ(Grid()->GetNode(target)->GetValue(), ELEMENT_RED);
  EXPECT_LT(Coins(), 50) << "the colour was paid for";
  Wait(1);
  // Ctrl+N asks here too.
  Run("tap Bt_Mofa\nwait 0.5");
  ASSERT_EQ(Front(), Screen::kPicker);
  Press("ctrl+n");
  EXPECT_EQ(Front(), Screen::kDialog);
}

TEST_F(KeysTest, TheLevelWindowAndTheFailedWindowIgnoreEscape) {
  BareMenu();
  Run("start new\nwait 1");
  ASSERT_EQ(Front(), Screen::kLevelWindow);
  Press("escape");
  Press("p");
  EXPECT_EQ(Front(), Screen::kLevelWindow);
  EXPECT_FALSE(Visible("UI_Fight_Pause"));
  Wait(kBoardReadySeconds);
  // A level ended below its target: the failed window's cross would give the game up.
  std::function<void()> revive = [] {};
  Wnd("UI_Fight_Fail")->Show(&revive, 0);
  ASSERT_EQ(Front(), Screen::kLevelFailed);
  const int32_t level = Fight()->GetCurLevel();
  Press("escape");
  EXPECT_EQ(Front(), Screen::kLevelFailed);
  EXPECT_EQ(Fight()->GetCurLevel(), level);
}

TEST_F(KeysTest, CtrlNStartsANewGameAskingFirstWhenOneIsInProgress) {
  BareMenu();
  // Nothing in progress: straight to a new game.
  Press("ctrl+n");
  EXPECT_NE(Unit(), nullptr);
  EXPECT_FALSE(Visible("UI_Com_Sure"));
  Wait(kBoardReadySeconds);
  sCoord cell;
  ASSERT_TRUE(FindGroupCell(2, 100, true, cell));
  Run("tap-cell " + std::to_string(cell.x) + " " + std::to_string(cell.y) + "\nwait 2");
  ASSERT_GT(Fight()->GetCurGrade(), 0);
  const auto board = Stars();

  // On the board it always asks; "No" keeps the board as it is.
  Press("ctrl+n");
  ASSERT_EQ(Front(), Screen::kDialog);
  Run("tap Bt_Sure2");
  EXPECT_EQ(Stars(), board);
  EXPECT_GT(Fight()->GetCurGrade(), 0);
  // From the pause window too; "New" starts over from level 1 with nothing scored.
  Press("p");
  Press("ctrl+n");
  ASSERT_EQ(Front(), Screen::kDialog);
  Run("tap Bt_Sure1");
  EXPECT_EQ(Front(), Screen::kLevelWindow);
  EXPECT_EQ(Fight()->GetCurGrade(), 0);
  EXPECT_EQ(Fight()->GetCurLevel(), 1);
  Wait(kBoardReadySeconds);
  EXPECT_EQ(LiveStars(), 100);
  EXPECT_TRUE(InputOpen());

  // Back on the menu with a game in progress, it asks too.
  ASSERT_TRUE(FindGroupCell(2, 100, true, cell));
  Run("tap-cell " + std::to_string(cell.x) + " " + std::to_string(cell.y) + "\nwait 2");
  Press("p");
  Run("tap Bt_Back\nwait 1");
  BareMenu();
  ASSERT_GT(Fight()->GetCurGrade(), 0);
  Press("ctrl+n");
  EXPECT_EQ(Front(), Screen::kDialog);
  EXPECT_EQ(Unit(), nullptr);
  Run("tap Bt_Sure1\nwait 0.1");
  EXPECT_NE(Unit(), nullptr);
  EXPECT_EQ(Fight()->GetCurGrade(), 0);
}

TEST_F(KeysTest, CtrlNWaitsWhileALevelEnds) {
  // The end of a level moves the game to the next one, so a question asked meanwhile would
  // name a level that is no longer the one lost: the key does nothing until the next
  // board, as on the level window.
  BareMenu();
  sElementInfo a{1, 0, 0, ELEMENT_RED}, b{2, 1, 0, ELEMENT_RED}, c{3, 2, 0, ELEMENT_BLUE};
  std::map<int32_t, sElementInfo*> snapshot = {{1, &a}, {2, &b}, {3, &c}};
  Fight()->SysElementInfo(snapshot);
  Fight()->AddGrade(1500);
  StartAndLand("continue");
  ASSERT_TRUE(InputOpen());
  ASSERT_TRUE(Run("tap-cell 0 0\nwait 0.5"));
  ASSERT_EQ(Front(), Screen::kPlaying) << "the last star still clearing";
  EXPECT_FALSE(Press("ctrl+n").done);
  Press("p");
  ASSERT_EQ(Front(), Screen::kPaused);
  EXPECT_FALSE(Press("ctrl+n").done);
  Press("escape");
  EXPECT_FALSE(Visible("UI_Com_Sure"));
  Wait(12);
  ASSERT_EQ(Fight()->GetCurLevel(), 2);
  ASSERT_TRUE(InputOpen()) << "the next level's board";
  Press("ctrl+n");
  ASSERT_EQ(Front(), Screen::kDialog);
  auto* tips = dynamic_cast<ge::ui::Text*>(Widget("UI_Com_Sure", "Bmf_Tips"));
  ASSERT_NE(tips, nullptr);
  EXPECT_EQ(tips->getString(), "Start a new game? The game on level 2 will be lost.");
}

TEST_F(KeysTest, CtrlQLeavesThroughTheBackgroundWhichSaves) {
  StartAndLand();
  Press("ctrl+q");
  EXPECT_TRUE(Runner().Quit());
  EXPECT_TRUE(Game().InBackground());
  EXPECT_FALSE(Fight() == nullptr);
  EXPECT_GT(Dump()["player"]["snapshot"].size(), 0u) << "the board was stored on the way out";
}

}  // namespace
