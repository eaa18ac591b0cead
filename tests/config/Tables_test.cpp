// The goods, sign-in and reward bundle tables: columns, rows, list cells, and granting.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ConfigTestSupport.h"
#include "config/CommonRewardConfig.h"
#include "config/GoodDataLoader.h"
#include "config/RegisterConfigLoader.h"

namespace {

// Loads three kinds of tables from CSV files and checks what their lookups answer, down to handing
// a reward bundle to the grant function. A test writes its file first and then calls LoadConfig,
// while a reload goes through the hub's script loader. Cells such as 1000=50+1001=1 hold lists,
// with + between items and = between id and count. RewardsTest builds on this fixture and starts
// each test with the same bundles loaded.
class TablesTest : public ::testing::Test {
 protected:
  config_test::Files files;
  config_test::FakeHub hub;
};

TEST_F(TablesTest, GoodsByIdAscending) {
  files.WriteTable(
      "GoodConfig.csv", "goodid,name,englishName,icon",
      {"1001,Diamonds,diamond,icon_diamond.png", "1000,Coin,coin,old.png", "1000,Coins,coin,icon_coin.png"});
  CGoodDataLoader goods;
  ASSERT_TRUE(goods.LoadConfig());
  const sGoodData* coin = goods.GetGoodData(GOODS_COIN);
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->name, "Coins") << "the later row of an id counts";
  EXPECT_EQ(coin->englishName, "coin");
  EXPECT_EQ(coin->icon, "icon_coin.png");
  EXPECT_EQ(goods.GetGoodData(5), nullptr);
  // The 42 must vanish: the list is replaced, not appended to. Three rows give two ids because
  // 1000 occurs twice.
  std::vector<int> ids = {42};
  EXPECT_EQ(goods.GetAllPackGoods(ids), 2);
  EXPECT_EQ(ids, (std::vector<int>{1000, 1001}));
  EXPECT_EQ(goods.GetAllTakeGoods(ids), 2);
  EXPECT_EQ(ids, (std::vector<int>{1000, 1001}));
  goods.Close();
  EXPECT_NE(goods.GetGoodData(1001), nullptr) << "Close keeps the records";
  goods.Clear();
  EXPECT_EQ(goods.GetGoodData(1001), nullptr);
}

TEST_F(TablesTest, GoodsWithAMissingTextColumnGetEmptyTexts) {
  files.WriteTable("GoodConfig.csv", "goodid,name", {"7,Seven"});
  CGoodDataLoader goods;
  ASSERT_TRUE(goods.LoadConfig());
  ASSERT_NE(goods.GetGoodData(7), nullptr);
  EXPECT_EQ(goods.GetGoodData(7)->icon, "");
  // A null table is refused before the records are touched, so good 7 can still be found
  // afterwards.
  EXPECT_FALSE(goods.OnFileLoad("GoodConfig.csv", nullptr, nullptr));
  EXPECT_NE(goods.GetGoodData(7), nullptr) << "refusing a missing table keeps the records";
}

TEST(RewardListTest, ParsingCases) {
  using Pairs = std::vector<std::pair<int, int>>;
  struct Case {
    const char* text;
    Pairs pairs;
  };
  // Empty parts are dropped, so == and ++ read like single separators and a leading or trailing +
  // does no harm. An item must then have exactly two parts, which rules out 1000 and 1000=50=3.
  // Text that is no number reads 0, and a negative count is kept.
  const Case kCases[] = {
      {"1000=50", {{1000, 50}}},
      {"1000=50=3", {}},
      {"1000=50++1001=1", {{1000, 50}, {1001, 1}}},
      {"1000=50+1001=1", {{1000, 50}, {1001, 1}}},
      {"", {}},
      {"1000", {}},
      {"1000==50", {{1000, 50}}},
      {"x=5+1001=-2", {{0, 5}, {1001, -2}}},
      {"+1000=5+", {{1000, 5}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    Pairs got;
    for (const sRegisterReward& r : CRegisterConfigLoader::ParseRewards(c.text))
      got.emplace_back(r.goodId, r.count);
    EXPECT_EQ(got, c.pairs);
  }
  EXPECT_TRUE(CRegisterConfigLoader::ParseRewards(nullptr).empty());
}

TEST_F(TablesTest, SignInEntriesAscendingWhateverTheFileOrder) {
  // Day 2 has an empty reward cell and day 5 a malformed one, to show that such days keep their
  // entry.
  files.WriteTable("Register.csv", "Id,goodId,sIcon",
                   {"3,1000=30,c.png", "1,1000=10,a.png", "7,1000=50+1001=1,g.png", "2,,b.png",
                    "5,1000=50=3,e.png", "4,1000=40,d.png", "6,1000=60,f.png"});
  CRegisterConfigLoader signIn;
  ASSERT_TRUE(signIn.LoadConfig());
  std::vector<int> ids;
  // All seven days count, including the two without rewards.
  EXPECT_EQ(signIn.GetAllRegister(ids), 7);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  const sRegisterData* day7 = signIn.GetRegisterConfig(7);
  ASSERT_NE(day7, nullptr);
  ASSERT_EQ(day7->rewards.size(), 2u);
  EXPECT_EQ(day7->rewards[1].goodId, 1001);
  EXPECT_EQ(day7->icon, "g.png");
  ASSERT_NE(signIn.GetRegisterConfig(2), nullptr);
  EXPECT_TRUE(signIn.GetRegisterConfig(2)->rewards.empty()) << "an empty reward cell";
  EXPECT_TRUE(signIn.GetRegisterConfig(5)->rewards.empty()) << "a malformed item is skipped";
  EXPECT_EQ(signIn.GetRegisterConfig(8), nullptr);
  // Unlike Close of the goods table, this one drops the records.
  signIn.Close();
  EXPECT_EQ(signIn.GetAllRegister(ids), 0);
}

class RewardsTest : public TablesTest {
 protected:
  // Id 6 stands twice to show which row wins, and row 4 mixes malformed, empty and valid good
  // cells. The table must be written before LoadConfig reads it.
  void SetUp() override {
    files.WriteTable("CommonRewards.csv", "rewardid,jinbi,zuanshi,good1,good2,good3,good4,good5",
                     {"3,100,0,2001=2,,,,", "4,0,0,2001,2001=2=3,1000=0,,9=9", "5,20,3,,,,,1001=4",
                      "6,7,0,,,,,", "6,8,1,,,,,"});
    ASSERT_TRUE(rewards.LoadConfig());
  }
  // Fetches a bundle as plain pairs that can be compared. The list starts with the entry {1, 1},
  // which would show up in the result if GetRewardInfo appended instead of replacing, also for an
  // unknown id.
  std::vector<std::pair<int, int>> Bundle(int id) {
    std::vector<sRewardNodeInfo> info = {{1, 1}};
    int n = rewards.GetRewardInfo(id, info);
    EXPECT_EQ(n, static_cast<int>(info.size()));
    std::vector<std::pair<int, int>> out;
    for (const sRewardNodeInfo& e : info) out.emplace_back(e.id, e.value);
    return out;
  }
  CCommonRewardConfig rewards;
};

using Pairs = std::vector<std::pair<int, int>>;

TEST_F(RewardsTest, BundlesKeepTheirOrder) {
  EXPECT_EQ(Bundle(3), (Pairs{{1000, 100}, {2001, 2}}));
  // A 0 in the coin or diamond column gives no entry, so the single {1000, 0} comes from the cell
  // good3.
  EXPECT_EQ(Bundle(4), (Pairs{{1000, 0}, {9, 9}})) << "malformed good cells give nothing; a count of 0 stays";
  // Entries with the same id are not added up: 3 diamonds come from the zuanshi column and 4 from
  // good5.
  EXPECT_EQ(Bundle(5), (Pairs{{1000, 20}, {1001, 3}, {1001, 4}}));
  EXPECT_EQ(Bundle(6), (Pairs{{1000, 8}, {1001, 1}})) << "the later row of a reward id counts";
  EXPECT_EQ(Bundle(99), Pairs{});
  std::vector<int> ids;
  // Five rows make four ids, since 6 is repeated.
  EXPECT_EQ(rewards.GetAllRewardIds(ids), 4);
}

TEST_F(RewardsTest, MissingCoinAndDiamondColumnsReadAsZero) {
  files.WriteTable("CommonRewards.csv", "rewardid,good1,good2,good3,good4,good5", {"1,1000=5,,,,"});
  ASSERT_TRUE(hub.Loader()->UpdateFile("CommonRewards.csv"));
  EXPECT_EQ(Bundle(1), (Pairs{{1000, 5}}));
  // The reload replaced the whole table, so the bundle from SetUp is gone.
  EXPECT_EQ(Bundle(3), Pairs{});
}

TEST_F(RewardsTest, GrantingGoesThroughTheInstalledGrantFunction) {
  Pairs granted;
  // The setter hands back the function it replaces, which is put back at the end so that other
  // tests are not affected. The lambda refers to a local vector and must not stay installed beyond
  // this test.
  RewardGrantFn previous = SetRewardGrantFn([&granted](int id, int count) {
    granted.emplace_back(id, count);
    return true;
  });
  // Each entry of the bundle becomes one call, in bundle order.
  EXPECT_TRUE(rewards.ExReward(3));
  EXPECT_EQ(granted, (Pairs{{1000, 100}, {2001, 2}}));
  EXPECT_FALSE(rewards.ExReward(99));
  EXPECT_EQ(granted.size(), 2u);

  CRewardNode node(1000, 5);
  EXPECT_EQ(node.GetID(), 1000);
  EXPECT_EQ(node.GetValue(), 5);
  EXPECT_TRUE(node.ExReward());
  EXPECT_EQ(granted.back(), std::make_pair(1000, 5));

  // Without a grant function nothing can be granted.
  SetRewardGrantFn(nullptr);
  // A node passes on the outcome of its grant, while a bundle only answers whether its id is
  // known, even if nothing could be granted.
  EXPECT_FALSE(node.ExReward());
  EXPECT_TRUE(rewards.ExReward(3)) << "the bundle exists";
  EXPECT_EQ(granted.size(), 3u);
  SetRewardGrantFn(previous);
}

TEST_F(RewardsTest, CloseEmptiesTheBundles) {
  rewards.Close();
  EXPECT_EQ(Bundle(3), Pairs{});
  EXPECT_FALSE(rewards.OnFileLoad("CommonRewards.csv", nullptr, nullptr));
}

}  // namespace
