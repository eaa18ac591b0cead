// The rules core on its own: the group search in its order, a tap and what it says it did,
// the settling of a board with holes, the moves left, the deal, the end bonus and the
// pass rule. Boards are written as rows of digits, the top row first (0 empty, 1 to 5 the
// colours), and padded to the ten by ten of a level.
#include "rules/Board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using rules::Board;
using rules::Cell;

Cell C(int x, int y) {
  return Cell{static_cast<int8_t>(x), static_cast<int8_t>(y)};
}

// A board from its lowest rows, the top of them first; the rows above are empty and the
// columns right of the rows given too. The board need not be settled.
Board Rows(const std::vector<std::string>& rows) {
  Board board;
  const int h = static_cast<int>(rows.size());
  for (int r = 0; r < h; ++r)
    for (int x = 0; x < static_cast<int>(rows[static_cast<size_t>(r)].size()); ++x)
      board.Set(x, h - 1 - r, rows[static_cast<size_t>(r)][static_cast<size_t>(x)] - '0');
  return board;
}

std::string Bottom(const Board& board, int rows) {
  const std::string text = board.ToText();
  return text.substr(text.size() - static_cast<size_t>(11 * rows));
}

std::string Lines(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& r : rows) text += r + std::string(10 - r.size(), '0') + "\n";
  return text;
}

TEST(RulesBoard, TheGroupComesInSearchOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    Cell start;
    std::vector<Cell> expected;
  };
  const Case kCases[] = {
      {"2x2 block from (0,0)", {"11", "11"}, C(0, 0), {C(0, 0), C(0, 1), C(1, 1), C(1, 0)}},
      {"2x2 block from (1,1)", {"11", "11"}, C(1, 1), {C(1, 1), C(0, 1), C(0, 0), C(1, 0)}},
      {"diagonals do not connect", {"0001", "0010", "0100"}, C(2, 1), {C(2, 1)}},
      {"colour breaks the chain", {"141"}, C(0, 0), {C(0, 0)}},
      {"a line from its middle", {"55555"}, C(2, 0), {C(2, 0), C(1, 0), C(0, 0), C(3, 0), C(4, 0)}},
      {"an L reaches round the corner", {"400", "444"}, C(2, 0), {C(2, 0), C(1, 0), C(0, 0), C(0, 1)}},
      {"a U is listed once per star", {"202", "222"}, C(0, 1), {C(0, 1), C(0, 0), C(1, 0), C(2, 0), C(2, 1)}},
      {"an empty cell has no group", {"11"}, C(5, 5), {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Board board = Rows(c.rows);
    EXPECT_EQ(board.SearchGroup(c.start), c.expected);
    // The same stars as the fast search, which lists them column by column.
    std::vector<Cell> sorted = c.expected;
    std::sort(sorted.begin(), sorted.end(),
              [](Cell a, Cell b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    EXPECT_EQ(board.GroupCells(c.start), sorted);
  }
}

TEST(RulesBoard, ATapFallsClosesAndScoresAndSaysWhatMoved) {
  struct Case {
    const char* what;
    std::vector<std::string> before;  // the lowest rows, top first
    Cell tap;
    std::vector<std::string> after;
    int points;
    int bonus;  // when the tap leaves no move, else 0
    std::vector<rules::Shift> shifts;
  };
  const Case kCases[] = {
      {"a pair at the bottom: the stars above fall and the columns close",
       {"300", "400", "112"},
       C(0, 0),
       {"300", "420"},
       20,
       1820,
       {{C(0, 1), C(0, 0)}, {C(0, 2), C(0, 1)}, {C(2, 0), C(1, 0)}}},
      {"a whole column goes and the rest close to the left",
       {"100", "100", "123"},
       C(0, 0),
       {"23"},
       45,
       1920,
       {{C(1, 0), C(0, 0)}, {C(2, 0), C(1, 0)}}},
      {"a ring of one colour around another is one group",
       {"111", "121", "111"},
       C(0, 0),
       {"2"},
       320,
       1980,
       {{C(1, 1), C(0, 0)}}},
      {"a lone star changes nothing", {"10", "211"}, C(0, 1), {"10", "211"}, 0, 0, {}},
      {"an empty cell changes nothing", {"10", "211"}, C(5, 5), {"10", "211"}, 0, 0, {}},
      {"clearing the board earns the whole bonus", {"4444444444"}, C(9, 0), {}, 500, 2000, {}},
      {"ten stars left earn no bonus", {"55", "1212121212"}, C(0, 1), {"1212121212"}, 20, 0, {}},
      {"nine stars left earn 380", {"55", "121212121"}, C(1, 1), {"121212121"}, 20, 380, {}},
      {"the group follows the steps over columns of different heights",
       {"000", "011", "1121"},
       C(1, 1),
       {"21"},
       80,
       1920,
       {{C(2, 0), C(0, 0)}, {C(3, 0), C(1, 0)}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Board before = Rows(c.before);
    Board fast = before;
    EXPECT_EQ(fast.Play(c.tap), c.points);
    const int rows = std::max<int>(1, static_cast<int>(c.after.size()));
    EXPECT_EQ(Bottom(fast, rows), c.after.empty() ? Lines({""}) : Lines(c.after));
    EXPECT_EQ(fast.Bonus(), c.bonus);

    Board told = before;
    rules::Turn turn;
    EXPECT_EQ(told.Play(c.tap, turn), c.points > 0);
    EXPECT_EQ(told, fast) << "both forms of a tap leave the same board";
    EXPECT_EQ(turn.points, c.points);
    EXPECT_EQ(turn.removed, c.points > 0 ? before.SearchGroup(c.tap) : std::vector<Cell>());
    ASSERT_EQ(turn.shifts.size(), c.shifts.size());
    for (size_t i = 0; i < c.shifts.size(); ++i) {
      EXPECT_EQ(turn.shifts[i].from, c.shifts[i].from) << i;
      EXPECT_EQ(turn.shifts[i].to, c.shifts[i].to) << i;
    }
  }
}

// Random boards with holes settle as the fast tap does, and the moves the settling lists,
// carried out one by one in their order, each land on a free cell and give its board.
TEST(RulesBoard, SettlingListsMovesThatLandOnFreeCellsInTheirOrder) {
  std::mt19937 rng(20270104);
  for (int b = 0; b < 300; ++b) {
    SCOPED_TRACE("board " + std::to_string(b));
    Board board =
        Board::Deal(10, 10, [&](int lo, int hi) { return lo + static_cast<int>(rng() % (hi - lo + 1)); });
    // Plays random legal taps both ways until none is left.
    std::vector<rules::Move> moves;
    while (board.Moves(moves) > 0) {
      const Cell tap = moves[rng() % moves.size()].cell;
      Board fast = board;
      const int points = fast.Play(tap);
      rules::Turn turn;
      Board walked = board;
      ASSERT_TRUE(board.Play(tap, turn));
      ASSERT_EQ(board, fast);
      ASSERT_EQ(turn.points, points);
      ASSERT_EQ(turn.points, rules::GroupScore(static_cast<int>(turn.removed.size())));
      int sum = 0;
      for (size_t i = 0; i < turn.removed.size(); ++i) sum += rules::StarPoints(static_cast<int>(i));
      ASSERT_EQ(sum, points) << "the stars' points add up to the group's";
      for (const Cell& c : turn.removed) walked.Set(c.x, c.y, 0);
      for (const rules::Shift& s : turn.shifts) {
        ASSERT_NE(walked.At(s.from), 0);
        ASSERT_EQ(walked.At(s.to), 0) << "a star lands on a free cell";
        walked.Set(s.to.x, s.to.y, walked.At(s.from));
        walked.Set(s.from.x, s.from.y, 0);
      }
      ASSERT_EQ(walked, board);
      ASSERT_TRUE(board.IsSettled());
    }
    EXPECT_FALSE(board.HasMove());
  }
}

TEST(RulesBoard, HolesAreNoGroupAndSettleAway) {
  Board board = Rows({"1", "0", "1", "2"});  // a star over a hole, over another of its colour
  EXPECT_FALSE(board.IsSettled());
  EXPECT_FALSE(board.HasMove()) << "a hole between two stars of a colour keeps them apart";
  std::vector<rules::Shift> shifts;
  EXPECT_EQ(board.Settle(&shifts), 1);
  EXPECT_TRUE(board.HasMove());
  EXPECT_EQ(Bottom(board, 3), Lines({"1", "1", "2"}));
}

TEST(RulesBoard, TheDealFillsColumnByColumnFromTheBottom) {
  int n = 0;
  const Board board = Board::Deal(3, 2, [&](int lo, int hi) {
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, rules::kColours);
    return 1 + (n++ % 5);
  });
  EXPECT_EQ(n, 6);
  EXPECT_EQ(board.ToText(), "241\n135\n");
  EXPECT_EQ(board.Stars(), 6);
  // A drawn value that is no colour leaves the cell empty.
  EXPECT_EQ(Board::Deal(1, 1, [](int, int) { return 9; }).Stars(), 0);
}

TEST(RulesBoard, TheEndBonusAndThePassRule) {
  const int kBonus[] = {2000, 1980, 1920, 1820, 1680, 1500, 1280, 1020, 720, 380, 0, 0};
  for (int n = 0; n < 12; ++n) EXPECT_EQ(rules::EndBonus(n), kBonus[n]) << n;
  EXPECT_EQ(rules::EndBonus(100), 0);
  EXPECT_EQ(rules::EndBonus(-1), 0);
  EXPECT_TRUE(rules::IsPassed(1050, 1050));
  EXPECT_FALSE(rules::IsPassed(1049, 1050));
  EXPECT_TRUE(rules::IsPassed(0, 0)) << "a level without a target passes";
}

}  // namespace
