// The common dialogs: the confirmation dialog, the reward window and the rate-for-reward
// dialog, on their real layout files.
#include <filesystem>

#include "ScreensTestSupport.h"
#include "engine/Armature.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "player/CommonPart.h"

namespace screens_test {
namespace {

// Shows the common dialogs, presses their buttons through the touch dispatch and checks what
// follows: visible widgets and texts, callback answers, coins, the save file, and the requests the
// host recorded. The base SetUp has to run first, because MakeDialogs loads the windows under the
// dialog layer created there. Helpers look windows up by name at each call instead of keeping
// pointers. Time moves on the manual clock: Run advances it frame by frame and each Tap adds one
// frame, so the timing checks depend on the order of these calls.
class DialogsTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    MakeDialogs();
  }
  // The callback keeps the pointer to the answers, so the vector must outlive the question. With
  // null answers an empty function is passed, as the quit tests do. The result does not tell
  // whether the question was taken: an ignored one returns true as well.
  bool AskSure(const std::string& tips, int mode, std::vector<int>* answers, const char* bt1 = "Yes",
               const char* bt2 = "No") {
    std::function<void(int)> callback;
    if (answers) callback = [answers](int button) { answers->push_back(button); };
    return ShowComSure(tips, bt1, bt2, mode, callback);
  }
  CUI_CommonRewardTips* Reward() { return static_cast<CUI_CommonRewardTips*>(Wnd("UI_CommonRewardTips")); }
  // The assertion returns from this helper alone, so after a failed Show the calling test is
  // marked failed but goes on with its next line.
  void ShowReward(std::map<int32_t, int32_t> goods, int32_t presentation, int32_t bundle = 0) {
    sRewardShowData shown;
    shown.goods = std::move(goods);
    shown.nPresentation = presentation;
    shown.nBundleId = bundle;
    ASSERT_TRUE(Reward()->Show(&shown, 0));
  }
  // The icon file and the count text of a slot of an item panel.
  std::pair<std::string, std::string> Slot(int panel, int slot) {
    // The search starts at the panel because the slot names repeat: Im_Item_0 exists in each of
    // the six panels. Panel n holds slots 0 to n-1, so Slot(2, 2) gives "<no slot>".
    ge::ui::Widget* p = Node("UI_CommonRewardTips", "Panel_Num_" + std::to_string(panel));
    ge::ui::Widget* s = p ? ge::ui::seekWidgetByName(p, "Im_Item_" + std::to_string(slot)) : nullptr;
    if (!s) return {"<no slot>", ""};
    auto* icon = dynamic_cast<ge::ui::ImageView*>(ge::ui::seekWidgetByName(s, "Im_Icon"));
    auto* num = dynamic_cast<ge::ui::Text*>(ge::ui::seekWidgetByName(s, "Bl_num"));
    return {icon ? icon->getFileName() : "<no icon>", num ? num->getString() : "<no count>"};
  }
  int ShownItemPanels() {
    int shown = 0;
    for (int n = 1; n <= 6; ++n) {
      ge::ui::Widget* panel = Node("UI_CommonRewardTips", "Panel_Num_" + std::to_string(n));
      // Reads the panel's own flag and ignores its parents, so a panel counts as soon as it is
      // picked, even while "Panel" is still hidden during the gift box effect.
      shown += panel && panel->isVisible();
    }
    return shown;
  }
};

// ---- the confirmation dialog ----

TEST_F(DialogsTest, EachModeShowsItsButtonsAndAnswersWithTheButtonPressed) {
  struct Case {
    int mode;
    const char* press;
    bool firstShown;
    int answer;
  };
  // The notice drops the first button and its remaining one still answers 2, so callers can't read
  // 1 as a plain "OK" there.
  const Case kCases[] = {
      {COM_SURE_QUESTION, "Bt_Sure1", true, 1},
      {COM_SURE_QUESTION, "Bt_Sure2", true, 2},
      {COM_SURE_NOTICE, "Bt_Sure2", false, 2},
  };
  for (const Case& c : kCases) {
    std::vector<int> answers;
    ASSERT_TRUE(AskSure("Watch a shot vedio and get more coins!", c.mode, &answers, "Watch", "No"));
    EXPECT_TRUE(Visible("UI_Com_Sure"));
    EXPECT_EQ(TextOf("UI_Com_Sure", "Bmf_Tips"), "Watch a shot vedio and get more coins!");
    EXPECT_EQ(TextOf("UI_Com_Sure", "Bmf_Bt1"), "Watch");
    EXPECT_EQ(TextOf("UI_Com_Sure", "Bmf_Bt2"), "No");
    EXPECT_EQ(Shown(Node("UI_Com_Sure", "Bt_Sure1")), c.firstShown) << c.mode;
    EXPECT_TRUE(Shown(Node("UI_Com_Sure", "Bt_Sure2")));
    Tap("UI_Com_Sure", c.press);
    EXPECT_FALSE(Visible("UI_Com_Sure"));
    EXPECT_EQ(answers, std::vector<int>{c.answer}) << c.mode << " " << c.press;
  }
  // The dialog's ad comes and goes with it.
  EXPECT_EQ(host.Count("playAd 5 9"), 3);
  // One playAd and one hideAd for each of the three cases: a repeated or missing request would
  // change a count.
  EXPECT_EQ(host.Count("hideAd 5 9"), 3);
  // Answer 1 ends the process in quit mode, which the table leaves out; a plain question answered
  // 1 must not.
  EXPECT_TRUE(exits.empty());
}

TEST_F(DialogsTest, TheCloseButtonCallsNoCallbackAndASecondQuestionIsIgnored) {
  std::vector<int> first, second;
  ASSERT_TRUE(AskSure("first", COM_SURE_QUESTION, &first));
  // Shown while the first question is up: ignored, its callback never runs.
  EXPECT_TRUE(AskSure("second", COM_SURE_QUESTION, &second));
  EXPECT_EQ(TextOf("UI_Com_Sure", "Bmf_Tips"), "first");
  Tap("UI_Com_Sure", "Bt_Close");
  EXPECT_FALSE(Visible("UI_Com_Sure"));
  EXPECT_TRUE(first.empty());
  EXPECT_TRUE(second.empty());

  // The vector of the first question is still empty here, so the 1 found below can come from the
  // third question alone.
  ASSERT_TRUE(AskSure("third", COM_SURE_QUESTION, &first));
  Tap("UI_Com_Sure", "Bt_Sure1");
  EXPECT_EQ(first, std::vector<int>{1});
  EXPECT_TRUE(second.empty());
}

TEST_F(DialogsTest, ACallbackMayAskTheNextQuestionAtOnce) {
  std::vector<int> answers;
  // The shortage of coins answered "Yes" leads straight to the video offer.
  ShowComSure("Gold is insufficient, whether it is free", "Yes", "No", COM_SURE_QUESTION, [&](int button) {
    if (button == 1)
      AskSure("Watch a shot vedio and get more coins!", COM_SURE_QUESTION, &answers, "Watch", "No");
  });
  Tap("UI_Com_Sure", "Bt_Sure1");
  // A question asked while another is up is ignored, so this one shows only if the dialog has
  // closed before it runs the callback.
  ASSERT_TRUE(Visible("UI_Com_Sure"));
  EXPECT_EQ(TextOf("UI_Com_Sure", "Bmf_Tips"), "Watch a shot vedio and get more coins!");
  Tap("UI_Com_Sure", "Bt_Sure2");
  EXPECT_EQ(answers, std::vector<int>{2});
  EXPECT_FALSE(Visible("UI_Com_Sure"));
}

TEST_F(DialogsTest, QuittingFromTheMenuSavesAndEndsTheProcess) {
  const std::string save = data.File("PlayerData.db");
  // Any earlier save is removed, so the file's existence below depends on the quit answers alone.
  std::filesystem::remove(save);
  // Coins of a watched video are granted in memory only.
  GetMainPack()->AddGoods(GOODS_COIN, 7);
  // No callback is given: saving and ending are the dialog's own work in this mode.
  ASSERT_TRUE(AskSure("Do you want to quit the game?", COM_SURE_QUIT, nullptr));
  Tap("UI_Com_Sure", "Bt_Sure2");  // "No"
  EXPECT_TRUE(exits.empty());
  EXPECT_FALSE(std::filesystem::exists(save));

  ASSERT_TRUE(AskSure("Do you want to quit the game?", COM_SURE_QUIT, nullptr));
  Tap("UI_Com_Sure", "Bt_Sure1");  // "Yes"
  // The fixture's exit function records the status instead of ending the process, which lets the
  // test go on and read the save.
  EXPECT_EQ(exits, std::vector<int>{0});
  EXPECT_FALSE(Visible("UI_Com_Sure"));
  ASSERT_TRUE(std::filesystem::exists(save));

  // The next start finds the coins.
  hub->GetEntitySystem()->ReleaseMainPlayer();
  // Creating the player anew drops the coins held in memory, so the 7 below must have come from
  // the file.
  ASSERT_NE(hub->GetEntitySystem()->CreateMainPlayer(), 0);
  EXPECT_EQ(Coins(), 7);
}

TEST_F(DialogsTest, QuittingFromABoardThatCannotBeStoredEndsNothing) {
  // The scene is set to the fight without any board being loaded, so there is nothing to store and
  // "Yes" closes the dialog without reaching the exit function.
  GetMainCommonPart()->SetCurScene(COM_SCENE_FIGHT);
  ASSERT_TRUE(AskSure("Do you want to quit the game?", COM_SURE_QUIT, nullptr));
  Tap("UI_Com_Sure", "Bt_Sure1");
  EXPECT_FALSE(Visible("UI_Com_Sure"));
  EXPECT_TRUE(exits.empty());
}

// ---- the reward window ----

TEST_F(DialogsTest, TheGiftBoxRevealsTheItemsOnItsShowEventAndTheCoinsGetANotice) {
  ShowReward({{GOODS_COIN, 2}}, REWARD_SHOW_GIFTBOX);
  ge::Armature* effect = Reward()->GetArmature();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->getAnimation()->getCurrentMovementID(), "play_libao");
  EXPECT_FALSE(Shown(Node("UI_CommonRewardTips", "Panel")));
  // This is 15 frames, well before the event; the 0.7 s further down brings the total to 0.95 s,
  // just past it.
  Run(0.25);
  EXPECT_EQ(ShownItemPanels(), 1);
  ge::ui::Widget* one = Node("UI_CommonRewardTips", "Panel_Num_1");
  EXPECT_TRUE(one && one->isVisible());
  EXPECT_EQ(Slot(1, 0), std::make_pair(std::string("icon_coin.png"), std::string("x2")));
  EXPECT_FALSE(Shown(Node("UI_CommonRewardTips", "Panel")));  // the box has not burst yet
  Run(0.7);                                                   // the "show" event comes at 0.83 s
  EXPECT_TRUE(Shown(Node("UI_CommonRewardTips", "Panel")));

  Tap("UI_CommonRewardTips", "Bt_Sure");
  EXPECT_FALSE(Visible("UI_CommonRewardTips"));
  ASSERT_TRUE(Visible("UI_Com_Sure"));
  // The notice is the confirmation dialog in its one-button form, opened by closing the reward
  // window, with the coin count put into the text.
  EXPECT_EQ(TextOf("UI_Com_Sure", "Bmf_Tips"), "Congratulations! You getting 2 coins");
  EXPECT_FALSE(Shown(Node("UI_Com_Sure", "Bt_Sure1")));
  EXPECT_TRUE(Shown(Node("UI_Com_Sure", "Bt_Sure2")));
}

TEST_F(DialogsTest, ItemsFillTheSlotsInAscendingGoodsOrder) {
  // 1003 has no record in the goods table: its slot keeps what the layout shows.
  ShowReward({{1000, 5}, {1003, 9}, {1001, 3}}, REWARD_SHOW_PLAIN);
  EXPECT_EQ(Reward()->GetArmature()->getAnimation()->getCurrentMovementID(), "play_chang");
  EXPECT_TRUE(Shown(Node("UI_CommonRewardTips", "Panel")));
  Run(0.25);
  EXPECT_EQ(ShownItemPanels(), 1);
  // The panel is chosen by the number of goods passed, here three, and the one without a record
  // counts too.
  EXPECT_TRUE(Node("UI_CommonRewardTips", "Panel_Num_3")->isVisible());
  // The map sorts by id, so 1000, 1001 and 1003 go to slots 0, 1 and 2, whatever order they were
  // written in.
  EXPECT_EQ(Slot(3, 0), std::make_pair(std::string("icon_coin.png"), std::string("x5")));
  EXPECT_EQ(Slot(3, 1), std::make_pair(std::string("icon_diamond.png"), std::string("x3")));
  // The "x1" and the coin icon belong to the layout; the 9 passed for 1003 appears nowhere.
  EXPECT_EQ(Slot(3, 2).second, "x1");
  EXPECT_EQ(Slot(3, 2).first, "icon_coin.png");
}

TEST_F(DialogsTest, ABundleShowsItsEntriesTheLaterOfAGoodsWinning) {
  // Bundle 5: coins 100, diamonds 2, then 1000=50, 1001=1, 1000=25, 1001=1, 1000=25.
  ShowReward({{1001, 99}}, REWARD_SHOW_GIFTBOX, 5);
  // The bundle replaces the goods passed, so the 99 is gone. Repeated ids overwrite instead of
  // adding up: 1000 goes 100, 50, 25, 25 and ends at 25, not 200.
  EXPECT_EQ(Reward()->GetGoods(), (std::map<int32_t, int32_t>{{1000, 25}, {1001, 1}}));
  Run(0.25);
  EXPECT_EQ(Slot(2, 0).second, "x25");
  EXPECT_EQ(Slot(2, 1).second, "x1");
}

TEST_F(DialogsTest, NoGoodsOrTooManyShowNothingAndARewardWithoutCoinsHasNoNotice) {
  ShowReward({}, REWARD_SHOW_GIFTBOX);
  Run(0.3);
  EXPECT_EQ(ShownItemPanels(), 0);
  EXPECT_FALSE(Reward()->GetArmature()->getAnimation()->isPlaying());
  Tap("UI_CommonRewardTips", "Bt_Sure");

  std::map<int32_t, int32_t> seven;
  // Seven is one more than the largest panel holds, and none of the ids is the coin, so closing
  // this reward must not bring the notice either.
  for (int id = 2001; id <= 2007; ++id) seven[id] = 1;
  ShowReward(seven, REWARD_SHOW_PLAIN);
  Run(0.3);
  EXPECT_EQ(ShownItemPanels(), 0);
  Tap("UI_CommonRewardTips", "Bt_Sure");
  EXPECT_FALSE(Visible("UI_Com_Sure"));

  ShowReward({{GOODS_DIAMOND, 3}}, REWARD_SHOW_PLAIN);
  Run(0.3);
  Tap("UI_CommonRewardTips", "Bt_Sure");
  EXPECT_FALSE(Visible("UI_CommonRewardTips"));
  EXPECT_FALSE(Visible("UI_Com_Sure"));
}

TEST_F(DialogsTest, APlainRewardAfterAnUnopenedGiftBoxStillShowsItsItems) {
  ShowReward({{GOODS_COIN, 2}}, REWARD_SHOW_GIFTBOX);
  Run(0.3);
  // The confirm button shows with the items, so only the code can close the window before
  // the box bursts.
  EXPECT_FALSE(Shown(Node("UI_CommonRewardTips", "Bt_Sure")));
  Reward()->Hide();
  ShowReward({{GOODS_COIN, 10}}, REWARD_SHOW_PLAIN);
  Run(0.3);
  // The gift box left "Panel" hidden, so the plain showing has to make it visible again itself;
  // Shown checks the parents too.
  EXPECT_TRUE(Shown(Node("UI_CommonRewardTips", "Panel_Num_1")));
  EXPECT_EQ(Slot(1, 0).second, "x10");
}

// ---- the rate-for-reward dialog ----

TEST_F(DialogsTest, RatingClosedEarlyPaysNothingAndWaitedPaysTwentyCoinsOnce) {
  CUIBase* rate = Wnd("UI_Com_Discoud");
  ASSERT_TRUE(rate->Show(nullptr, 0));  // loads its tree at the first showing
  const int32_t coins = Coins();
  Tap("UI_Com_Discoud", "Bt_OK");
  EXPECT_EQ(host.Count("goDdiscuss"), 1);
  // Payment is due ten seconds after the first press. Closing at 5 s must cancel it, since the 15
  // s run below goes well past that moment.
  Run(5);
  Tap("UI_Com_Discoud", "Bt_Close");
  EXPECT_FALSE(rate->IsVisible());
  Run(15);
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(Prop(PROP_RATED), 0);
  EXPECT_FALSE(Visible("UI_CommonRewardTips"));

  ASSERT_TRUE(rate->Show(nullptr, 0));
  Tap("UI_Com_Discoud", "Bt_OK");
  Run(4);
  Tap("UI_Com_Discoud", "Bt_OK");  // the page again; the running timer stays as it is
  // One request from the round that was closed early and two from this one: each press opens the
  // page.
  EXPECT_EQ(host.Count("goDdiscuss"), 3);
  // With the 4 s before, about 9.9 s have passed since the first press, and the 0.2 s below
  // crosses ten. Had the second press restarted the timer, payment would come at about 14 s.
  Run(5.9);
  EXPECT_EQ(Coins(), coins);
  Run(0.2);
  EXPECT_EQ(Coins(), coins + 20);
  EXPECT_EQ(Prop(PROP_RATED), 1);
  EXPECT_FALSE(rate->IsVisible());
  ASSERT_TRUE(Visible("UI_CommonRewardTips"));
  EXPECT_EQ(Reward()->GetGoods(), (std::map<int32_t, int32_t>{{GOODS_COIN, 20}}));
  EXPECT_EQ(Reward()->GetArmature()->getAnimation()->getCurrentMovementID(), "play_chang");
  // Long enough for two more periods, so a timer that repeated would pay again.
  Run(25);
  EXPECT_EQ(Coins(), coins + 20);
}

}  // namespace
}  // namespace screens_test
