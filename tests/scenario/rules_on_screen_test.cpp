// The board screen shows what the rules core says. A seeded game is played through the
// headless runner beside a copy of its board in the core; after every tap the screen's
// grid holds the core's board, the points on their way to the score are the core's, and
// once the stars have dropped every picture stands at its cell. At the end of the level
// the bonus is the core's and the score is the sum of what the core gave.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "board/AnimationActionMgr.h"
#include "board/CoordTransform.h"
#include "board/EliminateCtrl.h"
#include "rules/Board.h"

namespace {

using game_test::GameTest;

class RulesOnScreen : public GameTest {
 protected:
  // The screen's grid as a core board.
  rules::Board Shown() const {
    rules::Board board;
    for (const auto& s : Stars()) board.Set(s[0], s[1], s[2]);
    return board;
  }
  // Every live star's picture stands at the centre of its cell.
  void ExpectPicturesAtTheirCells(const std::string& when) {
    std::vector<int32_t> ids;
    Grid()->GetAllNode(ids);
    for (int32_t id : ids) {
      const CElement* star = Grid()->GetNode(id);
      const ge::Vec2 at = star->GetRootNode()->getPosition();
      const ge::Vec2 cell = CCoordTransform::getInstance()->CoordToScreen(star->GetCoord());
      EXPECT_NEAR(at.x, cell.x, 0.01) << when << ": star " << id;
      EXPECT_NEAR(at.y, cell.y, 0.01) << when << ": star " << id;
    }
  }
};

TEST_F(RulesOnScreen, EveryTapShowsTheBoardAndThePointsTheCoreGives) {
  for (long seed : {7L, 11L}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ShutDown();
    Boot(seed);
    StartAndLand();
    rules::Board core = Shown();
    ASSERT_EQ(core.Stars(), 100);
    const int32_t start = Fight()->GetCurGrade();
    int32_t given = 0;
    std::vector<rules::Move> moves;
    for (int tap = 0; core.Moves(moves) > 0; ++tap) {
      const std::string when = "tap " + std::to_string(tap);
      // The smallest group on odd taps, the largest on even ones: boards of every shape.
      auto pick = moves.front();
      for (const rules::Move& m : moves)
        if (tap % 2 == 0 ? m.size > pick.size : m.size < pick.size) pick = m;
      rules::Turn turn;
      ASSERT_TRUE(core.Play(pick.cell, turn));
      given += turn.points;
      const int32_t flying = Unit()->GetAnimationActionMgr()->GetFlyingPoints();
      ASSERT_TRUE(Run("tap-cell " + std::to_string(pick.cell.x) + " " + std::to_string(pick.cell.y)));
      ASSERT_EQ(Shown(), core) << when << ": the grid holds the core's board";
      EXPECT_EQ(Unit()->GetAnimationActionMgr()->GetFlyingPoints(), flying + turn.points) << when;
      ASSERT_TRUE(Run("wait 0.5"));
      ExpectPicturesAtTheirCells(when);
    }
    EXPECT_TRUE(Unit()->GetEliminateCtrl()->IsLevelOver());
    ASSERT_TRUE(Run("wait 6"));
    EXPECT_EQ(Fight()->GetCurGrade() - start, given + core.Bonus())
        << "the taps' points and the core's bonus";
  }
}

}  // namespace
