// The keyboard focus on the real game, through the headless runner's keys: where each window
// opens, the round Tab and Shift+Tab go, the arrows, the level list's rows, the board's HUD
// and its picker, and the ring that only a key shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "GameTestSupport.h"
#include "engine/ui/ListView.h"
#include "player/PlayerProp.h"
#include "port/KeyTable.h"
#include "screens/UI_Fight_Main.h"
#include "screens/UI_Main_Levels.h"

namespace {

using desktop_keys::Screen;
using game_test::GameTest;

class FocusTest : public GameTest {
 protected:
  Screen Front() { return desktop_keys::CurrentScreen(false); }
  desktop_keys::Outcome Press(const std::string& name) {
    EXPECT_TRUE(Run("key " + name));
    return Runner().LastKey();
  }
  // The focused widget's name ("" for none or the board's cursor).
  std::string Focus() {
    const nlohmann::json state = Dump();
    return state["focus"].is_null() ? "" : state["focus"].get<std::string>();
  }
  bool RingShown() { return Dump()["focus_shown"].get<bool>(); }
  // Presses `key` until the focus comes back to where it started; the names met on the way.
  std::vector<std::string> Round(const std::string& key) {
    const std::string start = Focus();
    std::vector<std::string> met;
    for (int i = 0; i < 30; ++i) {
      Press(key);
      if (Focus() == start) return met;
      met.push_back(Focus());
    }
    ADD_FAILURE() << key << " never came back to " << start;
    return met;
  }
  void TabTo(const std::string& name) {
    for (int i = 0; i < 30 && Focus() != name; ++i) Press("tab");
    ASSERT_EQ(Focus(), name);
  }
  void BareMenu() {
    if (Visible("UI_Main_Register")) Press("escape");
    Wait(0.5);
    ASSERT_EQ(Front(), Screen::kMenu);
  }
};

TEST_F(FocusTest, TheMenuOpensOnPlayAndTabGoesRoundInReadingOrder) {
  // A new player's day opens the sign-in on its Claim, the ring hidden: no key was used.
  ASSERT_EQ(Front(), Screen::kSignIn);
  EXPECT_EQ(Focus(), "Bt_Get");
  EXPECT_FALSE(RingShown());
  BareMenu();
  EXPECT_EQ(Focus(), "Bt_StarGame");
  EXPECT_TRUE(RingShown()) << "Escape was a key";

  const std::vector<std::string> forward = Round("tab");
  ASSERT_GE(forward.size(), 7u);
  auto at = [&](const std::string& name) {
    return std::find(forward.begin(), forward.end(), name) - forward.begin();
  };
  // The bottom row left to right, then the piggy bank (and the privacy text); the top row
  // (coins, sound) comes before PLAY, so the round reaches it last.
  EXPECT_EQ(forward.front(), "Bt_Level");
  EXPECT_LT(at("Bt_Level"), at("Bt_Classic"));
  EXPECT_LT(at("Bt_Classic"), at("Bt_Help"));
  EXPECT_LT(at("Bt_Help"), at("Bt_Ad"));
  EXPECT_LT(at("Bt_Ad"), at("Bt_Bank"));
  EXPECT_LT(at("Bt_Bank"), at("Bt_Coin"));
  // The privacy line shows where the host can open a page for it.
  if (Visible("UI_Main") && Widget("UI_Main", "Text_Privacy")->isVisible()) {
    EXPECT_LT(at("Bt_Bank"), at("Text_Privacy"));
    EXPECT_LT(at("Text_Privacy"), at("Bt_Coin"));
  }
  EXPECT_EQ(forward.back(), "Bt_Sound");
  EXPECT_EQ(std::set<std::string>(forward.begin(), forward.end()).size(), forward.size()) << "each once";
  // Shift+Tab goes the same round backwards.
  std::vector<std::string> backward = Round("shift+tab");
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(backward, forward);

  // The arrows go to the nearest button that way.
  Press("down");
  EXPECT_EQ(Focus(), "Bt_Help") << "below PLAY, the bottom row's nearest";
  Press("left");
  EXPECT_EQ(Focus(), "Bt_Classic");
  Press("left");
  EXPECT_EQ(Focus(), "Bt_Level");
  Press("left");
  EXPECT_EQ(Focus(), "Bt_StarGame") << "nothing further left: the reading order goes back";
  Press("up");
  EXPECT_EQ(Focus(), "Bt_Coin");
  Press("right");
  EXPECT_EQ(Focus(), "Bt_Sound");

  // The pointer hides the ring; the next key shows it where it was before it moves.
  Run("hover 100 100");
  EXPECT_FALSE(RingShown());
  Press("tab");
  EXPECT_TRUE(RingShown());
  EXPECT_EQ(Focus(), "Bt_Sound");
  // A click hides it too, and Enter presses what has the focus.
  Run("tap 5 5");
  EXPECT_FALSE(RingShown());
  Press("shift+tab");
  Press("shift+tab");
  const bool soundWasOn = Player()->GetNumProp(PROP_SOUND_OFF) == 0;
  Press("tab");
  ASSERT_EQ(Focus(), "Bt_Sound");
  Press("space");
  EXPECT_EQ(Player()->GetNumProp(PROP_SOUND_OFF) == 0, !soundWasOn) << "Space pressed the sound button";
}

TEST_F(FocusTest, EachQuestionOpensOnItsSafeAnswerAndAVideoAskedForOnWatch) {
  BareMenu();
  struct Case {
    const char* button;  // pressed on the menu by keys; none: Escape
    const char* focus;
    const char* why;
  };
  const Case kCases[] = {
      {nullptr, "Bt_Sure2", "the quit question opens on No"},
      {"Bt_Ad", "Bt_Sure1", "the video the player asked for opens on Watch"},
      {"Bt_Bank", "Bt_Sure2", "the piggy bank's notice has one answer"},
  };
  // The first press of the bank pays out; the next, with the bank empty, is the notice.
  TabTo("Bt_Bank");
  Run("key enter\nwait 1.5\nkey enter\nwait 0.3");
  while (Front() != Screen::kMenu) Press("escape");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.why);
    TabTo(c.button != nullptr ? c.button : "Bt_StarGame");
    Press(c.button != nullptr ? "enter" : "escape");
    Wait(0.3);
    ASSERT_NE(Front(), Screen::kMenu);
    EXPECT_EQ(Focus(), c.focus);
    Press("escape");
    ASSERT_EQ(Front(), Screen::kMenu);
    // A closed dialog gives the menu its focus back as it was.
    EXPECT_EQ(Focus(), c.button != nullptr ? c.button : "Bt_StarGame");
  }

  // With a game to continue, PLAY asks, on "Contuine": the answer that keeps the game.
  StartAndLand();
  Run("wait 0.5");
  ASSERT_TRUE(Run("tap-cell 0 0"));
  Fight()->SetCurGrade(std::max(Fight()->GetCurGrade(), 10));
  Press("escape");
  ASSERT_EQ(Front(), Screen::kPaused);
  EXPECT_EQ(Focus(), "Bt_Close") << "the pause window opens on Resume";
  Press("down");
  Press("down");
  ASSERT_EQ(Focus(), "Bt_Back");
  Press("enter");
  Wait(0.5);
  BareMenu();  // the day's sign-in, still unclaimed, shows again first
  EXPECT_EQ(Focus(), "Bt_StarGame");
  Press("enter");
  Wait(0.3);
  ASSERT_EQ(Front(), Screen::kDialog);
  EXPECT_EQ(Focus(), "Bt_Sure2");
}

TEST_F(FocusTest, TheLevelListsRowsAreStopsScrolledIntoViewAndEnterEntersOne) {
  // Ten levels passed: a full list.
  for (int level = 1; level <= 10; ++level) {
    Fight()->SetCurGrade(Fight()->GetTarget());
    Fight()->SysPassLevel();
  }
  SetCoins(100);
  BareMenu();
  Run("tap Bt_Level\nwait 0.5");
  ASSERT_EQ(Front(), Screen::kLevels);
  auto* levels = dynamic_cast<CUI_Main_Levels*>(Wnd("UI_Main_Levels"));
  ge::ui::ListView* list = levels->GetListView();
  ASSERT_EQ(list->getItemCount(), 10u);
  // The list holds ten rows, which fit; a longer list (a taller font, a smaller window)
  // scrolls, so four more rows, copies of the template, are added here.
  for (int i = 0; i < 4; ++i) list->pushBackDefaultItem();
  Frames(1);
  ASSERT_GT(list->getMaxScrollOffset(), 0) << "the rows do not all fit";
  EXPECT_EQ(Focus(), "Bt_Enter");
  EXPECT_EQ(Dump()["focus_row"], 0) << "the list opens on its first row";
  // The list was opened by a tap: the first key only shows the ring. Then Down walks the
  // rows, scrolling each into view.
  Press("down");
  ASSERT_EQ(Dump()["focus_row"], 0);
  for (int row = 1; row < static_cast<int>(list->getItemCount()); ++row) {
    Press("down");
    ASSERT_EQ(Dump()["focus_row"], row);
  }
  auto bottom = [](const ge::Node* node) { return node->convertToWorldSpace({0, 0}).y; };
  const ge::Node* last = list->getItem(list->getItemCount() - 1);
  EXPECT_GT(list->getScrollOffset(), 0);
  EXPECT_GE(bottom(last), bottom(list)) << "the last row shows whole";
  // Back up to the third row and enter its level, paying its price.
  while (Dump()["focus_row"] != 2) Press("up");
  const int tag = ge::ui::seekWidgetByName(list->getItem(2), "Bt_Enter")->getActionTag();
  const int32_t coins = Coins();
  Press("enter");
  Wait(game_test::kBoardReadySeconds);
  EXPECT_TRUE(LayoutVisible("FightLayout"));
  EXPECT_EQ(Fight()->GetCurLevel(), tag);
  EXPECT_EQ(Coins(), coins - tag);
}

TEST_F(FocusTest, OnTheBoardTabGoesFromTheCursorToTheHudAndBackAndReachesThePicker) {
  StartAndLand();
  ASSERT_EQ(Front(), Screen::kPlaying);
  EXPECT_EQ(Focus(), "") << "the board opens on its cursor";
  Press("right");
  ASSERT_FALSE(Dump()["board"]["cursor"].is_null());
  // The round: the HUD's buttons, then the cursor again (shown where it was).
  const std::vector<std::string> round = Round("tab");
  for (const char* button : {"Bt_Pause", "Bt_Change", "Bt_Mofa", "Bt_Free", "Bt_Coin"})
    EXPECT_NE(std::find(round.begin(), round.end(), button), round.end()) << button;
  EXPECT_FALSE(Dump()["board"]["cursor"].is_null()) << "back on the cursor";
  Press("tab");
  EXPECT_TRUE(Dump()["board"]["cursor"].is_null()) << "the cursor hides while a button has the focus";
  // With a button focused the arrows move among the buttons, and with none that way back
  // to the cursor; Shift+Tab from the cursor reaches the last button.
  for (int i = 0; i < 12 && !Focus().empty(); ++i) Press("down");
  EXPECT_EQ(Focus(), "");
  Press("shift+tab");
  EXPECT_EQ(Focus(), round.back());

  // The wand: Enter opens the picker on its first colour; a colour chosen, the cursor picks
  // the star and Enter paints it.
  SetCoins(50);
  TabTo("Bt_Mofa");
  Press("enter");
  Wait(0.5);
  ASSERT_EQ(Front(), Screen::kPicker);
  EXPECT_EQ(Focus(), "Bt_Color1");
  Press("right");
  ASSERT_EQ(Focus(), "Bt_Color2");
  Press("enter");
  EXPECT_EQ(Focus(), "") << "the cursor comes next";
  sCoord cell = CFightLayout::FindFightUnit()->GetBoardPreview()->GetCursor();
  if (Grid()->GetNode(cell) == nullptr || Grid()->GetNode(cell)->GetValue() == 2) {
    Press("right");
    cell = CFightLayout::FindFightUnit()->GetBoardPreview()->GetCursor();
  }
  ASSERT_NE(Grid()->GetNode(cell), nullptr);
  ASSERT_NE(Grid()->GetNode(cell)->GetValue(), 2);
  Press("enter");
  EXPECT_EQ(Grid()->GetNode(cell)->GetValue(), 2);
  EXPECT_LT(Coins(), 50) << "the colour was paid for";

  // The pause button by keys, and back to it after Resume.
  Wait(1);
  TabTo("Bt_Pause");
  Press("enter");
  ASSERT_EQ(Front(), Screen::kPaused);
  Press("enter");
  ASSERT_EQ(Front(), Screen::kPlaying);
  EXPECT_EQ(Focus(), "Bt_Pause");
}

}  // namespace
