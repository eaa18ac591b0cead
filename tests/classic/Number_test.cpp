#include "classic/Number.h"

#include <gtest/gtest.h>

#include "bot/Search.h"

namespace classic {
namespace {

TEST(ClassicNumberTest, FormatAndParseRoundTrip) {
  const Number numbers[] = {
      {{10, 10, 5, false}, 0},        {{15, 10, 4, false}, 8u * 32 + 20},
      {{20, 15, 5, true}, 123456789}, {{30, 20, 2, false}, kSeedLimit - 1},
      {{5, 5, 3, true}, 31},
  };
  for (const Number& n : numbers) {
    const std::string text = Format(n);
    Number back;
    std::string error;
    ASSERT_TRUE(Parse(text, back, error)) << text << ": " << error;
    EXPECT_EQ(back, n) << text;
    EXPECT_EQ(Format(back), text);
  }
  EXPECT_EQ(Format({{15, 10, 4, false}, 8u * 32 + 20}), "15x10-4-8M");
  EXPECT_EQ(Format({{20, 15, 5, true}, 0}), "20x15-5S-0");
}

TEST(ClassicNumberTest, LowerCaseIsReadAsCapitals) {
  Number n;
  std::string error;
  ASSERT_TRUE(Parse("15x10-4s-8m", n, error)) << error;
  EXPECT_EQ(Format(n), "15x10-4S-8M");
}

TEST(ClassicNumberTest, BadNumbersAreRefusedWithAReason) {
  const char* bad[] = {
      "",           "15x10",      "15x10-4",    "15x10-4-",    "x10-4-1",
      "15x-4-1",    "015x10-4-1", "15x10-04-1", "4x10-4-1",    "31x10-4-1",
      "15x4-4-1",   "15x21-4-1",  "15x10-1-1",  "15x10-6-1",   "15x10-4-I",
      "15x10-4-L",  "15x10-4-O",  "15x10-4-U",  "15x10-4-01",  "15x10-4-123456789",
      "15x10-4-1 ", " 15x10-4-1", "15x10-4T-1", "15x10-4S-1-", "150x10-4-1",
      "15y10-4-1",
  };
  for (const char* text : bad) {
    Number n;
    std::string error;
    EXPECT_FALSE(Parse(text, n, error)) << "'" << text << "'";
    EXPECT_FALSE(error.empty()) << "'" << text << "'";
  }
}

TEST(ClassicNumberTest, OptionsOutsideTheLimitsAreNamed) {
  EXPECT_EQ(Check(kSmall), "");
  EXPECT_EQ(Check(kMedium), "");
  EXPECT_EQ(Check(kLarge), "");
  EXPECT_EQ(Check({30, 20, 2, true}), "");
  EXPECT_NE(Check({4, 10, 5, false}), "");
  EXPECT_NE(Check({10, 21, 5, false}), "");
  EXPECT_NE(Check({10, 10, 1, false}), "");
}

// The exact boards of a few numbers: a change to the generator or the colour mapping
// changes every board a player has shared.
TEST(ClassicNumberTest, ANumberDealsTheSameBoardEverywhere) {
  struct Case {
    Options options;
    uint64_t seed;
    const char* text;
  };
  const Case cases[] = {
      {{5, 5, 3, false}, 0, "32123\n22133\n12231\n31332\n31322\n"},
      {{6, 5, 2, false}, 12345, "121111\n122112\n222211\n222121\n121211\n"},
      {{7, 6, 5, false}, 987654321, "2314212\n1413221\n3334242\n2235525\n1541341\n1542144\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(DealSeed(c.options, c.seed).ToText(), c.text) << c.seed;
}

TEST(ClassicNumberTest, TheDealHasTheSizeAndOnlyTheColoursAsked) {
  for (int colours = kMinColours; colours <= kMaxColours; ++colours) {
    const Board board = DealSeed({30, 20, colours, false}, 7);
    EXPECT_EQ(board.Cols(), 30);
    EXPECT_EQ(board.Rows(), 20);
    EXPECT_EQ(board.Stars(), 600);
    for (int c = 1; c <= rules::kColours; ++c) {
      if (c <= colours)
        EXPECT_GT(board.CountOf(c), 0) << colours;
      else
        EXPECT_EQ(board.CountOf(c), 0) << colours;
    }
  }
}

TEST(ClassicNumberTest, ASolvableNumberNamesASeedTheBotClears) {
  Number found;
  int tries = 0;
  ASSERT_TRUE(FindSolvable({{8, 6, 5, true}, 49}, found, &tries));
  // 49 is not cleared, 50 is: the first seed from the number's on.
  EXPECT_EQ(found.seed, 50u);
  EXPECT_EQ(tries, 2);
  EXPECT_FALSE(BotClears(DealSeed(found.options, 49)));
  EXPECT_TRUE(BotClears(DealSeed(found.options, found.seed)));
  // The number found names itself.
  Number again;
  int triesAgain = 0;
  ASSERT_TRUE(FindSolvable(found, again, &triesAgain));
  EXPECT_EQ(again, found);
  EXPECT_EQ(triesAgain, 1);
}

// A 30 x 20 board holds groups and colours of more stars than a byte counts.
TEST(ClassicNumberTest, TheLargestBoardCountsPastAByte) {
  std::array<uint8_t, Board::kCells> colours{};
  colours.fill(1);
  colours[Board::Index(29, 19)] = 2;
  Board board;
  board.SetAll(colours);
  EXPECT_EQ(board.CountOf(1), 599);
  std::vector<rules::Move> moves;
  ASSERT_EQ(board.Moves(moves), 1);
  EXPECT_EQ(moves[0].size, 599);
  EXPECT_EQ(board.Play(Cell{0, 0}), rules::GroupScore(599));
  EXPECT_EQ(board.Stars(), 1);
  EXPECT_EQ(board.CountOf(1), 0);
  EXPECT_EQ(board.CountOf(2), 1);
}

// The bot's search on the large board plays legal taps to the end and scores what the
// rules core's replay of them scores.
TEST(ClassicNumberTest, TheBotPlaysALargeBoardToItsEnd) {
  const Board start = DealSeed({30, 20, 3, false}, 5);
  bot::SearchOptions search;
  search.timeMs = 0;
  search.moveBudget = 20000;
  const bot::Game game = bot::Search(start, search);
  Board board = start;
  int points = 0;
  for (const Cell& tap : game.taps) {
    const int gained = board.Play(tap);
    ASSERT_GT(gained, 0);
    points += gained;
  }
  EXPECT_FALSE(board.HasMove());
  EXPECT_EQ(game.points, points);
  EXPECT_EQ(game.bonus, rules::EndBonus(board.Stars()));
}

}  // namespace
}  // namespace classic
