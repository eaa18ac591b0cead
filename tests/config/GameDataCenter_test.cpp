// The data center: creating and loading the four tables through the hub's script loader,
// the single instance, release, and the shipped tables themselves.
#include "config/GameDataCenter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ConfigTestSupport.h"
#include "config/CommonRewardConfig.h"
#include "config/GoodDataLoader.h"
#include "config/LevelConfigLoader.h"
#include "config/RegisterConfigLoader.h"
#include "data/ScriptLoadSink.h"

namespace {

// Notes the name of every file it is handed.
class Spy : public IScriptLoadSink {
 public:
  // Keeps only the pointer, so the log must outlive the spy.
  explicit Spy(std::vector<std::string>* log) : m_Log(log) {}
  // Looks at the path alone and accepts whatever comes with it, so one spy can stand on several
  // files at once.
  bool OnFileLoad(const basic_path& path, ICSVIterator*, tinyxml2::XMLDocument*) override {
    m_Log->push_back(path.str());
    return true;
  }
  // An update is logged like a first load, so a file read twice would appear twice in the log.
  bool OnFileUpdate(const basic_path& p, ICSVIterator* t, tinyxml2::XMLDocument* d) override {
    return OnFileLoad(p, t, d);
  }

 private:
  std::vector<std::string>* m_Log;
};

// The order matters: the first test expects the loads to arrive in exactly this sequence.
const char* const kTableFiles[] = {"GoodConfig.csv", "CommonRewards.csv", "Register.csv", "LevelData.csv"};

class DataCenterTest : public ::testing::Test {
 protected:
  // The smallest tables that still give each loader something to find. The reward row has 10
  // coins, 0 diamonds and five empty goods columns, and so yields a single reward. In the register
  // row, 1000=10 is a goods id and its count.
  void WriteAllTables() {
    files.WriteTable("GoodConfig.csv", "goodid,name,englishName,icon", {"1000,Coins,coin,icon_coin.png"});
    files.WriteTable("CommonRewards.csv", "rewardid,jinbi,zuanshi,good1,good2,good3,good4,good5",
                     {"1,10,0,,,,,"});
    files.WriteTable("Register.csv", "Id,goodId,sIcon", {"1,1000=10,icon_coin.png"});
    files.WriteTable("LevelData.csv", "Level,Grade", {"1,1000", "2,3000"});
  }
  config_test::Files files;
  // Declared after the folder, so the hub is destroyed first, while the folder and the search root
  // still exist.
  config_test::FakeHub hub;
};

TEST_F(DataCenterTest, LoadsTheFourTablesInOrderAndHandsThemOut) {
  WriteAllTables();
  std::vector<std::string> log;
  Spy spy(&log);
  // Registered before the data center is created, because creation already loads the tables.
  for (const char* file : kTableFiles) hub.Loader()->RegisterSink(file, &spy);

  CGameDataCenter* center = CreateGameDataCenter();
  ASSERT_NE(center, nullptr);
  EXPECT_EQ(CreateGameDataCenter(), center) << "one data center";
  // Checked after the second create call, so it also shows that asking again for the existing data
  // center loads nothing more.
  EXPECT_EQ(log, (std::vector<std::string>(std::begin(kTableFiles), std::end(kTableFiles))));
  ASSERT_NE(center->GetGoodDataLoader(), nullptr);
  EXPECT_NE(center->GetGoodDataLoader()->GetGoodData(GOODS_COIN), nullptr);
  std::vector<sRewardNodeInfo> bundle;
  EXPECT_EQ(center->GetCommonRewardConfig()->GetRewardInfo(1, bundle), 1);
  std::vector<int> ids;
  EXPECT_EQ(center->GetRegisterConfig()->GetAllRegister(ids), 1);
  EXPECT_EQ(center->GetLevelConfLoader()->GetLevelTarget(2), 3000);
  EXPECT_TRUE(center->LoadConfig());

  // One release is enough although creation was called twice, as the second call only returned the
  // existing object.
  center->Release();
  // The tables took themselves off the script loader: only the spy is left.
  for (const char* file : kTableFiles)
    EXPECT_EQ(hub.Loader()->GetSinks(file), std::vector<IScriptLoadSink*>{&spy});
  // The spy is a local while the loader belongs to the fixture, which lives longer. Left
  // registered, its pointer would dangle.
  for (const char* file : kTableFiles) hub.Loader()->UnRegisterSink(file, &spy);

  // A new data center after the release is a fresh one and loads again.
  CGameDataCenter* again = CreateGameDataCenter();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetLevelConfLoader()->GetLevelTarget(1), 1000);
  // The data center is a single shared instance, so it must be given back here or the next test
  // would receive this one.
  again->Release();
}

TEST_F(DataCenterTest, MissingFilesLeaveEmptyTablesButADataCenter) {
  // No table was written, so the four loads find an empty folder, yet creation must still succeed.
  CGameDataCenter* center = CreateGameDataCenter();
  ASSERT_NE(center, nullptr);
  EXPECT_FALSE(center->LoadConfig()) << "the level table's result";
  EXPECT_EQ(center->GetGoodDataLoader()->GetGoodData(GOODS_COIN), nullptr);
  std::vector<int> ids;
  EXPECT_EQ(center->GetRegisterConfig()->GetAllRegister(ids), 0);
  // A table without rows still answers a level lookup, here with 1024, so callers get a number and
  // not a failure.
  EXPECT_EQ(center->GetLevelConfLoader()->GetLevel(0), 1024);
  // Checked while the data center is still alive: a table whose file is missing doesn't stay
  // registered on the loader until release.
  for (const char* file : kTableFiles) EXPECT_TRUE(hub.Loader()->GetSinks(file).empty()) << file;
  center->Release();
}

// The shipped tables, loaded the way the game loads them.
class ShippedTablesTest : public ::testing::Test {
 protected:
  // The search paths must be set before the data center is created, since creation reads the
  // files. The hub is a member and therefore already installed.
  void SetUp() override {
    ge::FileUtils& f = ge::FileUtils::getInstance();
    f.reset();
    f.setDefaultResourceRootPath(glimmer_test::SourcePath("assets"));
    f.addSearchPath("scp");
    center = CreateGameDataCenter();
    ASSERT_NE(center, nullptr);
  }
  void TearDown() override {
    // This also runs when the setup stopped at its assertion, so the pointer may be null. The hub
    // is destroyed later, so the tables can still reach the script loader while they are released.
    if (center) center->Release();
    ge::FileUtils::getInstance().reset();
  }
  config_test::FakeHub hub;
  CGameDataCenter* center = nullptr;
};

TEST_F(ShippedTablesTest, EveryFileUsesCrLfAndEndsWithOne) {
  for (const char* name :
       {"LevelData.csv", "GoodConfig.csv", "Register.csv", "CommonRewards.csv", "config.ini"}) {
    SCOPED_TRACE(name);
    // Text mode could turn CR LF into a bare LF on some platforms and hide what is tested.
    std::ifstream in(glimmer_test::SourcePath(std::string("assets/scp/") + name), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Without two bytes the substring's start below would wrap around to a huge position.
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    // Tests the pair from both sides: an LF needs a CR before it and a CR needs an LF after it.
    // The index checks keep the first and last byte from reading outside the string.
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n') {
        ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "bare LF at byte " << i;
      }
      if (bytes[i] == '\r') {
        ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "bare CR at byte " << i;
      }
    }
  }
}

TEST_F(ShippedTablesTest, LevelsStartEasyAndGetHarder) {
  std::vector<int> levels;
  ASSERT_GE(center->LevelTable()->GetAllLevels(levels), 30);
  ILevelConfigLoader* table = center->GetLevelConfLoader();
  EXPECT_EQ(levels.front(), 1);
  int previousStep = 0;
  for (size_t i = 0; i < levels.size(); ++i) {
    ASSERT_EQ(levels[i], static_cast<int>(i) + 1) << "levels run from 1 without gaps";
    // Targets are running totals, so the difficulty of a level is the difference to the one
    // before. Targets of 1000 and 3000 give steps of 1000 and 2000; the first level has no
    // predecessor and its step is its whole target. Equal steps are allowed.
    int step = table->GetLevelTarget(levels[i]) - (i ? table->GetLevelTarget(levels[i] - 1) : 0);
    EXPECT_GE(step, previousStep) << "no level is easier than the one before it";
    previousStep = step;
  }
  EXPECT_LE(table->GetLevelTarget(1), 1500) << "one ordinary board passes the first level";
  // After the loop this holds the last level's step. Its upper limit keeps the fixed step used
  // past the table from being smaller than the last one in it.
  EXPECT_GE(previousStep, 4000);
  EXPECT_LE(previousStep, CLevelConfigLoader::kTargetStep) << "the table joins the growth beyond it";
}

TEST_F(ShippedTablesTest, GoodsSignInAndBundles) {
  const sGoodData* coin = center->GetGoodDataLoader()->GetGoodData(GOODS_COIN);
  const sGoodData* diamond = center->GetGoodDataLoader()->GetGoodData(GOODS_DIAMOND);
  ASSERT_NE(coin, nullptr);
  ASSERT_NE(diamond, nullptr);
  EXPECT_FALSE(coin->icon.empty());
  EXPECT_FALSE(diamond->icon.empty());

  std::vector<int> days;
  ASSERT_EQ(center->GetRegisterConfig()->GetAllRegister(days), 7);
  for (int day : days) {
    const sRegisterData* entry = center->GetRegisterConfig()->GetRegisterConfig(day);
    // Stops the test before the first entry is read from an empty list.
    ASSERT_EQ(entry->rewards.size(), 1u) << "day " << day;
    EXPECT_EQ(entry->rewards[0].goodId, GOODS_COIN);
    EXPECT_GT(entry->rewards[0].count, 0);
  }

  std::vector<int> bundles;
  ASSERT_GE(center->RewardTable()->GetAllRewardIds(bundles), 3);
  bool everyGoodColumn = false;
  for (int id : bundles) {
    std::vector<sRewardNodeInfo> info;
    ASSERT_GT(center->GetCommonRewardConfig()->GetRewardInfo(id, info), 0) << "bundle " << id;
    for (const sRewardNodeInfo& e : info) {
      // Checks across tables: goods named in a bundle must have a row in the goods table.
      EXPECT_NE(center->GetGoodDataLoader()->GetGoodData(e.id), nullptr)
          << "goods " << e.id << " has no record";
    }
    // One bundle filling each column is enough, so a flag gathers the result over the loop.
    if (info.size() == 7) everyGoodColumn = true;  // coins, diamonds and all five good columns
  }
  EXPECT_TRUE(everyGoodColumn);
}

TEST_F(ShippedTablesTest, ConfigHoldsEveryKeyButNoServerAddress) {
  CIniReader* ini = hub.GetIniConfig("config.ini");
  ASSERT_NE(ini, nullptr);
  struct Key {
    const char* key;
    int value;
  };
  const Key kKeys[] = {{"FIGHT_COORD_WIDTH", 10},
                       {"FIGHT_COORD_HEIGHT", 10},
                       {"FIGHT_GOOD_COLOR_PRICE", 5},
                       {"FIGHT_GOOD_COLOR_CHANGE", 5},
                       {"FIGHT_GOOD_AD_COIN", 5}};
  // The fallback of -1 equals none of the expected values, so a missing key fails the comparison.
  for (const Key& k : kKeys) EXPECT_EQ(ini->getInt("FIGHT", k.key, -1), k.value) << k.key;
  // The section itself must exist, so the null results below mean absent keys and not an absent
  // section.
  ASSERT_EQ(ini->GetSections().count("SYSTEM"), 1u);
  EXPECT_EQ(ini->getString("SYSTEM", "SERVER_IP_TIME"), nullptr);
  EXPECT_EQ(ini->getString("SYSTEM", "SERVER_IP_PRIVACY"), nullptr);
  EXPECT_TRUE(ini->GetIgnoredLines().empty());
}

}  // namespace
