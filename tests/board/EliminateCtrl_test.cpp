// The elimination turn on the model and the animations together: scores, tips, gravity,
// closing columns, the end of a level with its bonus, filling and restoring a board, the
// level window, and the hint countdown.
#include "board/EliminateCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "BoardTestSupport.h"
#include "config/MathUtil.h"
#include "player/FightPart.h"

namespace {

using board_test::Stage;
using board_test::TestUnit;

void Tap(TestUnit& unit, int x, int y) {
  sCoord cell(x, y);
  unit.ctrl.Execute(&cell);
}

// Runs until every tree on the action channels has ended.
bool Settle(Stage& stage, double limit = 30) {
  return stage.RunUntil([&] { return stage.Channels()->GetAutoCount() == 0; }, limit);
}

int PulsingStars(TestUnit& unit) {
  int n = 0;
  std::vector<int32_t> ids;
  unit.Grid()->GetAllNode(ids);
  for (int32_t id : ids) {
    n += unit.Grid()->GetNode(id)->GetRootNode()->getActionByTag(CElement::kTipsActionTag) != nullptr;
  }
  return n;
}

TEST(EliminateCtrlTest, AGroupScoresFiveNSquaredStarByStar) {
  struct Case {
    int n;
    int score;
  };
  const Case kCases[] = {{2, 20}, {3, 45}, {10, 500}};
  for (const Case& c : kCases) {
    Stage stage;
    TestUnit unit(stage);
    // A row of n reds under a blue pair, so that a move is left after the tap.
    unit.Lay({"BB", std::string(static_cast<size_t>(c.n), 'R')});
    Tap(unit, 0, 0);
    // The model is final within the tap; the points come with the labels.
    EXPECT_EQ(unit.Rows(10, 2), (std::vector<std::string>{"..........", "BB........"})) << c.n;
    EXPECT_EQ(unit.Score(), 0);
    ASSERT_EQ(unit.notices.size(), 1u);
    EXPECT_EQ(unit.notices[0].kind, CTRL_BOARD_READY);
    EXPECT_EQ(unit.notices[0].detail, 0);
    ASSERT_EQ(unit.windows.hud.tips.size(), 1u);
    EXPECT_EQ(unit.windows.hud.tips[0],
              std::to_string(c.n) + " Blocks " + std::to_string(c.score) + " points");
    EXPECT_EQ(unit.Labels(std::to_string(c.score)).size(), 1u) << "the group's score floats up";
    ASSERT_TRUE(Settle(stage));
    EXPECT_EQ(unit.Score(), c.score);
    EXPECT_EQ(unit.events.Count(EVENT_ELEMENT_DEAD, EVENT_SRC_ELEMENT), static_cast<size_t>(c.n));
  }
}

TEST(EliminateCtrlTest, TheTappedStarEarnsFiveAndTheNextOnesTenMoreEachInSearchOrder) {
  Stage stage;
  TestUnit unit(stage);
  unit.Lay({"YY", "RR", "RR"});
  Tap(unit, 0, 0);
  // The death events carry each star's points: (0,0) 5, (0,1) 15, (1,1) 25, (1,0) 35.
  std::map<std::pair<int, int>, int> points;
  for (const auto& fire : unit.events.fires) {
    if (fire.id != EVENT_ELEMENT_DEAD) continue;
    sEventElementDead dead;
    std::memcpy(&dead, fire.payload.data(), sizeof(dead));
    points[{dead.gridX, dead.gridY}] = dead.effect;
  }
  const std::map<std::pair<int, int>, int> expected = {{{0, 0}, 5}, {{0, 1}, 15}, {{1, 1}, 25}, {{1, 0}, 35}};
  EXPECT_EQ(points, expected);
  EXPECT_EQ(unit.ctrl.GetDeadRecordCount(), 4u);
}

TEST(EliminateCtrlTest, StarsFallIntoTheGapsKeepingTheirOrder) {
  Stage stage("[FIGHT]\r\nFIGHT_COORD_WIDTH=3\r\nFIGHT_COORD_HEIGHT=3\r\n");
  TestUnit unit(stage);
  unit.Lay({"Y.B", "G..", "PYR"});
  unit.ctrl.ExDrop();
  EXPECT_EQ(unit.Rows(3, 3), (std::vector<std::string>{"Y..", "G.B", "PYR"}));
  EXPECT_EQ(unit.Grid()->GetNode(2, 1)->GetCoord(), sCoord(2, 1));
  // Several gaps: every star drops by the empty cells below it.
  Stage stage2("[FIGHT]\r\nFIGHT_COORD_WIDTH=3\r\nFIGHT_COORD_HEIGHT=5\r\n");
  TestUnit unit2(stage2);
  unit2.Lay({"Y", "G", ".", "B", "."});
  unit2.ctrl.ExDrop();
  EXPECT_EQ(unit2.Rows(1, 5), (std::vector<std::string>{".", ".", "Y", "G", "B"}));
}

TEST(EliminateCtrlTest, EmptyColumnsCloseTowardTheLeft) {
  Stage stage;
  TestUnit unit(stage);
  unit.Lay({"RRBG", "RRYG", "..PB"});
  Tap(unit, 0, 1);
  EXPECT_EQ(unit.Rows(4, 3), (std::vector<std::string>{"BG..", "YG..", "PB.."}));
  // A step to the left jumps once the 0.2 s pause is over.
  CElement* moved = unit.Grid()->GetNode(0, 0);
  ASSERT_NE(moved, nullptr);
  stage.Run(0.25);
  EXPECT_EQ(moved->GetRootNode()->getPosition(), CCoordTransform::getInstance()->CoordToScreen(0, 0));
}

TEST(EliminateCtrlTest, TheLevelEndsWithThreeStarsLeft) {
  Stage stage;
  TestUnit unit(stage);
  unit.Lay({"RRBYG"});
  Tap(unit, 0, 0);
  const double tapAt = stage.Now();
  EXPECT_EQ(unit.Rows(5, 1), (std::vector<std::string>{"BYG.."}));
  // The bonus is added at once; the pair's points come with their labels.
  EXPECT_EQ(unit.Score(), 1820);
  EXPECT_EQ(stage.CountEffect("sound_bonus_time"), 1u);
  auto bonus = unit.Labels("REMAINING 3, BONUS: 1820 POINTS");
  ASSERT_EQ(bonus.size(), 1u);
  EXPECT_TRUE(unit.notices.empty());
  // The text lives 0.3 s in, 2.2 s held and 0.5 s out.
  stage.Run(2.95);
  EXPECT_EQ(unit.Labels("REMAINING 3, BONUS: 1820 POINTS").size(), 1u);
  stage.Run(0.1);
  EXPECT_TRUE(unit.Labels("REMAINING 3, BONUS: 1820 POINTS").empty());
  // Level over once the clearing has finished: 2 s, explosions at 2.1 to 2.3 s lasting
  // 0.5 s, then 1.5 s.
  ASSERT_TRUE(stage.RunUntil([&] { return !unit.notices.empty(); }, 5));
  EXPECT_NEAR(unit.noticeTimes[0] - tapAt, 4.3, 0.07);
  EXPECT_EQ(unit.notices[0].kind, CTRL_LEVEL_OVER);
  EXPECT_EQ(unit.notices.size(), 1u);
  EXPECT_EQ(unit.LiveCount(), 0);
  EXPECT_EQ(unit.ctrl.GetDeadRecordCount(), 0u);
  ASSERT_TRUE(Settle(stage));
  EXPECT_EQ(unit.Score(), 1840);
}

TEST(EliminateCtrlTest, AClearedBoardEndsTheLevelWithinTheTap) {
  Stage stage;
  TestUnit unit(stage);
  unit.Lay({"RR"});
  Tap(unit, 1, 0);
  ASSERT_EQ(unit.notices.size(), 1u);
  EXPECT_EQ(unit.notices[0].kind, CTRL_LEVEL_OVER);
  // Decided before the labels of the last group have reached the score.
  EXPECT_EQ(unit.Score(), 2000);
  EXPECT_EQ(unit.ctrl.GetDeadRecordCount(), 0u);
  EXPECT_TRUE(unit.Labels("REMAINING 0, BONUS: 2000 POINTS").empty());
  ASSERT_TRUE(Settle(stage));
  EXPECT_EQ(unit.Score(), 2020);
}

// Once no move is left, nothing reaches the rules until the next board: a tap on a star
// still blinking, a reshuffle or a colour change neither pays the bonus again nor ends the
// level a second time. The board the level ended with is kept for whoever stores it.
TEST(EliminateCtrlTest, ALevelOverTakesNoTapOrToolAndKeepsItsEndedBoard) {
  Stage stage;
  TestUnit unit(stage);
  unit.Lay({"RRBYG"});
  Tap(unit, 0, 0);
  ASSERT_TRUE(unit.ctrl.IsLevelOver());
  ASSERT_EQ(unit.Score(), 1820);
  std::vector<std::string> ended;
  for (const sElement_Dead& star : unit.ctrl.GetEndedBoard())
    ended.push_back(std::to_string(star.x) + std::to_string(star.y) + board_test::LetterOf(star.value));
  EXPECT_EQ(ended, (std::vector<std::string>{"00B", "10Y", "20G"}));

  stage.Run(0.5);
  Tap(unit, 0, 0);
  sToolsData reshuffle;
  reshuffle.type = TOOLS_RESET;
  unit.ctrl.InputTools(&reshuffle);
  sToolsData paint;
  paint.type = TOOLS_CHANGE_COLOR;
  paint.value = ELEMENT_BLUE;
  paint.x = 1;
  unit.ctrl.InputTools(&paint);
  EXPECT_EQ(unit.Score(), 1820) << "no second bonus";
  EXPECT_EQ(unit.Rows(5, 1), (std::vector<std::string>{"BYG.."})) << "nothing moved or changed colour";
  ASSERT_TRUE(Settle(stage));
  EXPECT_EQ(unit.CountNotices(CTRL_LEVEL_OVER, 0), 1u);
  EXPECT_EQ(unit.Score(), 1840);

  // The next level's board opens the rules again and forgets the ended one.
  unit.ctrl.InitNextLevel(INIT_RANDOM);
  EXPECT_TRUE(unit.ctrl.GetEndedBoard().empty());
  unit.windows.pass.Finish();
  EXPECT_FALSE(unit.ctrl.IsLevelOver());
  EXPECT_EQ(unit.LiveCount(), 100);
}

// The director counts the points of the labels still on their way to the score.
TEST(EliminateCtrlTest, TheDirectorCountsThePointsStillFlying) {
  Stage stage;
  TestUnit unit(stage);
  unit.Lay({"YYB", "RRR"});  // the pair of yellows is left as a move
  Tap(unit, 0, 0);
  EXPECT_EQ(unit.Animations()->GetFlyingPoints(), 45);
  EXPECT_EQ(unit.Score() + unit.Animations()->GetFlyingPoints(), 45);
  // The labels land 0.2 s apart: 5 first, at 0.2 + 0.2 + 0.5 + 0.2 s.
  stage.Run(1.15);
  EXPECT_EQ(unit.Animations()->GetFlyingPoints(), 40);
  EXPECT_EQ(unit.Score(), 5);
  unit.Animations()->SettleFlyingPoints();
  EXPECT_EQ(unit.Score(), 45) << "settled at once";
  EXPECT_EQ(unit.Animations()->GetFlyingPoints(), 0);
  ASSERT_TRUE(Settle(stage));
  EXPECT_EQ(unit.Score(), 45) << "and never landed twice";
}

TEST(EliminateCtrlTest, TwelveStarsLeftEarnNothingAndTheTextHoldsFourSeconds) {
  Stage stage;
  TestUnit unit(stage);
  unit.Lay({"YGPBYGR", "BYGPBYR"});
  Tap(unit, 6, 0);
  EXPECT_EQ(unit.LiveCount(), 12);
  EXPECT_EQ(unit.Score(), 0);
  ASSERT_EQ(unit.Labels("REMAINING 12, BONUS: 0 POINTS").size(), 1u);
  stage.Run(4.75);
  EXPECT_EQ(unit.Labels("REMAINING 12, BONUS: 0 POINTS").size(), 1u);
  stage.Run(0.1);
  EXPECT_TRUE(unit.Labels("REMAINING 12, BONUS: 0 POINTS").empty());
}

TEST(EliminateCtrlTest, TheBonusTable) {
  // The bonus for the stars left at a level's end: 2000 - 20 n² below ten stars, none above.
  for (int n = 0; n < 10; ++n) EXPECT_EQ(CEliminateCtrl::CountGrade(n), 2000 - 20 * n * n) << n;
  for (int n : {10, 12, 100, -1, -100}) EXPECT_EQ(CEliminateCtrl::CountGrade(n), 0) << n;
}

TEST(EliminateCtrlTest, WithoutTheHudTheGroupStaysAndScoresNothing) {
  Stage stage;
  TestUnit unit(stage);
  unit.windows.hasHud = false;
  unit.Lay({"RRB"});
  Tap(unit, 0, 0);
  EXPECT_EQ(unit.LiveCount(), 3);
  ASSERT_EQ(unit.notices.size(), 1u);
  EXPECT_EQ(unit.notices[0].kind, CTRL_BOARD_READY);
  EXPECT_TRUE(unit.Armatures("starsExplode_red").empty());
  stage.Run(3);
  EXPECT_EQ(unit.Score(), 0);
}

TEST(EliminateCtrlTest, ALoneTapChangesNothingAndTheHintKeepsItsTime) {
  Stage stage;
  TestUnit unit(stage);
  unit.Lay({"GBY", "RRB"});
  unit.ctrl.OnDropEnd();
  const double start = stage.Now();
  stage.Run(1.5);
  Tap(unit, 2, 1);
  EXPECT_EQ(unit.Rows(3, 2), (std::vector<std::string>{"GBY", "RRB"}));
  EXPECT_EQ(unit.notices.size(), 2u);
  ASSERT_TRUE(stage.RunUntil([&] { return PulsingStars(unit) > 0; }, 3));
  EXPECT_NEAR(stage.Now() - start, 3.0, 0.1);
  EXPECT_EQ(PulsingStars(unit), 2);
  EXPECT_EQ(unit.Score(), 0);
  // The countdown shows one hint and stops.
  EXPECT_EQ(stage.Timers()->GetTimerCount(), 0u);
  // A removal stops it.
  Tap(unit, 0, 0);
  EXPECT_EQ(PulsingStars(unit), 0);
}

TEST(EliminateCtrlTest, ALoneTapAfterAHintStartsASecondHintBesideTheFirst) {
  // Two groups of two: candidates 0 and 1 are the first group, 2 and 3 the second. A seed
  // whose first two draws fall on different groups makes the second hint a new one.
  long seed = 1;
  for (;; ++seed) {
    srand48(seed);
    int first = CMathUtil::GetRandomInt(0, 3), second = CMathUtil::GetRandomInt(0, 3);
    if ((first < 2) != (second < 2)) break;
  }
  Stage stage;
  TestUnit unit(stage);
  unit.Lay({"RB", "RB", "GY"});
  srand48(seed);
  unit.ctrl.OnDropEnd();
  stage.Run(3.1);
  EXPECT_EQ(PulsingStars(unit), 2);
  Tap(unit, 0, 0);
  stage.Run(2.9);
  EXPECT_EQ(PulsingStars(unit), 2);
  stage.Run(0.2);
  EXPECT_EQ(PulsingStars(unit), 4);
}

TEST(EliminateCtrlTest, TheHintChoosesAGroupInProportionToItsSize) {
  Stage stage;
  TestUnit unit(stage);
  unit.Lay({"YY....", "RRRRRR"});
  srand48(20240601);
  const int kDraws = 4000;
  int sixChosen = 0;
  for (int i = 0; i < kDraws; ++i) {
    unit.ctrl.OnTips();
    sixChosen +=
        unit.Grid()->GetNode(0, 0)->GetRootNode()->getActionByTag(CElement::kTipsActionTag) != nullptr;
    unit.ctrl.stopTips();
  }
  EXPECT_NEAR(static_cast<double>(sixChosen) / kDraws, 6.0 / 8.0, 0.025);
  // No group, no hint.
  Stage stage2;
  TestUnit unit2(stage2);
  unit2.Lay({"RYRY"});
  unit2.ctrl.OnTips();
  EXPECT_EQ(PulsingStars(unit2), 0);
}

TEST(EliminateCtrlTest, RandomWholeNumbersStayInTheirRange) {
  EXPECT_EQ(CMathUtil::GetRandomInt(3, 3), 3);
  EXPECT_EQ(CMathUtil::GetRandomInt(5, 1), 0);
  srand48(99);
  std::set<int> seen;
  for (int i = 0; i < 5000; ++i) {
    int v = CMathUtil::GetRandomInt(1, 5);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 5);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 5u);
}

TEST(EliminateCtrlTest, FillingTheBoardThroughTheLevelWindow) {
  Stage stage;
  TestUnit unit(stage);
  srand48(5);
  unit.ctrl.InitNextLevel(INIT_RANDOM);
  EXPECT_EQ(unit.windows.pass.shows, 1);
  EXPECT_EQ(unit.LiveCount(), 0);
  unit.windows.pass.Finish();
  EXPECT_EQ(unit.LiveCount(), 100);
  ASSERT_EQ(unit.notices.size(), 1u);
  EXPECT_EQ(unit.notices[0].kind, CTRL_BOARD_READY);
  EXPECT_EQ(unit.notices[0].detail, INIT_RANDOM);
  std::set<int32_t> colours;
  for (int x = 0; x < 10; ++x) {
    for (int y = 0; y < 10; ++y) colours.insert(unit.Grid()->GetNode(x, y)->GetValue());
  }
  EXPECT_EQ(colours, (std::set<int32_t>{1, 2, 3, 4, 5}));
  // The stars land together 0.8 s later.
  stage.Run(0.75);
  EXPECT_EQ(unit.events.Count(EVENT_ELEMENT_INIT_END, EVENT_SRC_GAME), 0u);
  stage.Run(0.1);
  EXPECT_EQ(unit.events.Count(EVENT_ELEMENT_INIT_END, EVENT_SRC_GAME), 100u);
  // Without the level window nothing further happens.
  unit.windows.hasPass = false;
  unit.ctrl.InitNextLevel(INIT_RESTORE);
  EXPECT_EQ(unit.ctrl.GetInitType(), INIT_RESTORE);
  EXPECT_EQ(unit.notices.size(), 1u);
}

TEST(EliminateCtrlTest, RestoringASnapshotMakesFreshStarsAtTheSavedCells) {
  Stage stage;
  TestUnit unit(stage);
  unit.Put(9, 9, ELEMENT_RED)->Close(0);  // ids of this grid go on from 2
  std::map<int32_t, sElementInfo*> snapshot;
  std::vector<sElementInfo> records;
  records.reserve(40);
  for (int i = 0; i < 37; ++i) records.push_back(sElementInfo{500 + i, i % 10, i / 10, 1 + i % 5});
  // A damaged save: a cell off the grid and a colour that does not exist are left out.
  records.push_back(sElementInfo{900, 12, 0, 1});
  records.push_back(sElementInfo{901, 9, 8, 7});
  for (sElementInfo& r : records) snapshot[r.id] = &r;
  unit.player.Fight()->SysElementInfo(snapshot);

  unit.ctrl.InitNextLevel(INIT_RESTORE);
  unit.windows.pass.Finish();
  EXPECT_EQ(unit.LiveCount(), 37);
  for (int i = 0; i < 37; ++i) {
    CElement* star = unit.Grid()->GetNode(i % 10, i / 10);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->GetValue(), 1 + i % 5);
  }
  std::vector<int32_t> ids;
  unit.Grid()->GetAllNode(ids);
  EXPECT_EQ(ids.front(), 2);
  EXPECT_EQ(ids.back(), 38);
  ASSERT_EQ(unit.notices.size(), 1u);
  EXPECT_EQ(unit.notices[0].detail, INIT_RESTORE);

  // An empty snapshot: an empty board, and no star lands to open input.
  Stage stage2;
  TestUnit unit2(stage2);
  unit2.ctrl.InitNextLevel(INIT_RESTORE);
  unit2.windows.pass.Finish();
  EXPECT_EQ(unit2.LiveCount(), 0);
  stage2.Run(1.0);
  EXPECT_EQ(unit2.events.Count(EVENT_ELEMENT_INIT_END, EVENT_SRC_GAME), 0u);
}

TEST(EliminateCtrlTest, WithoutTheConfigurationNothingIsFilledAndNoTurnEnds) {
  Stage stage("", false);
  TestUnit unit(stage);
  unit.ctrl.InitElement();
  EXPECT_EQ(unit.LiveCount(), 0);
  unit.Lay({"RRB"});
  Tap(unit, 2, 0);
  EXPECT_TRUE(unit.notices.empty());
}

TEST(EliminateCtrlTest, AConfiguredSizeBeyondTheGridFillsTheGridOnly) {
  Stage stage("[FIGHT]\r\nFIGHT_COORD_WIDTH=14\r\nFIGHT_COORD_HEIGHT=6\r\n");
  TestUnit unit(stage);
  unit.ctrl.InitElement();
  EXPECT_EQ(unit.LiveCount(), 60);
  int width = 0, height = 0;
  ASSERT_TRUE(unit.ctrl.GetBoardSize(width, height));
  EXPECT_EQ(width, 10);
  EXPECT_EQ(height, 6);
}

}  // namespace
