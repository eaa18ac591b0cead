/*
 * Runs timed callbacks from the engine's update and tells the caller how long it may sleep until
 * the next one is due. Each callback is an entry known by its target and key; the entries sit in
 * one ordered list and, by the same pointers, in an index per target. Removal only marks an entry,
 * and purge later takes it out of both and frees it, so a callback may unschedule anything, itself
 * included, while update walks the list. Other threads hand work in through runOnEngineThread,
 * whose queue has a mutex; the entries have no lock.
 */
#include "engine/Scheduler.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace ge {

Scheduler::Scheduler() = default;

// The index by target holds the same pointers, so the entries are freed through this list alone.
Scheduler::~Scheduler() {
  for (Entry* e : entries_) delete e;
}

// Marked entries are passed over, so a key unscheduled during update can be scheduled again at
// once as a fresh entry.
Scheduler::Entry* Scheduler::find(const std::string& key, void* target) const {
  auto it = byTarget_.find(target);
  if (it == byTarget_.end()) return nullptr;
  for (Entry* e : it->second)
    if (!e->removed && e->key == key) return e;
  return nullptr;
}

void Scheduler::schedule(SchedulerFunc func, void* target, float interval, bool paused,
                         const std::string& key) {
  schedule(std::move(func), target, interval, REPEAT_FOREVER, 0.0f, paused, key);
}

void Scheduler::schedule(SchedulerFunc func, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
  if (!func || key.empty()) return;
  // Scheduling a known key again changes its interval only: the count so far, the function, the
  // repeat, the delay and the paused state stay as they were.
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
  byTarget_[target].push_back(e);
}

// Marking twice must count once, because purge uses the count to tell whether there is anything to
// sweep.
void Scheduler::markRemoved(Entry* e) {
  if (e->removed) return;
  e->removed = true;
  ++removedCount_;
}

void Scheduler::unschedule(const std::string& key, void* target) {
  Entry* e = find(key, target);
  if (!e) return;
  markRemoved(e);
  if (!updating_) purge();
}

void Scheduler::unscheduleAllForTarget(void* target) {
  auto it = byTarget_.find(target);
  if (it != byTarget_.end())
    for (Entry* e : it->second) markRemoved(e);
  if (!updating_) purge();
  pausedTargets_.erase(target);
}

void Scheduler::unscheduleAll() {
  for (Entry* e : entries_) markRemoved(e);
  if (!updating_) purge();
  pausedTargets_.clear();
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
  return find(key, target) != nullptr;
}

void Scheduler::setDueQuery(const std::string& key, void* target, std::function<float()> query) {
  if (Entry* e = find(key, target)) e->dueQuery = std::move(query);
}

// Credits time that passed without updates, so that waiting entries come due on the next one.
// Entries that have not started their count get nothing, and those with a due query tell their own
// time.
void Scheduler::passIdleTime(float seconds) {
  if (seconds <= 0) return;
  for (Entry* e : entries_) {
    if (e->removed || e->paused || e->dueQuery || e->elapsed < 0 || isTargetPaused(e->target)) continue;
    e->elapsed += seconds * timeScale_;
  }
}

// Holds back the target as a whole, so entries scheduled for it later wait too; pauseSchedulesOf
// marks just the entries that exist now. resumeTarget undoes both.
void Scheduler::pauseTarget(void* target) {
  pausedTargets_.insert(target);
}

void Scheduler::pauseSchedulesOf(void* target) {
  auto it = byTarget_.find(target);
  if (it != byTarget_.end())
    for (Entry* e : it->second) e->paused = true;
}

void Scheduler::resumeTarget(void* target) {
  // Schedules made paused (a node scheduled before it entered the scene) wait for their
  // target's resume, like the target's other schedules.
  auto it = byTarget_.find(target);
  if (it != byTarget_.end())
    for (Entry* e : it->second) e->paused = false;
  pausedTargets_.erase(target);
}

bool Scheduler::isTargetPaused(void* target) const {
  return !pausedTargets_.empty() && pausedTargets_.count(target) != 0;
}

void Scheduler::runOnEngineThread(std::function<void()> func) {
  if (!func) return;
  std::function<void()> wake;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queue_.push_back(std::move(func));
    // The handler is copied under the lock and called after it is released, so it may itself use
    // the queue without a deadlock.
    wake = wake_;
  }
  if (wake) wake();
}

void Scheduler::setWakeHandler(std::function<void()> wake) {
  std::lock_guard<std::mutex> lock(queueMutex_);
  wake_ = std::move(wake);
}

size_t Scheduler::pendingFunctionCount() const {
  std::lock_guard<std::mutex> lock(queueMutex_);
  return queue_.size();
}

void Scheduler::purge() {
  if (removedCount_ == 0) return;
  removedCount_ = 0;
  // One sweep of the list and of the touched targets' lists, however many were removed.
  std::unordered_set<void*> touched;
  // Entries leave the main list first but are not freed yet: the sweep of the target lists below
  // still reads their removed mark, and frees them there.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&](Entry* e) {
                                  if (!e->removed) return false;
                                  touched.insert(e->target);
                                  return true;
                                }),
                 entries_.end());
  for (void* target : touched) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) continue;
    std::vector<Entry*>& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](Entry* e) {
                                if (!e->removed) return false;
                                delete e;
                                return true;
                              }),
               list.end());
    if (list.empty()) byTarget_.erase(it);
  }
}

float Scheduler::nextDueIn() const {
  constexpr float kNever = std::numeric_limits<float>::infinity();
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (!queue_.empty()) return 0;
  }
  const float scale = timeScale_ > 0 ? timeScale_ : 0;
  float soonest = kNever;
  for (const Entry* e : entries_) {
    if (e->removed || e->paused || isTargetPaused(e->target)) continue;
    // A new schedule needs one frame to start its count.
    if (e->elapsed < 0) return 0;
    float left = 0;
    if (e->dueQuery) {
      left = e->dueQuery();
    } else {
      // With 1.0 to wait, 0.4 elapsed and a scale of 2, 0.3 real seconds are left.
      const float wait = e->useDelay ? e->delay : e->interval;
      // The schedule's clock runs at the time scale; a stopped scale never gets there.
      left = scale > 0 ? (wait - e->elapsed) / scale : kNever;
    }
    if (left <= 0) return 0;
    soonest = std::min(soonest, left);
  }
  return soonest;
}

void Scheduler::update(float dt) {
  dt *= timeScale_;

  // Work handed over by other threads runs first, in the order it was queued.
  std::vector<std::function<void()>> work;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    // Swapping the queue out lets the functions run without the lock; what they queue themselves
    // waits for the next update.
    work.swap(queue_);
  }
  for (auto& f : work) f();

  // From here until the walk ends, unscheduling only marks entries, so the indexes and the pointer
  // in hand stay valid.
  updating_ = true;
  // Entries scheduled during this walk are appended and first run next frame.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    // The entry after next, and the next one's target, are fetched while this one runs:
    // many animated nodes do not fit in the cache, and they lie all over memory.
    if (i + 2 < count) __builtin_prefetch(entries_[i + 2]);
    if (i + 1 < count) __builtin_prefetch(entries_[i + 1]->target);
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
      // The function gets the whole time since the count began, delay included. This run counts
      // towards the repeat limit.
      e->func(late + e->delay);
    } else if (e->elapsed >= e->interval) {
      // The overshoot is passed on, not carried over: at an interval of 0.5, a count of 0.6 hands
      // 0.6 to the function and starts again from 0.
      float passed = e->elapsed;
      e->elapsed = 0;
      ++e->timesExecuted;
      e->func(passed);
    } else {
      continue;
    }
    // The first run is not a repeat, so a repeat of 2 gives three runs: the entry goes when the
    // count reaches 3.
    if (!e->removed && e->repeat != REPEAT_FOREVER && e->timesExecuted > e->repeat) markRemoved(e);
  }
  updating_ = false;
  purge();
}

}  // namespace ge
