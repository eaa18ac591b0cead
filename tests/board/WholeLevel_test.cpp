// Whole levels played on the model and the animations together, with the game's own
// pictures, fonts, armatures and sounds: a seeded board, taps
// chosen by a simple search (the largest group, the lowest id first), time moved on the
// manual clock. After every turn no star floats above an empty cell, no column left of a
// filled column is empty, and, once every label has landed, the score is the sum of 5 n n
// over the groups removed plus the bonus of every finished level.
#include <gtest/gtest.h>

#include "BoardTestSupport.h"
#include "board/MathEliminate.h"

namespace {

using board_test::Stage;
using board_test::TestUnit;

struct Game {
  std::vector<int> groups;                           // sizes, in the order removed
  std::vector<int> left;                             // stars left at the end of each level
  std::vector<std::vector<std::string>> lastBoards;  // the board before its clearing
  int32_t score = 0;
  std::vector<int32_t> firstIds;  // the lowest id of each level's board
};

// The bonus at a level's end for 0..9 stars left (2000 - 20 n n), written out so that the
// expected score does not come from the code under test; ten stars or more earn nothing.
constexpr int32_t kEndBonus[] = {2000, 1980, 1920, 1820, 1680, 1500, 1280, 1020, 720, 380};

int32_t EndBonus(int left) {
  return left >= 0 && left < 10 ? kEndBonus[left] : 0;
}

// The star whose group is largest; null when no group of two is left.
CElement* ChooseTap(TestUnit& unit, int& size) {
  std::vector<int32_t> ids;
  unit.Grid()->GetAllNode(ids);
  CElement* best = nullptr;
  size = 0;
  for (int32_t id : ids) {
    CElement* star = unit.Grid()->GetNode(id);
    int n = static_cast<int>(CMathEliminate::FindGroup(unit.Grid(), star).size());
    if (n >= 2 && n > size) {
      best = star;
      size = n;
    }
  }
  return best;
}

void ExpectSettledShape(TestUnit& unit, const std::string& when) {
  bool seenEmptyColumn = false;
  for (int x = 0; x < 10; ++x) {
    bool columnEmpty = unit.Grid()->GetNode(x, 0) == nullptr;
    bool gap = false;
    for (int y = 0; y < 10; ++y) {
      if (unit.Grid()->GetNode(x, y) == nullptr) {
        gap = true;
      } else {
        EXPECT_FALSE(gap) << "a star floats in column " << x << " " << when;
        EXPECT_EQ(unit.Grid()->GetNode(x, y)->GetCoord(), sCoord(x, y)) << when;
      }
    }
    if (!columnEmpty) {
      EXPECT_FALSE(seenEmptyColumn) << "column " << x << " stands right of an empty one " << when;
    }
    seenEmptyColumn = seenEmptyColumn || columnEmpty;
  }
}

Game Play(long seed, int levels) {
  Game game;
  Stage stage(Stage::kDefaultConfig, true, board_test::Assets::Game);
  ge::resetErrorCount();
  TestUnit unit(stage);
  srand48(seed);
  int32_t expected = 0;
  for (int level = 0; level < levels; ++level) {
    unit.notices.clear();
    unit.ctrl.InitNextLevel(INIT_RANDOM);
    unit.windows.pass.Finish();
    std::vector<int32_t> ids;
    unit.Grid()->GetAllNode(ids);
    EXPECT_EQ(ids.size(), 100u);
    game.firstIds.push_back(ids.front());
    stage.Run(0.9);
    for (int turn = 0; unit.CountNotices(CTRL_LEVEL_OVER, 0) == 0; ++turn) {
      const std::string when = "in level " + std::to_string(level) + ", turn " + std::to_string(turn);
      int n = 0;
      CElement* tap = ChooseTap(unit, n);
      if (tap == nullptr) {
        ADD_FAILURE() << "no move, yet the level did not end " << when;
        return game;
      }
      game.groups.push_back(n);
      expected += 5 * n * n;
      const sCoord cell = tap->GetCoord();
      const size_t noticesBefore = unit.notices.size();
      unit.ctrl.Execute(&cell);
      // The model is final within the tap.
      ExpectSettledShape(unit, when);
      // Ready at once, or (no move left) the level's end: at once for an empty board, else
      // once the clearing has finished.
      EXPECT_LE(unit.notices.size(), noticesBefore + 1) << when;
      if (unit.notices.size() > noticesBefore && unit.notices.back().kind == CTRL_BOARD_READY) {
        EXPECT_TRUE(stage.RunUntil([&] { return stage.Channels()->GetAutoCount() == 0; }, 30)) << when;
        EXPECT_EQ(unit.Score(), expected) << when;
        continue;
      }
      // No move left: the bonus and the clearing.
      EXPECT_FALSE(unit.ctrl.HasMove()) << when;
      const int left = unit.LiveCount();
      game.left.push_back(left);
      game.lastBoards.push_back(unit.Rows(10, 10));
      expected += EndBonus(left);
      EXPECT_TRUE(stage.RunUntil([&] { return unit.CountNotices(CTRL_LEVEL_OVER, 0) == 1; }, 30)) << when;
      EXPECT_TRUE(stage.RunUntil([&] { return stage.Channels()->GetAutoCount() == 0; }, 30)) << when;
      EXPECT_EQ(unit.Score(), expected) << when;
      EXPECT_EQ(unit.LiveCount(), 0) << when;
      EXPECT_EQ(unit.ctrl.GetDeadRecordCount(), 0u) << when;
    }
  }
  game.score = unit.Score();
  // Every picture, font, armature and sound was found and read.
  EXPECT_EQ(ge::errorCount(), 0);
  EXPECT_GT(stage.CountEffect("broken"), 0u);
  EXPECT_EQ(stage.CountEffect("sound_bonus_time"), static_cast<size_t>(levels));
  // The board screen is left with nothing running.
  EXPECT_EQ(stage.Channels()->GetAutoCount(), 0u);
  EXPECT_EQ(unit.EffectLayer()->getChildrenCount(), 0u);
  return game;
}

TEST(WholeLevelTest, ThreeSeededLevelsKeepTheRulesAfterEveryTurn) {
  Game game = Play(20240917, 3);
  ASSERT_EQ(game.left.size(), 3u);
  int32_t sum = 0;
  for (int n : game.groups) sum += 5 * n * n;
  for (int left : game.left) sum += EndBonus(left);
  EXPECT_EQ(game.score, sum);
  // Ids go on growing across the levels of one board screen.
  EXPECT_EQ(game.firstIds, (std::vector<int32_t>{1, 101, 201}));
}

TEST(WholeLevelTest, TheSameSeedAndTapsGiveTheSameGame) {
  Game a = Play(77, 1);
  Game b = Play(77, 1);
  EXPECT_EQ(a.groups, b.groups);
  EXPECT_EQ(a.lastBoards, b.lastBoards);
  EXPECT_EQ(a.score, b.score);
  Game c = Play(78, 1);
  EXPECT_NE(a.groups, c.groups);
}

}  // namespace
