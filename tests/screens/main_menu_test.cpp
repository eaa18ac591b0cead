// The main menu: the labels, the sound switch, start and continue, the offers and pages
// (shown only where they open something), and the piggy bank, on the real layout file and
// the manual clock.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "Guards.h"
#include "ScreensTestSupport.h"
#include "config/InstallCheck.h"
#include "engine/Application.h"
#include "screens/UI_Main.h"
#include "screens/UI_Main_Help.h"
#include "screens/UI_Main_Levels.h"

namespace screens_test {
namespace {

// The list is a function-local static because RecordUrl is passed on as a plain function and has
// no object to write into. It outlives a single case, so a test clears it before counting.
std::vector<std::string>& OpenedUrls() {
  static std::vector<std::string> urls;
  return urls;
}
// Answering true reports the address as opened. A case without a browser passes a null opener
// instead of this function.
bool RecordUrl(const std::string& url) {
  OpenedUrls().push_back(url);
  return true;
}

// The application the engine's open-URL service belongs to.
class TestApp : public ge::Application {
 public:
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

class MainMenuTest : public ScreensTest {
 protected:
  // The base fixture comes up first, then the dialogs, then the menu, so the windows that a tap on
  // the menu brings up already exist when a test starts.
  void SetUp() override {
    ScreensTest::SetUp();
    MakeDialogs();
    menu = Make<CUI_Main>();
  }
  // A fatal assertion leaves only this helper, so a menu that fails to show is reported here while
  // the calling test still runs on.
  void ShowMenu() { ASSERT_TRUE(menu->Show(nullptr, 0)); }
  // Empties the bank, closing the reward window and its notice.
  void EmptyBank() {
    // The menu must be shown and the bank full. On a bank that is still filling, the same tap
    // opens the time-left notice and pays nothing.
    Tap("UI_Main", "Bt_Bank");
    Wnd("UI_CommonRewardTips")->Hide();
  }
  CUI_Main* menu = nullptr;
};

TEST_F(MainMenuTest, ShiftTimeWritesHoursMinutesAndSeconds) {
  struct Case {
    int32_t seconds;
    const char* text;
  };
  // 3725 is 1 x 3600 + 2 x 60 + 5, hence 01:02:05. 359999 is the last value whose hours fit two
  // digits; one second more must widen the hours to 100, not wrap or cut them.
  const Case kCases[] = {{3725, "01:02:05"}, {9, "00:00:09"},      {7200, "02:00:00"},
                         {0, "00:00:00"},    {359999, "99:59:59"}, {360000, "100:00:00"}};
  for (const Case& c : kCases) EXPECT_EQ(CUI_Main::ShiftTime(c.seconds), c.text) << c.seconds;
}

TEST_F(MainMenuTest, ANewPlayersFullBankPaysTenCoinsAndCountsDownFromTwoHours) {
  ShowMenu();
  // A brand-new player's bank is ready at once.
  EXPECT_TRUE(Shown(Node("UI_Main", "Img_StateGet")));
  // The state widgets work in two pairs: Img_StateGet with lb_State for a full bank,
  // Img_StateUnGet with lb_MoneyTime for a filling one. One pair is shown while the other is
  // hidden, and the tap below swaps them.
  EXPECT_TRUE(Shown(Node("UI_Main", "lb_State")));
  EXPECT_FALSE(Shown(Node("UI_Main", "Img_StateUnGet")));
  EXPECT_FALSE(Shown(Node("UI_Main", "lb_MoneyTime")));
  const int32_t coins = Coins();
  const std::string save = data.File("PlayerData.db");
  // Any save already written is deleted, so a file found after the tap can only have been written
  // since.
  std::remove(save.c_str());

  Tap("UI_Main", "Bt_Bank");
  EXPECT_EQ(Coins(), coins + 10);
  EXPECT_EQ(TextOf("UI_Main", "Bmf_coin"), std::to_string(coins + 10));
  EXPECT_EQ(Prop(PROP_BANK_READY_TIME), Now() + 7200);
  EXPECT_TRUE(std::ifstream(save).good());  // emptying the bank saves
  ASSERT_TRUE(Visible("UI_CommonRewardTips"));
  // The cast relies on the window registered under this name being the real reward window, which
  // is why visibility is asserted first.
  auto* reward = static_cast<CUI_CommonRewardTips*>(Wnd("UI_CommonRewardTips"));
  EXPECT_EQ(reward->GetGoods(), (std::map<int32_t, int32_t>{{GOODS_COIN, 10}}));
  EXPECT_EQ(reward->GetArmature()->getAnimation()->getCurrentMovementID(), "play_chang");
  EXPECT_TRUE(Shown(Node("UI_Main", "lb_MoneyTime")));
  EXPECT_TRUE(Shown(Node("UI_Main", "Img_StateUnGet")));
  EXPECT_FALSE(Shown(Node("UI_Main", "Img_StateGet")));
  EXPECT_FALSE(Shown(Node("UI_Main", "lb_State")));
  EXPECT_EQ(TextOf("UI_Main", "lb_MoneyTime"), "02:00:00");
  Run(1);
  EXPECT_EQ(TextOf("UI_Main", "lb_MoneyTime"), "01:59:59");
  // Refreshed once a second: never more than a second behind the clock.
  for (int i = 0; i < 5; ++i) {
    Run(1);
    // The expected text is worked out from the stored ready time, not from the number of turns.
    // The label may show the current second or the one before, hence the alternative with one
    // second added.
    const int32_t left = Prop(PROP_BANK_READY_TIME) - Now();
    const std::string shown = TextOf("UI_Main", "lb_MoneyTime");
    EXPECT_TRUE(shown == CUI_Main::ShiftTime(left) || shown == CUI_Main::ShiftTime(left + 1)) << shown;
  }
  // Six seconds have run, so 7194 are left, or 01:59:54; a label one second behind reads 01:59:55.
  // Comparing as text works because the fields have a fixed width and leading zeros.
  EXPECT_LE(TextOf("UI_Main", "lb_MoneyTime"), "01:59:55");
}

TEST_F(MainMenuTest, PressingAFillingBankOnlyTellsTheTimeLeft) {
  ShowMenu();
  EmptyBank();
  Run(1);
  // Both values are read after the bank was emptied, so the ten coins and the new ready time are
  // part of the baseline and the second press must change neither.
  const int32_t coins = Coins();
  const int32_t ready = Prop(PROP_BANK_READY_TIME);
  Tap("UI_Main", "Bt_Bank");
  ASSERT_TRUE(Visible("UI_Com_Sure"));
  EXPECT_EQ(TextOf("UI_Com_Sure", "Bmf_Tips"), "Not fill! Left Time  01:59:59");
  // This notice has a single answer: the first button is hidden and the second one closes it.
  EXPECT_FALSE(Shown(Node("UI_Com_Sure", "Bt_Sure1")));
  EXPECT_EQ(TextOf("UI_Com_Sure", "Bmf_Bt2"), "Yes");
  Tap("UI_Com_Sure", "Bt_Sure2");
  EXPECT_EQ(Coins(), coins);
  EXPECT_EQ(Prop(PROP_BANK_READY_TIME), ready);
  EXPECT_FALSE(Visible("UI_CommonRewardTips"));
}

TEST_F(MainMenuTest, TheGoodNewsIsAskedForOncePerFill) {
  const std::string news = "notifyBack Good News|Your Pig money have full,hunry up to get!";
  ShowMenu();
  // The bank stays full for all five seconds, yet the host is asked once, so the request is not
  // repeated at each refresh.
  Run(5);
  EXPECT_EQ(host.Count(news), 1);
  EmptyBank();
  // Nearly full again.
  SetProp(PROP_BANK_READY_TIME, Now() + 3);
  // Two of the three seconds have passed. The bank is still filling, so no second request has gone
  // out, and emptying it has cleared the notified mark.
  Run(2);
  EXPECT_EQ(host.Count(news), 1);
  EXPECT_FALSE(menu->IsBankNotified());
  // Seven seconds in all pass the three-second mark and leave the bank full for a while, which
  // must add exactly one request.
  Run(5);
  EXPECT_EQ(host.Count(news), 2);
  EXPECT_TRUE(Shown(Node("UI_Main", "Img_StateGet")));
}

TEST_F(MainMenuTest, AFullBankButtonJumpsInPlace) {
  ShowMenu();
  ge::ui::Widget* bank = Node("UI_Main", "Bt_Bank");
  const ge::Vec2 home = bank->getPosition();
  float highest = 0;
  // The button rises and falls again, so its height is sampled at every frame and the peak kept.
  for (int i = 0; i < 150; ++i) {
    Frame();
    highest = std::max(highest, bank->getPositionY() - home.y);
  }
  // The lower bound is loose because a frame need not fall on the very top of the jump; the upper
  // one leaves half a unit above 20.
  EXPECT_GT(highest, 10);
  EXPECT_LE(highest, 20.5f);
  Run(1);  // between two jumps
  Frame();
  EmptyBank();
  Run(1);
  // Once the bank is filling, the button must rest where the layout put it. An offset left over
  // from a jump would become its new place.
  EXPECT_NEAR(bank->getPositionX(), home.x, 0.01);
  EXPECT_NEAR(bank->getPositionY(), home.y, 0.01);
}

TEST_F(MainMenuTest, StartAsksOnlyWhenThereIsAGameToContinue) {
  // The board layout is made before the menu is used, because the test reads from it which starts
  // the menu asked for.
  RecordingFightLayout* board = MakeFightLayout();
  ShowMenu();
  // Nothing to continue: straight to a new game.
  Tap("UI_Main", "Bt_StarGame");
  EXPECT_FALSE(Visible("UI_Com_Sure"));
  ASSERT_EQ(board->starts.size(), 1u);
  EXPECT_EQ(board->starts[0].mode, FIGHT_START_NEW);
  EXPECT_EQ(board->starts[0].level, 0);

  // Level 1 passed with 1200 points, then left from the pause window.
  IFightPart* fight = GetMainFightPart();
  fight->AddGrade(1200);
  fight->SysCountTarget();
  ASSERT_EQ(fight->GetCurLevel(), 2);
  Tap("UI_Main", "Bt_StarGame");
  ASSERT_TRUE(Visible("UI_Com_Sure"));
  // The question names the current level, 2, not the last one passed.
  EXPECT_EQ(TextOf("UI_Com_Sure", "Bmf_Tips"), "The last play to 2 level, whether or not to continue");
  EXPECT_EQ(TextOf("UI_Com_Sure", "Bmf_Bt1"), "New");
  EXPECT_EQ(TextOf("UI_Com_Sure", "Bmf_Bt2"), "Contuine");
  // The second button continues and the first starts anew. The question comes up again at the next
  // press because the game to continue is still there. With the unasked start that makes three
  // entries, read below by index.
  Tap("UI_Com_Sure", "Bt_Sure2");
  Tap("UI_Main", "Bt_StarGame");
  Tap("UI_Com_Sure", "Bt_Sure1");
  ASSERT_EQ(board->starts.size(), 3u);
  EXPECT_EQ(board->starts[1].mode, FIGHT_START_CONTINUE);
  EXPECT_EQ(board->starts[2].mode, FIGHT_START_NEW);
}

TEST_F(MainMenuTest, TheSoundSwitchTwiceComesBackWithTwoEvents) {
  ShowMenu();
  // The recorder is made after the menu is shown, so it counts only what the two taps fire.
  EventRecorder log(hub->GetEventEngine(), {{EVENT_PROP_CHANGED, EVENT_SRC_GAME}});
  IAudioEngine* audio = hub->GetAudioEngine();
  auto* sound = Node("UI_Main", "Bt_Sound");
  Tap(sound);
  // The property stores "off", so 1 means silent: the button goes dim, and both the music and the
  // effect volume drop to 0.
  EXPECT_EQ(Prop(PROP_SOUND_OFF), 1);
  EXPECT_FALSE(sound->isBright());
  EXPECT_EQ(audio->GetVolume(), 0);
  EXPECT_EQ(audio->GetEffectVolume(), 0);
  Tap(sound);
  EXPECT_EQ(Prop(PROP_SOUND_OFF), 0);
  EXPECT_TRUE(sound->isBright());
  EXPECT_EQ(audio->GetVolume(), 100);
  EXPECT_EQ(audio->GetEffectVolume(), 100);
  EXPECT_EQ(log.Count(EVENT_PROP_CHANGED), 2);
}

TEST_F(MainMenuTest, TheLabelsFollowTheCoinsAndTheBestScoreWhileShown) {
  // This score is set before the menu is shown, so the label has to read it on showing; the 5000
  // further down arrives while the menu is open and must reach the label by itself.
  Player()->SetNumProp(PROP_BEST_GRADE, 4321, false);
  ShowMenu();
  EXPECT_EQ(TextOf("UI_Main", "BMF_Score"), "4,321");
  GetMainPack()->AddGoods(GOODS_COIN, 25);
  EXPECT_EQ(TextOf("UI_Main", "Bmf_coin"), std::to_string(Coins()));
  Player()->SetNumProp(PROP_BEST_GRADE, 5000, true);
  EXPECT_EQ(TextOf("UI_Main", "BMF_Score"), "5,000");
  menu->Hide();
  GetMainPack()->AddGoods(GOODS_COIN, 5);  // no longer followed
  // The five coins came after hiding, so the label still holds the older amount.
  EXPECT_EQ(TextOf("UI_Main", "Bmf_coin"), std::to_string(Coins() - 5));
}

TEST_F(MainMenuTest, TheOffersReachTheHost) {
  ShowMenu();
  for (const char* button : {"Bt_Ad", "Bt_Coin"}) {
    Tap("UI_Main", button);
    ASSERT_TRUE(Visible("UI_Com_Sure")) << button;
    EXPECT_EQ(TextOf("UI_Com_Sure", "Bmf_Tips"), "Watch a shot vedio and get more coins!");
    EXPECT_EQ(TextOf("UI_Com_Sure", "Bmf_Bt1"), "Watch");
    Tap("UI_Com_Sure", "Bt_Sure1");
  }
  Tap("UI_Main", "Bt_Ad");
  Tap("UI_Com_Sure", "Bt_Sure2");
  // Three offers were opened, but the last was declined with the second button, so two requests
  // are right.
  EXPECT_EQ(host.Count("playAd 1 5"), 2);
  Tap("UI_Main", "Bt_More");
  EXPECT_EQ(host.Count("playAd 4 0"), 1);
  // Without a platform system nothing is asked, and nothing breaks.
  hub->DropPlatform();
  Tap("UI_Main", "Bt_More");
  SetProp(PROP_BANK_READY_TIME, Now() + 1);
  // Three seconds carry the bank past its ready time, so the full-bank news falls due while there
  // is no platform to ask.
  Run(3);
  EXPECT_EQ(host.Count("playAd 4 0"), 1);
}

TEST_F(MainMenuTest, ThePrivacyLineShowsOnlyWhereItOpensAPage) {
  TestApp app;
  struct Case {
    const char* what;
    const char* ini;         // config.ini's SYSTEM section
    bool opensShippedPages;  // the host opens the pages the game ships (the desktop)
    bool engineOpens;        // the engine has a browser to open web addresses with
    bool shown;
    std::vector<std::string> urls;  // what the engine was asked to open
    int shippedPageCalls;           // how often the host was asked for the shipped page
  };
  const std::string kShipped = std::string("openShippedPage ") + CUI_Main::kPrivacyPage;
  const char* kWeb = "SERVER_IP_PRIVACY=https://glimmer.example/privacy\r\n";
  const char* kFile = "SERVER_IP_PRIVACY=file:///etc/passwd\r\n";
  const std::string kUrl = "https://glimmer.example/privacy";
  // A web address wins when the engine can open it. Otherwise the shipped page is used if the host
  // opens such pages, and failing that the line is hidden. A file address counts as none: the
  // phone hides the line, the desktop falls back to its own page.
  const Case kCases[] = {
      {"a phone without an address", "", false, true, false, {}, 0},
      {"a phone with a file address", kFile, false, true, false, {}, 0},
      {"a phone with a web address", kWeb, false, true, true, {kUrl}, 0},
      {"the desktop without an address", "", true, true, true, {}, 1},
      {"the desktop with a file address", kFile, true, true, true, {}, 1},
      {"the desktop with a web address", kWeb, true, true, true, {kUrl}, 0},
      {"the desktop without a browser for the address", kWeb, true, false, true, {}, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    hub->SetIni(std::string("[SYSTEM]\r\n") + c.ini);
    host.opensShippedPages = c.opensShippedPages;
    // Both records are emptied for each case, because the expected lists and counts are those of
    // one tap.
    host.calls.clear();
    OpenedUrls().clear();
    // The opener is in place only for this turn of the loop; null stands for an engine without a
    // browser.
    glimmer_test::UrlOpenerGuard opener(c.engineOpens ? &RecordUrl : nullptr);
    ShowMenu();
    EXPECT_EQ(Shown(Node("UI_Main", "Text_Privacy")), c.shown);
    Tap("UI_Main", "Text_Privacy");  // a hidden line takes no tap
    EXPECT_EQ(OpenedUrls(), c.urls);
    EXPECT_EQ(host.Count(kShipped), c.shippedPageCalls);
    menu->Hide();
  }
}

TEST_F(MainMenuTest, ThePrivacyPageIsShippedAndLoadsNothingFromOutside) {
  const std::vector<std::string>& shipped = ShippedFiles();
  // The page has to be among the shipped files as well as in the source tree, or the privacy line
  // would lead nowhere in an installed game.
  ASSERT_NE(std::find(shipped.begin(), shipped.end(), CUI_Main::kPrivacyPage), shipped.end());
  std::ifstream in(glimmer_test::SourcePath("assets") + "/" + CUI_Main::kPrivacyPage);
  const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened also reads as empty, so this catches a missing page before the
  // searches below could pass on nothing.
  ASSERT_FALSE(page.empty());
  EXPECT_NE(page.find("<title>"), std::string::npos);
  // It promises that nothing is sent: it may fetch no picture, style or script either.
  for (const char* fetch : {"src=", "<link", "@import", "url(", "<script"})
    EXPECT_EQ(page.find(fetch), std::string::npos) << fetch;
}

TEST_F(MainMenuTest, TheMoreButtonShowsOnlyWithAMoreGamesPageAndTheRowClosesUp) {
  struct Case {
    bool hasPage;
    // The row is centred on 320. Five buttons reach 240 to either side, from 80 to 560; four reach
    // 180, from 140 to 500.
    std::vector<float> x;  // Levels, Classic, Help, Free Coins (and More), left to right
  };
  // The layout spaces the row 120 apart around the middle of the design width.
  const Case kCases[] = {
      {true, {80, 200, 320, 440, 560}},
      {false, {140, 260, 380, 500}},
      {true, {80, 200, 320, 440, 560}},  // and back, when a host has one again
  };
  // Both name lists follow the order of the positions, with More last, so a case with four
  // positions never checks where the hidden button stands.
  const char* const kButtons[] = {"Bt_Level", "Bt_Classic", "Bt_Help", "Bt_Ad", "Bt_More"};
  const char* const kCaptions[] = {"Text_Level", "Text_Classic", "Text_Help", "Text_Ad", "Text_More"};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.hasPage ? "with a more-games page" : "without one");
    host.hasMoreGamesPage = c.hasPage;
    ShowMenu();
    EXPECT_EQ(Shown(Node("UI_Main", "Bt_More")), c.hasPage);
    EXPECT_EQ(Shown(Node("UI_Main", "Text_More")), c.hasPage);
    for (size_t i = 0; i < c.x.size(); ++i) {
      EXPECT_FLOAT_EQ(Node("UI_Main", kButtons[i])->getPositionX(), c.x[i]) << kButtons[i];
      EXPECT_FLOAT_EQ(Node("UI_Main", kCaptions[i])->getPositionX(), c.x[i]) << kCaptions[i];
    }
    host.calls.clear();
    Tap("UI_Main", "Bt_More");
    // Tapping a hidden button must reach nothing, so the host is asked only when it has a page.
    EXPECT_EQ(host.Count("playAd 4 0"), c.hasPage ? 1 : 0);
    menu->Hide();
  }
}

TEST_F(MainMenuTest, LevelsAndHelpOpenTheirWindows) {
  auto* levels = Make<CUI_Main_Levels>(false, 1);
  auto* help = Make<CUI_Main_Help>(false, 1);
  ShowMenu();
  Tap("UI_Main", "Bt_Level");
  EXPECT_TRUE(levels->IsVisible());
  // Each window is closed by its own button before the menu is tapped again, so the next tap is
  // meant for the menu alone.
  Tap("UI_Main_Levels", "Bt_Close");
  EXPECT_FALSE(levels->IsVisible());
  Tap("UI_Main", "Bt_Help");
  EXPECT_TRUE(help->IsVisible());
  Tap("UI_Main_Help", "Bt_Close");
  EXPECT_FALSE(help->IsVisible());
}

}  // namespace
}  // namespace screens_test
