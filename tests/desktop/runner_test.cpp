// The headless runner's script language and state dump, on the real assets.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "DesktopHost.h"
#include "GameHost.h"
#include "HeadlessOptions.h"
#include "HeadlessRunner.h"
#include "TestSupport.h"
#include "app/ClientGlobal.h"

namespace {

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunOptions o = glimmer_test::HeadlessOptions(data.Path());
    host = std::make_unique<GameHost>(o);
    std::string error, warning;
    ASSERT_TRUE(host->Launch(error, warning)) << error;
    runner = std::make_unique<HeadlessRunner>(*host);
  }
  int Run(const std::string& script, std::string& error) {
    std::istringstream in(script);
    return runner->Run(in, error);
  }
  nlohmann::json Dump() { return nlohmann::json::parse(runner->DumpState()); }

  glimmer_test::TempDir data;
  std::unique_ptr<GameHost> host;
  std::unique_ptr<HeadlessRunner> runner;
};

TEST_F(RunnerTest, LoginThenDumpShowsTheHub) {
  std::string error;
  std::string file = data.File("s.json");
  ASSERT_EQ(Run("login\nwait 1\ndump " + file + "\nquit\nkey back\n", error), 0) << error;
  EXPECT_TRUE(runner->Quit());
  std::ifstream in(file);
  nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(state.is_discarded());
  EXPECT_EQ(state["hub"], true);
  EXPECT_EQ(state["frame"], 60);
  EXPECT_DOUBLE_EQ(state["time"].get<double>(), 1.0);
  // A brand-new player on level 1 with the sixteen properties.
  ASSERT_TRUE(state["player"].is_object());
  EXPECT_EQ(state["player"]["level"], 1);
  EXPECT_EQ(state["player"]["props"].size(), 16u);
  EXPECT_TRUE(state["player"]["history"].is_array());
}

TEST_F(RunnerTest, BeforeLoginThereIsNoPlayer) {
  EXPECT_TRUE(Dump()["player"].is_null());
}

TEST_F(RunnerTest, WithoutLoginTheHubComesAtTenSeconds) {
  std::string error;
  ASSERT_EQ(Run("wait 9.9", error), 0) << error;
  EXPECT_EQ(Dump()["hub"], false);
  ASSERT_EQ(Run("wait 0.3  # past the fallback", error), 0) << error;
  EXPECT_EQ(Dump()["hub"], true);
}

TEST_F(RunnerTest, BadCommandsStopTheRunWithTheLine) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case kCases[] = {
      {"jump 3", "line 1: unknown command 'jump'"},
      {"# fine\nwait", "line 2: 'wait' needs one number"},
      {"wait -1", "line 1: 'wait' needs one number"},
      {"wait 2s", "line 1: 'wait' needs one number"},
      {"wait 99999", "limited to 3600"},
      {"key", "line 1: 'key' needs one key name"},
      {"key banana", "unknown key 'banana'"},
      {"login now", "'login' takes no arguments"},
      {"dump", "'dump' needs a file name"},
      {"dump /nonexistent-dir/x.json", "cannot write"},
      {"key ctrl+x", "unknown key 'ctrl+x'"},
      {"hover 3", "'hover' needs a design point"},
      {"hover a b", "'hover' needs a design point"},
      {"hover-cell 1", "'hover-cell' needs a column and a row"},
      {"hover-cell 1 1", "no board is shown"},
  };
  for (const Case& c : kCases) {
    std::string error;
    EXPECT_EQ(Run(c.script, error), 1) << c.script;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.script << " -> " << error;
  }
}

// A NUL inside a line is an error of that line; the command before it never runs.
TEST_F(RunnerTest, AControlByteStopsTheRunAtItsLine) {
  std::string error;
  EXPECT_EQ(Run(std::string("wait 0.5\nwait 1\0junk\nwait 2\n", 25), error), 1);
  EXPECT_EQ(error, "script: line 2 holds the control byte \\x00 at column 7: \"wait 1\\x00junk\"");
  EXPECT_DOUBLE_EQ(Dump()["time"].get<double>(), 0.5);
}

TEST_F(RunnerTest, BackgroundStopsTimeForTheGame) {
  std::string error;
  ASSERT_EQ(Run("background\nwait 12\n", error), 0) << error;
  nlohmann::json state = Dump();
  EXPECT_EQ(state["background"], true);
  EXPECT_EQ(state["hub"], false);
  ASSERT_EQ(Run("foreground\nwait 10.2\n", error), 0) << error;
  EXPECT_EQ(Dump()["hub"], true);
}

// The desktop's stand-in video covers the screen and takes its touches: while it plays the
// dump says that no tap reaches the board.
TEST_F(RunnerTest, WhileAVideoPlaysNoTapReachesTheBoard) {
  std::string error;
  ASSERT_EQ(Run("login\nwait 1\nkey escape\nstart new\nwait 7", error), 0) << error;
  ASSERT_EQ(Dump()["board"]["input_open"], true);
  ASSERT_EQ(Run("key p\nwait 0.2\ntap Bt_AdFree\nwait 0.5", error), 0) << error;
  ASSERT_TRUE(host->Host()->VideoPlaying());
  EXPECT_EQ(Dump()["board"]["input_open"], false);
}

// A size the program cannot use is refused with the sizes it can.
TEST(OptionsTest, TheSizeIsTwoWholeNumbersOfPixelsWithinItsRange) {
  struct Case {
    const char* size;
    bool taken;
  };
  const Case kCases[] = {{"480x360", true},   {"16x8192", true}, {"1x1", false},        {"15x100", false},
                         {"100x8193", false}, {"640x", false},   {"640x1136x2", false}, {"a", false}};
  for (const Case& c : kCases) {
    const char* argv[] = {"glimmer", "--size", c.size};
    RunOptions o;
    std::string error;
    EXPECT_EQ(ParseOptions(3, const_cast<char**>(argv), o, error), c.taken) << c.size;
    if (!c.taken) {
      EXPECT_NE(error.find("from 16 to 8192"), std::string::npos) << c.size << ": " << error;
    }
  }
}

}  // namespace
