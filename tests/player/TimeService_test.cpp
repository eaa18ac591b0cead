// The common part's time request against a real HTTP server on 127.0.0.1 that the test
// starts itself: only a good answer sets the server day; failures, odd bodies, a server
// that never answers and a refused connection change nothing. Nothing leaves 127.0.0.1.
//
// The client's worker needs real time for real I/O, so the test waits on the wall clock for
// the network (bounded) and runs engine frames in between; no game time is measured so.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "LoopbackHttpServer.h"
#include "PlayerTestSupport.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "player/CommonPart.h"
#include "player/Player.h"

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;
using glimmer_test::LoopbackHttpServer;

// A route that answers with the status and body.
glimmer_test::HttpRoute Answer(int status, const std::string& body) {
  return {status, body, {}, true, {}, false, false};
}
// A route that reads the request and never answers; it lets go when the client gives up,
// so the server can take the next request.
glimmer_test::HttpRoute Silent() {
  return {200, "", {}, true, {}, true, true};
}

class TimeServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Only the test server may be reached, never a proxy from the environment.
    glimmer_test::KeepHttpOnLoopback();
  }
  void SetUp() override {
    ge::Director::reset();
    CCommonPart::SetTimeRequestTimeouts(500, 500);
    player = new CPlayer();
    player->Create(nullptr, 0);
    common = static_cast<CCommonPart*>(player->GetPart(PART_COMMON));
  }
  void TearDown() override {
    if (player) player->Release();
    CCommonPart::SetTimeRequestTimeouts(0, 0);
    EXPECT_TRUE(FramesUntil([] { return ge::HttpClient::getInstance().pendingRequestCount() == 0; }));
    ge::Director::reset();
    ge::setLogSilenced(false);
  }
  // Points "SERVER_IP_TIME" at the address and asks once, as a login does.
  void AskAt(const std::string& url) {
    folder.Write("config.ini", "[SYSTEM]\r\nSERVER_IP_TIME = " + url + "\r\n");
    hub.DropIniCache();
    common->RequestHttp();
  }
  // Runs engine frames until the request is answered one way or another.
  bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
    const auto end = SteadyClock::now() + limit;
    for (;;) {
      ge::Director::getInstance()->mainLoop(1.0f / 60.0f);
      if (done()) return true;
      if (SteadyClock::now() >= end) return false;
      std::this_thread::sleep_for(2ms);
    }
  }
  bool Settled() {
    return FramesUntil([this] { return !common->IsTimeRequestPending(); });
  }

  player_test::Folder folder;
  player_test::FakeHub hub;
  CPlayer* player = nullptr;
  CCommonPart* common = nullptr;
};

TEST_F(TimeServiceTest, OnlyAGoodAnswerSetsTheServerDay) {
  std::string big = "t=1700086400" + std::string(10000, '0');
  LoopbackHttpServer server({{"/good", Answer(200, "t=1700000000")},
                             {"/next", Answer(200, "t=1700086400\n")},
                             {"/missing", Answer(404, "t=1700086400")},
                             {"/garbage", Answer(200, "<html>it works</html>")},
                             {"/short", Answer(200, "t=17000")},
                             {"/silent", Silent()},
                             {"/big", Answer(200, big)}});
  AskAt(server.Url("/good"));
  EXPECT_TRUE(common->IsTimeRequestPending());
  ASSERT_TRUE(Settled());
  EXPECT_EQ(common->GetNetTime(), 19675);

  ge::setLogSilenced(true);
  glimmer_test::RefusingPort refusing;
  struct Case {
    const char* what;
    std::string url;
  };
  const Case kCases[] = {
      {"a 404", server.Url("/missing")},
      {"a body that holds no time", server.Url("/garbage")},
      {"a body shorter than twelve characters", server.Url("/short")},
      {"a server that never answers", server.Url("/silent")},
      {"a refused connection", "http://127.0.0.1:" + std::to_string(refusing.Port()) + "/time"},
      {"a body over the cap", server.Url("/big")},
      {"an address that is not http", "file:///etc/passwd"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    AskAt(c.url);
    ASSERT_TRUE(Settled()) << "the request ends, by its timeout at the latest";
    EXPECT_EQ(common->GetNetTime(), 19675);
  }
  EXPECT_GE(server.Requests(), 6);

  AskAt(server.Url("/next"));
  ASSERT_TRUE(Settled());
  EXPECT_EQ(common->GetNetTime(), 19676) << "the next good answer counts again";
}

TEST_F(TimeServiceTest, AnAnswerForAPartThatIsGoneIsDropped) {
  LoopbackHttpServer server({{"/late", Silent()}});
  AskAt(server.Url("/late"));
  EXPECT_TRUE(common->IsTimeRequestPending());
  player->Release();  // the common part goes with it
  player = nullptr;
  // Frames go on; the cancelled request must not reach freed memory (ASan watches).
  EXPECT_TRUE(FramesUntil([] { return ge::HttpClient::getInstance().pendingRequestCount() == 0; }));
}

TEST_F(TimeServiceTest, TheLoginAsksTheConfiguredServerOnce) {
  LoopbackHttpServer server({{"/time", Answer(200, "t=1700000000")}});
  folder.Write("config.ini", "[SYSTEM]\r\nSERVER_IP_TIME = " + server.Url("/time") + "\r\n");
  player->Active(nullptr, 0);
  hub.FireLogin();
  ASSERT_TRUE(Settled());
  EXPECT_EQ(common->GetNetTime(), 19675);
  EXPECT_EQ(server.Requests(), 1);
}

}  // namespace
