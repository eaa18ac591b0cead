#include "classic/Number.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "bot/Search.h"
#include "classic/Construct.h"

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

// Sizes and colour counts from the smallest board to the largest, dealt ones (two and three
// colours) and built ones (four and five).
struct SolvableCase {
  Options options;
  uint64_t seed;
};
const SolvableCase kSolvableCases[] = {
    {{5, 5, 2, true}, 0},      {{5, 5, 5, true}, 3},    {{8, 6, 5, true}, 49},
    {{10, 10, 3, true}, 7},    {{10, 10, 4, true}, 8},  {{15, 10, 5, true}, 1},
    {{5, 20, 4, true}, 11},    {{30, 5, 5, true}, 12},  {{20, 15, 4, true}, 2},
    {{20, 15, 5, true}, 1000}, {{30, 20, 5, true}, 77}, {{30, 20, 2, true}, kSeedLimit - 1},
};

// Every solvable board is full, holds every colour asked and no other, and its solution
// clears it under the rules, each tap removing a group.
TEST(ClassicNumberTest, ASolvableBoardIsClearedByItsSolution) {
  for (const SolvableCase& c : kSolvableCases) {
    const Solvable s = Construct(c.options, c.seed);
    const std::string name = Format({c.options, c.seed});
    EXPECT_EQ(s.attempts, 1) << name;
    EXPECT_EQ(s.board.Cols(), c.options.width) << name;
    EXPECT_EQ(s.board.Rows(), c.options.height) << name;
    EXPECT_EQ(s.board.Stars(), c.options.width * c.options.height) << name;
    for (int colour = 1; colour <= rules::kColours; ++colour)
      EXPECT_EQ(s.board.CountOf(colour) > 0, colour <= c.options.colours) << name << " colour " << colour;
    Board board = s.board;
    for (const Cell& tap : s.solution) ASSERT_GE(board.Play(tap), rules::GroupScore(2)) << name;
    EXPECT_EQ(board.Stars(), 0) << name;
    // The number deals that board, the same each time.
    EXPECT_EQ(DealSeed(c.options, c.seed), s.board) << name;
    EXPECT_EQ(Construct(c.options, c.seed).solution, s.solution) << name;
  }
}

// Many numbers of the smallest boards, where a construction has least room, in every
// colour count: each deals a full board its solution clears.
TEST(ClassicNumberTest, ManySmallSolvableNumbersAreCleared) {
  for (int colours = kMinColours; colours <= kMaxColours; ++colours) {
    for (const Options size : {Options{5, 5, colours, true}, Options{6, 5, colours, true}}) {
      for (uint64_t seed = 0; seed < 20; ++seed) {
        const Solvable s = Construct(size, seed);
        const std::string name = Format({size, seed});
        ASSERT_LE(s.attempts, kMaxConstructAttempts) << name;
        ASSERT_EQ(s.board.Stars(), size.width * size.height) << name;
        Board board = s.board;
        for (const Cell& tap : s.solution) ASSERT_GT(board.Play(tap), 0) << name;
        EXPECT_EQ(board.Stars(), 0) << name;
      }
    }
  }
}

// A built board opens like a dealt one (which has some 175 of its 300 stars in groups, the
// largest of about 8, and as many stars of each colour give or take a few dozen): neither
// a few large groups to clear nor nearly every star on its own.
TEST(ClassicNumberTest, ABuiltBoardLooksDealt) {
  for (uint64_t seed = 0; seed < 4; ++seed) {
    const Board board = DealSeed({20, 15, 5, true}, seed);
    std::vector<rules::Move> moves;
    board.Moves(moves);
    int inGroups = 0, largest = 0, pairs = 0;
    for (const rules::Move& m : moves) {
      inGroups += m.size;
      largest = std::max<int>(largest, m.size);
      pairs += m.size == 2 ? 1 : 0;
    }
    EXPECT_GT(inGroups, 130) << seed;
    EXPECT_LT(inGroups, 210) << seed;
    EXPECT_GE(largest, 4) << seed;
    EXPECT_LT(largest, 15) << seed;
    EXPECT_GT(pairs, 25) << seed;
    for (int colour = 1; colour <= 5; ++colour) {
      EXPECT_GT(board.CountOf(colour), 35) << seed;
      EXPECT_LT(board.CountOf(colour), 85) << seed;
    }
  }
}

// The exact boards of a few solvable numbers: a change to the construction changes every
// solvable board a player has shared. In two and three colours the seed's own plain board,
// when the bot clears it.
TEST(ClassicNumberTest, ASolvableNumberDealsTheSameBoardEverywhere) {
  EXPECT_EQ(DealSeed({6, 5, 2, true}, 12345), DealSeed({6, 5, 2, false}, 12345));
  EXPECT_EQ(DealSeed({7, 6, 5, true}, 987654321).ToText(),
            "3515152\n4442552\n3212143\n2145243\n2153312\n4125242\n");
  EXPECT_EQ(DealSeed({6, 5, 4, true}, 0).ToText(), "243311\n214134\n312431\n444121\n312321\n");
}

// Should every attempt fail, the board is one of one-colour columns, still cleared by its
// solution.
TEST(ClassicNumberTest, TheLastResortIsClearedToo) {
  const Solvable s = Construct({7, 5, 3, true}, 1, 0);
  EXPECT_EQ(s.attempts, 1);
  EXPECT_EQ(s.board.ToText(), "1231231\n1231231\n1231231\n1231231\n1231231\n");
  Board board = s.board;
  for (const Cell& tap : s.solution) ASSERT_GT(board.Play(tap), 0);
  EXPECT_EQ(board.Stars(), 0);
}

// The old contract's caller gets the number itself back, marked solvable.
TEST(ClassicNumberTest, FindSolvableAnswersTheNumberItself) {
  Number found;
  int tries = 0;
  ASSERT_TRUE(FindSolvable({{8, 6, 5, false}, 49}, found, &tries));
  EXPECT_EQ(found, (Number{{8, 6, 5, true}, 49}));
  EXPECT_EQ(tries, 1);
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
