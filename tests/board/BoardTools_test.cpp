// The board tools: the colour change (joining groups, ending a level, its price), the
// reshuffle (same cells, colours and ids), and tool requests stopping the hint.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "BoardTestSupport.h"
#include "Guards.h"
#include "config/MathUtil.h"

namespace {

using board_test::Stage;
using board_test::TestUnit;

// What a reshuffle must keep and what it may change, held apart: the set of cells and the count of
// each colour have to match before and after, while the map from id to cell is expected to differ.
// Two stars sharing a cell would collapse into one entry of the set and show up as a missing cell.
struct BoardState {
  std::map<int32_t, std::pair<int, int>> cellOfId;
  std::map<int32_t, int> colourCount;
  std::set<std::pair<int, int>> cells;
};

// Reads the model through the grid, not the pictures, so a snapshot taken straight after a request
// already sees the final arrangement.
BoardState Snapshot(TestUnit& unit) {
  BoardState state;
  std::vector<int32_t> ids;
  unit.Grid()->GetAllNode(ids);
  for (int32_t id : ids) {
    CElement* star = unit.Grid()->GetNode(id);
    state.cellOfId[id] = {star->GetCoord().x, star->GetCoord().y};
    ++state.colourCount[star->GetValue()];
    state.cells.insert({star->GetCoord().x, star->GetCoord().y});
    // The lookup by id and the lookup by cell must lead to the same star; a move that updated only
    // one of them fails here.
    EXPECT_EQ(unit.Grid()->GetNode(star->GetCoord()), star);
  }
  return state;
}

// Goods 1000 are what Coins() counts. A colour change costs 5 of them, so 12 given leave 7.
void GiveCoins(TestUnit& unit, int n) {
  unit.player.Pack()->GetContainer(CONTAINER_PACK)->AddGoods(1000, n);
}

TEST(BoardToolsTest, AColourChangeThatJoinsTwoStarsKeepsTheLevelGoing) {
  Stage stage;
  TestUnit unit(stage);
  GiveCoins(unit, 12);
  unit.Lay({"RBR"});
  sToolsData request;
  request.type = TOOLS_CHANGE_COLOR;
  request.value = ELEMENT_RED;
  request.x = 1.0f;
  request.y = 0.0f;
  unit.ctrl.InputTools(&request);
  // The three reds now form one group, so a move is left and the turn ends with a ready notice
  // instead of the level's end.
  EXPECT_EQ(unit.Rows(3, 1), (std::vector<std::string>{"RRR"}));
  ASSERT_EQ(unit.notices.size(), 1u);
  EXPECT_EQ(unit.notices[0].kind, CTRL_BOARD_READY);
  EXPECT_EQ(unit.notices[0].detail, 0);
  EXPECT_EQ(unit.player.Coins(), 7);
  EXPECT_EQ(unit.windows.hud.hideSelects, 1);
  EXPECT_EQ(stage.CountEffect("snd_collect"), 1u);
  // The new picture fades in.
  EXPECT_EQ(unit.Grid()->GetNode(1, 0)->GetRootNode()->getOpacity(), 0);
}

TEST(BoardToolsTest, AColourChangeThatBreaksTheLastGroupEndsTheLevel) {
  Stage stage;
  TestUnit unit(stage);
  GiveCoins(unit, 5);
  unit.Lay({"RRY"});
  // The board becomes YRY, where no two neighbours match. Three stars left earn 2000 - 20 * 9 =
  // 1820.
  unit.ctrl.ChangeColor(sCoord(0, 0), ELEMENT_YELLOW);
  EXPECT_EQ(unit.Score(), 1820);
  EXPECT_EQ(unit.player.Coins(), 0);
  ASSERT_TRUE(stage.RunUntil([&] { return !unit.notices.empty(); }, 6));
  EXPECT_EQ(unit.notices[0].kind, CTRL_LEVEL_OVER);
}

TEST(BoardToolsTest, AColourChangeOnAnEmptyCellStillChargesAndEndsTheTurn) {
  Stage stage;
  TestUnit unit(stage);
  GiveCoins(unit, 20);
  unit.Lay({"RRY"});
  // The pair of reds is untouched and still a move, hence a ready notice rather than the level's
  // end.
  unit.ctrl.ChangeColor(sCoord(5, 5), ELEMENT_YELLOW);
  EXPECT_EQ(unit.player.Coins(), 15);
  EXPECT_EQ(unit.CountNotices(CTRL_BOARD_READY, 0), 1u);
  // A colour that does not exist recolours nothing.
  unit.ctrl.ChangeColor(sCoord(0, 0), 9);
  EXPECT_EQ(unit.Grid()->GetNode(0, 0)->GetValue(), ELEMENT_RED);
  EXPECT_EQ(unit.player.Coins(), 10);
}

TEST(BoardToolsTest, WithoutThePackPartTheColourChangesButNothingIsChargedAndTheTurnStaysOpen) {
  Stage stage;
  TestUnit unit(stage);
  unit.Lay({"RBR"});
  // A player without parts.
  class Bare : public board_test::TestPlayer {
   public:
    IEntityPart* GetPart(uint32_t) override { return nullptr; }
  } bare;
  // Declared after the player it points to, so it is destroyed first.
  glimmer_test::MainPlayerGuard player(&bare);
  unit.ctrl.ChangeColor(sCoord(1, 0), ELEMENT_RED);
  EXPECT_EQ(unit.Rows(3, 1), (std::vector<std::string>{"RRR"}));
  // The HUD's selection is hidden even though nothing was paid, while the sound and the notice are
  // both absent.
  EXPECT_EQ(unit.windows.hud.hideSelects, 1);
  EXPECT_EQ(stage.CountEffect("snd_collect"), 0u);
  EXPECT_TRUE(unit.notices.empty());
}

TEST(BoardToolsTest, AReshuffleKeepsCellsColoursAndIds) {
  Stage stage;
  TestUnit unit(stage);
  srand48(42);
  unit.ctrl.InitElement();
  // Some holes, so that the shape is not a full square.
  for (int x = 3; x < 6; ++x) unit.Grid()->GetNode(x, 9)->Close(0);
  // Gives the filled stars time to land before the first snapshot.
  stage.Run(1.0);
  BoardState before = Snapshot(unit);
  // Drops earlier notices, so that the checks below see only the one from the reshuffle.
  unit.notices.clear();
  sToolsData request;
  request.type = TOOLS_RESET;
  unit.ctrl.InputTools(&request);
  // The grid holds the final arrangement at once; the pictures are still on their way.
  BoardState after = Snapshot(unit);
  EXPECT_EQ(after.cells, before.cells);
  EXPECT_EQ(after.colourCount, before.colourCount);
  std::set<int32_t> idsBefore, idsAfter;
  for (auto& e : before.cellOfId) idsBefore.insert(e.first);
  for (auto& e : after.cellOfId) idsAfter.insert(e.first);
  // Equal ids show that the stars were moved, not closed and created anew.
  EXPECT_EQ(idsAfter, idsBefore);
  // A shuffle may by chance return the same arrangement; the fixed seed keeps this check
  // repeatable.
  EXPECT_NE(after.cellOfId, before.cellOfId);
  EXPECT_TRUE(unit.notices.empty());
  // Every star arrives at its cell's centre, then the turn ends.
  ASSERT_TRUE(stage.RunUntil([&] { return !unit.notices.empty(); }, 2));
  // Whether a pair is left depends on the shuffle, so the expected kind is asked of the
  // controller.
  EXPECT_EQ(unit.notices[0].kind, unit.ctrl.HasMove() ? CTRL_BOARD_READY : CTRL_LEVEL_OVER);
  for (auto& e : after.cellOfId) {
    CElement* star = unit.Grid()->GetNode(e.first);
    EXPECT_EQ(star->GetRootNode()->getPosition(),
              CCoordTransform::getInstance()->CoordToScreen(e.second.first, e.second.second));
  }
  // A reshuffle itself earns nothing, and with 97 stars on the board even a level's end would pay
  // no bonus.
  EXPECT_EQ(unit.Score(), 0);
}

TEST(BoardToolsTest, AReshuffleOfOneColourChangesNothingVisible) {
  Stage stage;
  TestUnit unit(stage);
  unit.Lay({"G.G", ".G.", "G.G"});
  srand48(3);
  // The stars only trade places among the occupied cells, so with a single colour the rows read
  // the same.
  unit.ctrl.ResetElement();
  EXPECT_EQ(unit.Rows(3, 3), (std::vector<std::string>{"G.G", ".G.", "G.G"}));
  // No group of two: the level ends as it would have before, five stars left for 1500.
  ASSERT_TRUE(stage.RunUntil([&] { return unit.Score() == 1500; }, 2));
  ASSERT_TRUE(stage.RunUntil([&] { return !unit.notices.empty(); }, 6));
  EXPECT_EQ(unit.notices[0].kind, CTRL_LEVEL_OVER);
}

TEST(BoardToolsTest, AReshuffleOfAnEmptyBoardEndsAtOnce) {
  Stage stage;
  TestUnit unit(stage);
  unit.ctrl.ResetElement();
  ASSERT_EQ(unit.notices.size(), 1u);
  EXPECT_EQ(unit.notices[0].kind, CTRL_LEVEL_OVER);
  // No stars left give the full bonus of 2000, and the notice arrives without any time being run.
  EXPECT_EQ(unit.Score(), 2000);
}

TEST(BoardToolsTest, EveryArrangementOfAReshuffleIsReachable) {
  // Three stars of three colours over three cells: six arrangements, each about a sixth.
  // Played without a fight part, so that the board that has no move does not end.
  Stage stage;
  TestUnit unit(stage);
  class Bare : public board_test::TestPlayer {
   public:
    IEntityPart* GetPart(uint32_t) override { return nullptr; }
  } bare;
  glimmer_test::MainPlayerGuard player(&bare);
  unit.Lay({"RGB"});
  srand48(11);
  std::map<std::string, int> seen;
  const int kRuns = 3000;
  for (int i = 0; i < kRuns; ++i) {
    unit.ctrl.ResetElement();
    ++seen[unit.Rows(3, 1)[0]];
    // Lets the running animation end before the next reshuffle starts.
    ASSERT_TRUE(stage.RunUntil([&] { return stage.Channels()->GetAutoCount() == 0; }, 2));
  }
  // The loop below visits only arrangements that occurred, so a missing one has to be caught by
  // this count.
  EXPECT_EQ(seen.size(), 6u);
  // About 500 of the 3000 runs are expected for each; the tolerance admits roughly 410 to 590.
  for (auto& e : seen) EXPECT_NEAR(e.second / static_cast<double>(kRuns), 1.0 / 6, 0.03) << e.first;
}

TEST(BoardToolsTest, AToolRequestStopsTheHintFirst) {
  Stage stage;
  TestUnit unit(stage);
  // The two reds in the top row are the only group, so the hint must pulse the star at (0, 1)
  // whatever is drawn.
  unit.Lay({"RRB", "YGP"});
  unit.ctrl.OnTips();
  EXPECT_NE(unit.Grid()->GetNode(0, 1)->GetRootNode()->getActionByTag(CElement::kTipsActionTag), nullptr);
  // Starts the countdown to the next hint, so that both a visible pulse and a waiting timer have
  // to be gone after the request.
  unit.ctrl.OnDropEnd();
  EXPECT_EQ(stage.Timers()->GetTimerCount(), 1u);
  sToolsData request;
  request.type = 7;
  unit.ctrl.InputTools(&request);
  EXPECT_EQ(unit.Grid()->GetNode(0, 1)->GetRootNode()->getActionByTag(CElement::kTipsActionTag), nullptr);
  EXPECT_EQ(stage.Timers()->GetTimerCount(), 0u);
  // Nothing is checked afterwards: the call only has to return.
  unit.ctrl.InputTools(nullptr);
}

TEST(BoardToolsTest, LeavingDuringAReshuffleStopsItCleanly) {
  Stage stage;
  TestUnit unit(stage);
  srand48(8);
  unit.ctrl.InitElement();
  stage.Run(1.0);
  unit.ctrl.ResetElement();
  EXPECT_EQ(stage.Channels()->GetAutoCount(), 1u);
  unit.ctrl.Release();
  EXPECT_EQ(stage.Channels()->GetAutoCount(), 0u);
  // Runs on past the release, so that a turn end still waiting in the reshuffle would have time to
  // appear.
  stage.Run(1.0);
  EXPECT_EQ(unit.CountNotices(CTRL_BOARD_READY, 0), 0u);
}

}  // namespace
