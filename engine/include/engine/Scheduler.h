// The scheduler: per-frame updates, keyed schedules with an interval, and a queue of
// functions to run on the engine thread (how other threads hand work back).
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Ref.h"

namespace ge {

using SchedulerFunc = std::function<void(float)>;

class Scheduler : public Ref {
 public:
  static constexpr unsigned REPEAT_FOREVER = 0xFFFFFFFEu;

  Scheduler();
  ~Scheduler() override;

  // Calls `func` every `interval` seconds (0 = every frame) on behalf of `target`, under `key`.
  // Scheduling a key that the target already uses only changes its interval.
  void schedule(SchedulerFunc func, void* target, float interval, bool paused, const std::string& key);
  void schedule(SchedulerFunc func, void* target, float interval, unsigned repeat, float delay, bool paused,
                const std::string& key);
  void unschedule(const std::string& key, void* target);
  void unscheduleAllForTarget(void* target);
  void unscheduleAll();
  bool isScheduled(const std::string& key, void* target) const;

  void pauseTarget(void* target);
  // Pauses the schedules the target has now and remembers nothing else: for a node
  // leaving the scene, whose later schedules are made paused anyway and which its return
  // resumes. Costs nothing for the many nodes without schedules.
  void pauseSchedulesOf(void* target);
  void resumeTarget(void* target);
  bool isTargetPaused(void* target) const;

  // Queues a function for the engine thread; safe to call from any thread. Queued
  // functions run at the start of the next update, in the order queued.
  void runOnEngineThread(std::function<void()> func);
  // Called (on the queuing thread, outside any lock of the scheduler) whenever a function
  // is queued, so a loop sleeping for want of work can wake up for it. Set it before other
  // threads start queuing, and clear it before the loop it wakes goes away.
  void setWakeHandler(std::function<void()> wake);
  size_t pendingFunctionCount() const;

  // Time scale applied to every delta (1 = real time).
  void setTimeScale(float scale) { timeScale_ = scale; }
  float getTimeScale() const { return timeScale_; }

  // One frame: queued functions first, then every schedule whose interval has passed.
  void update(float dt);

  // Seconds of unscaled time until some schedule or queued function is next due: 0 when
  // the next frame has work, infinity when nothing is scheduled. A schedule can answer for
  // itself through setDueQuery (the action manager has work only while something moves).
  float nextDueIn() const;
  // `query` tells how long (seconds) until the schedule `key` of `target` has work again;
  // infinity when it waits for something else (input, another thread's queued function).
  void setDueQuery(const std::string& key, void* target, std::function<float()> query);
  // Counts `seconds` towards every schedule that runs on its own interval, without calling
  // anything: the time a window slept because nothing was due. Schedules that answer for
  // themselves (setDueQuery) keep their own time.
  void passIdleTime(float seconds);

 private:
  // What a frame reads of an entry comes first, then the function it calls.
  struct Entry {
    void* target = nullptr;
    float interval = 0;
    float elapsed = -1;  // -1: not run yet
    unsigned repeat = REPEAT_FOREVER;
    unsigned timesExecuted = 0;
    float delay = 0;
    bool useDelay = false;
    bool paused = false;
    bool removed = false;
    SchedulerFunc func;
    std::string key;
    std::function<float()> dueQuery;
  };
  Entry* find(const std::string& key, void* target) const;
  void markRemoved(Entry* e);
  void purge();

  // Entries in the order they were scheduled (the order they run), and by target.
  std::vector<Entry*> entries_;
  std::unordered_map<void*, std::vector<Entry*>> byTarget_;
  std::unordered_set<void*> pausedTargets_;
  size_t removedCount_ = 0;
  bool updating_ = false;
  float timeScale_ = 1.0f;
  mutable std::mutex queueMutex_;
  std::vector<std::function<void()>> queue_;
  std::function<void()> wake_;  // guarded by queueMutex_
};

}  // namespace ge
