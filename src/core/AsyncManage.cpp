#include "core/AsyncManage.h"

#include <algorithm>
#include <utility>

namespace {

// Keeps the updating flag true for the length of an update, also when a callback leaves
// it by an exception.
class UpdatingScope {
 public:
  explicit UpdatingScope(bool& flag) : m_Flag(flag) { m_Flag = true; }
  ~UpdatingScope() { m_Flag = false; }
  UpdatingScope(const UpdatingScope&) = delete;
  UpdatingScope& operator=(const UpdatingScope&) = delete;

 private:
  bool& m_Flag;
};

}  // namespace

CAsyncManage::~CAsyncManage() {
  Clear();
}

bool CAsyncManage::Create() {
  Clear();
  return true;
}

void CAsyncManage::Release() {
  delete this;
}

void CAsyncManage::Clear() {
  // Queued tasks are owned here, so they are ended, though their work is not done.
  for (TaskQueue& queue : m_Tasks) {
    TaskQueue tasks;
    tasks.swap(queue);
    for (IAsyncTaskHandler* pTask : tasks) pTask->Release();
  }
  for (ArrayQueue* arrays : {&m_ThreadArrays, &m_FrameArrays}) {
    ArrayQueue taken;
    taken.swap(*arrays);
    for (TaskQueue& tasks : taken) {
      for (IAsyncTaskHandler* pTask : tasks) pTask->Release();
    }
  }
  m_Delayed.clear();
  m_nPending = 0;
}

void CAsyncManage::ThrowInTask(EASYNCTASKLEVEL eLevel, IAsyncTaskHandler* pTask) {
  if (pTask == nullptr || !IsLevel(eLevel)) return;
  m_Tasks[eLevel - 1].push_front(pTask);
  ++m_nPending;
}

void CAsyncManage::ThrowInTaskArray(EASYNCTASKLEVEL eLevel, std::vector<IAsyncTaskHandler*> tasks) {
  if (!IsLevel(eLevel)) return;
  // A null entry is no task; dropping it keeps the array's walk from calling nothing.
  tasks.erase(std::remove(tasks.begin(), tasks.end(), nullptr), tasks.end());
  if (tasks.empty()) return;
  ArrayQueue& arrays = eLevel == ASYNC_LEVEL_THREAD ? m_ThreadArrays : m_FrameArrays;
  arrays.emplace_front(tasks.begin(), tasks.end());
}

void CAsyncManage::DelayOneFrame(std::function<void(int)> callback, int nParam) {
  sDelayOneFrame call;
  call.callback = std::move(callback);
  call.nParam = nParam;
  m_Delayed.push_back(std::move(call));
}

void CAsyncManage::WorkOff(IAsyncTaskHandler* pTask) {
  pTask->OnStart();
  pTask->OnRun();
  pTask->OnEnd();
  pTask->Release();
}

bool CAsyncManage::WorkOffOldest(EASYNCTASKLEVEL eLevel) {
  TaskQueue& queue = m_Tasks[eLevel - 1];
  if (queue.empty()) return false;
  // Taken out before it runs, so that a task queuing another one sees a consistent queue.
  IAsyncTaskHandler* pTask = queue.back();
  queue.pop_back();
  --m_nPending;
  WorkOff(pTask);
  return true;
}

void CAsyncManage::OnEngineCallBack() {
  if (m_bUpdating) return;
  UpdatingScope scope(m_bUpdating);

  // Every task queued at this level, newest first. Tasks queued by these wait for the
  // next update instead of being dropped with the emptied queue.
  TaskQueue all;
  all.swap(m_Tasks[ASYNC_LEVEL_FRAME_ALL - 1]);
  for (IAsyncTaskHandler* pTask : all) {
    --m_nPending;
    WorkOff(pTask);
  }

  for (int i = 0; i < kFiveTasksPerUpdate; ++i) {
    if (!WorkOffOldest(ASYNC_LEVEL_FRAME_FIVE)) break;
  }

  WorkOffOldest(ASYNC_LEVEL_FRAME_ONE);

  // Level-1 tasks stay queued: there is no worker thread.

  // Every array advances by one task. Arrays added meanwhile go to the front, behind
  // this walk, and start at the next update.
  for (auto it = m_FrameArrays.begin(); it != m_FrameArrays.end();) {
    IAsyncTaskHandler* pTask = it->front();
    it->pop_front();
    WorkOff(pTask);
    if (it->empty()) {
      it = m_FrameArrays.erase(it);
    } else {
      ++it;
    }
  }

  // The delayed calls made so far; calls added while these run wait for the next update.
  std::vector<sDelayOneFrame> calls;
  calls.swap(m_Delayed);
  for (sDelayOneFrame& call : calls) {
    if (call.callback) call.callback(call.nParam);
  }
}
