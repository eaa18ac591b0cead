// The desktop program's host headless: a coin video watched on the engine clock, and the
// headless script's `ad` command, both paying through the native callback path.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "DesktopHost.h"
#include "GameHost.h"
#include "HeadlessOptions.h"
#include "TestSupport.h"
#include "app/ClientGlobal.h"
#include "headless/HeadlessRunner.h"
#include "host/HostBridge.h"
#include "host/OssEngine.h"
#include "host/PlatformSystem.h"
#include "player/Container.h"
#include "player/EntitySystem.h"
#include "player/PackPart.h"
#include "player/SLObject.h"

namespace {

// Drives the game's own host without a window by script lines, and checks that ads pay into the
// main player's pack. SetUp launches the host on a temporary folder and builds the runner on it.
// LogIn has to succeed before coins are counted or an ad is played through the hub, since both
// need the player and platform system it checks for. Script waits then move the clock past a
// video's end.
class HeadlessHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunOptions o = glimmer_test::HeadlessOptions(data.Path(), 11);
    host = std::make_unique<GameHost>(o);
    std::string error, warning;
    ASSERT_TRUE(host->Launch(error, warning)) << error;
    runner = std::make_unique<HeadlessRunner>(*host);
  }
  void TearDown() override {
    // The runner was built on the host, so it goes first.
    runner.reset();
    host.reset();
  }
  bool Run(const std::string& script, std::string& error) {
    std::istringstream in(script);
    return runner->Run(in, error) == 0;
  }
  // Logs in; fails, saying what is missing, unless the hub then holds the platform system
  // and the main player that an ad pays through.
  ::testing::AssertionResult LogIn() {
    std::string error;
    if (!Run("login\nwait 0.5\n", error))
      return ::testing::AssertionFailure() << "the login script: " << error;
    IClientGlobal* hub = GetClientGlobal();
    if (!hub) return ::testing::AssertionFailure() << "no hub after the login";
    if (!hub->GetPlatformSystem())
      return ::testing::AssertionFailure() << "no platform system after the login";
    if (!hub->GetEntitySystem() || !hub->GetEntitySystem()->GetMainPlayer()) {
      return ::testing::AssertionFailure() << "no main player after the login";
    }
    return ::testing::AssertionSuccess();
  }
  int32_t Coins() const {
    // Nothing is checked for null here; LogIn has to have succeeded before.
    ISL_Player* player = GetClientGlobal()->GetEntitySystem()->GetMainPlayer();
    return static_cast<IPackPart*>(player->GetPart(PART_PACK))
        ->GetContainer(CONTAINER_PACK)
        ->GetGoodsNum(1000);
  }

  glimmer_test::TempDir data;
  std::unique_ptr<GameHost> host;
  std::unique_ptr<HeadlessRunner> runner;
};

TEST_F(HeadlessHostTest, TheDesktopHostIsTheGamesHostFromTheLaunchOn) {
  ASSERT_NE(host->Host(), nullptr);
  EXPECT_EQ(GetHostBridge(), host->Host());
}

TEST_F(HeadlessHostTest, ACoinVideoCountsDownAndPaysTheShippedReward) {
  ASSERT_TRUE(LogIn());
  const int32_t before = Coins();
  GetClientGlobal()->GetPlatformSystem()->GetOssEngine()->PlayAd(AD_COIN_VIDEO, 5);
  ASSERT_TRUE(host->Host()->VideoPlaying());
  std::string error;
  // The waits of 2.9 s and 0.2 s stand either side of the 3 s end: no coins yet at 2.9 s, five at
  // 3.1 s.
  ASSERT_TRUE(Run("wait 2.9\n", error)) << error;
  EXPECT_EQ(Coins(), before);
  ASSERT_TRUE(Run("wait 0.2\n", error)) << error;
  EXPECT_FALSE(host->Host()->VideoPlaying());
  EXPECT_EQ(Coins(), before + 5) << "FIGHT_GOOD_AD_COIN of the shipped config.ini";
}

TEST_F(HeadlessHostTest, TheAdCommandReportsThroughTheNativeCallback) {
  ASSERT_TRUE(LogIn());
  const int32_t before = Coins();
  std::string error;
  ASSERT_TRUE(Run("ad 5 1\n", error)) << error;
  EXPECT_EQ(Coins(), before + 5);
  // The second number is the kind. Neither 2 nor 7 is the coin video's 1, so the balance stays.
  ASSERT_TRUE(Run("ad 3 2\nad 1 7\n", error)) << error;
  EXPECT_EQ(Coins(), before + 5) << "only coin videos pay";
  ASSERT_TRUE(Run("ad 10 1\n", error)) << error;
  // Counted from the first 5 coins, code 10 may add 5 to 10, so the test accepts a range.
  EXPECT_GE(Coins(), before + 10);
  EXPECT_LE(Coins(), before + 15);
}

TEST_F(HeadlessHostTest, ABadAdCommandStopsTheScript) {
  // Arguments that are absent, not numbers, too many, or followed by a letter get the same
  // message, as does 99999999999, which exceeds the int32_t limit of 2147483647.
  const char* kBad[] = {"ad", "ad 5", "ad five 1", "ad 5 1 2", "ad 99999999999 1", "ad 5 1x"};
  for (const char* line : kBad) {
    std::string error;
    EXPECT_FALSE(runner->RunLine(line, error)) << line;
    EXPECT_EQ(error, "'ad' needs the result code and the ad kind, like 'ad 5 1'") << line;
  }
  std::string error;
  // A negative code is accepted, and the text after "#" is ignored.
  EXPECT_TRUE(runner->RunLine("ad -3 2  # before login: nobody listens, nothing breaks", error)) << error;
}

}  // namespace
