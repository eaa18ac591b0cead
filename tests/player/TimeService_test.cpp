// The common part's time request against a real HTTP server on 127.0.0.1 that the test
// starts itself: only a good answer sets the server day; failures, odd bodies, a server
// that never answers and a refused connection change nothing. Nothing leaves 127.0.0.1.
//
// The client's worker needs real time for real I/O, so the test waits on the wall clock for
// the network (bounded) and runs engine frames in between; no game time is measured so.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "PlayerTestSupport.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "player/CommonPart.h"
#include "player/Player.h"

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// What the server does for one path.
struct sRoute {
  int status = 200;
  std::string body;
  bool silent = false;  // reads the request and never answers
};

// A one-thread HTTP/1.1 server on 127.0.0.1, port chosen by the system. One connection at
// a time; unknown paths get a 404. It stops by itself after ten seconds.
class TimeServer {
 public:
  explicit TimeServer(std::map<std::string, sRoute> routes) : routes_(std::move(routes)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 8) != 0) {
      ADD_FAILURE() << "the test server cannot listen";
      return;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TimeServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  int Requests() const { return requests_; }

 private:
  void Serve() {
    const auto end = SteadyClock::now() + 10s;
    auto alive = [&] { return !stop_ && SteadyClock::now() < end; };
    while (alive()) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      std::string request;
      const auto readEnd = SteadyClock::now() + 2s;
      while (alive() && SteadyClock::now() < readEnd && request.find("\r\n\r\n") == std::string::npos &&
             request.size() < 65536) {
        pollfd q{c, POLLIN, 0};
        if (::poll(&q, 1, 20) <= 0) continue;
        char buf[2048];
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      ++requests_;
      const std::string line = request.substr(0, request.find("\r\n"));
      const size_t a = line.find(' ');
      const size_t b = line.find(' ', a + 1);
      const std::string path = a == std::string::npos ? "" : line.substr(a + 1, b - a - 1);
      auto it = routes_.find(path);
      sRoute route = it != routes_.end() ? it->second : sRoute{404, "no such page", false};
      if (route.silent) {
        // Holds the connection until the client gives up or the server stops.
        while (alive()) {
          pollfd q{c, POLLIN, 0};
          char buf[256];
          if (::poll(&q, 1, 20) > 0 && ::recv(c, buf, sizeof buf, 0) <= 0) break;
        }
        ::close(c);
        continue;
      }
      std::string out = "HTTP/1.1 " + std::to_string(route.status) + " Test\r\nConnection: close\r\n" +
                        "Content-Length: " + std::to_string(route.body.size()) + "\r\n\r\n" + route.body;
      size_t sent = 0;
      while (sent < out.size()) {
        ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
      }
      ::close(c);
    }
  }

  std::map<std::string, sRoute> routes_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
};

// A port on 127.0.0.1 on which nothing listens.
int ClosedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  return ntohs(addr.sin_port);
}

class TimeServiceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Only the test server may be reached, never a proxy from the environment.
    for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY"}) {
      ::unsetenv(name);
    }
    ::setenv("no_proxy", "*", 1);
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
  TimeServer server({{"/good", {200, "t=1700000000", false}},
                     {"/next", {200, "t=1700086400\n", false}},
                     {"/missing", {404, "t=1700086400", false}},
                     {"/garbage", {200, "<html>it works</html>", false}},
                     {"/short", {200, "t=17000", false}},
                     {"/silent", {200, "", true}},
                     {"/big", {200, big, false}}});
  AskAt(server.Url("/good"));
  EXPECT_TRUE(common->IsTimeRequestPending());
  ASSERT_TRUE(Settled());
  EXPECT_EQ(common->GetNetTime(), 19675);

  ge::setLogSilenced(true);
  struct Case {
    const char* what;
    std::string url;
  };
  const Case kCases[] = {
      {"a 404", server.Url("/missing")},
      {"a body that holds no time", server.Url("/garbage")},
      {"a body shorter than twelve characters", server.Url("/short")},
      {"a server that never answers", server.Url("/silent")},
      {"a refused connection", "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/time"},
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
  TimeServer server({{"/late", {200, "t=1700000000", true}}});
  AskAt(server.Url("/late"));
  EXPECT_TRUE(common->IsTimeRequestPending());
  player->Release();  // the common part goes with it
  player = nullptr;
  // Frames go on; the cancelled request must not reach freed memory (ASan watches).
  EXPECT_TRUE(FramesUntil([] { return ge::HttpClient::getInstance().pendingRequestCount() == 0; }));
}

TEST_F(TimeServiceTest, TheLoginAsksTheConfiguredServerOnce) {
  TimeServer server({{"/time", {200, "t=1700000000", false}}});
  folder.Write("config.ini", "[SYSTEM]\r\nSERVER_IP_TIME = " + server.Url("/time") + "\r\n");
  player->Active(nullptr, 0);
  hub.FireLogin();
  ASSERT_TRUE(Settled());
  EXPECT_EQ(common->GetNetTime(), 19675);
  EXPECT_EQ(server.Requests(), 1);
}

}  // namespace
