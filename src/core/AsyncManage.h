// Work spread over the updates of the engine's main loop: delayed calls that run at the
// next update, and queues of task objects worked off at fixed rates per update. Nothing
// here runs on another thread; "asynchronous" means deferred to later updates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <vector>

// How the tasks of a level are worked off.
enum EASYNCTASKLEVEL {
  ASYNC_LEVEL_THREAD = 1,      // never: reserved for a worker thread the game does not run
  ASYNC_LEVEL_FRAME_ALL = 2,   // every queued task at the next update
  ASYNC_LEVEL_FRAME_FIVE = 3,  // up to 5 per update, oldest first
  ASYNC_LEVEL_FRAME_ONE = 4,   // 1 per update, oldest first
};

// A task. Working it off calls OnStart, OnRun and OnEnd, then Release, which ends its life.
class IAsyncTaskHandler {
 public:
  virtual void Release() = 0;
  virtual void OnStart() = 0;
  virtual void OnRun() = 0;
  virtual void OnEnd() = 0;

 protected:
  // A task ends itself through Release.
  ~IAsyncTaskHandler() = default;
};

// One delayed call: the callable and the integer to pass it.
struct sDelayOneFrame {
  std::function<void(int)> callback;
  int nParam = 0;
};

// The task manager as the rest of the game sees it. The service hub drives OnEngineCallBack
// once per update, after the frame listener and the timer axis.
class IAsyncManage {
 public:
  // Frees the manager; queued tasks are not worked off.
  virtual void Release() = 0;
  // Queues a task at its level; nothing for a null task or an unknown level.
  virtual void ThrowInTask(EASYNCTASKLEVEL eLevel, IAsyncTaskHandler* pTask) = 0;
  // Queues an array that advances by one task per update (levels 2 to 4; level-1 arrays
  // are kept for a worker thread). Nothing for an empty array or an unknown level.
  virtual void ThrowInTaskArray(EASYNCTASKLEVEL eLevel, std::vector<IAsyncTaskHandler*> tasks) = 0;
  // Runs callback(nParam) at the next pass over the delayed calls.
  virtual void DelayOneFrame(std::function<void(int)> callback, int nParam) = 0;
  // One update's worth of work.
  virtual void OnEngineCallBack() = 0;
  // True when the next update has work: a task of an update level, an array or a delayed
  // call waits (tasks kept for a worker thread do not count).
  virtual bool HasUpdateWork() const = 0;

 protected:
  // Ended through Release only.
  ~IAsyncManage() = default;
};

// Owns the queues, the task arrays handed over and the delayed calls. A task is owned from
// the moment it is queued until it is worked off, when it releases itself; tasks still
// queued when the manager goes are released without being worked off.
class CAsyncManage final : public IAsyncManage {
 public:
  // Tasks of level ASYNC_LEVEL_FRAME_FIVE worked off per update.
  static constexpr int kFiveTasksPerUpdate = 5;

  CAsyncManage() = default;
  CAsyncManage(const CAsyncManage&) = delete;
  CAsyncManage& operator=(const CAsyncManage&) = delete;
  ~CAsyncManage();

  // Empties every queue; true.
  bool Create();
  void Release() override;
  void ThrowInTask(EASYNCTASKLEVEL eLevel, IAsyncTaskHandler* pTask) override;
  void ThrowInTaskArray(EASYNCTASKLEVEL eLevel, std::vector<IAsyncTaskHandler*> tasks) override;
  void DelayOneFrame(std::function<void(int)> callback, int nParam) override;
  void OnEngineCallBack() override;
  bool HasUpdateWork() const override {
    return !m_Tasks[1].empty() || !m_Tasks[2].empty() || !m_Tasks[3].empty() || !m_FrameArrays.empty() ||
           !m_Delayed.empty();
  }

  // Tasks queued by ThrowInTask and not yet worked off.
  int32_t GetPendingCount() const { return m_nPending; }
  // Delayed calls waiting for the next update.
  std::size_t GetDelayedCount() const { return m_Delayed.size(); }

 private:
  using TaskQueue = std::deque<IAsyncTaskHandler*>;  // newest at the front
  using ArrayQueue = std::list<TaskQueue>;           // newest array at the front

  static bool IsLevel(EASYNCTASKLEVEL eLevel) {
    return eLevel >= ASYNC_LEVEL_THREAD && eLevel <= ASYNC_LEVEL_FRAME_ONE;
  }
  static void WorkOff(IAsyncTaskHandler* pTask);
  // Works off the oldest task of a level's queue; false when it is empty.
  bool WorkOffOldest(EASYNCTASKLEVEL eLevel);
  void Clear();

  int32_t m_nPending = 0;
  TaskQueue m_Tasks[4];  // by level, 1 to 4
  ArrayQueue m_ThreadArrays;
  ArrayQueue m_FrameArrays;               // shared by levels 2 to 4
  std::vector<sDelayOneFrame> m_Delayed;  // in the order added
  // True during an update; an update started from inside one does nothing.
  bool m_bUpdating = false;
};
