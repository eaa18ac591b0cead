// What each table loader tells of the rows it met: which it read as written and which it
// could not read in whole or in part (while still taking them as it always has).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "config/CommonRewardConfig.h"
#include "config/GoodDataLoader.h"
#include "config/LevelConfigLoader.h"
#include "config/RegisterConfigLoader.h"

namespace {

// Feeds small tables to four loaders and compares the counts in their reports: the data rows met
// and those not read as written. Load writes the table into the temporary search folder and runs a
// new loader over it, so cases share the folder but no loader. The second test keeps one loader
// over two loads, to show that unreadable rows still yield values and that the counts start
// afresh.
class TableReportTest : public ::testing::Test {
 protected:
  // Loads the table through its loader and answers the loader's report.
  template <typename Loader>
  STableReport Load(const std::string& header, std::initializer_list<std::string> rows, bool lineEnd = true) {
    // Replaces what an earlier case wrote under the same name, so no rows are left over from it.
    files.WriteTable(Loader::kFileName, header, rows, lineEnd);
    Loader loader;
    loader.LoadConfig();
    return loader.GetReport();
  }
  config_test::Files files;
  // Declared after files, so the search root is set before the hub is built and stays set until
  // the hub is gone.
  config_test::FakeHub hub;
};

const char kLevels[] = "Level,Grade";
const char kGoods[] = "goodid,name,englishName,icon";
const char kDays[] = "Id,goodId,sIcon";
const char kBundles[] = "rewardid,jinbi,zuanshi,good1,good2,good3,good4,good5";

TEST_F(TableReportTest, RowsTheLoadersCannotRead) {
  struct Case {
    const char* what;
    std::function<STableReport()> load;
    int rows, unreadable;
  };
  const Case kCases[] = {
      {"whole levels",
       [&] {
         // Spaces around a number and a minus sign still count as read.
         return Load<CLevelConfigLoader>(kLevels, {"1,1000", " 2 , 3000 ", "3,-5"});
       },
       3, 0},
      {"level cells that are no numbers",
       [&] {
         // Only the last row is whole. The others have a key that is no number, letters after the
         // digits, an empty cell and a fraction: 5 rows, 4 unreadable.
         return Load<CLevelConfigLoader>(kLevels, {"x,1000", "2,12abc", "3,", "4,1.5", "5,6000"});
       },
       5, 4},
      {"a target beyond 32 bits", [&] { return Load<CLevelConfigLoader>(kLevels, {"1,2147483648"}); }, 1, 1},
      {"a lost final line end",
       [&] {
         // Without its CR LF the last row still counts as a row, but as an unreadable one.
         return Load<CLevelConfigLoader>(kLevels, {"1,1000", "2,3000"}, false);
       },
       2, 1},
      {"an empty line is no row",
       [&] {
         return Load<CLevelConfigLoader>(kLevels, {"1,1000", "", "2,3000"});
       },
       2, 0},
      {"a column the loader reads is missing",
       [&] {
         // The header names no Grade column, so both rows lack a value.
         return Load<CLevelConfigLoader>("Level,Target", {"1,1000", "2,3000"});
       },
       2, 2},
      {"no data row", [&] { return Load<CLevelConfigLoader>(kLevels, {}); }, 0, 0},
      {"goods",
       [&] {
         return Load<CGoodDataLoader>(kGoods, {"1000,Coins,coin,c.png", "1001,Diamonds,d"});
       },
       2, 1},
      {"sign-in days",
       [&] {
         return Load<CRegisterConfigLoader>(
             kDays, {"1,1000=10+1001=1,c.png", "2,,c.png", "3,1000,c.png", "4,x=5,c.png", "5,1000=5"});
       },
       5, 3},
      {"reward bundles",
       [&] {
         // Rows 1 and 2 are whole, as good cells may be empty. Row 3 has a good without an amount,
         // row 4 a word for a number, and row 5 ends after three cells.
         return Load<CCommonRewardConfig>(kBundles, {"1,10,0,,,,,", "2,0,0,1000=5,1001=1,,,",
                                                     "3,10,0,1000,,,,", "4,ten,0,,,,,", "5,10,0"});
       },
       5, 3},
      {"bundles without coin and diamond columns",
       [&] { return Load<CCommonRewardConfig>("rewardid,good1,good2,good3,good4,good5", {"1,1000=5,,,,"}); },
       1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The table is written and loaded here, not while kCases is built. Cases of one loader share a
    // file name, so each must load before the next one writes.
    STableReport report = c.load();
    EXPECT_EQ(report.rows, c.rows);
    EXPECT_EQ(report.unreadable, c.unreadable);
  }
}

TEST_F(TableReportTest, UnreadableRowsAreTakenAsBefore) {
  files.WriteTable(CLevelConfigLoader::kFileName, kLevels, {"x,1000", "2,12abc"});
  CLevelConfigLoader levels;
  ASSERT_TRUE(levels.LoadConfig());
  EXPECT_EQ(levels.GetReport().unreadable, 2);
  EXPECT_EQ(levels.GetLevelTarget(0), 1000) << "a key that is no number reads as 0";
  // The leading digits of "12abc" are taken, although the row is reported as unreadable.
  EXPECT_EQ(levels.GetLevelTarget(2), 12);
  // A table loaded again is told of anew.
  files.WriteTable(CLevelConfigLoader::kFileName, kLevels, {"1,1000"});
  ASSERT_TRUE(levels.LoadConfig());
  // Counts that added up over both loads would give 3 rows and 2 unreadable.
  EXPECT_EQ(levels.GetReport().rows, 1);
  EXPECT_EQ(levels.GetReport().unreadable, 0);
}

}  // namespace
