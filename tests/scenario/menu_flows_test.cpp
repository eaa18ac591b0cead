// The menus played from launch through the headless runner, on the real assets: the
// sign-in of a fresh install, the piggy bank, a new game played until it is given up,
// a game left from the pause window and continued, the level select after a passed level,
// and the Back key's quit question. Every screen met on the way is also drawn, at the
// design size and in a wide window, and must draw without a missing picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "GameHost.h"
#include "HeadlessOptions.h"
#include "TestSupport.h"
#include "engine/Clock.h"
#include "engine/Log.h"
#include "engine/ui/Text.h"
#include "headless/HeadlessRunner.h"
#include "player/Container.h"
#include "player/FightPart.h"
#include "player/PlayerAccess.h"
#include "player/PlayerProp.h"
#include "player/SLObject.h"
#include "screens/UI_Com_Sure.h"
#include "screens/UI_Main.h"
#include "ui/RunWidget.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

namespace {

class MenuFlows : public ::testing::Test {
 protected:
  void SetUp() override { Boot(640, 1136); }
  void TearDown() override { SetProcessExitFn(previousExit_); }

  void Boot(int width, int height) {
    runner_.reset();
    host_.reset();
    RunOptions o = glimmer_test::HeadlessOptions(data_.Path(), 11);
    o.width = width;
    o.height = height;
    host_ = std::make_unique<GameHost>(o);
    std::string error, warning;
    ASSERT_TRUE(host_->Launch(error, warning)) << error;
    runner_ = std::make_unique<HeadlessRunner>(*host_);
    previousExit_ = SetProcessExitFn([this](int status) { exits_.push_back(status); });
    ge::resetErrorCount();
  }
  // Runs script lines; a line that cannot be carried out fails the test.
  void Run(const std::string& script) {
    std::istringstream in(script);
    std::string error;
    ASSERT_EQ(runner_->Run(in, error), 0) << error;
  }
  nlohmann::json State() { return nlohmann::json::parse(runner_->DumpState()); }
  bool Visible(const std::string& window) {
    nlohmann::json shown = State()["windows_visible"];
    return std::find(shown.begin(), shown.end(), window) != shown.end();
  }
  std::string Text(const char* window, const char* name) {
    CUIBase* w = CUIMgr::getInstance()->GetWnd(window);
    auto* text = w ? dynamic_cast<ge::ui::Text*>(w->GetNode(name)) : nullptr;
    return text ? text->getString() : "<no text>";
  }
  int32_t Coins() { return GetMainPack()->GetGoodsNum(1000); }
  // A screenshot of what is shown now, into the build folder.
  void Shot(const std::string& name) {
    Run("wait 0.017");  // the picture is of the last frame run
    std::string error;
    std::filesystem::create_directories(ShotDir());
    ASSERT_TRUE(runner_->WriteScreenshot(ShotDir() + "/" + name + ".png", error)) << error;
    EXPECT_EQ(ge::errorCount(), 0) << name << ": something could not be drawn";
  }
  static std::string ShotDir() { return std::string(GLIMMER_BINARY_DIR) + "/screenshots"; }

  // A cell whose star has a neighbour of the same colour, or false when none is left.
  bool FindGroup(int& x, int& y) {
    nlohmann::json board = State()["board"];
    if (!board.is_object()) return false;
    std::map<std::pair<int, int>, int> cells;
    for (const auto& s : board["stars"]) cells[{s[0].get<int>(), s[1].get<int>()}] = s[2].get<int>();
    for (const auto& c : cells) {
      auto right = cells.find({c.first.first + 1, c.first.second});
      auto up = cells.find({c.first.first, c.first.second + 1});
      if ((right != cells.end() && right->second == c.second) ||
          (up != cells.end() && up->second == c.second)) {
        x = c.first.first;
        y = c.first.second;
        return true;
      }
    }
    return false;
  }
  // Plays groups until the level-failed window shows; false if it never does.
  bool PlayUntilFailed() {
    for (int turn = 0; turn < 1500; ++turn) {
      if (Visible("UI_Fight_Fail")) return true;
      int x = 0, y = 0;
      if (State()["board"]["input_open"] == true && FindGroup(x, y)) {
        Run("tap-cell " + std::to_string(x) + " " + std::to_string(y));
        Run("wait 0.3");
      } else {
        Run("wait 0.5");
      }
    }
    return false;
  }
  // Logs in and closes the sign-in that opens by itself on a fresh install.
  void LoginToMenu() {
    Run("login\nwait 1");
    ASSERT_TRUE(Visible("UI_Main"));
    if (Visible("UI_Main_Register")) Run("tap Bt_Close");
    ASSERT_FALSE(Visible("UI_Main_Register"));
  }
  // Waits until the board takes taps; false if it never does.
  bool WaitForBoard() {
    for (int i = 0; i < 100; ++i) {
      nlohmann::json board = State()["board"];
      if (board.is_object() && board["input_open"] == true) return true;
      Run("wait 0.1");
    }
    return false;
  }
  // The board as the dump lists it.
  nlohmann::json Stars() { return State()["board"]["stars"]; }

  glimmer_test::TempDir data_;
  std::unique_ptr<GameHost> host_;
  std::unique_ptr<HeadlessRunner> runner_;
  ProcessExitFn previousExit_;
  std::vector<int> exits_;
};

TEST_F(MenuFlows, AFreshInstallSignsInOnItsFirstDay) {
  Run("login\nwait 1");
  ASSERT_TRUE(Visible("UI_Main"));
  ASSERT_TRUE(Visible("UI_Main_Register"));
  Shot("sign_in");
  const int32_t coins = Coins();
  Run("tap Bt_Get\nwait 1");
  EXPECT_EQ(Coins(), coins + 10);
  EXPECT_EQ(GetMainPlayer()->GetNumProp(PROP_SIGN_COUNT), 1);
  ASSERT_TRUE(Visible("UI_CommonRewardTips"));
  Shot("sign_in_reward");
  Run("wait 2.2");
  EXPECT_FALSE(Visible("UI_Main_Register"));  // closed itself three seconds after the claim
  Run("tap Bt_Sure");
  ASSERT_TRUE(Visible("UI_Com_Sure"));
  EXPECT_EQ(Text("UI_Com_Sure", "Bmf_Tips"), "Congratulations! You getting 10 coins");
  Shot("reward_notice");
  Run("tap Bt_Sure2");
  EXPECT_FALSE(Visible("UI_Com_Sure"));

  // The next launch the same day does not open it again.
  Boot(640, 1136);
  Run("login\nwait 1");
  EXPECT_TRUE(Visible("UI_Main"));
  EXPECT_FALSE(Visible("UI_Main_Register"));
  EXPECT_EQ(Coins(), coins + 10);
}

TEST_F(MenuFlows, ThePiggyBankPaysAndCountsDown) {
  LoginToMenu();
  Shot("menu");
  EXPECT_EQ(Text("UI_Main", "lb_State"), "Collect!");
  const int32_t coins = Coins();
  Run("tap Bt_Bank\nwait 0.5");
  EXPECT_EQ(Coins(), coins + 10);
  EXPECT_EQ(Text("UI_Main", "Bmf_coin"), std::to_string(coins + 10));
  ASSERT_TRUE(Visible("UI_CommonRewardTips"));
  Shot("bank_reward");
  Run("tap Bt_Sure\ntap Bt_Sure2\nwait 2");
  // Refreshed once a second, so at most a second behind the clock.
  const int32_t left =
      GetMainPlayer()->GetNumProp(PROP_BANK_READY_TIME) - static_cast<int32_t>(ge::nowSeconds());
  const std::string shown = Text("UI_Main", "lb_MoneyTime");
  EXPECT_TRUE(shown == CUI_Main::ShiftTime(left) || shown == CUI_Main::ShiftTime(left + 1)) << shown;
  EXPECT_EQ(shown.rfind("01:59:5", 0), 0u) << shown;
  Shot("menu_bank_filling");
  Run("tap Bt_Bank");
  ASSERT_TRUE(Visible("UI_Com_Sure"));
  EXPECT_EQ(Text("UI_Com_Sure", "Bmf_Tips").rfind("Not fill! Left Time  01:59:5", 0), 0u);
  Shot("bank_not_full");
  Run("tap Bt_Sure2");
  EXPECT_EQ(Coins(), coins + 10);
}

TEST_F(MenuFlows, BackOnTheMenuAsksWhetherToQuitAndYesSavesAndEnds) {
  LoginToMenu();
  Run("tap Bt_Bank\nwait 0.5");
  ASSERT_TRUE(Visible("UI_CommonRewardTips"));
  Run("key back");  // not while a reward is shown
  EXPECT_FALSE(Visible("UI_Com_Sure"));
  Run("tap Bt_Sure\ntap Bt_Sure2");

  Run("key back");
  ASSERT_TRUE(Visible("UI_Com_Sure"));
  EXPECT_EQ(Text("UI_Com_Sure", "Bmf_Tips"), "Do you want to quit the game?");
  EXPECT_EQ(Text("UI_Com_Sure", "Bmf_Bt1"), "Yes");
  EXPECT_EQ(Text("UI_Com_Sure", "Bmf_Bt2"), "No");
  Shot("quit_question");
  Run("tap Bt_Sure2");
  EXPECT_FALSE(Visible("UI_Com_Sure"));
  EXPECT_TRUE(exits_.empty());

  const int32_t coins = Coins();
  Run("ad 5 1");  // a watched video pays in memory only
  ASSERT_GT(Coins(), coins);
  const int32_t paid = Coins();
  Run("wait 1\ntap Bt_Sure\ntap Bt_Sure2\nkey back\ntap Bt_Sure1");
  EXPECT_EQ(exits_, std::vector<int>{0});

  Boot(640, 1136);
  Run("login\nwait 1");
  EXPECT_EQ(Coins(), paid);
}

TEST_F(MenuFlows, ANewGameIsPlayedUntilItIsGivenUpAndTheMenuComesBack) {
  LoginToMenu();
  Run("tap Bt_StarGame\nwait 4");
  EXPECT_FALSE(Visible("UI_Com_Sure"));  // nothing to continue on a fresh install
  nlohmann::json state = State();
  ASSERT_EQ(state["layouts"]["FightLayout"], true);
  ASSERT_EQ(state["layouts"]["MainLayout"], false);
  ASSERT_TRUE(PlayUntilFailed());
  Run("tap Bt_Close\nwait 1");
  // Back on the menu the unclaimed sign-in opens again.
  ASSERT_TRUE(Visible("UI_Main_Register"));
  Run("tap Bt_Close");
  state = State();
  EXPECT_EQ(state["layouts"]["MainLayout"], true);
  EXPECT_EQ(state["layouts"]["FightLayout"], false);
  EXPECT_TRUE(Visible("UI_Main"));
  EXPECT_EQ(GetMainFightPart()->GetCurGrade(), 0);
  // The best score, grouped in thousands as every score is written.
  EXPECT_EQ(Text("UI_Main", "BMF_Score"),
            CRunWidget::FormatThousands(GetMainPlayer()->GetNumProp(PROP_BEST_GRADE)));
  EXPECT_GT(GetMainPlayer()->GetNumProp(PROP_BEST_GRADE), 0);
  // A given-up game leaves nothing to continue: start asks nothing.
  Run("tap Bt_StarGame\nwait 0.1");
  EXPECT_FALSE(Visible("UI_Com_Sure"));
  EXPECT_EQ(State()["layouts"]["FightLayout"], true);
}

TEST_F(MenuFlows, AGameLeftFromThePauseWindowContinuesWithTheSameStars) {
  LoginToMenu();
  Run("tap Bt_StarGame");
  ASSERT_TRUE(WaitForBoard());
  int x = 0, y = 0;
  ASSERT_TRUE(FindGroup(x, y));
  Run("tap-cell " + std::to_string(x) + " " + std::to_string(y) + "\nwait 2");
  ASSERT_GT(GetMainFightPart()->GetCurGrade(), 0);
  const nlohmann::json before = Stars();
  const int32_t level = GetMainFightPart()->GetCurLevel();
  Run("tap Bt_Pause\nwait 0.5\ntap Bt_Back\nwait 1");
  ASSERT_TRUE(Visible("UI_Main"));
  ASSERT_TRUE(Visible("UI_Main_Register"));  // still unclaimed today
  Run("tap Bt_Close");

  Run("tap Bt_StarGame");
  ASSERT_TRUE(Visible("UI_Com_Sure"));
  EXPECT_EQ(Text("UI_Com_Sure", "Bmf_Tips"),
            "The last play to " + std::to_string(level) + " level, whether or not to continue");
  Shot("continue_question");
  Run("tap Bt_Sure2");  // "Contuine"
  ASSERT_TRUE(WaitForBoard());
  EXPECT_EQ(Stars(), before);
}

TEST_F(MenuFlows, QuittingOnTheBoardStoresTheBoardAndSavesSoTheNextStartContinuesIt) {
  LoginToMenu();
  Run("tap Bt_StarGame");
  ASSERT_TRUE(WaitForBoard());
  int x = 0, y = 0;
  ASSERT_TRUE(FindGroup(x, y));
  Run("tap-cell " + std::to_string(x) + " " + std::to_string(y) + "\nwait 2");
  const nlohmann::json before = Stars();
  const int32_t grade = GetMainFightPart()->GetCurGrade();
  ASSERT_GT(grade, 0);
  Run("key back");
  ASSERT_TRUE(Visible("UI_Com_Sure"));
  Shot("board_quit_question");
  Run("tap Bt_Sure1");
  EXPECT_EQ(exits_, std::vector<int>{0});
  // The stored board is the one on screen.
  nlohmann::json stored = State()["player"]["snapshot"];
  std::sort(stored.begin(), stored.end());
  EXPECT_EQ(stored, before);

  Boot(640, 1136);
  LoginToMenu();
  EXPECT_EQ(GetMainFightPart()->GetCurGrade(), grade);
  Run("tap Bt_StarGame\ntap Bt_Sure2");  // "Contuine"
  ASSERT_TRUE(WaitForBoard());
  EXPECT_EQ(Stars(), before);
}

TEST_F(MenuFlows, TheLevelSelectStartsAPassedLevelForItsPrice) {
  LoginToMenu();
  Run("tap Bt_Level\nwait 0.5");
  ASSERT_TRUE(Visible("UI_Main_Levels"));
  Shot("levels_empty");
  Run("tap Bt_Close");
  // Level 1 passed with 1200 points.
  IFightPart* fight = GetMainFightPart();
  fight->AddGrade(1200);
  fight->SysCountTarget();
  fight->ClearCur();
  GetMainPlayer()->Save();
  Run("tap Bt_Bank\nwait 1\ntap Bt_Sure\ntap Bt_Sure2");  // ten coins to pay with
  const int32_t coins = Coins();
  Run("tap Bt_Level\nwait 0.5");
  ASSERT_TRUE(Visible("UI_Main_Levels"));
  Shot("levels");
  Run("tap Bt_Enter\nwait 4");
  EXPECT_EQ(Coins(), coins - 2);
  nlohmann::json player = State()["player"];
  EXPECT_EQ(player["level"], 2);
  EXPECT_EQ(player["total"], 1200);
  EXPECT_EQ(State()["layouts"]["FightLayout"], true);
}

TEST_F(MenuFlows, EveryMenuScreenDrawsInAWideWindowToo) {
  Boot(1280, 1136);
  Run("login\nwait 1");
  Shot("wide_sign_in");
  Run("tap Bt_Close\nwait 0.5");
  Shot("wide_menu");
  Run("tap Bt_Help\nwait 0.5");
  Shot("wide_help");
  Run("tap Bt_Close\ntap Bt_Level\nwait 0.5");
  Shot("wide_levels");
  Run("tap Bt_Close\ntap Bt_Bank\nwait 1");
  Shot("wide_reward");
  Run("tap Bt_Sure\nwait 0.1");
  Shot("wide_notice");
  Run("tap Bt_Sure2\nkey back\nwait 0.1");
  Shot("wide_quit_question");
  Run("tap Bt_Sure2");
  CUIBase* rate = CUIMgr::getInstance()->GetWnd("UI_Com_Discoud");
  ASSERT_NE(rate, nullptr);
  ASSERT_TRUE(rate->Show(nullptr, 0));
  Run("wait 0.1");
  Shot("wide_rate");
  Run("tap Bt_Close");
  // The same screens at the design size.
  Boot(640, 1136);
  Run("login\nwait 1\ntap Bt_Close\ntap Bt_Help\nwait 0.5");
  Shot("help");
  Run("tap Bt_Close");
  ASSERT_TRUE(CUIMgr::getInstance()->GetWnd("UI_Com_Discoud")->Show(nullptr, 0));
  Run("wait 0.1");
  Shot("rate");
}

}  // namespace
