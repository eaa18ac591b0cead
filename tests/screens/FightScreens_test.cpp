// The board screen's windows in the whole game: the HUD (numbers, tools and their prices,
// the pass stamp, the balloon, the gift), the level window, the level failed window and the
// pause window, with what each asks of the host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>

#include "GameTestSupport.h"
#include "app/ClientGlobal.h"
#include "config/GameDataCenter.h"
#include "config/LevelConfigLoader.h"
#include "config/MathUtil.h"
#include "engine/Armature.h"
#include "engine/ui/Text.h"
#include "host/RewardShowData.h"
#include "player/PlayerProp.h"
#include "player/PlayerSaveFile.h"
#include "screens/UI_Com_Sure.h"
#include "screens/UI_Fight_Fail.h"
#include "screens/UI_Fight_Main.h"
#include "screens/UI_Fight_Pass.h"
#include "screens/UI_Fight_Pause.h"

namespace {

using game_test::DialogRecorder;
using game_test::GameTest;

// Both recorders stand in under the dialogs' window names, so a test can read what the game asked
// to show and answer it without the real dialogs.
class FightScreensTest : public GameTest {
 protected:
  // The recorders are made once the base fixture is up, and TearDown drops them in the reverse
  // order before the base goes down, so neither outlives the game it listens to.
  void SetUp() override {
    GameTest::SetUp();
    sure_ = std::make_unique<DialogRecorder<sComSureData>>("UI_Com_Sure");
    reward_ = std::make_unique<DialogRecorder<sRewardShowData>>("UI_CommonRewardTips");
  }
  void TearDown() override {
    reward_.reset();
    sure_.reset();
    GameTest::TearDown();
  }

  // Looked up afresh at each call and not kept, because a test may shut the game down and boot it
  // again. It is null when the window is absent or of another type.
  CUI_Fight_Main* Hud() { return dynamic_cast<CUI_Fight_Main*>(Wnd("UI_Fight_Main")); }
  // A widget that is absent or is not a text gives "<missing>", so the comparison fails with a
  // readable value instead of a null access.
  std::string Text(const std::string& window, const std::string& name) {
    auto* text = dynamic_cast<ge::ui::Text*>(Widget(window, name));
    return text != nullptr ? text->getString() : "<missing>";
  }
  // Adds just what the score lacks, so it also works in later levels, where a score is carried
  // over: at 0 of 1,000 it adds 1,000. The count that follows then moves the game on to the next
  // level.
  void PassLevel() {
    Fight()->AddGrade(Fight()->GetTarget() - Fight()->GetCurGrade());
    Fight()->SysCountTarget();
  }
  // Answers the confirmation dialog shown last.
  void Answer(int button) {
    // The callback is copied before it is called, because an answer may show another dialog, and
    // last() then refers to that one. A failed ASSERT here leaves this helper but not the calling
    // test.
    std::function<void(int)> callback = sure_->last().fnCallback;
    ASSERT_TRUE(callback);
    callback(button);
  }
  ILevelConfigLoader* Levels() { return GetClientGlobal()->GetGameDataCenter()->GetLevelConfLoader(); }
  // Asks the disk each time. Tests that expect a save remove the file first, so that a file left
  // by an earlier save cannot pass for the new one.
  bool SaveFileExists() { return std::ifstream(Data().File(CPlayerSaveFile::kFileName)).good(); }

  std::unique_ptr<DialogRecorder<sComSureData>> sure_;
  std::unique_ptr<DialogRecorder<sRewardShowData>> reward_;
};

// ---- the HUD ----

TEST_F(FightScreensTest, TheHudShowsTheLevelTheTargetTheCoinsAndCountsTheScore) {
  // Set before the start, so the first text the HUD shows must already come from the player's
  // coins and not from a later change.
  SetCoins(1234);
  StartAndLand();
  EXPECT_EQ(Text("UI_Fight_Main", "Bmf_curLevel"), "1");
  ASSERT_EQ(Fight()->GetTarget(), 1000);
  // The target and the coins are grouped as the running score is.
  EXPECT_EQ(Text("UI_Fight_Main", "Bmf_curTarget"), "1,000");
  EXPECT_EQ(Text("UI_Fight_Main", "Bmf_Coin"), "1,234");
  // Four digits are drawn smaller, within the coin box, and fewer at the layout's size.
  ge::Node* coins = Widget("UI_Fight_Main", "Bmf_Coin");
  // The width on screen is the content width times the scale. The small margin absorbs float
  // rounding when the text is fitted to exactly the room's width.
  EXPECT_LE(coins->getContentSize().width * coins->getScale(), CUI_Fight_Main::kCoinRoomWidth + 1e-3f);
  EXPECT_LT(coins->getScale(), 1);
  SetCoins(12);
  EXPECT_EQ(Text("UI_Fight_Main", "Bmf_Coin"), "12");
  EXPECT_FLOAT_EQ(coins->getScale(), 1);
  EXPECT_EQ(Text("UI_Fight_Main", "Bmf_ColorTips"), "Cost 5 gold coins to change the color of a star");
  EXPECT_EQ(Text("UI_Fight_Main", "Bmf_CurScore"), "0");

  Fight()->AddGrade(1010);
  Frames(1);
  EXPECT_EQ(Text("UI_Fight_Main", "Bmf_CurScore"), "20") << "1010 is counted 20 a frame";
  // Fifty frames of 20 make 1,000 and the next adds the last 10. With the frame above, 52 have
  // run, so a count that did not stop at the score would show 1,040.
  Frames(51);
  EXPECT_EQ(Text("UI_Fight_Main", "Bmf_CurScore"), "1,010") << "and lands on it exactly";
  SetCoins(3);
  EXPECT_EQ(Text("UI_Fight_Main", "Bmf_Coin"), "3") << "the coins follow every change";
}

// Both tools go through the same steps: a shortage must leave coins, board and selected colour
// alone, and the video is offered after a "Yes" to the first question.
TEST_F(FightScreensTest, TheToolsCostTheirPriceAndAShortageOffersAVideo) {
  StartAndLand();
  struct Case {
    const char* what;
    std::function<void(CUI_Fight_Main*)> press;
  };
  const Case kCases[] = {
      {"reshuffle", [](CUI_Fight_Main* hud) { hud->OnClickChange(); }},
      {"colour 2", [](CUI_Fight_Main* hud) { hud->SelectColor(2); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // One coin below the price of 5, the nearest amount that must still be refused.
    SetCoins(4);
    const auto board = Stars();
    // The recorder keeps its dialogs across both cases, so the counts below are taken relative to
    // this one.
    const size_t before = sure_->shown().size();
    c.press(Hud());
    ASSERT_EQ(sure_->shown().size(), before + 1);
    EXPECT_EQ(sure_->last().strTips, "Gold is insufficient, whether it is free");
    EXPECT_EQ(sure_->last().strBt1, "Yes");
    EXPECT_EQ(sure_->last().strBt2, "No");
    EXPECT_EQ(sure_->last().nMode, COM_SURE_QUESTION);
    EXPECT_EQ(Coins(), 4);
    EXPECT_EQ(Stars(), board);
    EXPECT_EQ(Unit()->GetSelectColor(), 0);

    Answer(2);  // "No": nothing else
    EXPECT_EQ(sure_->shown().size(), before + 1);
    c.press(Hud());
    Answer(1);  // "Yes": the video offer
    // Three more than at the start of the case: the refused question, the question from the second
    // press, and the video offer that its "Yes" opened.
    ASSERT_EQ(sure_->shown().size(), before + 3);
    EXPECT_EQ(sure_->last().strTips, "Watch a shot vedio and get more coins!");
    EXPECT_EQ(sure_->last().strBt1, "Watch");
    EXPECT_EQ(sure_->last().strBt2, "No");
    Answer(1);
    EXPECT_EQ(Host().Count("playAd 1 5"), 1) << "the coin video";
    // Clears the recorded calls so that the next case can again expect exactly one video request.
    Host().calls.clear();
  }
}

TEST_F(FightScreensTest, AReshuffleWithExactlyThePriceTakesItAndKeepsTheBoardsShape) {
  StartAndLand();
  SetCoins(5);
  // Reduces each star to its cell or to its colour, blanks the rest and sorts. Equal results then
  // mean the same cells, or the same number of each colour, wherever the stars have moved.
  auto cells = [](std::vector<std::array<int32_t, 3>> stars, bool colours) {
    std::vector<std::array<int32_t, 3>> out;
    for (auto& s : stars)
      out.push_back(colours ? std::array<int32_t, 3>{0, 0, s[2]} : std::array<int32_t, 3>{s[0], s[1], 0});
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto before = Stars();
  ASSERT_TRUE(Run("tap Bt_Change"));
  EXPECT_EQ(Coins(), 0);
  EXPECT_EQ(Text("UI_Fight_Main", "Bmf_Coin"), "0");
  EXPECT_EQ(cells(Stars(), false), cells(before, false)) << "the same cells";
  EXPECT_EQ(cells(Stars(), true), cells(before, true)) << "the same colours";
  // The order of the stars does matter here. A shuffle could in principle return the same board,
  // so this check leans on the fixed seed.
  EXPECT_NE(Stars(), before) << "moved about (seed 7)";
  Wait(2);
  EXPECT_TRUE(InputOpen()) << "the reshuffle's end reopens input";
}

TEST_F(FightScreensTest, TheToolsWaitUntilTheBoardWaitsForAMove) {
  SetCoins(50);
  // StartAndLand would wait for the board, so the game is started by the bare command to press the
  // tools while the level window is still up.
  ASSERT_TRUE(Run("start new"));  // the level window shows; no board yet
  Hud()->OnClickChange();
  Hud()->OnClickMofa();
  EXPECT_EQ(Coins(), 50);
  EXPECT_FALSE(Hud()->IsSelectOpen());
  EXPECT_EQ(Fight()->GetCurGrade(), 0) << "an empty board was not cleared for its bonus";
  // Lets the level window run out and the stars land. The same press that was ignored above must
  // then be accepted, which shows that it was refused for its timing and not for the coins.
  Wait(game_test::kBoardReadySeconds);
  EXPECT_EQ(LiveStars(), 100);
  Hud()->OnClickChange();
  EXPECT_EQ(Coins(), 45) << "now the board takes it";
}

TEST_F(FightScreensTest, ThePickerSlidesInFromTheTopAndBackOut) {
  StartAndLand();
  ge::ui::Widget* picker = Widget("UI_Fight_Main", "Img_Select");
  // The resting place is asked of the HUD, so the test checks that the picker arrives there
  // without repeating its coordinates.
  const ge::Vec2 home = Hud()->GetSelectHome();
  EXPECT_FALSE(picker->isVisible());
  EXPECT_EQ(picker->getPositionY(), 1136) << "parked at the top edge";
  ASSERT_TRUE(Run("tap Bt_Mofa"));
  EXPECT_TRUE(Widget("UI_Fight_Main", "panel_Select")->isVisible());
  // Input closes as soon as the picker is opened, and below it reopens with the hiding tap, before
  // the picker has finished sliding out.
  EXPECT_FALSE(InputOpen());
  Wait(0.4);
  EXPECT_EQ(picker->getPosition(), home);
  ASSERT_TRUE(Run("tap Bt_SelectHide"));
  EXPECT_TRUE(InputOpen());
  Wait(0.4);
  EXPECT_EQ(picker->getPositionY(), 1136);
  EXPECT_EQ(SoundCount("click"), 2);
}

TEST_F(FightScreensTest, ThePassAnimationPlaysOncePerLevelAndShrinksIntoTheStamp) {
  StartAndLand();
  ge::Armature* pass = Hud()->GetPassArmature();
  ASSERT_NE(pass, nullptr);
  ge::ui::Widget* stamp = Widget("UI_Fight_Main", "Img_Pass");
  EXPECT_FALSE(pass->isVisible());
  EXPECT_FALSE(stamp->isVisible());

  // Reaching the target starts the animation within this call; the checks below run without a
  // frame in between.
  Fight()->AddGrade(Fight()->GetTarget());
  EXPECT_TRUE(pass->isVisible());
  EXPECT_TRUE(Hud()->IsPassPlaying());
  EXPECT_EQ(pass->getAnimation()->getCurrentMovementID(), "play");
  EXPECT_EQ(pass->getPosition(), ge::Vec2(320, 568));
  EXPECT_EQ(SoundCount("pass"), 1);
  Wait(0.5);
  // Remembered so that the next score can be shown not to rewind the animation: a restart would
  // bring the index back below this one.
  const int frame = pass->getAnimation()->getCurrentFrameIndex();
  Fight()->AddGrade(20);
  EXPECT_EQ(SoundCount("pass"), 1) << "not again while it plays";
  EXPECT_GE(pass->getAnimation()->getCurrentFrameIndex(), frame) << "not restarted";

  // With the half second above, 2.5 s have passed, beyond the 1.85 s that the animation and the
  // flight take together.
  Wait(2);  // 1.25 s of animation, 0.6 s of flight into the stamp
  EXPECT_FALSE(Hud()->IsPassPlaying());
  EXPECT_FALSE(pass->isVisible());
  EXPECT_TRUE(stamp->isVisible());
  Fight()->AddGrade(20);
  Wait(1);
  EXPECT_EQ(SoundCount("pass"), 1) << "the stamp stands for the rest of the level";
  EXPECT_FALSE(pass->isVisible());

  Fight()->SysCountTarget();
  EXPECT_FALSE(stamp->isVisible()) << "the next level has not reached its target";
  // Adds the whole target on top of the carried score, which is enough to reach it whatever was
  // carried.
  Fight()->AddGrade(Fight()->GetTarget());
  EXPECT_EQ(SoundCount("pass"), 2) << "and plays once in the next level";
}

TEST_F(FightScreensTest, TheBalloonCrossesEveryFiftySecondsAndOffersAVideoWithABonus) {
  StartAndLand();
  ge::ui::Widget* balloon = Widget("UI_Fight_Main", "Bt_UFO");
  EXPECT_FALSE(balloon->isVisible());
  // A tap on a hidden widget is reported as an error, so the balloon cannot be caught before it
  // sets off.
  EXPECT_NE(RunError("tap Bt_UFO").find("no visible widget named 'Bt_UFO'"), std::string::npos);

  // The landing has already used up the board's ready time, so this stops half a second after the
  // fiftieth second, counted from the start.
  Wait(50 - game_test::kBoardReadySeconds + 0.5);
  ASSERT_TRUE(balloon->isVisible());
  const float x = balloon->getPositionX();
  EXPECT_LT(x, 640 + balloon->getContentSize().width) << "it has set off from the right edge";
  Wait(1);
  EXPECT_LT(balloon->getPositionX(), x) << "flying left";
  ASSERT_TRUE(Run("tap Bt_UFO"));
  EXPECT_FALSE(balloon->isVisible());
  ASSERT_FALSE(sure_->shown().empty());
  EXPECT_EQ(sure_->last().strTips, "Good Luck!You've caught a balloon.");
  EXPECT_EQ(sure_->last().strBt1, "Watch");
  Answer(1);
  // The same kind of request as the tools' coin video, told apart by its last number: 10 here, 5
  // there.
  EXPECT_EQ(Host().Count("playAd 1 10"), 1);

  // About 51.5 s have passed by now, so this ends near 101.5 s, shortly after the second tick and
  // while the balloon is still crossing.
  Wait(50);
  EXPECT_TRUE(balloon->isVisible()) << "the next tick sends it again";
}

TEST_F(FightScreensTest, TheGiftGivesTwoCoinsAndHidesUntilTheNextLevel) {
  SetCoins(3);
  StartAndLand();
  ASSERT_TRUE(Run("tap Bt_Gift"));
  EXPECT_EQ(Coins(), 5);
  EXPECT_EQ(Host().Count("playAd 4 0"), 1) << "the more-games page";
  ASSERT_EQ(reward_->shown().size(), 1u);
  // The whole map is compared, so a gift with further goods in it would fail as well as one with
  // the wrong number of coins.
  EXPECT_EQ(reward_->last().goods, (std::map<int32_t, int32_t>{{GOODS_COIN, 2}}));
  EXPECT_EQ(reward_->last().nBundleId, 0);
  EXPECT_EQ(reward_->last().nPresentation, REWARD_SHOW_GIFTBOX);
  EXPECT_FALSE(Widget("UI_Fight_Main", "Bt_Gift")->isVisible());
  EXPECT_NE(RunError("tap Bt_Gift"), "");
  PassLevel();
  EXPECT_TRUE(Widget("UI_Fight_Main", "Bt_Gift")->isVisible());
}

TEST_F(FightScreensTest, TheHudsTipsFadeInHoldAndFadeOut) {
  StartAndLand();
  sCoord cell;
  // Two is both the lower and the upper bound of the group size, so the text of the tip is known
  // beforehand.
  ASSERT_TRUE(FindGroupCell(2, 2, false, cell));
  ASSERT_TRUE(Run("tap-cell " + std::to_string(cell.x) + " " + std::to_string(cell.y)));
  ge::ui::Widget* tips = Widget("UI_Fight_Main", "Bmf_Tips");
  EXPECT_EQ(Text("UI_Fight_Main", "Bmf_Tips"), "2 Blocks 20 points");
  Wait(0.4);
  EXPECT_EQ(tips->getOpacity(), 255);
  EXPECT_FLOAT_EQ(tips->getScale(), 1.0f);
  // Checked almost six seconds after the tap, when fading in, holding and fading out must all be
  // over.
  Wait(5.5);
  EXPECT_EQ(tips->getOpacity(), 0);
}

TEST_F(FightScreensTest, OnATallerScreenTheHudKeepsToTheTopEdge) {
  // The recorders go before the game they belong to, as in TearDown. They stay empty for the rest
  // of this test, and resetting them again in TearDown does nothing.
  reward_.reset();
  sure_.reset();
  ShutDown();
  Boot(7, 640, 1386);  // 640 wide: the screen shows 1386 units, 250 above the layout
  StartAndLand();
  EXPECT_FLOAT_EQ(Widget("UI_Fight_Main", "Bmf_CurScore")->getPositionY(), 1052 + 250);
  ge::ui::Widget* picker = Widget("UI_Fight_Main", "Img_Select");
  EXPECT_GE(picker->getPositionY(), 1386) << "parked beyond the top edge";
  ASSERT_TRUE(Run("tap Bt_Mofa\nwait 0.4"));
  // The picker's position is its lower edge, so position plus height must meet the top of the
  // screen: 1386, not the layout's 1136.
  EXPECT_FLOAT_EQ(picker->getPositionY() + picker->getContentSize().height, 1386)
      << "it hangs from the top edge";
  ASSERT_TRUE(Run("tap Bt_SelectHide"));
  sCoord cell;
  ASSERT_TRUE(FindGroupCell(2, 100, true, cell));
  // Counted before the tap, because the tap removes the group.
  const int n = GroupSize(cell.x, cell.y);
  ASSERT_TRUE(Run("tap-cell " + std::to_string(cell.x) + " " + std::to_string(cell.y)));
  EXPECT_EQ(LiveStars(), 100 - n) << "the board takes its taps where it is drawn";
}

// ---- the level window ----

TEST_F(FightScreensTest, TheLevelWindowPresentsTheLevelAndHandsOnAfterFiveSeconds) {
  // Started without waiting for the landing, since the level window itself is under test and would
  // be gone by then.
  ASSERT_TRUE(Run("start new"));
  EXPECT_TRUE(Visible("UI_Fight_Pass"));
  ASSERT_EQ(Fight()->GetTarget(), 1000);
  EXPECT_EQ(Text("UI_Fight_Pass", "Bmf_TarGrade"), "Target Score : 1,000");
  EXPECT_EQ(Text("UI_Fight_Pass", "Bmf_CurGrade"), "Current Score : 0");
  EXPECT_EQ(Host().Count("ossEvent Level_Enter|Level_Enter|Level_1"), 1);
  EXPECT_EQ(Host().Count("playAd 5 6"), 1);
  EXPECT_EQ(SoundCount("gameEndWin"), 1);
  ge::ui::Widget* target = Widget("UI_Fight_Pass", "Bmf_TarGrade");
  ge::ui::Widget* score = Widget("UI_Fight_Pass", "Bmf_CurGrade");
  EXPECT_LT(target->getPositionX(), 0) << "the target comes in from the left";
  EXPECT_GT(score->getPositionX(), 640) << "the score from the right";
  Wait(1);
  EXPECT_FLOAT_EQ(target->getPositionX(), 320);
  EXPECT_FLOAT_EQ(score->getPositionX(), 320);
  // Brings the time to 4.8 s, and the 0.3 s below to 5.1 s. The two sets of checks thus enclose
  // the fifth second, when the window hides its ad and hands on.
  Wait(3.8);
  EXPECT_EQ(LiveStars(), 0);
  EXPECT_EQ(Host().Count("hideAd 5 9"), 0);
  Wait(0.3);
  EXPECT_FALSE(Visible("UI_Fight_Pass"));
  EXPECT_EQ(LiveStars(), 100) << "the callback dealt the board";
  EXPECT_EQ(Host().Count("hideAd 5 9"), 1);
  EXPECT_EQ(Host().With("playAd 3 ").size(), 0u) << "no transition ad below level 6";
}

TEST_F(FightScreensTest, FromLevelSixATransitionAdFollowsTheLevelWindowOneTimeInFive) {
  StartAndLand();
  auto* pass = dynamic_cast<CUI_Fight_Pass*>(Wnd("UI_Fight_Pass"));
  int calls = 0;
  // The window is given the address of this function, so it must live as long as the window may
  // call it. Here it outlasts the whole loop.
  std::function<void()> onDone = [&calls] { ++calls; };
  struct Case {
    int level;
    int lowest, highest;  // transition ads in 1000 ends of the window
  };
  // 20 chances in 101: about 198 in 1000.
  const Case kCases[] = {{3, 0, 0}, {5, 0, 0}, {6, 150, 250}, {40, 150, 250}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    while (Fight()->GetCurLevel() < c.level) PassLevel();
    ASSERT_TRUE(pass->Show(&onDone, 0));
    // Cleared after Show, because showing the window makes an ad request of its own that must not
    // mix with those counted below.
    Host().calls.clear();
    calls = 0;
    // A fixed seed for each level makes the draws repeat, so a run cannot fall outside the bounds
    // by chance.
    srand48(c.level);
    // Ends the window directly, without waiting five seconds each time. Each end must hide the ad
    // and call back, whether or not a transition ad is drawn.
    for (int i = 0; i < 1000; ++i) pass->OnUIActionCall();
    const int ads = static_cast<int>(Host().With("playAd 3 6").size());
    EXPECT_GE(ads, c.lowest);
    EXPECT_LE(ads, c.highest);
    EXPECT_EQ(Host().Count("hideAd 5 9"), 1000);
    EXPECT_EQ(calls, 1000);
  }
  struct Draw {
    float r;
    bool ad;
  };
  // The draws lie close to the limit on both sides: 19.5 of 101 still brings an ad, while 20 of
  // 101, about 0.198, is the first share that does not.
  const Draw kDraws[] = {{0.0f, true}, {19.5f / 101, true}, {20.0f / 101, false}, {0.9999f, false}};
  for (const Draw& d : kDraws) EXPECT_EQ(CUI_Fight_Pass::IsAdDraw(d.r), d.ad) << d.r;
}

TEST_F(FightScreensTest, TheLevelWindowIgnoresAShowWhileVisibleAndClosesOnANullPayload) {
  StartAndLand();
  CUIBase* pass = Wnd("UI_Fight_Pass");
  int first = 0, second = 0;
  std::function<void()> one = [&first] { ++first; };
  std::function<void()> two = [&second] { ++second; };
  ASSERT_TRUE(pass->Show(&one, 0));
  // The second Show reports success although its callback is dropped, so a caller cannot tell from
  // the result that it was ignored.
  ASSERT_TRUE(pass->Show(&two, 0));
  Wait(5.2);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0) << "the stored callback was not replaced";
  // Without a callback to keep, Show closes the window and still returns true.
  EXPECT_TRUE(pass->Show(nullptr, 0));
  EXPECT_FALSE(pass->IsVisible());
}

// ---- the level failed window ----

TEST_F(FightScreensTest, RevivingWithSixCoinsPaysFiveAndReplaysTheLevel) {
  StartAndLand();
  PassLevel();  // level 2, carrying level 1's score
  // Read before the 300 points are added, as this is the score that the revived level must fall
  // back to.
  const int32_t carried = Fight()->GetCurGrade();
  Fight()->AddGrade(300);
  // The smallest amount that pays for the revive. With 5, the price itself, the window asks for a
  // video instead, as the next test shows.
  SetCoins(6);
  Host().calls.clear();
  // Fails the level directly, which saves playing the board down to where no move is left.
  Unit()->OnFail();
  ASSERT_TRUE(Visible("UI_Fight_Fail"));
  EXPECT_EQ(SoundCount("gameover"), 1);
  EXPECT_EQ(Host().Count("playAd 5 9"), 1);

  ASSERT_TRUE(Run("tap Bt_Revive"));
  EXPECT_EQ(Coins(), 1);
  EXPECT_FALSE(Visible("UI_Fight_Fail"));
  EXPECT_EQ(Host().Count("hideAd 5 9"), 1);
  EXPECT_EQ(Fight()->GetCurLevel(), 2);
  EXPECT_EQ(Fight()->GetCurGrade(), carried) << "the failed attempt's score is gone";
  EXPECT_TRUE(Visible("UI_Fight_Pass")) << "the level starts again";
  EXPECT_EQ(Host().Count("playAd 2 3"), 0);
}

TEST_F(FightScreensTest, WithFiveCoinsOrFewerTheReviveWaitsForItsVideo) {
  StartAndLand();
  Fight()->AddGrade(300);
  SetCoins(5);
  Unit()->OnFail();
  ASSERT_TRUE(Run("tap Bt_Revive"));
  EXPECT_EQ(Coins(), 5) << "nothing taken";
  EXPECT_EQ(Host().Count("playAd 2 3"), 1);
  EXPECT_TRUE(Visible("UI_Fight_Fail")) << "open while the video plays";

  // None of these is the awaited pair, 3 and 2. The last two share one number each with it, so
  // both numbers have to match before the level is revived.
  ASSERT_TRUE(Run("ad 5 1\nad 10 1\nad 3 1\nad 4 2"));
  EXPECT_TRUE(Visible("UI_Fight_Fail")) << "other videos' results revive nothing";
  EXPECT_EQ(Fight()->GetCurGrade(), 300);

  ASSERT_TRUE(Run("ad 3 2"));
  EXPECT_FALSE(Visible("UI_Fight_Fail"));
  // Back to zero and not to a carried score, because this is the first level.
  EXPECT_EQ(Fight()->GetCurGrade(), 0);
  EXPECT_TRUE(Visible("UI_Fight_Pass"));
  // A late second result finds nobody waiting.
  ASSERT_TRUE(Run("ad 3 2"));
  EXPECT_FALSE(Visible("UI_Fight_Fail"));
}

TEST_F(FightScreensTest, GivingUpLeavesLevelOneSavesAndShowsTheMainMenu) {
  StartAndLand();
  // Two levels are passed first, so that the return to level 1 with no score is a real change.
  PassLevel();
  PassLevel();
  Unit()->OnFail();
  std::remove(Data().File(CPlayerSaveFile::kFileName).c_str());
  ASSERT_TRUE(Run("tap Bt_Close"));
  EXPECT_FALSE(Visible("UI_Fight_Fail"));
  EXPECT_EQ(Fight()->GetCurLevel(), 1);
  EXPECT_EQ(Fight()->GetCurGrade(), 0);
  EXPECT_TRUE(SaveFileExists());
  EXPECT_TRUE(LayoutVisible("MainLayout"));
  EXPECT_FALSE(LayoutVisible("FightLayout"));
  // The board's unit is gone once the main menu is up, so code that asks for it there must expect
  // null.
  EXPECT_EQ(Unit(), nullptr);
  EXPECT_EQ(Host().Count("playAd 3 1"), 1);
  EXPECT_EQ(Host().With("notifyBack Good News|cool! Have More than% ").size(), 1u);
}

TEST_F(FightScreensTest, TheNotificationSaysHowFarTheBestScoreGot) {
  struct Case {
    int level;
    int percent;
  };
  // The shipped table has 40 levels; a score past all of them counts as level 1024.
  const Case kCases[] = {{12, 34}, {25, 55}, {40, 70}, {1024, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.level);
    // A best score from which the level table counts exactly that level.
    const int32_t best = c.level == 1024 ? 900000 : Levels()->GetLevelTarget(c.level - 1);
    // Confirms that the chosen score really counts as this level, so that a changed table fails
    // here and not in the text further down.
    ASSERT_EQ(Levels()->GetLevel(best), c.level);
    Player()->SetNumProp(PROP_BEST_GRADE, best, false);
    Host().calls.clear();
    dynamic_cast<CUI_Fight_Fail*>(Wnd("UI_Fight_Fail"))->OnNofity();
    ASSERT_EQ(Host().calls.size(), 1u);
    // The whole part comes from the level, while the three decimals vary from call to call and run
    // from 100 to 999. For level 12 a matching text holds 34.517, for instance.
    const std::regex text("notifyBack Good News\\|cool! Have More than% " + std::to_string(c.percent) +
                          "\\.[1-9][0-9][0-9]Player,passed level " + std::to_string(c.level) + ",");
    EXPECT_TRUE(std::regex_match(Host().calls[0], text)) << Host().calls[0];
  }
}

// Needs no game, as both functions are static and work on their arguments alone.
TEST(FightFailPercent, FollowsTheTableAndTruncates) {
  struct Case {
    int level;
    int percent;
  };
  // The rise slows with the level: 3 a level up to 10 (30), 2 a level up to 20 (50), then 1 a
  // level up to 50 (80), and less beyond, where neighbours can share a value. Above 200 the result
  // drops from 99 to 0.
  const Case kCases[] = {{1, 3},    {10, 30},  {11, 32},  {12, 34},  {20, 50}, {21, 51}, {50, 80},
                         {51, 80},  {54, 81},  {60, 83},  {80, 89},  {81, 89}, {87, 90}, {100, 92},
                         {120, 95}, {121, 95}, {150, 96}, {200, 99}, {201, 0}, {250, 0}};
  for (const Case& c : kCases) EXPECT_EQ(CUI_Fight_Fail::GetPercent(c.level), c.percent) << c.level;
  EXPECT_EQ(CUI_Fight_Fail::FormatNotice(34, 517, 12), "cool! Have More than% 34.517Player,passed level 12,");
}

// ---- the pause window ----

TEST_F(FightScreensTest, ThePauseWindowShowsTheBestScoreAndAsksForItsAdsAtEveryShowing) {
  Player()->SetNumProp(PROP_BEST_GRADE, 4321, false);
  StartAndLand();
  Host().calls.clear();
  for (int i = 1; i <= 2; ++i) {
    ASSERT_TRUE(Run("tap Bt_Pause"));
    ASSERT_TRUE(Visible("UI_Fight_Pause"));
    EXPECT_EQ(Text("UI_Fight_Pause", "Bmf_Best"), "Best Score:4,321");
    ASSERT_TRUE(Run("tap Bt_Close"));
    EXPECT_FALSE(Visible("UI_Fight_Pause"));
  }
  // The complete list is compared, so the order counts too and any further request would fail.
  // Both rounds must give the same three calls, which shows that the ads are not limited to the
  // first showing.
  EXPECT_EQ(Host().calls, (std::vector<std::string>{"playAd 3 1", "playAd 5 9", "hideAd 5 9", "playAd 3 1",
                                                    "playAd 5 9", "hideAd 5 9"}));
  EXPECT_TRUE(InputOpen()) << "the board plays on";
}

TEST_F(FightScreensTest, ThePausedBoardTakesNoTap) {
  StartAndLand();
  sCoord cell;
  // A group that a tap would clear is picked before pausing, so an unchanged board can be put down
  // to the window and not to a tap without effect.
  ASSERT_TRUE(FindGroupCell(2, 100, true, cell));
  ASSERT_TRUE(Run("tap Bt_Pause"));
  ASSERT_TRUE(Run("tap-cell " + std::to_string(cell.x) + " " + std::to_string(cell.y)));
  EXPECT_EQ(LiveStars(), 100) << "the pause window holds the touch";
}

TEST_F(FightScreensTest, ThePausesFreeCoinsAskForTheVideoAndCloseAtOnce) {
  StartAndLand();
  SetCoins(2);
  ASSERT_TRUE(Run("tap Bt_Pause\ntap Bt_AdFree"));
  EXPECT_FALSE(Visible("UI_Fight_Pause"));
  EXPECT_EQ(Host().Count("playAd 1 5"), 1);
  EXPECT_EQ(Coins(), 2) << "the coins come with the host's result";
  // The result for the 5 coin video arrives after the window has closed and is still paid out: 2 +
  // 5 = 7.
  ASSERT_TRUE(Run("ad 5 1"));
  EXPECT_EQ(Coins(), 7);
}

TEST_F(FightScreensTest, BackFromThePauseStoresTheBoardAndContinueRestoresIt) {
  StartAndLand();
  std::vector<int32_t> ids;
  Grid()->GetAllNode(ids);
  // Leaves the first 37 stars. The ids were gathered beforehand, so closing nodes does not disturb
  // the walk. A partly cleared board shows that its gaps are stored too, which a full one would
  // not.
  for (size_t i = 37; i < ids.size(); ++i) Grid()->GetNode(ids[i])->Close(0);
  ASSERT_EQ(LiveStars(), 37);
  Fight()->AddGrade(250);
  const auto board = Stars();
  std::remove(Data().File(CPlayerSaveFile::kFileName).c_str());

  ASSERT_TRUE(Run("tap Bt_Pause\ntap Bt_Back"));
  std::vector<sElementInfo*> snapshot;
  EXPECT_EQ(Fight()->GetElementInfo(snapshot), 37);
  EXPECT_TRUE(SaveFileExists());
  EXPECT_FALSE(Visible("UI_Fight_Pause"));
  // The window keeps none of the board's records once it has closed; the snapshot read above comes
  // from the fight itself.
  EXPECT_EQ(dynamic_cast<CUI_Fight_Pause*>(Wnd("UI_Fight_Pause"))->GetHeldRecordCount(), 0u);
  EXPECT_TRUE(LayoutVisible("MainLayout"));
  EXPECT_EQ(Unit(), nullptr);

  Wait(1);
  StartAndLand("continue");
  // Cells and colours must match the board noted before the pause, so continuing may neither deal
  // a new board nor let the stars settle differently.
  EXPECT_EQ(Stars(), board);
  EXPECT_EQ(Fight()->GetCurGrade(), 250);
  EXPECT_TRUE(InputOpen());
}

}  // namespace
