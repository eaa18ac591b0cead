// The engine's HTTP client: GET requests carried out on a worker thread, answered on
// the engine thread.
//
// A request goes to the client with a callback; the client hands back a handle. The
// transfer runs on the client's worker thread, and its response comes back through the
// scheduler's engine-thread queue, so the callback always runs on the engine thread,
// inside Director::mainLoop, never on the worker.
//
// Who may still be called back. The handle is the requester's ownership token: the
// requester keeps it (usually as a member) for as long as it wants the answer, and its
// destruction cancels the request. A cancelled request never calls its callback, and
// the callback (with whatever it captured) is dropped on the engine thread at once, so
// a requester that keeps its handle as a member can capture `this` safely: once the
// requester is gone, so is every way back into it. A request whose handle is discarded
// straight away is therefore cancelled straight away; `send` is [[nodiscard]] for that
// reason. Handles belong to the engine thread, like the requesters that hold them.
//
// Resets and shutdown. Director::reset() drops every response in flight: requests sent
// before a reset never call back, and nothing is handed to the scheduler that the reset
// destroyed. The worker never touches the director; the engine thread looks the director
// up when it hands responses over. shutdown() (also run when the client is destroyed)
// aborts every transfer, joins the worker without waiting for slow servers, and drops
// every answer not yet delivered; a later request starts a fresh worker.
//
// Only http:// and https:// addresses are fetched, redirects included. A body larger than
// the request's cap fails the request (no cut-off body is ever delivered), and an answer
// whose status is not 2xx fails it too, with the status reported.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace ge {

// One GET request. Times are in milliseconds; zero or less takes the default.
struct HttpRequest {
  // 10 s to reach the server and 30 s for the whole exchange: long enough for a slow
  // mobile network, short enough that a dead server does not hold a feature for minutes.
  static constexpr long kDefaultConnectTimeoutMs = 10000;
  static constexpr long kDefaultTimeoutMs = 30000;
  // The game's requests fetch a few bytes (a time stamp); 1 MiB is ample.
  static constexpr size_t kDefaultMaxBodyBytes = 1024 * 1024;

  std::string url;
  // Carried into the response unchanged, so one callback can tell its requests apart.
  std::string tag;
  long connectTimeoutMs = kDefaultConnectTimeoutMs;
  long timeoutMs = kDefaultTimeoutMs;
  // Bodies longer than this fail the request.
  size_t maxBodyBytes = kDefaultMaxBodyBytes;
};

struct HttpResponse {
  std::string url;
  std::string tag;
  // True only for a completed exchange with a 2xx status and a body within the cap.
  bool succeeded = false;
  // The HTTP status of the last answer (after redirects); 0 when no answer arrived.
  long statusCode = 0;
  // The body's bytes as received, also those of a non-2xx answer. Empty when the
  // exchange did not complete or the body went over the cap.
  std::string body;
  // Why the request failed, for logs; empty on success.
  std::string error;
};

using HttpResponseCallback = std::function<void(const HttpResponse&)>;

struct HttpTicket;

// The requester's hold on one request (see the top of this file). Move-only; destroying
// or reassigning it cancels the request it held.
class HttpRequestHandle {
 public:
  HttpRequestHandle() = default;
  ~HttpRequestHandle();
  HttpRequestHandle(HttpRequestHandle&& other) noexcept = default;
  HttpRequestHandle& operator=(HttpRequestHandle&& other) noexcept;
  HttpRequestHandle(const HttpRequestHandle&) = delete;
  HttpRequestHandle& operator=(const HttpRequestHandle&) = delete;

  // Cancels the request: its callback will not run and is dropped now. Safe to call
  // from inside the callback itself, and on an empty or finished handle.
  void cancel();
  // True while the callback may still run.
  bool isPending() const;

 private:
  friend class HttpClient;
  explicit HttpRequestHandle(std::shared_ptr<HttpTicket> ticket) : ticket_(std::move(ticket)) {}
  std::shared_ptr<HttpTicket> ticket_;
};

struct HttpClientState;

// The process's one HTTP client. It owns the worker thread and the transfers in flight;
// the callbacks belong to the requests' handles.
class HttpClient {
 public:
  static HttpClient& getInstance();

  // Sends a GET request; the callback runs once on the engine thread with the response,
  // unless the handle is cancelled or destroyed first. An address that is not http or
  // https fails (reported through the log, answered through the callback like any
  // failure); a null callback sends nothing and answers an empty handle. Engine thread.
  [[nodiscard]] HttpRequestHandle send(const HttpRequest& request, HttpResponseCallback callback);

  // Requests the client still holds: waiting, being transferred, or answered and waiting
  // for the next frame. A cancelled request leaves once its transfer has stopped.
  size_t pendingRequestCount() const;

  // Aborts every transfer, joins the worker and drops every undelivered answer. Engine thread.
  void shutdown();

  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

 private:
  HttpClient();
  ~HttpClient();

  std::shared_ptr<HttpClientState> state_;
};

}  // namespace ge
