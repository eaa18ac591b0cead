// The worker queue in the browser, where the page has one thread: the tasks run on it,
// between two frames, in the order they were posted. A post asks the browser to come back
// as soon as the frame in hand is over; then queued tasks run until a few milliseconds
// have gone, and the rest wait for the next turn, so a long list of pictures to decode
// never holds a frame up for long. Whoever polls for a task's result from the engine
// thread's queue (the texture cache, the armature manager) finds it done a frame or two
// later, as with a thread.
#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <utility>

#include "engine/WorkerQueue.h"

namespace ge {

namespace {

// The queues alive and whether a turn is asked for each. A turn names its queue by
// number, so a turn that comes after its queue has gone finds nothing.
struct Live {
  uint64_t id = 0;
  bool turnAsked = false;
  bool running = false;
};
std::map<const WorkerQueue*, Live>& liveQueues() {
  static std::map<const WorkerQueue*, Live> live;
  return live;
}
std::map<uint64_t, WorkerQueue*>& queuesById() {
  static std::map<uint64_t, WorkerQueue*> byId;
  return byId;
}
uint64_t nextId = 1;

// How long one turn may run tasks before it gives the frame back.
constexpr double kTurnBudgetMs = 6.0;

}  // namespace

// The part of the queue the page's turns reach.
struct WorkerQueueTurns {
  static Live& live(WorkerQueue& q) {
    auto it = liveQueues().find(&q);
    if (it == liveQueues().end()) {
      Live l;
      l.id = nextId++;
      it = liveQueues().emplace(&q, l).first;
      queuesById()[l.id] = &q;
    }
    return it->second;
  }

  static void askTurn(WorkerQueue& q) {
    Live& l = live(q);
    if (l.turnAsked) return;
    l.turnAsked = true;
    emscripten_async_call(&turn, reinterpret_cast<void*>(static_cast<uintptr_t>(l.id)), 0);
  }

  static void turn(void* arg) {
    const uint64_t id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(arg));
    auto found = queuesById().find(id);
    if (found == queuesById().end()) return;  // the queue went
    WorkerQueue& q = *found->second;
    live(q).turnAsked = false;
    const auto start = std::chrono::steady_clock::now();
    while (runOne(q)) {
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (ms >= kTurnBudgetMs) break;
    }
    if (!q.tasks_.empty()) askTurn(q);
  }

  // Runs the next task; false when none was queued (or one is running already: a task
  // that waits for its own queue runs nothing more).
  static bool runOne(WorkerQueue& q) {
    Live& l = live(q);
    if (q.tasks_.empty() || l.running) return false;
    WorkerQueue::Entry entry = std::move(q.tasks_.front());
    q.tasks_.pop_front();
    l.running = true;
    entry.run();
    // The task may have stopped or destroyed nothing of the queue but its own list.
    liveQueues()[&q].running = false;
    --q.busy_;
    return true;
  }

  static void forget(const WorkerQueue& q) {
    auto it = liveQueues().find(&q);
    if (it == liveQueues().end()) return;
    queuesById().erase(it->second.id);
    liveQueues().erase(it);
  }
};

WorkerQueue::~WorkerQueue() {
  stop();
  WorkerQueueTurns::forget(*this);
}

void WorkerQueue::post(Task run, Task dropped) {
  tasks_.push_back({std::move(run), std::move(dropped)});
  ++busy_;
  stopping_ = false;
  WorkerQueueTurns::askTurn(*this);
}

size_t WorkerQueue::pending() const {
  return busy_;
}

// There is no other thread to wait for: what is queued runs now.
void WorkerQueue::waitIdle() {
  while (WorkerQueueTurns::runOne(*this)) {
  }
}

void WorkerQueue::stop() {
  stopping_ = true;
  std::deque<Entry> never;
  never.swap(tasks_);
  for (Entry& entry : never) {
    if (entry.dropped) entry.dropped();
  }
  busy_ -= never.size();
}

}  // namespace ge
