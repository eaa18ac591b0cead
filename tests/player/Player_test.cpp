// The player's numeric properties, their event, and the routing of its parts.
#include "player/Player.h"

#include <gtest/gtest.h>

#include <climits>

#include "PlayerTestSupport.h"
#include "player/CommonPart.h"
#include "player/FightPart.h"
#include "player/PackPart.h"
#include "player/PlayerProp.h"

namespace {

using player_test::EventRecorder;
using player_test::FakeHub;
using player_test::sFired;

// Exercises a CPlayer's numeric properties and the lookup of its parts, with a recorder on the
// property event. The last argument of SetNumProp and AddNumProp decides whether a change is
// announced, so tests prepare values with false and pass true where the event matters. Writes go
// through limits before they are stored, which is why stored value and event are checked
// separately. TearDown releases the player before the hub and its event engine go away.
class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hub.MakeEntitySystem();
    player = new CPlayer();
    ASSERT_TRUE(player->Create(nullptr, 0));
  }
  void TearDown() override { player->Release(); }

  FakeHub hub;
  EventRecorder recorder{&hub.Events(), {{EVENT_PROP_CHANGED, EVENT_SRC_GAME}}};
  CPlayer* player = nullptr;
};

TEST_F(PlayerTest, EveryPropertyStartsAtZeroAndKeepsItsOwnValue) {
  for (int32_t id = 0; id < kPlayerPropCount; ++id) EXPECT_EQ(player->GetNumProp(id), 0) << id;
  // Object (0-1), unit (2-3) and player (4-15) levels each hold their own ids.
  for (int32_t id = 0; id < kPlayerPropCount; ++id) EXPECT_EQ(player->SetNumProp(id, 100 + id, false), 1);
  // Reading starts only after all sixteen are written, so two ids sharing one place would show up
  // as a wrong value.
  for (int32_t id = 0; id < kPlayerPropCount; ++id) EXPECT_EQ(player->GetNumProp(id), 100 + id) << id;
  EXPECT_TRUE(recorder.fired.empty()) << "nothing announced without the sync flag";
}

TEST_F(PlayerTest, AChangeIsAnnouncedOnceWithTheValueAsPassed) {
  EXPECT_EQ(player->SetNumProp(PROP_SOUND_OFF, 1, true), 1);
  ASSERT_EQ(recorder.fired.size(), 1u);
  const sFired& f = recorder.fired[0];
  EXPECT_EQ(f.srcType, EVENT_SRC_GAME);
  // The source id is the player's own UID, while the fight and pack parts send their events with
  // source 0.
  EXPECT_EQ(f.srcId, static_cast<uint32_t>(player->GetUID())) << "the player names itself";
  // Three 32-bit numbers: the property id, the old value and the new value.
  ASSERT_EQ(f.payload.size(), 12u);
  auto p = f.As<sEventPropChanged>();
  EXPECT_EQ(p.propId, PROP_SOUND_OFF);
  EXPECT_EQ(p.oldValue, 0);
  EXPECT_EQ(p.newValue, 1);

  recorder.fired.clear();
  EXPECT_EQ(player->SetNumProp(PROP_SOUND_OFF, 1, true), 1) << "an unchanged value still succeeds";
  EXPECT_TRUE(recorder.fired.empty()) << "but announces nothing";

  // The stored value stays 0, yet an event is fired: the check for a change compares the old value
  // with the one passed, 0 against -3, and not with the one stored.
  EXPECT_EQ(player->SetNumProp(PROP_BEST_GRADE, -3, true), 1);
  EXPECT_EQ(player->GetNumProp(PROP_BEST_GRADE), 0) << "a negative value is stored as 0";
  ASSERT_EQ(recorder.fired.size(), 1u);
  EXPECT_EQ(recorder.fired[0].As<sEventPropChanged>().newValue, -3) << "the event carries what was passed";
  EXPECT_EQ(recorder.fired[0].As<sEventPropChanged>().oldValue, 0);
}

TEST_F(PlayerTest, AddingIsHeldAtTheLimits) {
  struct Case {
    int32_t start, delta, expected;
  };
  // INT_MAX - 5 + 100 would overflow and is held at INT_MAX; 10 - 20 would be negative and is held
  // at 0. The pair 0 and INT_MIN is the lowest sum the limits allow for.
  const Case kCases[] = {
      {INT_MAX, 1, INT_MAX}, {INT_MAX - 5, 100, INT_MAX},
      {10, 5, 15},           {10, -20, 0},
      {0, INT_MIN, 0},       {5, 0, 5},
  };
  for (const Case& c : kCases) {
    player->SetNumProp(PROP_RATED, c.start, false);
    EXPECT_EQ(player->AddNumProp(PROP_RATED, c.delta, false), 1);
    EXPECT_EQ(player->GetNumProp(PROP_RATED), c.expected) << c.start << " + " << c.delta;
    // The other levels add with the same rule.
    player->SetNumProp(PROP_RESERVED_1, c.start, false);
    player->AddNumProp(PROP_RESERVED_1, c.delta, false);
    EXPECT_EQ(player->GetNumProp(PROP_RESERVED_1), c.expected);
  }
  // At the limit nothing changes, so nothing is announced.
  player->SetNumProp(PROP_RATED, INT_MAX, false);
  // The sum is limited before it is compared with the old value, so even with the flag set there
  // is no change to announce.
  player->AddNumProp(PROP_RATED, 1, true);
  EXPECT_TRUE(recorder.fired.empty());
}

TEST_F(PlayerTest, IdsOutsideTheSixteenAreRefused) {
  // 16 is the first id past the last property, and the two extremes catch an id used in arithmetic
  // before it is checked.
  for (int32_t id : {16, 17, -1, INT_MIN, INT_MAX}) {
    EXPECT_EQ(player->GetNumProp(id), 0) << id;
    EXPECT_EQ(player->SetNumProp(id, 5, true), 0) << id;
    EXPECT_EQ(player->AddNumProp(id, 5, true), 0) << id;
  }
  // Refused writes must not have landed in a valid property either.
  for (int32_t id = 0; id < kPlayerPropCount; ++id) EXPECT_EQ(player->GetNumProp(id), 0);
  EXPECT_TRUE(recorder.fired.empty());
  EXPECT_EQ(player->SyncPropUpdate(16, 0, 1, true), 0);
  // Property 3 is valid here, so it is the missing flag that makes the call answer 0.
  EXPECT_EQ(player->SyncPropUpdate(3, 0, 1, false), 0);
  EXPECT_TRUE(recorder.fired.empty());
}

TEST_F(PlayerTest, PartsAreReachedByTypeAndEachSlotTakesOne) {
  IEntityPart* fight = player->GetPart(PART_FIGHT);
  ASSERT_NE(fight, nullptr);
  EXPECT_EQ(fight->GetType(), PART_FIGHT);
  EXPECT_EQ(player->GetPart(PART_PACK)->GetType(), PART_PACK);
  EXPECT_EQ(player->GetPart(PART_COMMON)->GetType(), PART_COMMON);
  EXPECT_EQ(fight->GetEntity(), player);
  // 0 and 4 are the values just outside the part types in use.
  for (uint32_t type : {0u, 4u, 0xFFFFFFFFu}) EXPECT_EQ(player->GetPart(type), nullptr) << type;

  auto* second = new CFightPart();
  second->Create(player, nullptr, 0);
  EXPECT_EQ(player->AddPart(second), 0) << "a second fight part is refused";
  EXPECT_EQ(player->GetPart(PART_FIGHT), fight) << "the first stays attached";
  // A refused part stays with the caller, who has to release it; the player will not.
  second->Release();
  auto* common = new CCommonPart();
  common->Create(player, nullptr, 0);
  EXPECT_EQ(player->AddPart(common), 0) << "so is a second common part";
  common->Release();
  EXPECT_EQ(player->AddPart(nullptr), 0);
}

TEST_F(PlayerTest, FirstLoginInitialisationStartsANewPlayer) {
  // The clock has to be installed before the initialisation, which takes both the day and the bank
  // time from it.
  player_test::ManualTime time;
  player->OnFirstLoginInit();
  EXPECT_EQ(static_cast<IFightPart*>(player->GetPart(PART_FIGHT))->GetCurLevel(), 1);
  // 1700000000 seconds divided by 86400 is 19675.9, cut down to day 19675.
  EXPECT_EQ(player->GetNumProp(PROP_FIRST_LOGIN_DAY), player_test::kStartDay);
  EXPECT_EQ(player->GetNumProp(PROP_BANK_READY_TIME), player_test::kStartSeconds);
  // The day is set twice (by the common part, then by the player) and announced once, the
  // bank time once.
  EXPECT_EQ(recorder.Of(EVENT_PROP_CHANGED).size(), 2u);
}

}  // namespace
