// The group search lists a group in its fixed order (above, left, below, right, depth
// first), and the reading-order sort puts the top row first, each row left to right.
#include "board/MathEliminate.h"

#include <gtest/gtest.h>

#include "BoardTestSupport.h"

namespace {

using board_test::Stage;
using board_test::TestUnit;

std::vector<sCoord> Cells(const std::vector<CElement*>& group) {
  std::vector<sCoord> cells;
  for (const CElement* star : group) cells.push_back(star->GetCoord());
  return cells;
}

TEST(MathEliminateTest, TheGroupComesInSearchOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> board;  // top row first
    sCoord start;
    std::vector<sCoord> expected;
  };
  const Case kCases[] = {
      {"2x2 block from (0,0)", {"RR", "RR"}, {0, 0}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
      {"2x2 block from (1,1)", {"RR", "RR"}, {1, 1}, {{1, 1}, {0, 1}, {0, 0}, {1, 0}}},
      {"diagonals do not connect", {"...R", "..R.", ".R.."}, {2, 1}, {{2, 1}}},
      {"colour breaks the chain", {"RBR"}, {0, 0}, {{0, 0}}},
      {"a line from its middle", {"GGGGG"}, {2, 0}, {{2, 0}, {1, 0}, {0, 0}, {3, 0}, {4, 0}}},
      {"an L reaches round the corner", {"B..", "BBB"}, {2, 0}, {{2, 0}, {1, 0}, {0, 0}, {0, 1}}},
      {"a U is listed once per star", {"Y.Y", "YYY"}, {0, 1}, {{0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}}},
  };
  for (const Case& c : kCases) {
    Stage stage;
    TestUnit unit(stage);
    unit.Lay(c.board);
    CElement* start = unit.Grid()->GetNode(c.start);
    ASSERT_NE(start, nullptr) << c.what;
    std::vector<CElement*> group = CMathEliminate::FindGroup(unit.Grid(), start);
    EXPECT_EQ(Cells(group), c.expected) << c.what;
    EXPECT_EQ(group.front(), start);
  }
}

TEST(MathEliminateTest, ClosedStarsAndFullBoardsAreSearchedWithoutSurprises) {
  Stage stage;
  TestUnit unit(stage);
  std::vector<std::string> rows(10, std::string(10, 'R'));
  unit.Lay(rows);
  std::vector<CElement*> all = CMathEliminate::FindGroup(unit.Grid(), unit.Grid()->GetNode(5, 5));
  EXPECT_EQ(all.size(), 100u);
  // A closed star is a hole: the board splits around a closed column.
  for (int y = 0; y < 10; ++y) unit.Grid()->GetNode(4, y)->Close(0);
  EXPECT_EQ(CMathEliminate::FindGroup(unit.Grid(), unit.Grid()->GetNode(0, 0)).size(), 40u);
  EXPECT_TRUE(CMathEliminate::FindGroup(unit.Grid(), nullptr).empty());
  // The half right of the closed column, from its top right corner.
  EXPECT_EQ(CMathEliminate::FindGroup(unit.Grid(), unit.Grid()->GetNode(9, 9)).size(), 50u);
}

TEST(MathEliminateTest, ReadingOrderPutsTheTopRowFirst) {
  auto Make = [](int x, int y) {
    sElement_Dead d;
    d.x = x;
    d.y = y;
    return d;
  };
  sElement_Dead records[] = {Make(0, 0), Make(3, 5), Make(1, 5), Make(2, 1)};
  std::vector<sElement_Dead*> list = {&records[0], &records[1], &records[2], &records[3]};
  EXPECT_EQ(CMathEliminate::GetEleListSort(list), 4);
  EXPECT_EQ(list, (std::vector<sElement_Dead*>{&records[2], &records[1], &records[3], &records[0]}));
  std::vector<sElement_Dead*> empty;
  EXPECT_EQ(CMathEliminate::GetEleListSort(empty), 0);
}

}  // namespace
