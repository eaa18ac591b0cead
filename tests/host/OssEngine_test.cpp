// The host bridge: the platform system, the ads engine's calls out, the ad results that
// come back through the native callback path, and the coin reward of a watched video.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "HostTestSupport.h"
#include "config/MathUtil.h"
#include "core/TimerAxis.h"
#include "engine/Event.h"
#include "host/HostCallback.h"
#include "host/OssEngine.h"
#include "player/HostAdSeam.h"

namespace {

using host_test::AdResultRecorder;
using host_test::HostHub;
using host_test::RecordingHost;
using host_test::RewardWindowStandIn;

constexpr const char* kConfigWithAdCoins = "[FIGHT]\r\nFIGHT_GOOD_AD_COIN=8\r\n";
constexpr const char* kConfigWithoutAdCoins = "[FIGHT]\r\nFIGHT_COORD_WIDTH=10\r\n";

// A window made for the test and released with it.
struct Window {
  explicit Window(ge::Node* father) : w(new RewardWindowStandIn(father)) {}
  ~Window() { w->Release(); }
  RewardWindowStandIn* w;
};

TEST(PlatformSystemTest, OneInstanceThatOwnsTheListenerAndTheBannerWay) {
  HostHub hub(kConfigWithAdCoins);
  CPlatformSystem* platform = hub.Platform();
  ASSERT_NE(platform, nullptr);
  EXPECT_EQ(CPlatformSystem::GetInstance(), platform);
  EXPECT_EQ(CreatePlatformSystem(), platform) << "a second creation finds the first";
  EXPECT_TRUE(platform->OssEngine().IsListening());

  RecordingHost host;
  EXPECT_TRUE(HostPlayAd(AD_BANNER, 8)) << "the player's banner reaches the host through the platform";
  EXPECT_EQ(host.calls, (std::vector<std::string>{"playAd 6 8"}));
}

TEST(PlatformSystemTest, ReleaseStopsTheResultsAndTheBanner) {
  HostHub hub(kConfigWithAdCoins);
  ASSERT_TRUE(hub.MakePlayer());
  AdResultRecorder results(&hub.Events());
  // Counted while the platform still listens, so the check after the release can expect exactly
  // one listener fewer.
  size_t listeners = ge::Director::getInstance()->getEventDispatcher()->listenerCount();
  hub.ReleasePlatform();
  EXPECT_EQ(CPlatformSystem::GetInstance(), nullptr);
  EXPECT_EQ(ge::Director::getInstance()->getEventDispatcher()->listenerCount(), listeners - 1);
  // A host is present here, so the false from HostPlayAd comes from the released platform and not
  // from a missing host.
  RecordingHost host;
  EXPECT_FALSE(HostPlayAd(AD_BANNER, 8));
  DispatchHostAdCallback(5, AD_COIN_VIDEO);
  EXPECT_TRUE(results.results.empty());
  // Zero is a real balance: Coins() gives -1 when there is no player or pack.
  EXPECT_EQ(hub.Coins(), 0);
  EXPECT_TRUE(host.calls.empty());
}

TEST(OssEngineTest, CallsGoToTheHostUnchanged) {
  HostHub hub(kConfigWithAdCoins);
  RecordingHost host;
  IOssEngine* ads = hub.Platform()->GetOssEngine();
  ads->OssEvent("Level_Enter", "Level_Enter", "Level_3");
  ads->OssLevel(4, -2);
  ads->PlayAd(AD_DIALOG, 9);
  ads->HideAd(AD_DIALOG, 9);
  ads->Notify("Good News", "Your Pig money have full,hunry up to get!");
  // Null texts show up as empty ones in the record, here "ossEvent |x|".
  ads->OssEvent(nullptr, "x", nullptr);
  Helper_Discoud();
  EXPECT_EQ(host.calls, (std::vector<std::string>{
                            "ossEvent Level_Enter|Level_Enter|Level_3", "ossLevel 4 -2", "playAd 5 9",
                            "hideAd 5 9", "notifyBack Good News|Your Pig money have full,hunry up to get!",
                            "ossEvent |x|", "goDdiscuss"}));
}

TEST(OssEngineTest, WithoutAHostEveryCallDoesNothing) {
  HostHub hub(kConfigWithAdCoins);
  ASSERT_TRUE(hub.MakePlayer());
  AdResultRecorder results(&hub.Events());
  const int32_t coins = hub.Coins();
  // Guards the premise of the test: no bridge may be installed until the RecordingHost below is
  // constructed. The player was made before that too, so its first banner request also finds no
  // host.
  ASSERT_EQ(GetHostBridge(), nullptr);
  IOssEngine* ads = hub.Platform()->GetOssEngine();
  ads->PlayAd(AD_COIN_VIDEO, 5);
  ads->Notify("t", "x");
  Helper_Discoud();
  hub.Frame();
  // Nothing was kept for a host that comes later, nothing was paid and no result came.
  RecordingHost host;
  hub.Frame();
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(results.results.empty());
  EXPECT_EQ(hub.Coins(), coins);
}

TEST(OssEngineTest, ACoinVideoPaysTheSettingAndShowsItInTheGiftBox) {
  HostHub hub(kConfigWithAdCoins);
  ASSERT_TRUE(hub.MakePlayer());
  Window window(hub.Scene());
  AdResultRecorder results(&hub.Events());

  // The host may report from any thread: the report waits for the engine thread.
  ASSERT_TRUE(PostHostAdCallback(5, AD_COIN_VIDEO));
  EXPECT_EQ(hub.Coins(), 0);
  EXPECT_TRUE(results.results.empty());
  // The frame runs the queued engine-thread work first, which delivers the posted result; the
  // coins, the window and the event all follow within this one call.
  hub.Frame();

  EXPECT_EQ(hub.Coins(), 8);
  ASSERT_EQ(window.w->shown.size(), 1u);
  EXPECT_EQ(window.w->shown[0].goods, (std::map<int32_t, int32_t>{{1000, 8}}));
  EXPECT_EQ(window.w->shown[0].nBundleId, 0);
  EXPECT_EQ(window.w->shown[0].nPresentation, REWARD_SHOW_GIFTBOX);
  // The pair is (code, kind), so 5 is the code passed in and 1 is AD_COIN_VIDEO.
  EXPECT_EQ(results.results, (std::vector<std::pair<int32_t, int32_t>>{{5, 1}}));
  EXPECT_EQ(results.malformed, 0);
}

TEST(OssEngineTest, TheBalloonVideoAddsZeroToFiveFromTheGamesRandomNumbers) {
  HostHub hub(kConfigWithoutAdCoins);
  ASSERT_TRUE(hub.MakePlayer());
  std::set<int32_t> seen;
  int32_t coins = 0;
  for (long seed = 1; seed <= 60; ++seed) {
    // The generator is seeded twice with the same value, so the callback draws the number that the
    // expectation was computed from. A further draw from this generator ahead of the reward's own
    // would break the match.
    srand48(seed);
    // The cast drops the fraction: a draw of 0.5 gives 5 + 3 = 8, and one of 0.95 gives 5 + 5 =
    // 10. The 5 is the base amount when config.ini lacks the coin setting.
    int expected = 5 + static_cast<int>(6.0f * CMathUtil::GetRandomFloat());
    srand48(seed);
    DispatchHostAdCallback(10, AD_COIN_VIDEO);
    // The balance keeps growing over the 60 rounds, so each payment is the difference from the
    // round before.
    int32_t paid = hub.Coins() - coins;
    coins = hub.Coins();
    EXPECT_EQ(paid, expected) << "seed " << seed;
    EXPECT_GE(paid, 5);
    EXPECT_LE(paid, 10);
    seen.insert(paid);
  }
  EXPECT_EQ(seen.size(), 6u) << "every amount from 5 to 10 comes up";
}

TEST(OssEngineTest, OnlyCoinVideosPayAndEveryResultIsAnnounced) {
  struct Case {
    int32_t code, kind;
  };
  // No entry has the coin video kind. The pair {1, 7} carries 1 as its code, which shows that a
  // code equal to that kind's number does not pay.
  const Case kCases[] = {{3, AD_REVIVE_VIDEO}, {1, 7}, {9, AD_DIALOG}, {0, AD_MORE_GAMES}, {8, AD_BANNER}};
  HostHub hub(kConfigWithAdCoins);
  ASSERT_TRUE(hub.MakePlayer());
  Window window(hub.Scene());
  for (const Case& c : kCases) {
    // A fresh recorder for each case, so the list holds that case's result alone.
    AdResultRecorder results(&hub.Events());
    DispatchHostAdCallback(c.code, c.kind);
    EXPECT_EQ(results.results, (std::vector<std::pair<int32_t, int32_t>>{{c.code, c.kind}})) << c.code;
    EXPECT_EQ(hub.Coins(), 0) << c.code;
    EXPECT_TRUE(window.w->shown.empty()) << c.code;
  }
}

// Waits for a revive video the way the level-failed window does: subscribed to
// EVENT_AD_RESULT of source type 2, reviving on code 3 of kind 2.
struct WaitingFailedWindow final : IEventExecuteSink {
  int revived = 0;
  void OnExecute(uint16_t id, uint8_t type, uint32_t, const char* data, int len) override {
    sEventAdResult r;
    // The length must match exactly before the bytes are copied into the struct; a shorter payload
    // would be read past its end.
    if (id != EVENT_AD_RESULT || type != EVENT_SRC_GAME || !data || len != static_cast<int>(sizeof r)) return;
    std::memcpy(&r, data, sizeof r);
    if (r.resultCode == 3 && r.adType == AD_REVIVE_VIDEO) revived++;
  }
};

TEST(OssEngineTest, AReviveVideoPaysNothingAndRevivesTheWaitingWindow) {
  HostHub hub(kConfigWithAdCoins);
  ASSERT_TRUE(hub.MakePlayer());
  WaitingFailedWindow failed;
  hub.Events().Subscribe(static_cast<IEventExecuteSink*>(&failed), EVENT_AD_RESULT, EVENT_SRC_GAME, 0,
                         "revive");
  DispatchHostAdCallback(5, AD_COIN_VIDEO);  // the HUD's coin video: not a revive
  EXPECT_EQ(failed.revived, 0);
  // Taken after the coin video has paid, so the comparison below covers the revive result alone.
  int32_t coins = hub.Coins();
  DispatchHostAdCallback(3, AD_REVIVE_VIDEO);
  EXPECT_EQ(failed.revived, 1);
  EXPECT_EQ(hub.Coins(), coins);
  // The sink is a local that is destroyed before the hub, so it has to leave the event engine
  // here; otherwise the engine would keep a pointer to a dead object.
  hub.Events().UnSubscribe(static_cast<IEventExecuteSink*>(&failed), EVENT_AD_RESULT, EVENT_SRC_GAME, 0);
}

TEST(OssEngineTest, WithoutConfigIniACoinVideoPaysNothingButIsAnnounced) {
  // Null means no config.ini is written at all. This differs from a file that lacks the coin
  // setting, where a video still pays from a base of 5.
  HostHub hub(nullptr);
  ASSERT_TRUE(hub.MakePlayer());
  Window window(hub.Scene());
  AdResultRecorder results(&hub.Events());
  DispatchHostAdCallback(5, AD_COIN_VIDEO);
  EXPECT_EQ(hub.Coins(), 0);
  EXPECT_TRUE(window.w->shown.empty());
  EXPECT_EQ(results.results.size(), 1u);
}

TEST(OssEngineTest, WithoutAPlayerOrAWindowTheRestStillHappens) {
  HostHub hub(kConfigWithAdCoins);
  AdResultRecorder results(&hub.Events());
  DispatchHostAdCallback(5, AD_COIN_VIDEO);  // no player: no coins, no window, still announced
  EXPECT_EQ(results.results.size(), 1u);
  ASSERT_TRUE(hub.MakePlayer());
  DispatchHostAdCallback(5, AD_COIN_VIDEO);  // no window: the coins are paid all the same
  // A total of 8, not 16, shows that the report made without a player was not saved up and paid
  // later.
  EXPECT_EQ(hub.Coins(), 8);
  EXPECT_EQ(results.results.size(), 2u);
}

TEST(OssEngineTest, AnAdCallbackEventWithoutItsPairIsIgnored) {
  HostHub hub(kConfigWithAdCoins);
  ASSERT_TRUE(hub.MakePlayer());
  AdResultRecorder results(&hub.Events());
  ge::EventDispatcher* d = ge::Director::getInstance()->getEventDispatcher();
  // Goes straight to the dispatcher, past the callback functions, to give the listener first a
  // null payload and then one left as constructed.
  d->dispatchCustomEvent(kAdCallbackEventName, nullptr);
  AdCallbackData empty;
  d->dispatchCustomEvent(kAdCallbackEventName, &empty);
  EXPECT_TRUE(results.results.empty());
  EXPECT_EQ(hub.Coins(), 0);
}

TEST(OssEngineTest, TheBannerAlternatesFromEightEveryTwentySeconds) {
  HostHub hub(kConfigWithAdCoins);
  // Created before the player, so that the banner request made on activation is recorded as the
  // first call.
  RecordingHost host;
  ASSERT_TRUE(hub.MakePlayer());  // the common part asks for the banner when it activates
  // Requests fall at about 0, 20, 40 and 60 seconds, giving 8, 7, 8, 7. The extra half second
  // leaves room for the fourth, as time advances in frames of 1/60 second, and the next is not due
  // until 80.
  hub.Run(60.5);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"playAd 6 8", "playAd 6 7", "playAd 6 8", "playAd 6 7"}));
}

}  // namespace
