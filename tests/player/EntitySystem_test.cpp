// The entity registry and the main player's life: UIDs, registration, release order, the
// brand-new install after start-up, and reward grants reaching the player's coins.
#include "player/EntitySystem.h"

#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "config/CommonRewardConfig.h"
#include "core/TimerUtil.h"
#include "player/CommonPart.h"
#include "player/FightPart.h"
#include "player/PackPart.h"
#include "player/Player.h"
#include "player/PlayerAccess.h"
#include "player/PlayerProp.h"
#include "player/PlayerSaveFile.h"
#include "player/SaveNotice.h"

namespace {

using player_test::FakeHub;
using player_test::Folder;
using player_test::ManualTime;

// These tests run real players and a real entity system against a temporary folder and a clock
// that moves only when told to. A test asks the hub for an entity system, creates the main player
// through it, and then looks at the player's parts, its save file and the events fired. The hub
// starts without an entity system, so the same fixture also covers play with none. Member order
// matters: the hub is built last and destroyed first, so the players it releases still have the
// folder and the clock installed.
class EntitySystemTest : public ::testing::Test {
 protected:
  ManualTime time;
  Folder folder;
  FakeHub hub;
};

TEST_F(EntitySystemTest, HandsOutUidsFromOneAndRegistersEachPlayer) {
  CEntitySystem* system = hub.MakeEntitySystem();
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(CreateEntitySystem(), system) << "one entity system per process";
  EXPECT_EQ(CEntitySystem::GetInstance(), system);

  auto* first = new CPlayer();
  auto* second = new CPlayer();
  EXPECT_EQ(first->GetUID(), 0u) << "no UID before Create";
  ASSERT_TRUE(first->Create(nullptr, 0));
  ASSERT_TRUE(second->Create(nullptr, 0));
  EXPECT_EQ(first->GetUID(), 1u);
  EXPECT_EQ(second->GetUID(), 2u);
  EXPECT_EQ(first->GetType(), ENTITY_TYPE_PLAYER);
  EXPECT_EQ(system->GetEntity(1), first);
  EXPECT_EQ(system->GetEntity(2), second);
  EXPECT_EQ(system->GetEntity(3), nullptr);

  // The first player leaves by its own Release while the second stays registered, so the count
  // drops from two to one and Clear has something left to release.
  first->Release();
  EXPECT_EQ(system->GetEntity(1), nullptr) << "a released entity leaves the registry";
  EXPECT_EQ(system->GetEntityCount(), 1u);
  // The entity system's Clear releases what is still registered (ASan would see a leak).
  system->Clear();
  EXPECT_EQ(system->GetEntityCount(), 0u);
}

// The hub's entity slot stays empty here, so Create finds nowhere to register. It must still
// succeed and build the parts, and the test releases the player itself because no registry holds
// it.
TEST_F(EntitySystemTest, WithoutAnEntitySystemAPlayerStillCreatesWithUidZero) {
  auto* player = new CPlayer();
  EXPECT_TRUE(player->Create(nullptr, 0));
  EXPECT_EQ(player->GetUID(), 0u);
  EXPECT_NE(player->GetPart(PART_PACK), nullptr);
  EXPECT_NE(player->GetPart(PART_COMMON), nullptr);
  EXPECT_NE(player->GetPart(PART_FIGHT), nullptr);
  player->Release();
}

TEST_F(EntitySystemTest, ABrandNewInstallAfterStartUp) {
  // The table has to be written before MakeDataCenter, which loads it at once. Its first row gives
  // level 1 the target of 1000 checked below.
  folder.WriteTable("LevelData.csv", "Level,Grade", {"1,1000", "2,2500"});
  hub.MakeDataCenter();
  CEntitySystem* system = hub.MakeEntitySystem();
  ASSERT_FALSE(folder.Exists(CPlayerSaveFile::kFileName));

  ASSERT_NE(system->CreateMainPlayer(), 0);
  ISL_Player* player = system->GetMainPlayer();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->GetUID(), 1u);
  EXPECT_TRUE(folder.Exists(CPlayerSaveFile::kFileName)) << "the first start saves at once";
  // Three seconds pass between creation and login, so the bank time expected below is the clock's
  // value at creation and not the one at login.
  time.Advance(3);
  hub.FireLogin();

  auto* fight = static_cast<IFightPart*>(player->GetPart(PART_FIGHT));
  EXPECT_EQ(fight->GetCurLevel(), 1);
  EXPECT_EQ(fight->GetCurGrade(), 0);
  EXPECT_EQ(fight->GetTarget(), 1000);
  const int32_t today = player_test::kStartDay;
  EXPECT_EQ(player->GetNumProp(PROP_FIRST_LOGIN_DAY), today);
  EXPECT_EQ(player->GetNumProp(PROP_LAST_LOGIN_DAY), today);
  // The sign-in cycle spans seven days counting today: it starts on day 19675 and ends on day
  // 19681.
  EXPECT_EQ(player->GetNumProp(PROP_SIGN_CYCLE_END_DAY), today + 6);
  EXPECT_EQ(player->GetNumProp(PROP_SIGN_COUNT), 0);
  EXPECT_EQ(player->GetNumProp(PROP_BANK_READY_TIME), player_test::kStartSeconds) << "ready from the start";
  EXPECT_EQ(
      static_cast<IPackPart*>(player->GetPart(PART_PACK))->GetContainer(CONTAINER_PACK)->GetGoodsNum(1000),
      0);

  // A second start of the same install reads the file instead.
  system->ReleaseMainPlayer();
  EXPECT_EQ(system->GetMainPlayer(), nullptr);
  EXPECT_EQ(system->GetEntityCount(), 0u);
  // A full day moves the clock to day 19676, so properties that still say 19675 must have come
  // from the save file. No login is fired for this second player.
  time.Advance(86400);
  ASSERT_NE(system->CreateMainPlayer(), 0);
  player = system->GetMainPlayer();
  // The second main player gets the next UID: releasing the first one does not free its number for
  // reuse.
  EXPECT_EQ(player->GetUID(), 2u);
  EXPECT_EQ(player->GetNumProp(PROP_FIRST_LOGIN_DAY), today);
  EXPECT_EQ(player->GetNumProp(PROP_BANK_READY_TIME), player_test::kStartSeconds);
  EXPECT_EQ(static_cast<IFightPart*>(player->GetPart(PART_FIGHT))->GetCurLevel(), 1);
}

TEST_F(EntitySystemTest, ANewMainPlayerWhenTheSaveFileHoldsNone) {
  CEntitySystem* system = hub.MakeEntitySystem();
  // The cipher marker with nothing after it is no record at all: it is kept aside and a new
  // player plays, rather than none.
  folder.Write(CPlayerSaveFile::kFileName, "%$@3^");
  ASSERT_NE(system->CreateMainPlayer(), 0);
  ASSERT_NE(system->GetMainPlayer(), nullptr);
  EXPECT_EQ(static_cast<IFightPart*>(system->GetMainPlayer()->GetPart(PART_FIGHT))->GetCurLevel(), 1);
  // The suffix is the manual clock's start time in UTC, which makes the name of the kept copy
  // predictable.
  EXPECT_EQ(folder.Read("PlayerData.db.damaged-20231114-221320"), "%$@3^");
  // Notices are not tied to the player or the hub, so they are cleared here to keep them out of
  // later tests.
  ClearSaveNotices();
}

TEST_F(EntitySystemTest, RewardBundlesGrantIntoTheMainPlayersCoins) {
  CRewardNode coins(1000, 100);
  EXPECT_FALSE(coins.ExReward()) << "no entity system, nothing to grant into";
  CEntitySystem* system = hub.MakeEntitySystem();
  EXPECT_FALSE(coins.ExReward()) << "no main player yet";
  ASSERT_NE(system->CreateMainPlayer(), 0);
  // The recorder starts after the main player exists, so the count of two below covers the two
  // grants and nothing fired during creation.
  player_test::EventRecorder recorder(&hub.Events(), {{EVENT_PACK_CHANGED, EVENT_SRC_GAME}});

  EXPECT_TRUE(coins.ExReward());
  EXPECT_TRUE(CRewardNode(2001, 2).ExReward());
  IContainer* pack =
      static_cast<IPackPart*>(system->GetMainPlayer()->GetPart(PART_PACK))->GetContainer(CONTAINER_PACK);
  EXPECT_EQ(pack->GetGoodsNum(1000), 100);
  EXPECT_EQ(pack->GetGoodsNum(2001), 2);
  EXPECT_EQ(recorder.Of(EVENT_PACK_CHANGED).size(), 2u);
  EXPECT_FALSE(CRewardNode(1000, 0).ExReward()) << "adding nothing is refused";
}

TEST_F(EntitySystemTest, ReleaseEndsThePlayerAndForgetsTheInstance) {
  CEntitySystem* system = hub.MakeEntitySystem();
  ASSERT_NE(system->CreateMainPlayer(), 0);
  // The stray player is registered beside the main one and is not released by the test, so the
  // entity system's Release has to end it as well.
  auto* stray = new CPlayer();
  stray->Create(nullptr, 0);
  auto* common = static_cast<CCommonPart*>(system->GetMainPlayer()->GetPart(PART_COMMON));
  ASSERT_NE(common, nullptr);
  EXPECT_EQ(hub.Timers().GetTimerCount(), 1u) << "the banner timer runs";

  // The hub must forget the entity system first, or its destructor would release the same object a
  // second time.
  hub.ForgetEntitySystem();
  system->Release();
  EXPECT_EQ(CEntitySystem::GetInstance(), nullptr);
  EXPECT_EQ(hub.Timers().GetTimerCount(), 0u) << "the common part stopped its timer";
  EXPECT_FALSE(CRewardNode(1000, 1).ExReward());
  // A handler left subscribed by the released player would run on a dead object here.
  hub.FireLogin();  // nobody is subscribed any more

  // With the entity system gone an entity registers nowhere: it keeps UID 0.
  auto* after = new CPlayer();
  EXPECT_TRUE(after->Create(nullptr, 0));
  EXPECT_EQ(after->GetUID(), 0u);
  after->Release();
}

// The free functions are tried at each stage of start-up: with no entity system, with one but no
// main player, and with both. The first two stages must give null, so callers can ask early.
TEST_F(EntitySystemTest, TheMainPlayerAndItsPartsAreReachedThroughTheHub) {
  EXPECT_EQ(GetMainPlayer(), nullptr) << "no entity system in the hub";
  EXPECT_EQ(GetMainPack(), nullptr);
  sPlayerState state;
  EXPECT_FALSE(ReadPlayerState(nullptr, state));
  CEntitySystem* system = hub.MakeEntitySystem();
  EXPECT_EQ(GetMainFightPart(), nullptr) << "no main player yet";
  ASSERT_NE(system->CreateMainPlayer(), 0);
  ISL_Player* player = system->GetMainPlayer();
  EXPECT_EQ(GetMainPlayer(), player);
  EXPECT_EQ(GetMainCommonPart(), static_cast<CCommonPart*>(player->GetPart(PART_COMMON)));
  EXPECT_EQ(GetMainPackPart(), player->GetPart(PART_PACK));
  EXPECT_EQ(GetMainFightPart(), player->GetPart(PART_FIGHT));
  ASSERT_NE(GetMainPack(), nullptr);
  EXPECT_EQ(GetMainPack()->GetType(), CONTAINER_PACK);

  // Goods 1000 are the coins, so the 12 added here show up twice in the state: as the coin count
  // and as an entry among the goods of container 0.
  GetMainPack()->AddGoods(1000, 12);
  GetMainPack()->AddGoods(5, 1);
  // Nothing is carried over from earlier levels, so the level's grade, the total and the best
  // grade all come to 120.
  GetMainFightPart()->AddGrade(120);
  ASSERT_TRUE(ReadPlayerState(player, state));
  EXPECT_EQ(state.coins, 12);
  EXPECT_EQ(state.goods[0], (std::map<int32_t, int32_t>{{5, 1}, {1000, 12}}));
  EXPECT_EQ(state.level, 1);
  EXPECT_EQ(state.levelGrade, 120);
  EXPECT_EQ(state.total, 120);
  EXPECT_EQ(state.props[PROP_BEST_GRADE], 120);
  EXPECT_EQ(state.props[PROP_FIRST_LOGIN_DAY], player_test::kStartDay);
}

}  // namespace
