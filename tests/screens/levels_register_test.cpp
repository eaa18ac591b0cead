// The level select and the daily sign-in, on their real layout files.
#include <fstream>

#include "ScreensTestSupport.h"
#include "config/RegisterConfigLoader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/TextAtlas.h"
#include "player/PlayerDBContext.h"
#include "screens/UI_Main.h"
#include "screens/UI_Main_Levels.h"
#include "screens/UI_Main_Register.h"
#include "screens/Windows.h"
#include "ui/MainLayout.h"

namespace screens_test {
namespace {

class LevelsTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    MakeDialogs();
    levels = Make<CUI_Main_Levels>(false, 1);
  }
  // Replaces the fight part's history with {level, carried score} entries.
  void SetHistory(const std::vector<std::pair<int32_t, int32_t>>& entries) {
    // The player's whole record is exported, its history replaced and the result handed to the
    // fight part alone, so the other parts keep their present state.
    auto record = std::make_unique<sPlayerDBContextV1>();
    ASSERT_NE(Player()->ExportDBContext(reinterpret_cast<char*>(record.get()), sizeof *record), 0);
    // History entries count from 1, so the first pair goes to levels[1] and levels[0] stays as
    // exported. Entries past the given ones are zeroed, which removes an older, longer history;
    // pairs beyond kHistoryEntries are dropped.
    for (int i = 1; i <= sPlayerDBContextV1::kHistoryEntries; ++i) {
      sDBLevelEntry& e = record->levels[i];
      const bool used = i <= static_cast<int>(entries.size());
      WriteDB32(e.level, used ? entries[i - 1].first : 0);
      WriteDB32(e.carriedGrade, used ? entries[i - 1].second : 0);
    }
    IEntityPart* fight = Player()->GetPart(PART_FIGHT);
    ASSERT_NE(fight->OnSetDBContext(reinterpret_cast<const char*>(record.get()), sizeof *record), 0);
  }
  // A part that is missing or of another widget type reads as "?", and a missing button as tag -1,
  // so a changed layout fails a comparison instead of crashing.
  struct Row {
    std::string level, score, price;
    int tag;
  };
  std::vector<Row> Rows() {
    std::vector<Row> rows;
    for (ge::ui::Widget* item : levels->GetListView()->getItems()) {
      // Looked up as a direct child, while the other parts are searched for at any depth: the
      // level must sit right under the row.
      auto* level = dynamic_cast<ge::ui::TextAtlas*>(item->getChildByName("bmf_level"));
      auto* score = dynamic_cast<ge::ui::Text*>(ge::ui::seekWidgetByName(item, "lb_Score"));
      auto* price = dynamic_cast<ge::ui::Text*>(ge::ui::seekWidgetByName(item, "bmf_Coin"));
      ge::ui::Widget* enter = ge::ui::seekWidgetByName(item, "Bt_Enter");
      rows.push_back({level ? level->getString() : "?", score ? score->getString() : "?",
                      price ? price->getString() : "?", enter ? enter->getActionTag() : -1});
    }
    return rows;
  }
  CUI_Main_Levels* levels = nullptr;
};

TEST_F(LevelsTest, APlayerWithoutHistorySeesOnlyTheNotice) {
  ASSERT_TRUE(levels->Show(nullptr, 0));
  EXPECT_TRUE(Shown(Node("UI_Main_Levels", "Bmf_Notion")));
  EXPECT_EQ(levels->GetListView()->getItemCount(), 0u);
  EXPECT_FALSE(levels->GetListView()->isScrollBarEnabled());
}

TEST_F(LevelsTest, EveryHistoryEntryIsARowPricedAtItsLevel) {
  SetHistory({{2, 1200}, {5, 6100}});
  ASSERT_TRUE(levels->Show(nullptr, 0));
  EXPECT_FALSE(Shown(Node("UI_Main_Levels", "Bmf_Notion")));
  std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].level, "2");
  EXPECT_EQ(rows[0].score, "1,200");  // grouped as every score is
  EXPECT_EQ(rows[0].price, "2");
  // The button's tag holds the level, not the row's index: the rows at 0 and 1 carry 2 and 5.
  EXPECT_EQ(rows[0].tag, 2);
  EXPECT_EQ(rows[1].level, "5");
  EXPECT_EQ(rows[1].score, "6,100");
  EXPECT_EQ(rows[1].price, "5");
  EXPECT_EQ(rows[1].tag, 5);
  // Rows are built at every showing and gone at every hiding.
  levels->Hide();
  // Hiding has to empty the list; otherwise the next showing would add two rows to the old two.
  EXPECT_EQ(levels->GetListView()->getItemCount(), 0u);
  ASSERT_TRUE(levels->Show(nullptr, 0));
  EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(LevelsTest, EnteringALevelPaysItsPriceOrOffersAVideo) {
  RecordingFightLayout* board = MakeFightLayout();
  SetHistory({{2, 1200}, {5, 6100}});
  // Four coins cover level 2 but are one short of level 5.
  SetCoins(4);
  ASSERT_TRUE(levels->Show(nullptr, 0));
  // Tap takes the button's position at the moment of the press, so the slide has to be over first.
  Run(0.4);  // the panel has slid in
  // Index 1 is the row of level 5. The pointer is used for several presses, which works because
  // the rows stay until the window is hidden.
  ge::ui::Widget* enter5 = ge::ui::seekWidgetByName(levels->GetListView()->getItem(1), "Bt_Enter");
  Tap(enter5);
  ASSERT_TRUE(Visible("UI_Com_Sure"));
  EXPECT_EQ(TextOf("UI_Com_Sure", "Bmf_Tips"), "Gold is insufficient, whether it is free");
  Tap("UI_Com_Sure", "Bt_Sure2");  // "No"
  EXPECT_EQ(host.Count("playAd 1 5"), 0);
  Tap(enter5);
  Tap("UI_Com_Sure", "Bt_Sure1");  // "Yes"
  EXPECT_EQ(host.Count("playAd 1 5"), 1);
  // "Yes" only asks the host for the video: no coins are taken and no board starts at this point.
  EXPECT_EQ(Coins(), 4);
  EXPECT_TRUE(board->starts.empty());

  // Exactly the price is enough: 5 - 5 leaves 0, and the board is asked for level 5 without a
  // question.
  SetCoins(5);
  Tap(enter5);
  EXPECT_FALSE(Visible("UI_Com_Sure"));
  EXPECT_EQ(Coins(), 0);
  ASSERT_EQ(board->starts.size(), 1u);
  EXPECT_EQ(board->starts[0].mode, FIGHT_START_LEVEL);
  EXPECT_EQ(board->starts[0].level, 5);
}

TEST_F(LevelsTest, ThePanelSlidesUpIntoPlace) {
  ge::ui::Widget* bg = Node("UI_Main_Levels", "Img_Bg");
  // Taken before the first showing, since each Show moves the panel to its starting place below.
  const ge::Vec2 home = bg->getPosition();
  ASSERT_TRUE(levels->Show(nullptr, 0));
  EXPECT_FLOAT_EQ(bg->getPositionY(), -bg->getContentSize().height / 2);
  Run(0.1);
  // The panel is caught partway up. The second slide must still end at the layout's place, not at
  // the height where the first one was cut off.
  levels->Hide();  // closed while it slides, and opened again
  ASSERT_TRUE(levels->Show(nullptr, 0));
  Run(0.4);
  EXPECT_NEAR(bg->getPositionX(), home.x, 0.01);
  EXPECT_NEAR(bg->getPositionY(), home.y, 0.01);
}

// Puts the sign-in window under the menu layer, with the common dialogs in front of it. Tests set
// the claim count and last claimed day with Sign before showing the window, because the button and
// the marks are set from them.
class RegisterTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    MakeDialogs();
    sign = Make<CUI_Main_Register>(false, 1);
  }
  void Sign(int32_t count, int32_t lastDay) {
    SetProp(PROP_SIGN_COUNT, count);
    SetProp(PROP_SIGN_LAST_DAY, lastDay);
  }
  ge::ui::Widget* Get() { return Node("UI_Main_Register", "Bt_Get"); }
  // Each day has children of the same names, so the search starts inside that day's own widget.
  ge::ui::Widget* Day(int id, const char* child) {
    ge::ui::Widget* day = Node("UI_Main_Register", "Img_Day" + std::to_string(id));
    return day ? ge::ui::seekWidgetByName(day, child) : nullptr;
  }
  CUI_Main_Register* sign = nullptr;
};

TEST_F(RegisterTest, TheFirstClaimOfACyclePaysDayOneAndClosesAfterThreeSeconds) {
  ASSERT_EQ(Prop(PROP_SIGN_COUNT), 0);
  ASSERT_TRUE(sign->Show(nullptr, 0));
  EXPECT_TRUE(Get()->isBright());
  EXPECT_TRUE(Get()->isTouchEnabled());
  const int32_t coins = Coins();
  // The balance, written as the menu and the board write it (no "x": that marks a reward).
  EXPECT_EQ(TextOf("UI_Main_Register", "lb_Coin"), std::to_string(coins));
  Tap(Get());
  EXPECT_EQ(Coins(), coins + 10);
  EXPECT_EQ(Prop(PROP_SIGN_COUNT), 1);
  // The last claim is kept as a day number: 1700000000 / 86400 is 19675 and a fraction.
  EXPECT_EQ(Prop(PROP_SIGN_LAST_DAY), kStartDay);
  EXPECT_FALSE(Get()->isBright());
  EXPECT_FALSE(Get()->isTouchEnabled());
  EXPECT_EQ(TextOf("UI_Main_Register", "lb_Coin"), std::to_string(coins + 10));
  EXPECT_TRUE(Day(1, "Img_Ok")->isVisible());
  ASSERT_TRUE(Visible("UI_CommonRewardTips"));
  auto* reward = static_cast<CUI_CommonRewardTips*>(Wnd("UI_CommonRewardTips"));
  EXPECT_EQ(reward->GetGoods(), (std::map<int32_t, int32_t>{{GOODS_COIN, 10}}));
  EXPECT_EQ(reward->GetArmature()->getAnimation()->getCurrentMovementID(), "play_libao");
  // A second claim the same day does nothing.
  sign->OnClickSure();
  EXPECT_EQ(Coins(), coins + 10);
  EXPECT_EQ(Prop(PROP_SIGN_COUNT), 1);
  // The two runs, 2.9 s and 0.2 s, put the automatic closing between them, at three seconds after
  // the claim.
  Run(2.9);
  EXPECT_TRUE(sign->IsVisible());
  Run(0.2);
  EXPECT_FALSE(sign->IsVisible());
  // It stays dim until tomorrow.
  ASSERT_TRUE(sign->Show(nullptr, 0));
  EXPECT_FALSE(Get()->isBright());
  sign->Hide();
  // A full day later the day number is 19676, whatever the hour, so the claim opens again.
  clock->advanceSeconds(86400);
  ASSERT_TRUE(sign->Show(nullptr, 0));
  EXPECT_TRUE(Get()->isBright());
}

TEST_F(RegisterTest, TheClaimPaysTheNextDayUntilTheCycleIsFull) {
  struct Case {
    int32_t count;
    int32_t paid;  // 0: no claim possible
  };
  // The count is the number of days already claimed, so 3 pays day 4 (25 coins) and 6 pays day 7
  // (60). At 7 the cycle is full and nothing is paid.
  const Case kCases[] = {{3, 25}, {6, 60}, {7, 0}};
  for (const Case& c : kCases) {
    // The last claim is set to yesterday, so the count alone decides whether a claim is possible.
    Sign(c.count, kStartDay - 1);
    const int32_t coins = Coins();
    // The window may still be open from the case before; hiding it makes Show read the new
    // properties.
    sign->Hide();
    ASSERT_TRUE(sign->Show(nullptr, 0));
    EXPECT_EQ(Get()->isBright(), c.paid != 0) << c.count;
    sign->OnClickSure();
    EXPECT_EQ(Coins(), coins + c.paid) << c.count;
    EXPECT_EQ(Prop(PROP_SIGN_COUNT), c.paid ? c.count + 1 : c.count);
    Wnd("UI_CommonRewardTips")->Hide();
  }
}

TEST_F(RegisterTest, TheDaysShowTheirAmountsAndTheClaimedMarks) {
  Sign(3, kStartDay);
  ASSERT_TRUE(sign->Show(nullptr, 0));
  const char* kAmounts[] = {"x10", "x15", "x20", "x25", "x30", "x40", "x60"};
  for (int id = 1; id <= 7; ++id) {
    // The marks follow the count: with 3 claimed, days 1 to 3 are marked and 4 to 7 are not.
    EXPECT_EQ(Day(id, "Img_Ok")->isVisible(), id <= 3) << id;
    auto* num = dynamic_cast<ge::ui::Text*>(Day(id, "lb_Num"));
    ASSERT_NE(num, nullptr);
    EXPECT_EQ(num->getString(), kAmounts[id - 1]);
  }
}

TEST_F(RegisterTest, ADayOfTwoRewardsKeepsWhatItsLayoutShows) {
  // A table whose second day pays coins and a diamond.
  std::ofstream(data.File("Register.csv"), std::ios::binary)
      << "Id,goodId,sIcon\r\nd\r\nt\r\n1,1000=5,a\r\n2,1000=7+1001=1,a\r\n3,1000=9,a\r\n";
  std::vector<std::string> paths = ge::FileUtils::getInstance().getSearchPaths();
  // The temporary folder goes first in the search order, so its table is found before the shipped
  // one.
  paths.insert(paths.begin(), data.Path());
  ge::FileUtils::getInstance().setSearchPaths(paths);
  // The table has to be loaded again after the paths change. The "x5" checked below for day 1
  // proves that the new one is in use.
  ASSERT_TRUE(hub->GetGameDataCenter()->RegisterTable()->LoadConfig());
  Sign(2, kStartDay - 1);
  ASSERT_TRUE(sign->Show(nullptr, 0));
  auto* num2 = dynamic_cast<ge::ui::Text*>(Day(2, "lb_Num"));
  EXPECT_EQ(num2->getString(), "x15");          // the layout's own text
  // Two days are claimed, yet day 2 gets no mark: a day with two rewards is left untouched, its
  // mark as well as its amount.
  EXPECT_FALSE(Day(2, "Img_Ok")->isVisible());  // the layout's own mark
  EXPECT_EQ(dynamic_cast<ge::ui::Text*>(Day(1, "lb_Num"))->getString(), "x5");
  EXPECT_TRUE(Day(1, "Img_Ok")->isVisible());
  // The third claim pays day 3's single reward.
  const int32_t coins = Coins();
  sign->OnClickSure();
  EXPECT_EQ(Coins(), coins + 9);
}

// The main layout opens the sign-in by itself only when a claim is possible.
class MainLayoutSignInTest : public ScreensTest {};

TEST_F(MainLayoutSignInTest, TheSignInOpensByItselfOnlyWhenAClaimIsPossible) {
  MakeDialogs();
  struct Case {
    int32_t count;
    int32_t lastDay;
    bool opens;
  };
  // In order: a new player, a claim due after yesterday's, one already made today, and a full
  // cycle. Only the first two leave something to claim.
  const Case kCases[] = {
      {0, 0, true}, {3, kStartDay - 1, true}, {3, kStartDay, false}, {7, kStartDay - 1, false}};
  CMainLayout* layout = new CMainLayout();
  ASSERT_TRUE(layout->Create());
  CreateMainWindows();
  ASSERT_TRUE(layout->LoadLayer(scene, 0));
  for (const Case& c : kCases) {
    SetProp(PROP_SIGN_COUNT, c.count);
    SetProp(PROP_SIGN_LAST_DAY, c.lastDay);
    ASSERT_TRUE(layout->Show(nullptr, 0));
    // Twelve frames, enough for the menu's windows to load and for the sign-in to open if it is
    // going to.
    Run(0.2);  // the windows load one a frame
    EXPECT_TRUE(Visible("UI_Main")) << c.count;
    EXPECT_EQ(Visible("UI_Main_Register"), c.opens) << c.count << " " << c.lastDay;
    // Hiding the layout must also hide the menu window, so the next case starts from a closed menu
    // and decides afresh.
    layout->Hide();
    EXPECT_FALSE(Visible("UI_Main"));
  }
  layout->Release();
}

}  // namespace
}  // namespace screens_test
