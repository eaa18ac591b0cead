/*
 * Runs posted tasks in order on one thread started by the first post, with a mutex guarding the
 * queue, the stop flag and busy_, the count of tasks queued or running.
 */
#include "engine/WorkerQueue.h"

#include <utility>

namespace ge {

WorkerQueue::~WorkerQueue() {
  stop();
}

void WorkerQueue::post(Task run, Task dropped) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back({std::move(run), std::move(dropped)});
    ++busy_;
    // Also true after stop() has joined the thread, so a later post starts a new one.
    if (!thread_.joinable()) {
      stopping_ = false;
      thread_ = std::thread([this] { loop(); });
    }
  }
  wake_.notify_one();
}

size_t WorkerQueue::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return busy_;
}

void WorkerQueue::waitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return busy_ == 0; });
}

void WorkerQueue::stop() {
  std::deque<Entry> never;  // queued, never started
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    // Takes the tasks that never started; one already running is finished before the join returns.
    never.swap(tasks_);
    for (Entry& entry : never) {
      if (entry.dropped) entry.dropped();
    }
    busy_ -= never.size();
  }
  wake_.notify_all();
  idle_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void WorkerQueue::loop() {
  for (;;) {
    Entry entry;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      if (stopping_) return;
      entry = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Run without the lock, so other threads can post meanwhile.
    entry.run();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --busy_;
    }
    idle_.notify_all();
  }
}

}  // namespace ge
