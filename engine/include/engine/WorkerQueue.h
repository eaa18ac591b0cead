// One background thread and its queue, for the caches that read and decode files away
// from the engine thread (the texture cache's pictures, the armature manager's files).
// The tasks run one at a time in the order they were posted. Started on the first post;
// stopped, and joined, by its owner's destructor.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace ge {

class WorkerQueue {
 public:
  using Task = std::function<void()>;

  WorkerQueue() = default;
  WorkerQueue(const WorkerQueue&) = delete;
  WorkerQueue& operator=(const WorkerQueue&) = delete;
  // Stops: see stop().
  ~WorkerQueue();

  // Queues `run` for the worker thread (starting it when it is not running). When the
  // queue stops before the task has started, `dropped` runs instead, on the stopping
  // thread, so that whoever waits for the task's result learns that it will not come.
  void post(Task run, Task dropped = {});

  // Tasks queued or running; any thread.
  size_t pending() const;
  // Waits until no task is queued or running; any thread but the worker's.
  void waitIdle();

  // Lets the task that is running finish, hands every queued task to its `dropped`
  // hook, and joins the thread. Posting afterwards starts a new thread.
  void stop();

 private:
  // The browser's queue runs the tasks on the page's one thread (WorkerQueueWeb.cpp).
  friend struct WorkerQueueTurns;
  struct Entry {
    Task run;
    Task dropped;
  };
  void loop();

  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Entry> tasks_;
  size_t busy_ = 0;  // tasks queued or running
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace ge
