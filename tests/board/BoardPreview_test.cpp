// The move preview is the rules' own group search: the same stars in the same order, worth
// what the tap scores, and nothing where a tap would clear nothing. The cursor stays on
// the board.
#include "board/BoardPreview.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "BoardTestSupport.h"
#include "board/MathEliminate.h"
#include "config/MathUtil.h"

namespace {

using board_test::Stage;
using board_test::TestUnit;

// Asks the rules directly and keeps their search order, giving the preview something independent
// to be compared with.
std::vector<sCoord> SearchCells(const CElementMgr* grid, const sCoord& cell) {
  std::vector<sCoord> cells;
  for (const CElement* star : CMathEliminate::FindGroup(grid, grid->GetNode(cell)))
    cells.push_back(star->GetCoord());
  return cells;
}

TEST(BoardPreviewTest, APreviewIsTheGroupTheTapWouldClear) {
  struct Case {
    const char* what;
    std::vector<std::string> board;  // top row first
    sCoord cell;
    std::vector<sCoord> expected;  // in search order; empty: nothing is previewed
  };
  const Case kCases[] = {
      {"a pair", {"RR"}, {1, 0}, {{1, 0}, {0, 0}}},
      {"an L from its end, round the corner", {"B..", "BBB"}, {2, 0}, {{2, 0}, {1, 0}, {0, 0}, {0, 1}}},
      {"a U once per star", {"Y.Y", "YYY"}, {0, 1}, {{0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}}},
      {"a lone star", {"RBR"}, {1, 0}, {}},
      {"diagonals do not join", {".G", "G."}, {0, 0}, {}},
      {"an empty cell", {"RR", ".."}, {0, 0}, {}},
      {"off the grid", {"RR"}, {-1, 0}, {}},
      {"above the grid", {"RR"}, {0, 10}, {}},
  };
  for (const Case& c : kCases) {
    // A new stage and unit for each case: the unit's destructor empties the grid registry, so
    // stars of one board cannot join groups on the next.
    Stage stage;
    TestUnit unit(stage);
    // The grid is 10 by 10 whatever the text shows, and the last row of text lands on y = 0. An
    // unlisted cell is empty rather than outside, which is why the case above the grid uses y =
    // 10.
    unit.Lay(c.board);
    const sGroupPreview preview = CBoardPreview::FindPreview(unit.Grid(), c.cell);
    EXPECT_EQ(preview.cells, c.expected) << c.what;
    const int n = static_cast<int>(c.expected.size());
    // The i-th star is worth 10 i + 5, which adds up to 5 n²: a pair gives 5 + 15 = 20 and the U
    // of five gives 125. With nothing previewed it is 0.
    EXPECT_EQ(preview.points, 5 * n * n) << c.what;
    EXPECT_EQ(preview.empty(), n == 0) << c.what;
  }
  // A missing grid yields an empty preview, so the caller need not check for one first.
  EXPECT_TRUE(CBoardPreview::FindPreview(nullptr, sCoord(0, 0)).empty());
}

TEST(BoardPreviewTest, EveryCellOfADealtBoardPreviewsWhatTheRulesWouldScore) {
  Stage stage;
  TestUnit unit(stage);
  // The seed fixes the deal, so the count checked at the end does not vary between runs.
  srand48(3);  // the random generator the game deals with
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 10; ++y)
      unit.Put(x, y, CMathUtil::GetRandomInt(ELEMENT_VALUE_MIN, ELEMENT_VALUE_MAX));
  int previewed = 0;
  for (int x = 0; x < 10; ++x) {
    for (int y = 0; y < 10; ++y) {
      const sGroupPreview preview = CBoardPreview::FindPreview(unit.Grid(), sCoord(x, y));
      const std::vector<sCoord> group = SearchCells(unit.Grid(), sCoord(x, y));
      // A group below the minimum clears nothing when tapped, so its preview has to be empty even
      // though the search found the star itself.
      if (static_cast<int>(group.size()) < CEliminateCtrl::kMinGroup) {
        EXPECT_TRUE(preview.empty()) << x << "," << y;
        continue;
      }
      ++previewed;
      EXPECT_EQ(preview.cells, group) << x << "," << y;
      // The tap scores 10 i + 5 for the i-th star found.
      int points = 0;
      // Summed star by star instead of using the closed form, so three stars give 5 + 15 + 25 =
      // 45.
      for (int i = 0; i < static_cast<int>(group.size()); ++i) points += 10 * i + 5;
      EXPECT_EQ(preview.points, points);
    }
  }
  // This counts cells, not groups: a group of four adds four. It keeps the test from passing on a
  // board where no preview was ever compared.
  EXPECT_GT(previewed, 20) << "a dealt board has groups";
}

TEST(BoardPreviewTest, TheCursorStaysOnTheBoard) {
  struct Case {
    sCoord from;
    int dx, dy, w, h;
    sCoord to;
  };
  const Case kCases[] = {
      {{0, 0}, -1, 0, 10, 10, {0, 0}}, {{0, 0}, 0, -1, 10, 10, {0, 0}}, {{0, 0}, 1, 0, 10, 10, {1, 0}},
      {{9, 9}, 1, 0, 10, 10, {9, 9}},  {{9, 9}, 0, 1, 10, 10, {9, 9}},  {{4, 4}, 0, 1, 10, 10, {4, 5}},
      {{7, 7}, 0, 0, 5, 5, {4, 4}},    {{3, 3}, 1, 1, 0, 10, {0, 0}},
  };
  // Each axis is held between 0 and size - 1, even without a step: (7, 7) on a 5 by 5 board
  // becomes (4, 4). If a side is 0 the result is (0, 0), although y alone could have moved to 4.
  for (const Case& c : kCases) {
    const sCoord to = CBoardPreview::StepWithin(c.from, c.dx, c.dy, c.w, c.h);
    EXPECT_EQ(to, c.to) << c.from.x << "," << c.from.y << " by " << c.dx << "," << c.dy;
  }
  // Filled by hand, since the text needs just the number of cells and the points, with no grid
  // behind them.
  sGroupPreview three;
  three.cells = {{0, 0}, {1, 0}, {2, 0}};
  three.points = 45;
  EXPECT_EQ(CBoardPreview::TipText(three), "3 Blocks 45 points");
}

}  // namespace
