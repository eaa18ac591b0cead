// The headless runner's script language and state dump, on the real assets.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Decimal.h"
#include "DesktopHost.h"
#include "GameHost.h"
#include "HeadlessOptions.h"
#include "TestSupport.h"
#include "app/ClientGlobal.h"
#include "headless/HeadlessRunner.h"
#include "screens/ClassicScoresBook.h"

namespace {

// Each test launches its own game in this process on a fresh temporary data folder, so it begins
// without a saved player. Members go in reverse order: first the runner, which is built on the
// host, then the host, and last the folder they work in.
class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunOptions o = glimmer_test::HeadlessOptions(data.Path());
    host = std::make_unique<GameHost>(o);
    std::string error, warning;
    // A fatal failure here keeps the test body from running, so no test meets a null runner.
    ASSERT_TRUE(host->Launch(error, warning)) << error;
    runner = std::make_unique<HeadlessRunner>(*host);
  }
  // Answers 0 when the script ran and 1 when a command stopped it, with the reason in error. The
  // same runner serves each call of a test, so game time and state carry over from one script to
  // the next.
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
  // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
  // check reports as an ordinary failure.
  nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(state.is_discarded());
  EXPECT_EQ(state["hub"], true);
  // The one wait of 1 second makes 60 frames, so a frame is 1/60 s; the login adds none.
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
  // 9.9 s falls just short of the ten; the second script adds 0.3 and reaches 10.2 s.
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
      {"type", "line 1: 'type' needs the text to type"},
      {"type ", "line 1: 'type' needs the text to type"},
      // The test scenes are the tests' to hand in; this host was given none.
      {"login\nscene board", "line 2: this program has no test scenes; they are for the tests"},
  };
  for (const Case& c : kCases) {
    std::string error;
    EXPECT_EQ(Run(c.script, error), 1) << c.script;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.script << " -> " << error;
  }
}

// Every number a command takes goes through the one decimal reader: a hex, an exponent, a
// sign where none is meant, or junk after the number stop the run instead of being read as
// some other number.
TEST_F(RunnerTest, NumbersInTheScriptArePlainDecimal) {
  struct Case {
    const char* line;
    const char* message;  // "" when the line is carried out
  };
  const Case kCases[] = {
      {"wait 0.25", ""},
      {"wait 2", ""},
      {"wait 0x10", "'wait' needs one number"},
      {"wait 1e1", "'wait' needs one number"},
      {"wait inf", "'wait' needs one number"},
      {"wait nan", "'wait' needs one number"},
      {"wait +1", "'wait' needs one number"},
      {"wait .5", "'wait' needs one number"},
      {"wait 5.", "'wait' needs one number"},
      {"tap -10.5 20", ""},
      {"tap 0x10 20", "'tap' needs a design point"},
      {"tap 1e2 20", "'tap' needs a design point"},
      {"hover 320 +568", "'hover' needs a design point"},
      {"tap-cell 0x3 0", "'tap-cell' needs a column and a row"},
      {"tap-cell 3 0.0", "'tap-cell' needs a column and a row"},
      {"key 26", ""},
      {"key 0x1A", "unknown key '0x1A'"},
      {"key +6", "unknown key '+6'"},
      {"key -6", "unknown key '-6'"},
      {"ad -3 2", ""},
      {"ad 0x5 1", "'ad' needs the result code"},
      {"ad 5 1.0", "'ad' needs the result code"},
      {"start level 0x3", "'start level' needs a level number"},
      {"start level 3e0", "'start level' needs a level number"},
  };
  for (const Case& c : kCases) {
    std::string error;
    EXPECT_EQ(Run(c.line, error), *c.message ? 1 : 0) << c.line << " -> " << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.line << " -> " << error;
  }
  EXPECT_DOUBLE_EQ(Dump()["time"].get<double>(), 2.25) << "only the good waits ran";
}

// A NUL inside a line is an error of that line; the command before it never runs.
TEST_F(RunnerTest, AControlByteStopsTheRunAtItsLine) {
  std::string error;
  EXPECT_EQ(Run(std::string("wait 0.5\nwait 1\0junk\nwait 2\n", 25), error), 1);
  EXPECT_EQ(error, "script: line 2 holds the control byte \\x00 at column 7: \"wait 1\\x00junk\"");
  EXPECT_DOUBLE_EQ(Dump()["time"].get<double>(), 0.5);
}

TEST(DecimalTest, ReadsPlainDecimalNumbersWhole) {
  struct Case {
    const char* text;
    bool whole;     // read by ParseWhole from -10 to 1000
    bool fraction;  // read by ParseFraction from -10 to 1000
    double value;
  };
  const Case kCases[] = {
      {"0", true, true, 0},
      {"42", true, true, 42},
      {"-7", true, true, -7},
      {"007", true, true, 7},
      {"1000", true, true, 1000},
      {"2.5", false, true, 2.5},
      {"-0.25", false, true, -0.25},
      {"1001", false, false, 0},
      {"-11", false, false, 0},
      {"1000.5", false, false, 0},
      {"", false, false, 0},
      {"-", false, false, 0},
      {"+5", false, false, 0},
      {" 5", false, false, 0},
      {"5 ", false, false, 0},
      {"0x10", false, false, 0},
      {"1e2", false, false, 0},
      {"1E2", false, false, 0},
      {"inf", false, false, 0},
      {"nan", false, false, 0},
      {".5", false, false, 0},
      {"5.", false, false, 0},
      {"1.2.3", false, false, 0},
      {"5s", false, false, 0},
      {"99999999999999999999", false, false, 0},
  };
  for (const Case& c : kCases) {
    int64_t whole = -99;
    double fraction = -99;
    EXPECT_EQ(decimal::ParseWhole(c.text, -10, 1000, whole), c.whole) << c.text;
    EXPECT_EQ(decimal::ParseFraction(c.text, -10, 1000, fraction), c.fraction) << c.text;
    if (c.whole) {
      EXPECT_EQ(whole, static_cast<int64_t>(c.value)) << c.text;
    }
    if (c.fraction) {
      EXPECT_DOUBLE_EQ(fraction, c.value) << c.text;
    }
  }
  // A sign only where the range holds negative numbers.
  int64_t n = 0;
  double d = 0;
  EXPECT_FALSE(decimal::ParseWhole("-0", 0, 10, n));
  EXPECT_FALSE(decimal::ParseFraction("-0.5", 0, 10, d));
  // The text is read to its end, a NUL included.
  EXPECT_FALSE(decimal::ParseWhole(std::string("1\0junk", 6), 0, 10, n));
}

TEST_F(RunnerTest, BackgroundStopsTimeForTheGame) {
  std::string error;
  // These 12 seconds would be past the ten-second fallback if they counted. Once in the
  // foreground, 10.2 s more are enough by themselves.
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
  // Escape closes the sign-in that a new player's first day opens; the 7 seconds let the new board
  // land and open for input.
  ASSERT_EQ(Run("login\nwait 1\nkey escape\nstart new\nwait 7", error), 0) << error;
  ASSERT_EQ(Dump()["board"]["input_open"], true);
  ASSERT_EQ(Run("key p\nwait 0.2\ntap Bt_AdFree\nwait 0.5", error), 0) << error;
  // Makes sure a video really is playing, so that the closed input below is not read from a run
  // without one.
  ASSERT_TRUE(host->Host()->VideoPlaying());
  EXPECT_EQ(Dump()["board"]["input_open"], false);
}

// A size the program cannot use is refused with the sizes it can.
TEST(OptionsTest, TheSizeIsTwoWholeNumbersOfPixelsWithinItsRange) {
  struct Case {
    const char* size;
    bool taken;
  };
  const Case kCases[] = {{"480x360", true},   {"16x8192", true},   {"1x1", false},        {"15x100", false},
                         {"100x8193", false}, {"640x", false},     {"640x1136x2", false}, {"a", false},
                         {"+480x360", false}, {"480x 360", false}, {"1e3x360", false},    {"480X360", false}};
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

// The clock starts where the save can still hold the times the game adds to it, and the
// seed is any whole number; both are plain decimal.
TEST(OptionsTest, TheClockAndTheSeedArePlainDecimalWithinTheirRanges) {
  struct Case {
    const char* option;
    const char* value;
    bool taken;
    int64_t read;
  };
  const Case kCases[] = {
      {"--clock", "0", true, 0},
      {"--clock", "1700000000", true, 1700000000},
      {"--clock", "2147397247", true, 2147397247},  // a day before the last 32-bit second
      {"--clock", "2147397248", false, 0},
      {"--clock", "2147483647", false, 0},
      {"--clock", "99999999999999", false, 0},
      {"--clock", "99999999999999999999", false, 0},
      {"--clock", "-1", false, 0},
      {"--clock", "0x10", false, 0},
      {"--clock", "1e9", false, 0},
      {"--clock", "+5", false, 0},
      {"--clock", " 5", false, 0},
      {"--clock", "1.5", false, 0},
      {"--clock", "", false, 0},
      {"--seed", "-5", true, -5},
      {"--seed", "0x10", false, 0},
      {"--seed", "7 ", false, 0},
  };
  for (const Case& c : kCases) {
    const char* argv[] = {"glimmer", c.option, c.value};
    RunOptions o;
    std::string error;
    EXPECT_EQ(ParseOptions(3, const_cast<char**>(argv), o, error), c.taken) << c.option << " " << c.value;
    if (c.taken) {
      EXPECT_EQ(std::string(c.option) == "--clock" ? o.clockSeconds : o.seed, c.read) << c.value;
    } else if (std::string(c.option) == "--clock") {
      EXPECT_NE(error.find("from 0 to 2147397247 (2038-01-18 03:14:07 UTC"), std::string::npos)
          << c.value << ": " << error;
    }
  }
  EXPECT_NE(std::string(UsageText()).find("from 0 to 2147397247"), std::string::npos);
}

// A new high score's default name: --player-name when given (cleaned by the game), else
// "Player" headless, so that a script's tables are alike on every machine.
TEST(OptionsTest, ThePlayerNameIsTheOptionsElsePlayerHeadless) {
  struct Case {
    std::vector<const char*> args;
    const char* name;
  };
  const Case kCases[] = {
      {{}, "Player"},
      {{"--player-name", "Ann Lee"}, "Ann Lee"},
      {{"--player-name", "Bo\tb\n"}, "Bo b"},
      {{"--player-name", ""}, "Player"},
  };
  for (const Case& c : kCases) {
    glimmer_test::TempDir data;
    std::vector<const char*> argv = {"glimmer"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    RunOptions o;
    std::string error;
    ASSERT_TRUE(ParseOptions(static_cast<int>(argv.size()), const_cast<char**>(argv.data()), o, error))
        << error;
    const RunOptions headless = glimmer_test::HeadlessOptions(data.Path());
    o.headless = headless.headless;
    o.dataDir = headless.dataDir;
    o.assetDir = headless.assetDir;
    GameHost host(o);
    std::string warning;
    ASSERT_TRUE(host.Launch(error, warning)) << error;
    EXPECT_EQ(classic_book::DefaultName(), c.name);
  }
  const char* missing[] = {"glimmer", "--player-name"};
  RunOptions o;
  std::string error;
  EXPECT_FALSE(ParseOptions(2, const_cast<char**>(missing), o, error));
  EXPECT_NE(std::string(UsageText()).find("--player-name NAME"), std::string::npos);
}

}  // namespace
