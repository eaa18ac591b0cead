// glimmer-bot run as a program: it reads a board, prints legal taps and their score, and
// refuses bad boards with a message naming the line and exit status 2.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "bot/Board.h"
#include "bot/Search.h"

namespace {

using BotRun = glimmer_test::ProgramRun;

// Runs glimmer-bot with `input` on standard input, without a shell.
BotRun RunBot(const std::string& input, std::vector<std::string> args) {
  glimmer_test::TempDir dir;
  const std::string in = dir.File("board.txt");
  // The unnamed stream closes at the end of this statement, so the board is fully on disk before
  // the program opens it. `dir` goes only on return, after RunProgram has copied the output into
  // strings.
  std::ofstream(in, std::ios::binary) << input;
  return glimmer_test::RunProgram(std::string(GLIMMER_BINARY_DIR) + "/tools/bot/glimmer-bot", std::move(args),
                                  dir, in);
}

// Ten rows of ten digits, the top row first.
const char kBoard[] =
    "1234512345\n2345123451\n3451234512\n4512345123\n5123451234\n"
    "1122334455\n5544332211\n1212121212\n3434343434\n5555511111\n";

// Replays the printed taps on the bot's own board, so legality and score are checked against the
// rules and not against a stored answer; a search under a time limit need not print the same taps
// on every machine.
TEST(GlimmerBotTest, PrintsLegalTapsAndTheirScore) {
  const BotRun run = RunBot(kBoard, {"--time-ms", "100", "--seed", "3"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::istringstream lines(run.out);
  std::string rows(kBoard);
  std::vector<std::string> board;
  // The stream keeps its own copy of the text, so `rows` can double as the line buffer.
  for (std::istringstream in(rows); std::getline(in, rows);) board.push_back(rows);
  bot::Board b;
  std::string error;
  ASSERT_TRUE(bot::Board::Parse(board, b, error)) << error;
  std::vector<bot::Cell> taps;
  std::string line;
  // Stays -1 when no score line comes.
  int score = -1;
  while (std::getline(lines, line)) {
    if (line.rfind("score ", 0) == 0) {
      score = std::stoi(line.substr(6));
      break;
    }
    int x = -1, y = -1;
    // Until the score line, each line must be a tap "x y".
    ASSERT_EQ(std::sscanf(line.c_str(), "%d %d", &x, &y), 2) << line;
    taps.push_back(bot::Cell{static_cast<int8_t>(x), static_cast<int8_t>(y)});
  }
  EXPECT_FALSE(std::getline(lines, line)) << "nothing after the score";
  ASSERT_FALSE(taps.empty());
  bot::Board at = b;
  for (const bot::Cell& c : taps) {
    // The group is measured on the board as the earlier taps left it, so this must come before
    // Play.
    ASSERT_GE(at.GroupSize(c), 2) << int(c.x) << " " << int(c.y);
    at.Play(c);
  }
  // The taps must go on until no group is left; stopping early is not a finished game.
  EXPECT_FALSE(at.HasMove());
  // `b` is still the starting board, since the taps were played on the copy `at`.
  EXPECT_EQ(score, bot::Replay(b, taps).Total());
  EXPECT_GT(score, bot::PlayLargestFirst(b).Total());
}

// The input is read with a bound: a line only up to what ten characters can take, a few
// blank lines after the board; every error names the wrong line and counts characters.
TEST(GlimmerBotTest, TheInputIsReadWithABoundAndErrorsNameTheLine) {
  const std::string e = "0000000000\n";
  std::string full;
  for (int i = 0; i < 10; ++i) full += "1234512345\n";
  std::string blanks;
  for (int i = 0; i < 1000; ++i) blanks += i % 2 == 0 ? "\n" : "\r\n";
  struct Case {
    std::string input;
    std::string message;  // empty: the board is played
  };
  const Case kCases[] = {
      {"1234512345\n12345\n" + full.substr(22), "line 2: expected ten digits, found 5 characters"},
      {full.substr(0, 33) + "1234a12345\n" + full.substr(44), "line 4: column 5: 'a' is not a colour"},
      {full.substr(0, 55) + "1234562345\n" + full.substr(66), "line 6: column 6: '6' is not a colour"},
      {full.substr(0, 77), "line 8: missing"},
      {"", "line 1: missing"},
      {full + "1234512345\n", "line 11: a board has only ten lines"},
      {full + "\n\n1\n", "line 13: a board has only ten lines"},
      {e + e + e + e + e + e + e + "1000000000\n" + e + "1000000000\n",
       "line 8: column 1 has a star above an empty cell"},
      {e + e + e + e + e + e + e + e + e + "1011111111\n", "line 10: column 2 is empty but column 3 is not"},
      // One huge first line is refused as line 1 without being read whole.
      {std::string(4 << 20, '1') + "\n" + full, "line 1: expected ten digits, found more than 41 characters"},
      {full.substr(0, 44) + std::string(100000, '2'), "line 5: expected ten digits, found more than"},
      // Blank lines after the board: a few are fine, endless ones are not read.
      {full + "\n\r\n\n", ""},
      {full + blanks, "line 21: more than 10 blank lines after the board"},
      {full + std::string(100000, ' '), "line 11: a board has only ten lines"},
      // Lengths count characters: ten full-width digits are ten characters, not 30 bytes.
      {"\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x94\xEF\xBC\x95"
       "\xEF\xBC\x91\xEF\xBC\x92\xEF\xBC\x93\xEF\xBC\x94\xEF\xBC\x95\n" +
           full.substr(11),
       "line 1: column 1: '\xEF\xBC\x91' is not a colour"},
      {full.substr(0, 11) +
           "12345\xC3\xA9"
           "12345\n" +
           full.substr(22),
       "line 2: expected ten digits, found 11 characters"},
      {full.substr(0, 11) +
           "12345\xC3\xA9"
           "1234\n" +
           full.substr(22),
       "line 2: column 6: '\xC3\xA9' is not a colour"},
      {full.substr(0, 11) + "1234\t12345\n" + full.substr(22), "line 2: column 5: '\\x09' is not a colour"},
      {full.substr(0, 11) + "1234512345\r\r\n" + full.substr(22),
       "line 2: expected ten digits, found 11 characters"},
  };
  for (const Case& c : kCases) {
    const BotRun run = RunBot(c.input, {"--taps", "500"});
    if (c.message.empty()) {
      EXPECT_EQ(run.status, 0) << run.err;
      continue;
    }
    EXPECT_EQ(run.status, 2) << c.message;
    EXPECT_NE(run.err.find("glimmer-bot: " + c.message), std::string::npos) << c.message << "\n" << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
  // A board that has no move is played with no taps and its bonus; CR LF lines are fine.
  std::string crlf;
  for (int i = 0; i < 9; ++i) crlf += "0000000000\r\n";
  crlf += "1200000000\r\n";
  const BotRun none = RunBot(crlf, {});
  EXPECT_EQ(none.status, 0) << none.err;
  EXPECT_EQ(none.out, "score 1920\n");
}

// A budget of taps gives the same answer every time, with one thread or several; another
// seed gives a game of its own.
TEST(GlimmerBotTest, ABudgetOfTapsGivesTheSameAnswerEveryTime) {
  for (const char* threads : {"1", "3"}) {
    const BotRun first = RunBot(kBoard, {"--taps", "30000", "--seed", "7", "--threads", threads});
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_NE(first.out.find("score "), std::string::npos);
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(RunBot(kBoard, {"--taps", "30000", "--seed", "7", "--threads", threads}).out, first.out);
  }
  std::string taps;
  for (int seed = 1; seed <= 3; ++seed)
    taps += RunBot(kBoard, {"--taps", "30000", "--seed", std::to_string(seed)}).out;
  const BotRun one = RunBot(kBoard, {"--taps", "30000", "--seed", "1"});
  EXPECT_NE(taps, one.out + one.out + one.out) << "the seed chooses the game";
}

TEST(GlimmerBotTest, OptionsAreChecked) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--time-ms", "0"},
                                             {"--time-ms", "x"},
                                             {"--seed", "-1"},
                                             {"--threads", "0"},
                                             {"--threads"},
                                             {"--taps", "0"},
                                             {"--taps", "1e5"},
                                             {"--taps", "10", "--time-ms", "10"},
                                             {"--fast"}}) {
    const BotRun run = RunBot(kBoard, args);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_NE(run.err.find("glimmer-bot: "), std::string::npos);
  }
  const BotRun version = RunBot("", {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("glimmer-bot ", 0), 0u);
  const BotRun help = RunBot("", {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--time-ms"), std::string::npos);
  EXPECT_NE(help.out.find("--threads"), std::string::npos);
  EXPECT_NE(help.out.find("--taps"), std::string::npos);
  EXPECT_NE(help.out.find("depends on the machine's speed"), std::string::npos);
}

}  // namespace
