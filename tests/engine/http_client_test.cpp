// The HTTP client against a real server on 127.0.0.1 that each test starts itself:
// answers, failures and their causes, refused addresses, requesters that go away,
// director resets and shutdown with transfers in flight. Nothing leaves 127.0.0.1.
//
// The worker needs real time for real I/O, so the tests wait on the wall clock for the
// network (bounded) and run frames in between; no game time is measured that way.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "LoopbackHttpServer.h"
#include "engine/Director.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using glimmer_test::HttpRoute;
using glimmer_test::LoopbackHttpServer;

constexpr float kFrame = 1.0f / 60.0f;

// Waits on the wall clock (for network I/O only) until `done` holds; false at the limit.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() >= end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Time for the worker to take in an answer the server has finished sending. The tests
// below hold whether or not it was taken in by then; this only steers which path runs.
void GraceForTheWorker() {
  std::this_thread::sleep_for(150ms);
}

bool g_inFrame = false;

// What one request's callback saw.
struct Outcome {
  int calls = 0;
  ge::HttpResponse response;
  bool onTestThread = false;
  bool duringFrame = false;
};

class HttpClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Only the test server may be reached, never a proxy from the environment.
    glimmer_test::KeepHttpOnLoopback();
  }
  void SetUp() override {
    ge::Director::reset();
    director = ge::Director::getInstance();
    testThread = std::this_thread::get_id();
  }
  void TearDown() override {
    EXPECT_TRUE(FramesUntil([] { return ge::HttpClient::getInstance().pendingRequestCount() == 0; }));
    ge::Director::reset();
    ge::setLogSilenced(false);
  }

  // Runs frames until `done` holds, waiting on the wall clock for the worker in between.
  bool FramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
    return WaitFor(
        [&] {
          g_inFrame = true;
          ge::Director::getInstance()->mainLoop(kFrame);
          g_inFrame = false;
          return done();
        },
        limit);
  }

  ge::HttpRequestHandle Send(const ge::HttpRequest& request, Outcome& out) {
    const std::thread::id engine = testThread;
    return ge::HttpClient::getInstance().send(request, [&out, engine](const ge::HttpResponse& r) {
      ++out.calls;
      out.response = r;
      out.onTestThread = std::this_thread::get_id() == engine;
      out.duringFrame = g_inFrame;
    });
  }
  ge::HttpRequestHandle Send(const std::string& url, Outcome& out) {
    ge::HttpRequest request;
    request.url = url;
    return Send(request, out);
  }

  ge::Director* director = nullptr;
  std::thread::id testThread;
};

TEST_F(HttpClientTest, AnAnswerArrivesOnTheEngineThreadDuringAFrame) {
  LoopbackHttpServer server({{"/time", {200, "t=1700000000", {}, true, {}, false}}});
  ge::HttpRequest request;
  request.url = server.Url("/time");
  request.tag = "time";
  Outcome out;
  ge::HttpRequestHandle handle = Send(request, out);
  EXPECT_TRUE(handle.isPending());

  // The answer waits for a frame, however long the engine thread is busy elsewhere.
  ASSERT_TRUE(WaitFor([&] { return server.Answered() == 1; }));
  GraceForTheWorker();
  EXPECT_EQ(out.calls, 0);

  ASSERT_TRUE(FramesUntil([&] { return out.calls > 0; }));
  EXPECT_EQ(out.calls, 1);
  EXPECT_TRUE(out.onTestThread);
  EXPECT_TRUE(out.duringFrame);
  EXPECT_TRUE(out.response.succeeded) << out.response.error;
  EXPECT_EQ(out.response.statusCode, 200);
  EXPECT_EQ(out.response.body, "t=1700000000");
  EXPECT_EQ(out.response.tag, "time");
  EXPECT_EQ(out.response.url, request.url);
  EXPECT_TRUE(out.response.error.empty());
  EXPECT_FALSE(handle.isPending());
  EXPECT_EQ(server.FirstRequestLine(), "GET /time HTTP/1.1");

  // Exactly once.
  FramesUntil([] { return false; }, 100ms);
  EXPECT_EQ(out.calls, 1);
}

TEST_F(HttpClientTest, FailuresAreReportedWithTheirCause) {
  const std::string big(4096, 'x');
  const std::string exact(1024, 'y');
  auto redirect = [](const std::string& to) {
    return HttpRoute{302, "", {"Location: " + to}, true, {}, false};
  };
  std::map<std::string, HttpRoute> routes = {
      {"/ok", {200, "fine", {}, true, {}, false}},
      {"/missing", {404, "missing", {}, true, {}, false}},
      {"/broken", {500, "oops", {}, true, {}, false}},
      {"/big", {200, big, {}, true, {}, false}},
      {"/big-unannounced", {200, big, {}, false, {}, false}},
      {"/exact", {200, exact, {}, true, {}, false}},
      {"/exact-unannounced", {200, exact, {}, false, {}, false}},
      {"/hop", redirect("/ok")},
      {"/loop", redirect("/loop")},
  };
  LoopbackHttpServer server(routes);

  struct Case {
    const char* path;
    bool succeeded;
    long status;
    std::string body;
    const char* errorHas;
  };
  const Case kCases[] = {
      {"/ok", true, 200, "fine", ""},
      {"/missing", false, 404, "missing", "404"},
      {"/broken", false, 500, "oops", "500"},
      {"/big", false, 200, "", "cap"},
      {"/big-unannounced", false, 200, "", "cap"},
      {"/exact", true, 200, exact, ""},
      {"/exact-unannounced", true, 200, exact, ""},
      {"/hop", true, 200, "fine", ""},
      {"/loop", false, 302, "", "redirect"},
  };
  for (const Case& c : kCases) {
    ge::HttpRequest request;
    request.url = server.Url(c.path);
    request.maxBodyBytes = 1024;
    Outcome out;
    ge::HttpRequestHandle handle = Send(request, out);
    ASSERT_TRUE(FramesUntil([&] { return out.calls > 0; })) << c.path;
    EXPECT_EQ(out.calls, 1) << c.path;
    EXPECT_EQ(out.response.succeeded, c.succeeded) << c.path << ": " << out.response.error;
    EXPECT_EQ(out.response.statusCode, c.status) << c.path;
    EXPECT_EQ(out.response.body, c.body) << c.path;
    EXPECT_EQ(out.response.error.empty(), c.succeeded) << c.path;
    EXPECT_NE(out.response.error.find(c.errorHas), std::string::npos) << c.path << ": " << out.response.error;
  }
}

TEST_F(HttpClientTest, RedirectsToOtherProtocolsAreNotFollowed) {
  // The target would be served by the test server itself if it were followed as http.
  LoopbackHttpServer server({{"/ok", {200, "fine", {}, true, {}, false}}});
  const std::string port = std::to_string(server.Port());
  const std::string kTargets[] = {"ftp://127.0.0.1:" + port + "/ok", "gopher://127.0.0.1:" + port + "/ok",
                                  "dict://127.0.0.1:" + port + "/ok", "file:///etc/passwd"};
  for (const std::string& target : kTargets) {
    LoopbackHttpServer hop({{"/go", {302, "", {"Location: " + target}, true, {}, false}}});
    Outcome out;
    ge::HttpRequestHandle handle = Send(hop.Url("/go"), out);
    ASSERT_TRUE(FramesUntil([&] { return out.calls > 0; })) << target;
    EXPECT_FALSE(out.response.succeeded) << target;
    EXPECT_EQ(out.response.body, "") << target;
    EXPECT_FALSE(out.response.error.empty()) << target;
  }
  EXPECT_EQ(server.Requests(), 0);
}

TEST_F(HttpClientTest, ASilentServerRunsIntoTheTotalTimeout) {
  LoopbackHttpServer server({{"/never", {200, "", {}, true, {}, true}}});
  ge::HttpRequest request;
  request.url = server.Url("/never");
  request.connectTimeoutMs = 300;
  request.timeoutMs = 300;
  Outcome out;
  ge::HttpRequestHandle handle = Send(request, out);
  ASSERT_TRUE(FramesUntil([&] { return out.calls > 0; }));
  EXPECT_EQ(server.Requests(), 1);
  EXPECT_FALSE(out.response.succeeded);
  EXPECT_EQ(out.response.statusCode, 0);
  EXPECT_NE(out.response.error.find("timed out"), std::string::npos) << out.response.error;
}

TEST_F(HttpClientTest, ARefusedConnectionFails) {
  glimmer_test::RefusingPort refusing;
  ASSERT_GT(refusing.Port(), 0);

  Outcome out;
  ge::HttpRequestHandle handle = Send("http://127.0.0.1:" + std::to_string(refusing.Port()) + "/", out);
  ASSERT_TRUE(FramesUntil([&] { return out.calls > 0; }));
  EXPECT_FALSE(out.response.succeeded);
  EXPECT_EQ(out.response.statusCode, 0);
  EXPECT_FALSE(out.response.error.empty());
}

TEST_F(HttpClientTest, OnlyWebAddressesAreFetched) {
  LoopbackHttpServer server({{"/ok", {200, "fine", {}, true, {}, false}}});
  const std::string hostPort = "127.0.0.1:" + std::to_string(server.Port());
  const std::string kRefused[] = {
      "",
      "ftp://" + hostPort + "/ok",
      "file:///etc/passwd",
      "gopher://" + hostPort + "/ok",
      "dict://" + hostPort + "/ok",
      hostPort + "/ok",  // no scheme: never guessed
      "http:///ok",
      "http://" + hostPort + "/o k",
      "http://" + hostPort + "/ok\r\nX-Injected: 1",
  };
  ge::setLogSilenced(true);
  for (const std::string& url : kRefused) {
    ge::resetErrorCount();
    Outcome out;
    ge::HttpRequestHandle handle = Send(url, out);
    EXPECT_EQ(ge::errorCount(), 1) << url;
    EXPECT_EQ(out.calls, 0) << "answered before a frame: " << url;
    ASSERT_TRUE(FramesUntil([&] { return out.calls > 0; })) << url;
    EXPECT_FALSE(out.response.succeeded) << url;
    EXPECT_EQ(out.response.statusCode, 0) << url;
    EXPECT_FALSE(out.response.error.empty()) << url;
    EXPECT_TRUE(out.duringFrame) << url;
  }

  // A request without a callback sends nothing.
  ge::resetErrorCount();
  ge::HttpRequest request;
  request.url = server.Url("/ok");
  ge::HttpRequestHandle none = ge::HttpClient::getInstance().send(request, nullptr);
  EXPECT_FALSE(none.isPending());
  EXPECT_EQ(ge::errorCount(), 1);
  EXPECT_EQ(ge::HttpClient::getInstance().pendingRequestCount(), 0u);
  EXPECT_EQ(server.Requests(), 0);

  // The scheme is matched without regard to case.
  Outcome upper;
  ge::HttpRequestHandle handle = Send("HTTP://" + hostPort + "/ok", upper);
  ASSERT_TRUE(FramesUntil([&] { return upper.calls > 0; }));
  EXPECT_TRUE(upper.response.succeeded) << upper.response.error;
  EXPECT_EQ(server.Requests(), 1);
}

// A requester that keeps its handles as members and writes into itself when answered.
struct Requester {
  ge::HttpRequestHandle first;
  ge::HttpRequestHandle second;
  std::string body;
  int* calls = nullptr;
  bool deleteSelfWhenAnswered = false;
  ge::HttpRequestHandle Ask(const std::string& url) {
    ge::HttpRequest request;
    request.url = url;
    return ge::HttpClient::getInstance().send(request, [this](const ge::HttpResponse& r) {
      ++*calls;
      body = r.body;  // lands in freed memory if this requester is gone
      if (deleteSelfWhenAnswered) delete this;
    });
  }
};

TEST_F(HttpClientTest, ARequesterThatIsGoneIsNeverCalledBack) {
  const std::map<std::string, HttpRoute> routes = {{"/slow", {200, "late", {}, true, 200ms, false}},
                                                   {"/fast", {200, "soon", {}, true, {}, false}}};
  for (bool answerArrivedFirst : {false, true}) {
    LoopbackHttpServer server(routes);
    int calls = 0;
    auto* requester = new Requester;
    requester->calls = &calls;
    requester->first = requester->Ask(server.Url("/slow"));
    // The request is at the server: the answer is on its way...
    ASSERT_TRUE(WaitFor([&] { return server.Requests() == 1; }));
    if (answerArrivedFirst) {
      // ...or already in, with no frame run since to deliver it.
      ASSERT_TRUE(WaitFor([&] { return server.Answered() == 1; }));
      GraceForTheWorker();
    }
    delete requester;
    ASSERT_TRUE(FramesUntil([] { return ge::HttpClient::getInstance().pendingRequestCount() == 0; }));
    ASSERT_TRUE(WaitFor([&] { return server.Answered() == 1; }));
    FramesUntil([] { return false; }, 50ms);
    EXPECT_EQ(calls, 0) << (answerArrivedFirst ? "after the answer" : "before the answer");
  }

  // A handle given a new request cancels the old one.
  {
    LoopbackHttpServer server(routes);
    int calls = 0;
    Requester requester;
    requester.calls = &calls;
    requester.first = requester.Ask(server.Url("/slow"));
    requester.first = requester.Ask(server.Url("/fast"));
    ASSERT_TRUE(FramesUntil([&] { return ge::HttpClient::getInstance().pendingRequestCount() == 0; }));
    FramesUntil([] { return false; }, 50ms);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(requester.body, "soon");
  }

  // A requester that deletes itself in its first answer hears nothing more, even when
  // its second answer waits for the same frame.
  {
    LoopbackHttpServer server(routes);
    int calls = 0;
    auto* requester = new Requester;
    requester->calls = &calls;
    requester->deleteSelfWhenAnswered = true;
    requester->first = requester->Ask(server.Url("/fast"));
    requester->second = requester->Ask(server.Url("/fast"));
    ASSERT_TRUE(WaitFor([&] { return server.Answered() == 2; }));
    GraceForTheWorker();
    ASSERT_TRUE(FramesUntil([&] { return ge::HttpClient::getInstance().pendingRequestCount() == 0; }));
    FramesUntil([] { return false; }, 50ms);
    EXPECT_EQ(calls, 1);
  }
}

TEST_F(HttpClientTest, AResetDropsTheAnswersInFlight) {
  LoopbackHttpServer server(
      {{"/slow", {200, "late", {}, true, 200ms, false}}, {"/ok", {200, "fine", {}, true, {}, false}}});
  for (bool answerArrivedFirst : {false, true}) {
    const int answeredBefore = server.Answered();
    const int requestsBefore = server.Requests();
    Outcome out;
    ge::HttpRequestHandle handle = Send(server.Url("/slow"), out);
    ASSERT_TRUE(WaitFor([&] { return server.Requests() == requestsBefore + 1; }));
    if (answerArrivedFirst) {
      ASSERT_TRUE(WaitFor([&] { return server.Answered() == answeredBefore + 1; }));
      GraceForTheWorker();
    }
    ge::Director::reset();
    // No director at all while the answer comes in.
    ASSERT_TRUE(WaitFor([&] { return server.Answered() == answeredBefore + 1; }));
    GraceForTheWorker();
    EXPECT_EQ(ge::Director::peekInstance(), nullptr);
    EXPECT_FALSE(handle.isPending());
    EXPECT_EQ(ge::HttpClient::getInstance().pendingRequestCount(), 0u);
    director = ge::Director::getInstance();
    FramesUntil([] { return false; }, 100ms);
    EXPECT_EQ(out.calls, 0) << (answerArrivedFirst ? "after the answer" : "before the answer");
  }

  // The new director gets the answers to its own requests.
  Outcome fresh;
  ge::HttpRequestHandle handle = Send(server.Url("/ok"), fresh);
  ASSERT_TRUE(FramesUntil([&] { return fresh.calls > 0; }));
  EXPECT_TRUE(fresh.response.succeeded) << fresh.response.error;
}

TEST_F(HttpClientTest, ShutdownDoesNotWaitForASlowServer) {
  LoopbackHttpServer silent({{"/never", {200, "", {}, true, {}, true}}});
  ge::HttpRequest request;
  request.url = silent.Url("/never");
  request.connectTimeoutMs = 10000;
  request.timeoutMs = 30000;
  Outcome out;
  ge::HttpRequestHandle handle = Send(request, out);
  ASSERT_TRUE(WaitFor([&] { return silent.Holding(); }));

  ge::HttpClient::getInstance().shutdown();
  // The server still holds the connection (it lets go only when it stops), so shutdown
  // did not wait for it; the client dropped its end.
  EXPECT_TRUE(silent.Holding());
  EXPECT_TRUE(WaitFor([&] { return silent.PeerClosed(); }));
  EXPECT_FALSE(handle.isPending());
  EXPECT_EQ(ge::HttpClient::getInstance().pendingRequestCount(), 0u);
  FramesUntil([] { return false; }, 100ms);
  EXPECT_EQ(out.calls, 0);

  // A later request starts a new worker.
  LoopbackHttpServer server({{"/ok", {200, "fine", {}, true, {}, false}}});
  Outcome after;
  ge::HttpRequestHandle next = Send(server.Url("/ok"), after);
  ASSERT_TRUE(FramesUntil([&] { return after.calls > 0; }));
  EXPECT_TRUE(after.response.succeeded) << after.response.error;
}

}  // namespace
