// A tiny HTTP/1.1 server on 127.0.0.1 for tests that speak to a real socket, and a port
// there that refuses every connection. Nothing they do leaves 127.0.0.1, and every loop in
// them ends by itself: a server stops after kLoopbackServerLifetime whatever the test does.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace glimmer_test {

// No test server outlives this.
constexpr std::chrono::seconds kLoopbackServerLifetime{10};

// What the test server does for one path.
struct HttpRoute {
  int status = 200;
  std::string body;
  std::vector<std::string> headers;
  // Without a length the body ends when the server closes the connection.
  bool contentLength = true;
  // Waits this long before answering.
  std::chrono::milliseconds delay{0};
  // Reads the request and never answers; the connection stays open until the server stops.
  bool silent = false;
  // A silent route lets the connection go as soon as the client closes its end, so the
  // server can take the next one.
  bool releaseWhenClientLeaves = false;
};

// A one-thread server on 127.0.0.1 (port chosen by the system). It serves one connection at
// a time, answers each with the route for its path (404 for unknown paths) and closes it,
// and stops by itself after kLoopbackServerLifetime.
class LoopbackHttpServer {
 public:
  explicit LoopbackHttpServer(std::map<std::string, HttpRoute> routes);
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  std::string Url(const std::string& path) const;
  int Port() const { return port_; }
  int Requests() const { return requests_; }
  int Answered() const { return answered_; }
  // A silent route holds a connection open right now.
  bool Holding() const { return holding_; }
  // The client closed a connection the server was holding.
  bool PeerClosed() const { return peerClosed_; }
  std::string FirstRequestLine() const;

 private:
  bool Alive(std::chrono::steady_clock::time_point end) const;
  void Serve();

  std::map<std::string, HttpRoute> routes_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::atomic<int> answered_{0};
  std::atomic<bool> holding_{false};
  std::atomic<bool> peerClosed_{false};
  mutable std::mutex mutex_;
  std::string firstLine_;
};

// A port on 127.0.0.1 that is bound but never listens, for as long as this lives:
// connections to it are refused, and nobody else can take it meanwhile.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  int Port() const { return port_; }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// Clears the proxy settings of the environment, so that only the test server is reached.
void KeepHttpOnLoopback();

}  // namespace glimmer_test
