/*
 * Answers HTTP requests from a single thread that takes one connection at a time: accept, read up
 * to the blank line, look the path up in the routes, then answer or hold the connection open. The
 * constructor binds and listens before it starts that thread, so clients can connect as soon as it
 * returns. The test's thread meanwhile reads the counters and flags as atomics and the first
 * request line under the mutex.
 */
#include "LoopbackHttpServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace glimmer_test {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Binds a fresh socket to 127.0.0.1 with a port the system chooses; -1 on failure.
int BindLoopback(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  int yes = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  // The bind asked for port 0, so only getsockname tells which port was given, in network byte
  // order.
  port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer(std::map<std::string, HttpRoute> routes) : routes_(std::move(routes)) {
  fd_ = BindLoopback(port_);
  if (fd_ < 0 || ::listen(fd_, 16) != 0) {
    ADD_FAILURE() << "the test server cannot listen";
    return;
  }
  thread_ = std::thread([this] { Serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stop_ = true;
  // Joined before the socket is closed, so that Serve never polls a closed descriptor. After a
  // failed start there is no thread to join.
  if (thread_.joinable()) thread_.join();
  if (fd_ >= 0) ::close(fd_);
}

std::string LoopbackHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::string LoopbackHttpServer::FirstRequestLine() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return firstLine_;
}

bool LoopbackHttpServer::Alive(Clock::time_point end) const {
  return !stop_ && Clock::now() < end;
}

void LoopbackHttpServer::Serve() {
  const auto end = Clock::now() + kLoopbackServerLifetime;
  while (Alive(end)) {
    pollfd p{fd_, POLLIN, 0};
    // The short timeout bounds how long a stop or the end of the lifetime goes unnoticed.
    if (::poll(&p, 1, 20) <= 0) continue;
    int c = ::accept(fd_, nullptr, nullptr);
    if (c < 0) continue;
    std::string request;
    const auto readEnd = std::min(end, Clock::now() + 2s);
    // After 2 s or 64 KiB the server goes on with whatever has arrived; a request body is not
    // waited for.
    while (Alive(readEnd) && request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
      pollfd q{c, POLLIN, 0};
      if (::poll(&q, 1, 20) <= 0) continue;
      char buf[4096];
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<size_t>(n));
    }
    const std::string line = request.substr(0, request.find("\r\n"));
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (firstLine_.empty()) firstLine_ = line;
    }
    // Raised after the line is stored, so a test that sees the count rise can already read the
    // line.
    ++requests_;
    const size_t a = line.find(' ');
    const size_t b = line.find(' ', a + 1);
    // "GET /a HTTP/1.1" gives a = 3 and b = 6, hence "/a"; a query string stays part of the key.
    const std::string path = a == std::string::npos ? "" : line.substr(a + 1, b - a - 1);
    auto it = routes_.find(path);
    HttpRoute route =
        it != routes_.end() ? it->second : HttpRoute{404, "no such page", {}, true, {}, false, false};
    if (route.silent) {
      holding_ = true;
      bool clientLeft = false;
      while (Alive(end)) {
        pollfd q{c, POLLIN, 0};
        char buf[256];
        if (!clientLeft && ::poll(&q, 1, 20) > 0 && ::recv(c, buf, sizeof buf, 0) <= 0) {
          clientLeft = true;
          peerClosed_ = true;
        }
        if (clientLeft && route.releaseWhenClientLeaves) break;
        // A closed connection polls as ready at once, so a sleep replaces the poll here.
        if (clientLeft) std::this_thread::sleep_for(20ms);
      }
      holding_ = false;
      ::close(c);
      continue;
    }
    const auto answerAt = Clock::now() + route.delay;
    while (Alive(end) && Clock::now() < answerAt) std::this_thread::sleep_for(5ms);
    std::string out = "HTTP/1.1 " + std::to_string(route.status) + " Test\r\nConnection: close\r\n";
    if (route.contentLength) out += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
    for (const std::string& h : route.headers) out += h + "\r\n";
    out += "\r\n" + route.body;
    size_t sent = 0;
    while (sent < out.size()) {
      // May take only part of the data, hence the loop; MSG_NOSIGNAL keeps a departed client from
      // ending the process with SIGPIPE.
      ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    ::close(c);
    ++answered_;
  }
}

RefusingPort::RefusingPort() {
  fd_ = BindLoopback(port_);
  if (fd_ < 0) ADD_FAILURE() << "cannot bind a port on 127.0.0.1";
}

RefusingPort::~RefusingPort() {
  if (fd_ >= 0) ::close(fd_);
}

// Changes the whole process and restores nothing, so call it before other threads read the
// environment.
void KeepHttpOnLoopback() {
  for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY"})
    ::unsetenv(name);
  ::setenv("no_proxy", "*", 1);
}

}  // namespace glimmer_test
