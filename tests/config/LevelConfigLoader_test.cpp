// The level table: which rows are read, targets inside and beyond the table, and the level
// a score has reached.
#include "config/LevelConfigLoader.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "ConfigTestSupport.h"

namespace {

// Feeds CSV tables to a CLevelConfigLoader and checks the two questions it answers: the target of
// a level, listed or worked out, and the level a score has reached. Tables come in through
// LoadConfig or, on a reload, through the hub's script loader. The loader is declared last, so it
// is destroyed before the hub and the files it was loaded from.
class LevelTableTest : public ::testing::Test {
 protected:
  config_test::Files files;
  config_test::FakeHub hub;
  CLevelConfigLoader levels;
};

TEST_F(LevelTableTest, ReadsTheRowsBetweenTheLeadingRowsAndTheLastOne) {
  files.WriteTable("LevelData.csv", "Level,Grade", {"1,1000", "2,3000", "3,6000"});
  ASSERT_TRUE(levels.LoadConfig());
  std::vector<int> all;
  EXPECT_EQ(levels.GetAllLevels(all), 3);
  EXPECT_EQ(levels.GetLevelTarget(1), 1000);
  EXPECT_EQ(levels.GetLevelTarget(2), 3000);
  EXPECT_EQ(levels.GetLevelTarget(3), 6000);
  EXPECT_EQ(levels.GetLevelTarget(5), 15000);  // (5 - 3) * 4500 + 6000
  EXPECT_EQ(levels.GetLevelTarget(4), 10500);

  struct Case {
    int score, level;
  };
  // A score equal to a target has already passed that level: 999 is still level 1, 1000 gives 2.
  // Once the last target, 6000, is met the answer is 1024 and not 4.
  const Case kCases[] = {{0, 1}, {999, 1}, {1000, 2}, {2999, 2}, {3000, 3}, {5999, 3}, {6000, 1024}, {-5, 1}};
  for (const Case& c : kCases) EXPECT_EQ(levels.GetLevel(c.score), c.level) << c.score;
}

TEST_F(LevelTableTest, WithoutTheFinalLineEndTheLastLevelIsLost) {
  files.WriteTable("LevelData.csv", "Level,Grade", {"1,1000", "2,3000", "3,6000"}, false);
  ASSERT_TRUE(levels.LoadConfig());
  std::vector<int> all;
  levels.GetAllLevels(all);
  EXPECT_EQ(all, (std::vector<int>{1, 2}));
  EXPECT_EQ(levels.GetLevelTarget(3), 7500);  // beyond the table: (3 - 2) * 4500 + 3000
}

TEST_F(LevelTableTest, RepeatsGapsAndTheRowWithTheGreatestTarget) {
  // Grade stands before Level here, so columns must be found by header name. Levels 4 and 6 tie at
  // the greatest target, and the highest level, 10, has the lowest target.
  files.WriteTable("LevelData.csv", "Grade,Level",
                   {"500,1", "900,1", "8000,4", "8000,6", "2000,9", "abc,10"});
  ASSERT_TRUE(levels.LoadConfig());
  EXPECT_EQ(levels.GetLevelTarget(1), 900) << "the later row of a level counts";
  EXPECT_EQ(levels.GetLevelTarget(10), 0) << "a cell that is no number reads 0";
  // Beyond or between rows, targets grow from the greatest target, the lowest level of a tie.
  EXPECT_EQ(levels.GetLevelTarget(5), 8000 + 4500);
  // The base is level 4 with 8000, not the last row: (12 - 4) * 4500 + 8000 = 44000.
  EXPECT_EQ(levels.GetLevelTarget(12), 8000 + 8 * 4500);
  // Below the base the same formula runs backwards and may go negative: (2 - 4) * 4500 + 8000 =
  // -1000.
  EXPECT_EQ(levels.GetLevelTarget(2), 8000 - 2 * 4500);
  // The product is far beyond 32 bits, so it has to be limited instead of wrapping round.
  EXPECT_EQ(levels.GetLevelTarget(INT_MAX), INT_MAX) << "held at the 32-bit limit";
  EXPECT_EQ(levels.GetLevelTarget(INT_MIN), INT_MIN);
  EXPECT_EQ(levels.GetLevel(900), 4) << "levels ascending: 1 (900) is passed, 4 (8000) is not";
}

TEST_F(LevelTableTest, AnEmptyTableStillAsks4500PointsALevel) {
  EXPECT_FALSE(levels.LoadConfig()) << "no file";
  std::vector<int> all;
  EXPECT_EQ(levels.GetAllLevels(all), 0);
  // Without rows the formula starts from level 0 and target 0, which leaves level * 4500.
  EXPECT_EQ(levels.GetLevelTarget(1), 4500);
  EXPECT_EQ(levels.GetLevelTarget(3), 13500);
  EXPECT_EQ(levels.GetLevelTarget(0), 0);
  // No listed target lies above the score, so even 0 points give 1024.
  EXPECT_EQ(levels.GetLevel(0), 1024);
}

TEST_F(LevelTableTest, ReloadingReplacesAndATableSmallerThanFourRowsIsEmpty) {
  files.WriteTable("LevelData.csv", "Level,Grade", {"1,1000", "2,3000"});
  ASSERT_TRUE(levels.LoadConfig());
  files.WriteTable("LevelData.csv", "Level,Grade", {"7,700"});
  // The reload reaches the loader without a second LoadConfig, and levels 1 and 2 must not survive
  // it.
  ASSERT_TRUE(hub.Loader()->UpdateFile("LevelData.csv"));
  std::vector<int> all;
  levels.GetAllLevels(all);
  EXPECT_EQ(all, std::vector<int>{7});

  files.Write("LevelData.csv", "Level,Grade\r\nd\r\nt\r\n");  // the header, the two leading rows, no data
  ASSERT_TRUE(hub.Loader()->UpdateFile("LevelData.csv"));
  EXPECT_EQ(levels.GetAllLevels(all), 0);
  EXPECT_FALSE(levels.OnFileLoad("LevelData.csv", nullptr, nullptr));
}

TEST(LevelTableNoHubTest, LoadingWithoutAScriptLoaderSucceedsAndLoadsNothing) {
  // No fixture here, because its hub would already exist at the first LoadConfig.
  CLevelConfigLoader levels;
  EXPECT_TRUE(levels.LoadConfig()) << "no hub";
  config_test::FakeHub hub;
  hub.DropLoader();
  EXPECT_TRUE(levels.LoadConfig()) << "a hub without a script loader";
  EXPECT_TRUE(levels.Create());
  EXPECT_EQ(levels.GetLevelTarget(2), 9000);
}

}  // namespace
