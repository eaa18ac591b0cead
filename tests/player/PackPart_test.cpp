// The pack part's containers: adding, removing and setting goods, the caps on a count, and
// the announcement of every change.
#include "player/PackPart.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "PlayerTestSupport.h"
#include "player/GoodPack.h"

namespace {

using player_test::EventRecorder;
using player_test::FakeHub;

// Checks the containers of a bare CPackPart, created without an owner, by comparing their counts
// with the events they fire. `coins` is the container of type 0 and belongs to the part, so
// releasing the part is the only clean-up. OnlyEvent reads and empties the recorder, so each step
// sees its own announcement; a step that makes changes without looking at them has to clear the
// recorder itself.
class PackPartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pack = new CPackPart();
    ASSERT_EQ(pack->Create(nullptr, nullptr, 0), 1);
    coins = pack->GetContainer(CONTAINER_PACK);
  }
  void TearDown() override { pack->Release(); }

  // The single announcement since the last look, as {type, id, before, after}.
  std::vector<int32_t> OnlyEvent() {
    auto fired = recorder.Of(EVENT_PACK_CHANGED);
    recorder.fired.clear();
    // Any other number of events comes back as a single element, which cannot equal a four-element
    // expectation, so a failed comparison prints how many there were.
    if (fired.size() != 1) return {static_cast<int32_t>(fired.size())};
    EXPECT_EQ(fired[0].srcType, EVENT_SRC_GAME);
    EXPECT_EQ(fired[0].srcId, 0u);
    EXPECT_EQ(fired[0].payload.size(), 16u);
    auto p = fired[0].As<sEventPackChanged>();
    return {p.containerType, p.goodId, p.countBefore, p.countAfter};
  }
  // GetGoodsNum gives 0 both for a stack holding 0 and for an id that is absent; only the id list
  // tells them apart.
  bool Holds(IContainer* c, int32_t id) {
    std::set<int32_t> ids;
    c->GetAllGoods(ids);
    return ids.count(id) == 1;
  }

  FakeHub hub;
  EventRecorder recorder{&hub.Events(), {{EVENT_PACK_CHANGED, EVENT_SRC_GAME}}};
  CPackPart* pack = nullptr;
  IContainer* coins = nullptr;
};

TEST_F(PackPartTest, FourEmptyContainersByType) {
  EXPECT_EQ(pack->GetType(), PART_PACK);
  for (int type = 0; type < 4; ++type) {
    IContainer* c = pack->GetContainer(static_cast<eContainerType>(type));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetType(), type);
    EXPECT_EQ(c->GetAllGoodsNum(), 0);
  }
  // The types run from 0 to 3, and a value just outside either end gives null instead of a
  // container.
  EXPECT_EQ(pack->GetContainer(static_cast<eContainerType>(4)), nullptr);
  EXPECT_EQ(pack->GetContainer(static_cast<eContainerType>(-1)), nullptr);
  EXPECT_EQ(pack->Active(nullptr, 0), 1);
}

TEST_F(PackPartTest, AddingAndRemovingAnnounceEachChange) {
  EXPECT_EQ(coins->AddGoods(1000, 50), 1);
  EXPECT_EQ(coins->GetGoodsNum(1000), 50);
  EXPECT_EQ(OnlyEvent(), (std::vector<int32_t>{0, 1000, 0, 50}));

  EXPECT_EQ(coins->RemoveGoods(1000, 80), 1) << "removing more than there is still succeeds";
  EXPECT_EQ(coins->GetGoodsNum(1000), 0);
  EXPECT_FALSE(Holds(coins, 1000)) << "an emptied stack leaves the container";
  // The event reports what is left, 0, and not 50 - 80 = -30.
  EXPECT_EQ(OnlyEvent(), (std::vector<int32_t>{0, 1000, 50, 0}));

  IContainer* other = pack->GetContainer(CONTAINER_TYPE_2);
  other->AddGoods(7, 3);
  EXPECT_EQ(OnlyEvent(), (std::vector<int32_t>{2, 7, 0, 3})) << "the container type is in the event";
}

TEST_F(PackPartTest, RefusedChangesAnnounceNothing) {
  EXPECT_EQ(coins->RemoveGoods(1000, 5), 0) << "an id never added";
  EXPECT_EQ(coins->AddGoods(1000, 0), 0);
  coins->AddGoods(1000, 10);
  recorder.fired.clear();
  EXPECT_EQ(coins->RemoveGoods(1000, 0), 0);
  // A negative removal is refused and does not turn into an addition, whereas AddGoods does accept
  // a negative count and lowers the stack.
  EXPECT_EQ(coins->RemoveGoods(1000, -4), 0);
  EXPECT_EQ(coins->GetGoodsNum(1000), 10);
  EXPECT_TRUE(recorder.fired.empty());
}

TEST_F(PackPartTest, CountsStayBetweenZeroAndTheLimit) {
  coins->AddGoods(1000, 3);
  recorder.fired.clear();
  // 3 - 5 is held at 0, and the call still counts as a success.
  EXPECT_EQ(coins->AddGoods(1000, -5), 1);
  EXPECT_EQ(coins->GetGoodsNum(1000), 0);
  EXPECT_TRUE(Holds(coins, 1000)) << "a negative add keeps the stack, at 0";
  EXPECT_EQ(OnlyEvent(), (std::vector<int32_t>{0, 1000, 3, 0}));

  coins->AddGoods(1000, INT_MAX);
  recorder.fired.clear();
  EXPECT_EQ(coins->AddGoods(1000, 1), 1);
  EXPECT_EQ(coins->GetGoodsNum(1000), INT_MAX);
  EXPECT_EQ(OnlyEvent(), (std::vector<int32_t>{0, 1000, INT_MAX, INT_MAX})) << "announced all the same";
  coins->AddGoods(2, INT_MAX);
  // Two stacks at the limit would overflow a 32-bit sum.
  EXPECT_EQ(coins->GetAllGoodsNum(), INT_MAX) << "the sum is held too";

  CGoodPack stack;
  stack.Create(5);
  EXPECT_EQ(stack.SetNum(-1), 0);
  EXPECT_EQ(stack.GetNum(), 0);
  EXPECT_EQ(stack.SetNum(12), 1);
  EXPECT_EQ(stack.GetID(), 5);
  EXPECT_EQ(stack.GetNum(), 12);
}

TEST_F(PackPartTest, SettingIsSilentAndZeroMakesNothing) {
  // SetGoods and CreateGoods are called on the concrete class. Unlike AddGoods and RemoveGoods,
  // setting a count fires no event.
  auto* c = static_cast<CContainer*>(coins);
  EXPECT_EQ(c->SetGoods(1000, 0), 0);
  EXPECT_FALSE(Holds(coins, 1000));
  EXPECT_EQ(c->SetGoods(1000, 250), 1);
  EXPECT_EQ(coins->GetGoodsNum(1000), 250);
  EXPECT_EQ(c->SetGoods(1000, -5), 0);
  EXPECT_EQ(coins->GetGoodsNum(1000), 250) << "a negative count changes nothing";
  // A return of 0 therefore does not mean the container is unchanged: id 9 now has an empty stack,
  // while a count of 0 above made none.
  EXPECT_EQ(c->SetGoods(9, -5), 0);
  EXPECT_TRUE(Holds(coins, 9)) << "but leaves a new stack at 0";
  EXPECT_TRUE(recorder.fired.empty());
  EXPECT_EQ(c->CreateGoods(1000), coins->GetGoods(1000));
  EXPECT_EQ(coins->GetGoodsNum(1000), 250) << "asking for an existing stack keeps its goods";
}

TEST_F(PackPartTest, TotalsAndRemovingEverything) {
  coins->AddGoods(1000, 30);
  coins->AddGoods(2, 4);
  EXPECT_EQ(coins->GetAllGoodsNum(), 34);
  // The 99 shows that GetAllGoods replaces what the set held instead of adding to it.
  std::set<int32_t> ids{99};
  EXPECT_EQ(coins->GetAllGoods(ids), 2);
  EXPECT_EQ(ids, (std::set<int32_t>{2, 1000}));
  recorder.fired.clear();
  EXPECT_EQ(coins->RemoveAllGoods(), 1);
  EXPECT_EQ(coins->GetAllGoods(ids), 0);
  auto fired = recorder.Of(EVENT_PACK_CHANGED);
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[0].As<sEventPackChanged>().goodId, 2) << "ascending ids";
  EXPECT_EQ(fired[1].As<sEventPackChanged>().goodId, 1000);

  // A stack holding 0 cannot be removed, which stops the sweep there.
  coins->AddGoods(1, -1);
  coins->AddGoods(5, 5);
  // The sweep goes by ascending id, so it meets the empty stack 1 first, fails there and never
  // gets to the five goods of id 5.
  EXPECT_EQ(coins->RemoveAllGoods(), 0);
  EXPECT_EQ(coins->GetGoodsNum(5), 5);
}

}  // namespace
