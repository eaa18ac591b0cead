// The HTTP client in the browser: every transfer is the browser's own fetch, started from
// the engine thread (the page's only thread) and answered by the browser between two
// frames. The answer waits in the scheduler's engine-thread queue, so the callback runs
// inside Director::mainLoop as on every other platform (HttpClient.h).
//
// Resets and shutdown. A request remembers the scheduler it was sent under; an answer
// arriving after a reset finds another scheduler (or none) and is dropped, and an answer
// whose scheduler is destroyed before delivering it is dropped with it. shutdown() closes
// every transfer (the browser aborts it) and moves the generation on, so nothing sent
// before calls back.
#include <emscripten/fetch.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/EngineContext.h"
#include "engine/HttpClient.h"

#include "HttpAddress.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace ge {

struct HttpClientState;

struct HttpTicket {
  std::shared_ptr<HttpClientState> state;
  uint64_t generation = 0;
  std::atomic<bool> cancelled{false};
  std::atomic<bool> finished{false};
  HttpResponseCallback callback;
  // The transfer while the browser holds it (closing it aborts it).
  emscripten_fetch_t* fetch = nullptr;
  Scheduler* scheduler = nullptr;
  HttpRequest request;
};

struct HttpClientState {
  uint64_t generation = 1;
  std::vector<std::shared_ptr<HttpTicket>> inFlight;  // sent, answer not yet delivered
};

namespace {

void forget(HttpClientState& s, const HttpTicket* t) {
  s.inFlight.erase(std::remove_if(s.inFlight.begin(), s.inFlight.end(),
                                  [t](const std::shared_ptr<HttpTicket>& p) { return p.get() == t; }),
                   s.inFlight.end());
}

// Delivery as the scheduler runs it: dropped unread when the scheduler dies first.
struct Delivery {
  std::shared_ptr<HttpTicket> ticket;
  HttpResponse response;
  bool ran = false;
  ~Delivery() {
    if (!ran) ticket->finished = true;
  }
};

// Hands an answer to the engine thread's queue of the scheduler it was sent under.
void answer(const std::shared_ptr<HttpTicket>& ticket, HttpResponse response) {
  HttpClientState& s = *ticket->state;
  EngineContext* engine = EngineContext::peek();
  Scheduler* current = engine ? engine->scheduler : nullptr;
  if (ticket->cancelled || ticket->generation != s.generation || current != ticket->scheduler || !current) {
    ticket->finished = true;
    ticket->callback = nullptr;
    forget(s, ticket.get());
    return;
  }
  auto delivery = std::make_shared<Delivery>();
  delivery->ticket = ticket;
  delivery->response = std::move(response);
  current->runOnEngineThread([delivery] {
    delivery->ran = true;
    HttpTicket& t = *delivery->ticket;
    HttpClientState& state = *t.state;
    forget(state, &t);
    t.finished = true;
    if (t.cancelled || t.generation != state.generation) return;
    HttpResponseCallback callback = std::move(t.callback);
    t.callback = nullptr;
    if (callback) callback(delivery->response);
  });
}

std::shared_ptr<HttpTicket> ticketOf(emscripten_fetch_t* fetch) {
  auto* holder = static_cast<std::shared_ptr<HttpTicket>*>(fetch->userData);
  std::shared_ptr<HttpTicket> ticket = std::move(*holder);
  delete holder;
  ticket->fetch = nullptr;
  return ticket;
}

void onFinished(emscripten_fetch_t* fetch) {
  // A transfer closed by a cancel or a shutdown: closing it is under way already.
  if (!fetch->userData) return;
  std::shared_ptr<HttpTicket> ticket = ticketOf(fetch);
  const HttpRequest& r = ticket->request;
  HttpResponse out;
  out.url = r.url;
  out.tag = r.tag;
  out.statusCode = fetch->status;
  const size_t size = static_cast<size_t>(fetch->numBytes);
  if (size > r.maxBodyBytes) {
    out.error = "the answer is larger than " + std::to_string(r.maxBodyBytes) + " bytes";
  } else {
    out.body.assign(fetch->data ? fetch->data : "", fetch->data ? size : 0);
    if (fetch->status >= 200 && fetch->status < 300) {
      out.succeeded = true;
    } else if (fetch->status == 0) {
      // The browser tells no more: no network, a refused connection, a cross-origin
      // answer without permission, or the time ran out.
      out.body.clear();
      out.error = "the browser could not fetch the address";
    } else {
      out.error = "HTTP status " + std::to_string(fetch->status);
    }
  }
  emscripten_fetch_close(fetch);
  answer(ticket, std::move(out));
}

}  // namespace

HttpRequestHandle::~HttpRequestHandle() {
  cancel();
}

HttpRequestHandle& HttpRequestHandle::operator=(HttpRequestHandle&& other) noexcept {
  if (this != &other) {
    cancel();
    ticket_ = std::move(other.ticket_);
  }
  return *this;
}

void HttpRequestHandle::cancel() {
  if (!ticket_) return;
  HttpTicket& t = *ticket_;
  if (!t.finished && !t.cancelled.exchange(true) && t.fetch) {
    emscripten_fetch_t* fetch = t.fetch;
    t.fetch = nullptr;
    delete static_cast<std::shared_ptr<HttpTicket>*>(fetch->userData);
    fetch->userData = nullptr;
    emscripten_fetch_close(fetch);  // aborts the transfer; no handler runs after this
    t.finished = true;
    forget(*t.state, &t);
  }
  t.callback = nullptr;
}

bool HttpRequestHandle::isPending() const {
  return ticket_ && !ticket_->cancelled && !ticket_->finished &&
         ticket_->generation == ticket_->state->generation;
}

HttpClient& HttpClient::getInstance() {
  static HttpClient instance;
  return instance;
}

HttpClient::HttpClient() : state_(std::make_shared<HttpClientState>()) {}

HttpClient::~HttpClient() {
  shutdown();
}

HttpRequestHandle HttpClient::send(const HttpRequest& request, HttpResponseCallback callback) {
  if (!callback) {
    logError("HttpClient: request for %s without a callback; nothing sent", request.url.c_str());
    return HttpRequestHandle();
  }
  HttpRequest r = request;
  if (r.connectTimeoutMs <= 0) r.connectTimeoutMs = HttpRequest::kDefaultConnectTimeoutMs;
  if (r.timeoutMs <= 0) r.timeoutMs = HttpRequest::kDefaultTimeoutMs;

  auto ticket = std::make_shared<HttpTicket>();
  ticket->state = state_;
  ticket->callback = std::move(callback);
  ticket->generation = state_->generation;
  ticket->scheduler = EngineContext::current().scheduler;
  ticket->request = r;
  state_->inFlight.push_back(ticket);

  std::string why;
  if (!http_address::IsFetchable(r.url, why)) {
    logError("HttpClient: refusing %s: %s", r.url.c_str(), why.c_str());
    HttpResponse out;
    out.url = r.url;
    out.tag = r.tag;
    out.error = why;
    answer(ticket, std::move(out));
    return HttpRequestHandle(ticket);
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = static_cast<unsigned long>(r.timeoutMs);
  attr.userData = new std::shared_ptr<HttpTicket>(ticket);
  attr.onsuccess = onFinished;
  attr.onerror = onFinished;
  ticket->fetch = emscripten_fetch(&attr, r.url.c_str());
  return HttpRequestHandle(ticket);
}

size_t HttpClient::pendingRequestCount() const {
  return state_->inFlight.size();
}

void HttpClient::shutdown() {
  HttpClientState& s = *state_;
  ++s.generation;
  std::vector<std::shared_ptr<HttpTicket>> held;
  held.swap(s.inFlight);
  for (const std::shared_ptr<HttpTicket>& t : held) {
    t->finished = true;
    t->callback = nullptr;
    if (t->fetch) {
      emscripten_fetch_t* fetch = t->fetch;
      t->fetch = nullptr;
      delete static_cast<std::shared_ptr<HttpTicket>*>(fetch->userData);
      fetch->userData = nullptr;
      emscripten_fetch_close(fetch);
    }
  }
}

}  // namespace ge
