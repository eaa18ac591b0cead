// The demo: the bot plays the game through its real screens, headless, and the program's
// demo prints a few lines and keeps its files in a temporary folder of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "GameHost.h"
#include "HeadlessOptions.h"
#include "TestSupport.h"
#include "board/ElementMgr.h"
#include "headless/HeadlessRunner.h"
#include "player/PlayerAccess.h"
#include "port/DemoPlayer.h"

namespace {

namespace fs = std::filesystem;

// A headless game, logged in, for the bot to play; the runner types a person's keys.
class DemoPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string warning;
    ASSERT_TRUE(host_.Launch(error_, warning)) << error_;
    host_.ReportLogin();
  }
  // A window's demo of `levels` levels that plans on this thread (the same game every run).
  static DemoPlayer::Config WindowConfig(int levels) {
    DemoPlayer::Config config = DemoPlayer::ForWindow(4);
    config.levels = levels;
    config.botTaps = 30000;
    config.plansOnThread = false;
    return config;
  }
  static int Stars() {
    std::vector<int32_t> ids;
    CElementMgr* grid = CElementMgr::FindElementMgr("BGEMgr");
    return grid != nullptr ? grid->GetAllNode(ids) : 0;
  }
  bool Key(const std::string& line) { return runner_.RunLine(line, error_); }
  void StepUntilDone(DemoPlayer& demo) {
    for (int frame = 0; frame < 60 * 300 && !demo.Done(); ++frame) host_.StepFrame();
  }

  glimmer_test::TempDir data_;
  GameHost host_{glimmer_test::HeadlessOptions(data_.Path(), 4)};
  HeadlessRunner runner_{host_};
  std::string error_;
};

TEST_F(DemoPlayerTest, TheBotPlaysALevelThroughTheScreensAndReportsIt) {
  DemoPlayer::Config config;
  config.levels = 1;
  config.botTaps = 30000;
  std::vector<std::string> lines;
  int screenshots = 0;
  config.onLine = [&](const std::string& line) { lines.push_back(line); };
  config.onScreenshot = [&] { ++screenshots; };
  DemoPlayer demo(config);
  demo.Start();
  StepUntilDone(demo);
  ASSERT_TRUE(demo.Done());
  EXPECT_EQ(demo.Error(), "");
  ASSERT_EQ(demo.Levels().size(), 1u);
  const DemoPlayer::Level& level = demo.Levels()[0];
  EXPECT_EQ(level.level, 1);
  EXPECT_GT(level.target, 0);
  EXPECT_TRUE(level.passed);
  EXPECT_GE(level.total, level.target);
  EXPECT_EQ(level.score, level.total) << "nothing carried into the first level";
  EXPECT_EQ(lines, std::vector<std::string>{DemoPlayer::Describe(level)});
  EXPECT_EQ(screenshots, 1);

  // The game itself moved on: the level was passed through the board's own rules.
  sPlayerState player;
  ASSERT_TRUE(ReadPlayerState(GetMainPlayer(), player));
  EXPECT_EQ(player.level, 2);
  EXPECT_EQ(player.carriedGrade, level.total);
}

// In a window a person may pause the bot's game, or ask a question of their own, for as
// long as they like; the bot goes on when they come back, and never stops unseen.
TEST_F(DemoPlayerTest, InAWindowTheBotWaitsWhileThePlayerHoldsTheGame) {
  std::vector<std::string> stops;
  DemoPlayer demo(WindowConfig(1));
  demo.OnStopped([&](const std::string& why) { stops.push_back(why); });
  demo.Start();
  for (int frame = 0; frame < 60 * 120 && !(Stars() > 0 && Stars() < 90); ++frame) host_.StepFrame();
  ASSERT_GT(Stars(), 0);
  ASSERT_LT(Stars(), 90) << "the bot has made a few taps";

  for (const char* held : {"p", "ctrl+n"}) {
    ASSERT_TRUE(Key(std::string("key ") + held)) << error_;
    const int before = Stars();
    host_.Advance(45);  // longer than any screen takes by itself
    EXPECT_FALSE(demo.Done()) << "held by 'key " << held << "': " << demo.Error();
    EXPECT_EQ(Stars(), before) << "no tap lands on the window in front";
    ASSERT_TRUE(Key("key escape")) << error_;  // resume, or "No"
  }
  StepUntilDone(demo);
  ASSERT_TRUE(demo.Done());
  EXPECT_EQ(demo.Error(), "");
  EXPECT_TRUE(stops.empty());
  ASSERT_EQ(demo.Levels().size(), 1u);
  EXPECT_TRUE(demo.Levels()[0].passed);
}

// A person watching may start a new game themselves (Ctrl+N, New): the bot plays the new
// game's board and counts it as the level it is.
TEST_F(DemoPlayerTest, ANewGameStartedUnderTheBotIsPlayedAsItsOwnLevel) {
  DemoPlayer demo(WindowConfig(2));
  demo.Start();
  for (int frame = 0; frame < 60 * 300 && !(demo.Levels().size() == 1 && Stars() > 0 && Stars() < 90);
       ++frame)
    host_.StepFrame();
  ASSERT_EQ(demo.Levels().size(), 1u);
  ASSERT_EQ(demo.Levels()[0].level, 1);
  ASSERT_TRUE(Key("key ctrl+n")) << error_;
  ASSERT_TRUE(Key("tap Bt_Sure1")) << error_;  // "New"

  StepUntilDone(demo);
  ASSERT_TRUE(demo.Done());
  EXPECT_EQ(demo.Error(), "");
  ASSERT_EQ(demo.Levels().size(), 2u);
  const DemoPlayer::Level& again = demo.Levels()[1];
  EXPECT_EQ(again.level, 1) << "the new game's first level";
  EXPECT_TRUE(again.passed);
  EXPECT_EQ(again.score, again.total) << "nothing carried into a new game";
}

TEST(DemoLinesTest, LinesSayLevelTargetScoreAndOutcome) {
  DemoPlayer::Level first{1, 1050, 3460, 3460, true};
  DemoPlayer::Level later{3, 3450, 900, 9360, false};
  EXPECT_EQ(DemoPlayer::Describe(first), "level 1: target 1050, score 3460, passed");
  EXPECT_EQ(DemoPlayer::Describe(later), "level 3: target 3450, score 900 (total 9360), not passed");
}

using glimmer_test::ProgramRun;

// Runs the glimmer program with `args` and exactly the environment `env`, without a shell.
ProgramRun RunGlimmer(const glimmer_test::TempDir& logs, std::vector<std::string> args,
                      const std::vector<std::string>& env) {
  return glimmer_test::RunProgram(std::string(GLIMMER_BINARY_DIR) + "/desktop/glimmer", std::move(args), logs,
                                  "/dev/null", &env);
}

TEST(DemoProgramTest, WithoutADisplayItPrintsAFewLinesAndKeepsItsFilesInATemporaryFolder) {
  glimmer_test::TempDir logs, tmp, home;
  const std::vector<std::string> env = {"TMPDIR=" + tmp.Path(), "HOME=" + home.Path(),
                                        "XDG_DATA_HOME=" + home.Path() + "/data",
                                        "GLIMMER_ASSETS=" + glimmer_test::SourcePath("assets")};
  const ProgramRun run = RunGlimmer(logs, {"--seed", "3"}, env);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("playing the demo headless"), std::string::npos) << run.err;

  const std::regex expected(
      "glimmer demo: the bot plays 2 levels [^\n]*; files in (/[^\n]*/glimmer-demo-[A-Za-z0-9]{6})\n"
      "level 1: target [0-9]+, score [0-9]+, (passed|not passed)\n"
      "(level 2: target [0-9]+, score [0-9]+ \\(total [0-9]+\\), (passed|not passed)\n)?"
      "glimmer demo: screenshot (/[^\n]*/demo\\.png)\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(run.out, m, expected)) << run.out;
  const fs::path folder = m[1].str();
  EXPECT_EQ(fs::canonical(folder.parent_path()), fs::canonical(tmp.Path()));
  EXPECT_EQ(m[5].str(), (folder / "demo.png").string());
  const std::string png = glimmer_test::ReadWholeFile(m[5].str());
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  EXPECT_TRUE(fs::exists(folder / "PlayerData.db")) << "the demo's save stays in its folder";
  EXPECT_FALSE(fs::exists(home.Path() + "/data")) << "the player's own data folder is not touched";
  fs::remove_all(folder);
}

TEST(DemoProgramTest, TheDemoTakesNoScript) {
  glimmer_test::TempDir logs;
  const ProgramRun run = RunGlimmer(logs, {"--headless", "--demo", "--script", "x"}, {});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find("--demo"), std::string::npos);
}

}  // namespace
