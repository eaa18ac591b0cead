// The common part: the login bookkeeping, the banner rotation on the timer axis, the scene
// flag, and what it subscribes to and lets go of.
#include "player/CommonPart.h"

#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "player/Player.h"
#include "player/PlayerProp.h"

namespace {

using player_test::FakeHub;
using player_test::ManualTime;

// GoogleTest builds a new fixture for each test, so clock, hub and player start over every time.
// The player is created but not activated: a test calls Active itself, then drives the part with
// FireLogin for the login and Run for the timers.
class CommonPartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    player = new CPlayer();
    player->Create(nullptr, 0);
    // The part belongs to the player and is only borrowed here, so TearDown releases the player
    // alone.
    common = static_cast<CCommonPart*>(player->GetPart(PART_COMMON));
  }
  void TearDown() override {
    // A test that releases the player itself sets the pointer to null, which keeps this from
    // releasing it a second time.
    if (player) player->Release();
  }
  // Runs the timer axis over `seconds` in 16 ms steps, as the hub's update does.
  void Run(double seconds) {
    for (double t = 0; t < seconds; t += 0.016) {
      // The clock moves before the timers are checked, so each check sees the new time. Run(20.0)
      // makes about 20 / 0.016 = 1250 such steps.
      time.Advance(0.016);
      hub.Timers().CheckTimer();
    }
  }

  ManualTime time;
  FakeHub hub;
  CPlayer* player = nullptr;
  CCommonPart* common = nullptr;
};

TEST_F(CommonPartTest, AFirstStartSetsUpTheDaysAndThePiggyBank) {
  player->OnFirstLoginInit();
  // The five seconds between the first start and the login let the piggy bank check below tell the
  // two moments apart.
  time.Advance(5);
  player->Active(nullptr, 0);
  hub.FireLogin();
  const int32_t today = player_test::kStartDay;
  EXPECT_EQ(player->GetNumProp(PROP_FIRST_LOGIN_DAY), today);
  EXPECT_EQ(player->GetNumProp(PROP_LAST_LOGIN_DAY), today);
  // The cycle spans seven days with today as the first, hence today + 6.
  EXPECT_EQ(player->GetNumProp(PROP_SIGN_CYCLE_END_DAY), today + 6);
  EXPECT_EQ(player->GetNumProp(PROP_SIGN_COUNT), 0);
  EXPECT_EQ(player->GetNumProp(PROP_BANK_READY_TIME), player_test::kStartSeconds)
      << "the start time, not the login";
  EXPECT_EQ(common->GetRevivePowerTime(), 0);
  EXPECT_EQ(common->GetNetTime(), 0);
}

// Each login compares the stored end day with today: an earlier one starts a new cycle and sets
// the count to 0, while today or a later day leaves both values alone. An end day of 0 counts as
// long past.
TEST_F(CommonPartTest, TheSignInCycleStartsAgainOnlyAfterItsLastDay) {
  struct Case {
    int32_t endDay, count, expectedEnd, expectedCount;
  };
  const int32_t today = player_test::kStartDay;
  const Case kCases[] = {
      {today - 1, 5, today + 6, 0},  // the day after the cycle's end: a new cycle
      {today, 5, today, 5},          // its last day: the same cycle
      {today + 3, 2, today + 3, 2},
      {0, 0, today + 6, 0},
  };
  player->Active(nullptr, 0);
  for (const Case& c : kCases) {
    player->SetNumProp(PROP_SIGN_CYCLE_END_DAY, c.endDay, false);
    player->SetNumProp(PROP_SIGN_COUNT, c.count, false);
    hub.FireLogin();
    EXPECT_EQ(player->GetNumProp(PROP_SIGN_CYCLE_END_DAY), c.expectedEnd) << c.endDay;
    EXPECT_EQ(player->GetNumProp(PROP_SIGN_COUNT), c.expectedCount) << c.endDay;
    EXPECT_EQ(player->GetNumProp(PROP_LAST_LOGIN_DAY), today);
  }
}

TEST_F(CommonPartTest, APiggyBankTimeOfZeroIsReplacedAtLogin) {
  player->Active(nullptr, 0);
  hub.FireLogin();
  EXPECT_EQ(player->GetNumProp(PROP_BANK_READY_TIME), player_test::kStartSeconds);
  player->SetNumProp(PROP_BANK_READY_TIME, 123, false);
  time.Advance(100);
  hub.FireLogin();
  EXPECT_EQ(player->GetNumProp(PROP_BANK_READY_TIME), 123) << "any other value stays";
}

TEST_F(CommonPartTest, TheBannerAlternatesEveryTwentySeconds) {
  hub.MakePlatform();
  player->Active(nullptr, 0);
  Run(60.0);
  using Ad = std::pair<int32_t, int32_t>;
  // One request comes at activation and three from the timer, at 20, 40 and 60 seconds; the second
  // number changes each time, starting with 8.
  EXPECT_EQ(hub.ads, (std::vector<Ad>{{6, 8}, {6, 7}, {6, 8}, {6, 7}}));
  EXPECT_EQ(common->GetBannerRequestCount(), 4);
}

TEST_F(CommonPartTest, WithoutAPlatformSystemNoBannerIsAskedFor) {
  bool asked = false;
  SetHostPlayAdFn([&asked](int32_t, int32_t) { return asked = true; });
  player->Active(nullptr, 0);
  // Long enough for the beats at 20 and 40 seconds, so the timer path is tested as well as the
  // activation.
  Run(45.0);
  EXPECT_FALSE(asked);
  EXPECT_EQ(common->GetBannerRequestCount(), 0) << "the count does not advance";
  // A host without an ads engine refuses; the count still stays.
  hub.MakePlatform();
  SetHostPlayAdFn([](int32_t, int32_t) { return false; });
  // This goes from 45 to 65 seconds and so crosses the beat at 60. The host is asked but returns
  // false, and only an accepted request may raise the count.
  Run(20.0);
  EXPECT_EQ(common->GetBannerRequestCount(), 0);
}

TEST_F(CommonPartTest, TheSceneFlag) {
  EXPECT_EQ(common->GetCurScene(), COM_SCENE_MAIN);
  common->SetCurScene(COM_SCENE_FIGHT);
  EXPECT_EQ(common->GetCurScene(), COM_SCENE_FIGHT);
  common->SetCurScene(COM_SCENE_MAIN);
  EXPECT_EQ(common->GetCurScene(), COM_SCENE_MAIN);
}

TEST_F(CommonPartTest, ReleaseLetsGoOfTheTimerAndTheEvents) {
  hub.MakePlatform();
  player->Active(nullptr, 0);
  const SEventKey login{0, EVENT_SRC_SYSTEM, EVENT_SYS_LOGIN};
  EXPECT_EQ(hub.Events().GetExecuteChannel().GetSubscribeCount(login), 1u);
  EXPECT_EQ(hub.Timers().GetTimerCount(), 1u);
  player->Release();
  player = nullptr;
  EXPECT_EQ(hub.Events().GetExecuteChannel().GetSubscribeCount(login), 0u);
  EXPECT_EQ(hub.Timers().GetTimerCount(), 0u);
  hub.FireLogin();
  // Longer than the 20 second interval, so a timer that outlived the player would add a second
  // banner.
  Run(25.0);
  EXPECT_EQ(hub.ads.size(), 1u) << "only the banner of the activation";
}

TEST_F(CommonPartTest, NoTimeRequestWithoutAnAddress) {
  player->Active(nullptr, 0);
  hub.FireLogin();  // no config.ini at all
  EXPECT_FALSE(common->IsTimeRequestPending());
}

// Ten digits are read after two ignored characters, and whatever follows them is ignored too. The
// seconds are divided by 86400 and rounded down: 1700000000 gives 19675. A body that is too short,
// or has a letter or a minus sign among the ten, is refused.
TEST(CommonPartParse, TheServerDayComesFromCharactersTwoToEleven) {
  struct Case {
    const char* body;
    bool ok;
    int32_t day;
  };
  const Case kCases[] = {
      {"t=1700000000", true, 19675},
      {"  1700000000\r\n", true, 19675},
      {"xx0000086400yy", true, 1},
      {"xx0000000000", true, 0},
      {"t=170000000", false, 0},
      {"t=17000x0000", false, 0},
      {"", false, 0},
      {"<html>not a time</html>", false, 0},
      {"t=-700000000", false, 0},
  };
  for (const Case& c : kCases) {
    // No case expects -1, so a parse that reports success without writing the day fails the check
    // below.
    int32_t day = -1;
    EXPECT_EQ(CCommonPart::ParseServerDay(c.body, day), c.ok) << c.body;
    if (c.ok) {
      EXPECT_EQ(day, c.day) << c.body;
    }
  }
}

}  // namespace
