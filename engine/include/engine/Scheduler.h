// The scheduler: per-frame updates, keyed schedules with an interval, and a queue of
// functions to run on the engine thread (how other threads hand work back).
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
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
  void resumeTarget(void* target);
  bool isTargetPaused(void* target) const;

  // Queues a function for the engine thread; safe to call from any thread. Queued
  // functions run at the start of the next update, in the order queued.
  void runOnEngineThread(std::function<void()> func);
  size_t pendingFunctionCount() const;

  // Time scale applied to every delta (1 = real time).
  void setTimeScale(float scale) { timeScale_ = scale; }
  float getTimeScale() const { return timeScale_; }

  // One frame: queued functions first, then every schedule whose interval has passed.
  void update(float dt);

 private:
  struct Entry {
    SchedulerFunc func;
    void* target = nullptr;
    std::string key;
    float interval = 0;
    float elapsed = -1;  // -1: not run yet
    unsigned repeat = REPEAT_FOREVER;
    unsigned timesExecuted = 0;
    float delay = 0;
    bool useDelay = false;
    bool paused = false;
    bool removed = false;
  };
  Entry* find(const std::string& key, void* target);
  const Entry* find(const std::string& key, void* target) const;
  void purge();

  std::vector<Entry*> entries_;
  std::vector<void*> pausedTargets_;
  bool updating_ = false;
  float timeScale_ = 1.0f;
  mutable std::mutex queueMutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace ge
