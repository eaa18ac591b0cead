// The HTTP client on libcurl: one worker thread drives every transfer through one multi
// handle, so a slow server never holds up other requests, and a wakeup interrupts the
// wait at once when a request arrives, is cancelled, or the client shuts down.
//
// Hand-over to the engine thread. The worker never touches the director: a director can
// be reset on the engine thread at any moment, and a pointer read on the worker could be
// freed while in use. Finished responses wait in the client's own list instead, and a
// "pump" sitting in the scheduler's engine-thread queue hands them over. The pump runs
// at the start of a frame, delivers what has arrived, and queues itself again while
// requests are out. When a reset destroys the scheduler, the pump is destroyed without
// having run; that is the client's signal that the director is gone, and it drops every
// response in flight (the generation count moves on, so late answers are thrown away).
//
// Index of this file:
// [SECTION] A request's ticket and the client's shared state
// [SECTION] Checking a request, and the answer to a failure
// [SECTION] The worker: every transfer on one multi handle
// [SECTION] Handing answers to the engine thread: the pump
// [SECTION] HttpRequestHandle
// [SECTION] HttpClient
#include "engine/HttpClient.h"

#include "HttpAddress.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/EngineContext.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"

namespace ge {

// [SECTION] A request's ticket and the client's shared state

// One request as the requester's handle and the client share it.
struct HttpTicket {
  std::shared_ptr<HttpClientState> state;
  // The generation the request was sent in; a reset or shutdown moves the client on.
  uint64_t generation = 0;
  std::atomic<bool> cancelled{false};
  // Delivered or dropped: the callback will not run.
  std::atomic<bool> finished{false};
  // Engine thread only: set by send, taken by delivery, cleared by cancel.
  HttpResponseCallback callback;
};

namespace {

struct Job {
  std::shared_ptr<HttpTicket> ticket;
  HttpRequest request;
};

struct Answer {
  std::shared_ptr<HttpTicket> ticket;
  HttpResponse response;
};

}  // namespace

struct HttpClientState {
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<Job> queue;     // waiting for the worker
  std::vector<Answer> ready;  // answered, waiting for the engine thread
  // Requests of the current generation in the queue, in transfer or ready.
  size_t held = 0;
  std::atomic<uint64_t> generation{1};
  bool stopping = false;
  // The worker's multi handle, for wakeups from other threads; set and cleared under the mutex.
  CURLM* multi = nullptr;
  std::thread worker;  // engine thread only
  // The pump waiting in a scheduler's queue, if any. The scheduler pointer is only
  // compared, never followed: the pump itself tells when that scheduler dies.
  bool pumpArmed = false;
  Scheduler* pumpScheduler = nullptr;

  void wakeWorkerLocked() {
    if (multi) curl_multi_wakeup(multi);
    wake.notify_all();
  }

  // Forgets every request of this generation: the ready answers go to `dropped` (so
  // that they are destroyed outside the lock), the worker sees its jobs are stale.
  void dropInFlightLocked(std::vector<Answer>& dropped) {
    generation.fetch_add(1);
    held = 0;
    pumpArmed = false;
    pumpScheduler = nullptr;
    for (Answer& a : ready) {
      a.ticket->finished = true;
      dropped.push_back(std::move(a));
    }
    ready.clear();
    wakeWorkerLocked();
  }
};

// [SECTION] Checking a request, and the answer to a failure

namespace {

constexpr const char* kUserAgent = "Glimmer/0.1";
constexpr long kMaxRedirects = 5;
// The worker's longest sleep between looks at its transfers when nothing wakes it.
constexpr int kPollMs = 1000;

bool isStale(const HttpTicket& t) {
  return t.generation != t.state->generation.load();
}

HttpRequest normalised(const HttpRequest& in) {
  HttpRequest r = in;
  if (r.connectTimeoutMs <= 0) r.connectTimeoutMs = HttpRequest::kDefaultConnectTimeoutMs;
  if (r.timeoutMs <= 0) r.timeoutMs = HttpRequest::kDefaultTimeoutMs;
  return r;
}

HttpResponse failedResponse(const HttpRequest& r, std::string why) {
  HttpResponse out;
  out.url = r.url;
  out.tag = r.tag;
  out.error = std::move(why);
  return out;
}

// [SECTION] The worker: every transfer on one multi handle

// One transfer on the worker.
struct Transfer {
  Job job;
  CURL* easy = nullptr;
  std::string body;
  bool overflow = false;
  char errorText[CURL_ERROR_SIZE] = {};
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  // body.size() never exceeds the cap, so the subtraction cannot wrap.
  if (bytes > t->job.request.maxBodyBytes - t->body.size()) {
    t->overflow = true;
    return 0;  // any short count makes curl stop with a write error
  }
  t->body.append(data, bytes);
  return bytes;
}

// Sets a transfer up; false (with the reason) when curl refuses a setting we rely on,
// above all the protocol restriction.
bool setUp(Transfer& t, std::string& why) {
  const HttpRequest& r = t.job.request;
  CURL* e = t.easy;
  bool ok = true;
  auto set = [&ok](CURLcode code) { ok = ok && code == CURLE_OK; };
  set(curl_easy_setopt(e, CURLOPT_URL, r.url.c_str()));
#if LIBCURL_VERSION_NUM >= 0x075500
  set(curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
  set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https"));
#else
  set(curl_easy_setopt(e, CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS)));
  set(curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS)));
#endif
  if (!ok) {
    why = "the transport cannot restrict itself to http and https";
    return false;
  }
  set(curl_easy_setopt(e, CURLOPT_HTTPGET, 1L));
  set(curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L));
  set(curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects));
  set(curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs));
  set(curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, r.timeoutMs));
  // Signals cannot serve timeouts on a worker thread.
  set(curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
  set(curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody));
  set(curl_easy_setopt(e, CURLOPT_WRITEDATA, &t));
  set(curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorText));
  set(curl_easy_setopt(e, CURLOPT_PRIVATE, &t));
  set(curl_easy_setopt(e, CURLOPT_USERAGENT, kUserAgent));
  // Every encoding curl can decode; the cap counts decoded bytes, so a small compressed
  // body cannot unpack into a huge one.
  set(curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, ""));
  // Refuses an announced oversized body before reading it (0 would mean "no limit").
  if (r.maxBodyBytes > 0)
    set(curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes)));
  if (!ok) why = "the transport refused a setting";
  return ok;
}

HttpResponse responseOf(Transfer& t, CURLcode result) {
  HttpResponse out = failedResponse(t.job.request, "");
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  out.statusCode = status;
  if (t.overflow || result == CURLE_FILESIZE_EXCEEDED) {
    out.error = "the body is larger than the " + std::to_string(t.job.request.maxBodyBytes) + "-byte cap";
  } else if (result != CURLE_OK) {
    out.error = t.errorText[0] ? t.errorText : curl_easy_strerror(result);
  } else {
    out.body = std::move(t.body);
    if (status >= 200 && status <= 299) {
      out.succeeded = true;
    } else {
      out.error = "HTTP status " + std::to_string(status);
    }
  }
  return out;
}

// Hands a finished job back: ready for the engine thread, or forgotten when it was
// cancelled or belongs to a generation that has been dropped.
void finishJob(HttpClientState& s, Job& job, HttpResponse response) {
  std::lock_guard<std::mutex> lock(s.mutex);
  if (isStale(*job.ticket)) {
    job.ticket->finished = true;
    return;
  }
  if (job.ticket->cancelled) {
    --s.held;
    return;
  }
  s.ready.push_back(Answer{std::move(job.ticket), std::move(response)});
}

// The worker's side of the transfers: the multi handle and the transfers it drives. Each
// turn of the worker takes the new requests, starts them, hands back the finished ones,
// stops the cancelled ones and waits for the network.
class TransferLoop {
 public:
  explicit TransferLoop(HttpClientState& s) : s_(s), multi_(curl_multi_init()) {
    std::lock_guard<std::mutex> lock(s_.mutex);
    s_.multi = multi_;
  }

  // Waits for work while nothing is in flight; false once the client stops, when the
  // requests still queued end unanswered.
  bool takeNewJobs(std::vector<Job>& fresh) {
    std::unique_lock<std::mutex> lock(s_.mutex);
    if (active_.empty()) s_.wake.wait(lock, [this] { return s_.stopping || !s_.queue.empty(); });
    if (s_.stopping) {
      for (Job& j : s_.queue) j.ticket->finished = true;
      s_.queue.clear();
      return false;
    }
    fresh.swap(s_.queue);
    return true;
  }

  // Adds a transfer for each job still wanted; a job the transport cannot start is
  // answered as a failure at once.
  void startTransfers(std::vector<Job>& fresh) {
    for (Job& job : fresh) {
      if (isStale(*job.ticket) || job.ticket->cancelled) {
        finishJob(s_, job, HttpResponse());
        continue;
      }
      auto* t = new Transfer;
      t->job = std::move(job);
      t->easy = curl_easy_init();
      std::string why = "the transport could not start";
      if (!t->easy || !setUp(*t, why) || curl_multi_add_handle(multi_, t->easy) != CURLM_OK) {
        logError("HttpClient: cannot fetch %s: %s", t->job.request.url.c_str(), why.c_str());
        finishJob(s_, t->job, failedResponse(t->job.request, why));
        if (t->easy) curl_easy_cleanup(t->easy);
        delete t;
        continue;
      }
      active_.push_back(t);
    }
  }

  // Moves the transfers on and hands back every one that has ended.
  void collectFinished() {
    int running = 0;
    curl_multi_perform(multi_, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      char* priv = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
      auto* t = reinterpret_cast<Transfer*>(priv);
      const CURLcode result = msg->data.result;
      finishJob(s_, t->job, responseOf(*t, result));
      active_.erase(std::find(active_.begin(), active_.end(), t));
      drop(t);
    }
  }

  // Cancelled and dropped requests stop at once rather than at their timeout.
  void stopCancelled() {
    for (size_t i = 0; i < active_.size();) {
      Transfer* t = active_[i];
      if (isStale(*t->job.ticket) || t->job.ticket->cancelled) {
        finishJob(s_, t->job, HttpResponse());
        active_.erase(active_.begin() + static_cast<std::ptrdiff_t>(i));
        drop(t);
      } else {
        ++i;
      }
    }
  }

  // Waits for the network (or a wake-up) while transfers are in flight.
  void waitForNetwork() {
    if (!active_.empty()) curl_multi_poll(multi_, nullptr, 0, kPollMs, nullptr);
  }

  // Ends every transfer still in flight unanswered and closes the multi handle.
  ~TransferLoop() {
    {
      std::lock_guard<std::mutex> lock(s_.mutex);
      s_.multi = nullptr;
    }
    for (Transfer* t : active_) {
      t->job.ticket->finished = true;
      drop(t);
    }
    curl_multi_cleanup(multi_);
  }

 private:
  void drop(Transfer* t) {
    curl_multi_remove_handle(multi_, t->easy);
    curl_easy_cleanup(t->easy);
    delete t;
  }

  HttpClientState& s_;
  CURLM* multi_;
  std::vector<Transfer*> active_;
};

void workerMain(std::shared_ptr<HttpClientState> state) {
  TransferLoop loop(*state);
  std::vector<Job> fresh;
  while (loop.takeNewJobs(fresh)) {
    loop.startTransfers(fresh);
    fresh.clear();
    loop.collectFinished();
    loop.stopCancelled();
    loop.waitForNetwork();
  }
}

// [SECTION] Handing answers to the engine thread: the pump

// Calls the callback of one answer, unless it was cancelled or dropped meanwhile.
void deliver(Answer& a) {
  HttpTicket& t = *a.ticket;
  if (t.cancelled || t.finished) return;
  t.finished = true;
  // Taken out first: the callback may destroy its own handle (and the ticket's copy).
  HttpResponseCallback callback = std::move(t.callback);
  t.callback = nullptr;
  if (callback) callback(a.response);
}

// The pump's life token: destroyed without having run means its scheduler died.
struct PumpToken {
  std::shared_ptr<HttpClientState> state;
  uint64_t generation = 0;
  bool ran = false;
  ~PumpToken() {
    if (ran) return;
    std::vector<Answer> dropped;
    std::lock_guard<std::mutex> lock(state->mutex);
    if (state->pumpArmed && state->generation.load() == generation) state->dropInFlightLocked(dropped);
  }
};

void postPumpLocked(const std::shared_ptr<HttpClientState>& state, Scheduler* scheduler);

void runPump(const std::shared_ptr<PumpToken>& token, Scheduler* home) {
  token->ran = true;
  const std::shared_ptr<HttpClientState>& state = token->state;
  HttpClientState& s = *state;
  std::vector<Answer> answers;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // A pump left over from a dropped generation has nothing to hand over.
    if (!s.pumpArmed || s.generation.load() != token->generation) return;
    answers.swap(s.ready);
    s.held -= answers.size();
  }
  for (Answer& a : answers) {
    // A callback may shut the client down; the rest of the batch is then dropped.
    if (s.generation.load() != token->generation) {
      a.ticket->finished = true;
      continue;
    }
    deliver(a);
  }
  answers.clear();

  EngineContext* engine = EngineContext::peek();
  Scheduler* current = engine ? engine->scheduler : nullptr;
  std::vector<Answer> dropped;
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.pumpArmed || s.generation.load() != token->generation) return;
  if (s.held == 0) {
    s.pumpArmed = false;
    s.pumpScheduler = nullptr;
  } else if (current != home) {
    // The director was reset from inside a callback.
    s.dropInFlightLocked(dropped);
  } else {
    postPumpLocked(state, home);
  }
}

void postPumpLocked(const std::shared_ptr<HttpClientState>& state, Scheduler* scheduler) {
  auto token = std::make_shared<PumpToken>();
  token->state = state;
  token->generation = state->generation.load();
  state->pumpArmed = true;
  state->pumpScheduler = scheduler;
  scheduler->runOnEngineThread([token, scheduler] { runPump(token, scheduler); });
}

}  // namespace

// [SECTION] HttpRequestHandle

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
  if (!t.finished && !t.cancelled.exchange(true)) {
    std::lock_guard<std::mutex> lock(t.state->mutex);
    t.state->wakeWorkerLocked();
  }
  // Whatever the callback captured goes now, on the engine thread.
  t.callback = nullptr;
}

bool HttpRequestHandle::isPending() const {
  return ticket_ && !ticket_->cancelled && !ticket_->finished && !isStale(*ticket_);
}

// [SECTION] HttpClient

HttpClient& HttpClient::getInstance() {
  static HttpClient instance;
  return instance;
}

HttpClient::HttpClient() : state_(std::make_shared<HttpClientState>()) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
}

HttpClient::~HttpClient() {
  shutdown();
  curl_global_cleanup();
}

HttpRequestHandle HttpClient::send(const HttpRequest& request, HttpResponseCallback callback) {
  if (!callback) {
    logError("HttpClient: request for %s without a callback; nothing sent", request.url.c_str());
    return HttpRequestHandle();
  }
  const HttpRequest r = normalised(request);
  std::string why;
  const bool fetchable = http_address::IsFetchable(r.url, why);
  if (!fetchable) logError("HttpClient: refusing %s: %s", r.url.c_str(), why.c_str());

  auto ticket = std::make_shared<HttpTicket>();
  ticket->state = state_;
  ticket->callback = std::move(callback);

  Scheduler* scheduler = EngineContext::current().scheduler;
  HttpClientState& s = *state_;
  std::vector<Answer> dropped;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // A pump waiting in another scheduler belongs to a director that is no longer the
    // running one; whatever it was to deliver cannot be delivered.
    if (s.pumpArmed && s.pumpScheduler != scheduler) s.dropInFlightLocked(dropped);
    ticket->generation = s.generation.load();
    if (fetchable) {
      s.queue.push_back(Job{ticket, r});
      if (!s.worker.joinable()) s.worker = std::thread(workerMain, state_);
      s.wakeWorkerLocked();
    } else {
      // Refusals are answered like any failure: later, on the engine thread.
      s.ready.push_back(Answer{ticket, failedResponse(r, why)});
    }
    ++s.held;
    if (!s.pumpArmed) postPumpLocked(state_, scheduler);
  }
  return HttpRequestHandle(ticket);
}

size_t HttpClient::pendingRequestCount() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->held;
}

void HttpClient::shutdown() {
  HttpClientState& s = *state_;
  std::thread worker;
  std::vector<Answer> dropped;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.stopping = true;
    s.dropInFlightLocked(dropped);
    worker = std::move(s.worker);
  }
  if (worker.joinable()) worker.join();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.stopping = false;
}

}  // namespace ge
