#include "engine/Scheduler.h"

#include <algorithm>

namespace ge {

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
  for (Entry* e : entries_) delete e;
}

Scheduler::Entry* Scheduler::find(const std::string& key, void* target) {
  for (Entry* e : entries_)
    if (!e->removed && e->target == target && e->key == key) return e;
  return nullptr;
}

const Scheduler::Entry* Scheduler::find(const std::string& key, void* target) const {
  for (const Entry* e : entries_)
    if (!e->removed && e->target == target && e->key == key) return e;
  return nullptr;
}

void Scheduler::schedule(SchedulerFunc func, void* target, float interval, bool paused, const std::string& key) {
  schedule(std::move(func), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::schedule(SchedulerFunc func, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
  if (!func || key.empty()) return;
  if (Entry* existing = find(key, target)) {
    existing->interval = interval;
    return;
  }
  auto* e = new Entry;
  e->func = std::move(func);
  e->target = target;
  e->key = key;
  e->interval = interval;
  e->repeat = repeat;
  e->delay = delay;
  e->useDelay = delay > 0.0f;
  e->paused = paused;
  entries_.push_back(e);
}

void Scheduler::unschedule(const std::string& key, void* target) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    Entry* e = *it;
    if (e->removed || e->target != target || e->key != key) continue;
    if (updating_) {
      e->removed = true;
    } else {
      delete e;
      entries_.erase(it);
    }
    return;
  }
}

void Scheduler::unscheduleAllForTarget(void* target) {
  for (Entry* e : entries_)
    if (e->target == target) e->removed = true;
  if (!updating_) purge();
  pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target), pausedTargets_.end());
}

void Scheduler::unscheduleAll() {
  for (Entry* e : entries_) e->removed = true;
  if (!updating_) purge();
  pausedTargets_.clear();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const { return find(key, target) != nullptr; }

void Scheduler::pauseTarget(void* target) {
  if (!isTargetPaused(target)) pausedTargets_.push_back(target);
}

void Scheduler::resumeTarget(void* target) {
  // Schedules made paused (a node scheduled before it entered the scene) wait for their
  // target's resume, like the target's other schedules.
  for (Entry* e : entries_)
    if (e->target == target) e->paused = false;
  pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target), pausedTargets_.end());
}

bool Scheduler::isTargetPaused(void* target) const {
  return std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
}

void Scheduler::runOnEngineThread(std::function<void()> func) {
  if (!func) return;
  std::lock_guard<std::mutex> lock(queueMutex_);
  queue_.push_back(std::move(func));
}

size_t Scheduler::pendingFunctionCount() const {
  std::lock_guard<std::mutex> lock(queueMutex_);
  return queue_.size();
}

void Scheduler::purge() {
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [](Entry* e) {
                                  if (!e->removed) return false;
                                  delete e;
                                  return true;
                                }),
                 entries_.end());
}

void Scheduler::update(float dt) {
  dt *= timeScale_;

  // Work handed over by other threads runs first, in the order it was queued.
  std::vector<std::function<void()>> work;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    work.swap(queue_);
  }
  for (auto& f : work) f();

  updating_ = true;
  // Entries scheduled during this walk are appended and first run next frame.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry* e = entries_[i];
    if (e->removed || e->paused || isTargetPaused(e->target)) continue;
    if (e->elapsed < 0) {
      // The first frame after scheduling only starts the count.
      e->elapsed = 0;
      e->timesExecuted = 0;
      continue;
    }
    e->elapsed += dt;
    if (e->useDelay) {
      if (e->elapsed < e->delay) continue;
      float late = e->elapsed - e->delay;
      e->useDelay = false;
      e->elapsed = 0;
      ++e->timesExecuted;
      e->func(late + e->delay);
    } else if (e->elapsed >= e->interval) {
      float passed = e->elapsed;
      e->elapsed = 0;
      ++e->timesExecuted;
      e->func(passed);
    } else {
      continue;
    }
    if (!e->removed && e->repeat != REPEAT_FOREVER && e->timesExecuted > e->repeat) e->removed = true;
  }
  updating_ = false;
  purge();
}

}  // namespace ge

