// The three layouts of the game scene in the whole game: which windows each creates and
// loads, the main menu's return over five frames with the daily sign-in opening by itself,
// and the board and main menu layouts hiding each other.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "core/TimerUtil.h"
#include "player/CommonPart.h"
#include "player/PlayerProp.h"

namespace {

using game_test::GameTest;

// Adds a direct way back to the main menu to the whole-game fixture.
class LayoutsTest : public GameTest {
 protected:
  // Goes through the layout registry instead of a button. The layout must exist, as the lookup is
  // not checked for null.
  void ShowMenu() { CLayoutMgr::getInstance()->GetLayout("MainLayout")->Show(nullptr, 0); }
};

TEST_F(LayoutsTest, EachLayoutCreatesItsWindowsAndTheCommonOneStaysOnTop) {
  struct Case {
    const char* layout;
    std::vector<const char*> windows;
  };
  const Case kCases[] = {
      {"MainLayout", {"UI_Main", "UI_Main_Register", "UI_Main_Levels", "UI_Main_Help"}},
      {"FightLayout", {"UI_Fight_Main", "UI_Fight_Pass", "UI_Fight_Fail", "UI_Fight_Pause"}},
      {"CommonLayout", {"UI_Com_Sure", "UI_CommonRewardTips", "UI_Com_Discoud"}},
  };
  for (const Case& c : kCases) {
    // Stops the test at a missing layout, since the checks below use these layouts without testing
    // for null.
    ASSERT_NE(CLayoutMgr::getInstance()->GetLayout(c.layout), nullptr) << c.layout;
    for (const char* name : c.windows) EXPECT_NE(Wnd(name), nullptr) << c.layout << ": " << name;
  }
  // After start: the dialogs loaded and hidden, the menu shown.
  EXPECT_TRUE(LayoutVisible("CommonLayout"));
  EXPECT_TRUE(LayoutVisible("MainLayout"));
  EXPECT_FALSE(LayoutVisible("FightLayout"));
  // A root node without visibility is what tells a window that is loaded but hidden from one not
  // loaded at all.
  EXPECT_NE(Wnd("UI_Com_Sure")->GetRootNode(), nullptr);
  EXPECT_FALSE(Visible("UI_Com_Sure"));
  EXPECT_TRUE(Visible("UI_Main"));
  const auto z = [](const char* name) {
    return CLayoutMgr::getInstance()->GetLayout(name)->GetLayer()->getLocalZOrder();
  };
  // Together the two comparisons place the menu lowest, the board above it and the common dialogs
  // on top.
  EXPECT_LT(z("MainLayout"), z("FightLayout"));
  EXPECT_LT(z("FightLayout"), z("CommonLayout"));
  EXPECT_EQ(GetMainCommonPart()->GetCurScene(), COM_SCENE_MAIN);
}

TEST_F(LayoutsTest, TheBoardAndTheMenuHideEachOtherAndTheMenuReturnsOverFiveFrames) {
  StartAndLand();
  EXPECT_FALSE(LayoutVisible("MainLayout"));
  EXPECT_EQ(Wnd("UI_Main")->GetRootNode(), nullptr) << "the menu's windows were freed";
  EXPECT_EQ(GetMainCommonPart()->GetCurScene(), COM_SCENE_FIGHT);
  EXPECT_TRUE(LayoutVisible("CommonLayout")) << "never hidden";

  ShowMenu();
  EXPECT_FALSE(LayoutVisible("FightLayout"));
  EXPECT_EQ(Unit(), nullptr);
  EXPECT_TRUE(LayoutVisible("MainLayout"));
  // The layout is visible from the start, but its main window must stay hidden through frames 1 to
  // 4.
  for (int frame = 1; frame <= 4; ++frame) {
    Frames(1);
    EXPECT_FALSE(Visible("UI_Main")) << "frame " << frame;
  }
  Frames(1);
  EXPECT_TRUE(Visible("UI_Main")) << "the fifth frame shows it";
  for (const char* name : {"UI_Main_Register", "UI_Main_Levels", "UI_Main_Help"})
    EXPECT_NE(Wnd(name)->GetRootNode(), nullptr) << name << " is loaded again";
  EXPECT_EQ(GetMainCommonPart()->GetCurScene(), COM_SCENE_MAIN);
}

TEST_F(LayoutsTest, TheDailySignInOpensByItselfOnceADayUntilTheCycleIsClaimed) {
  // The cases are set relative to today, so they hold on whatever day the test runs.
  const int32_t today = CTimerUtil::GetDaysSince1900();
  struct Case {
    int32_t lastDay;
    int32_t count;
    bool opens;
  };
  // A gap of three days does not matter while the count is below 7. A count of 7 or a last day of
  // today keeps the window closed.
  const Case kCases[] = {
      {today - 1, 0, true}, {today - 3, 6, true}, {today - 1, 7, false}, {today, 2, false}, {0, 0, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE("last day " + std::to_string(c.lastDay) + ", count " + std::to_string(c.count));
    // Goes back to the board first: the previous case left the menu visible, and showing a visible
    // layout does nothing.
    StartAndLand();
    // Both values are set before the menu returns, since that return decides whether the window
    // opens.
    Player()->SetNumProp(PROP_SIGN_LAST_DAY, c.lastDay, false);
    Player()->SetNumProp(PROP_SIGN_COUNT, c.count, false);
    ShowMenu();
    // One frame more than the five the menu needs to appear.
    Frames(6);
    EXPECT_TRUE(Visible("UI_Main"));
    EXPECT_EQ(Visible("UI_Main_Register"), c.opens);
  }
}

}  // namespace
