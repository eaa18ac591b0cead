#include "core/TimerAxis.h"

#include <algorithm>
#include <iterator>
#include <new>

#include "core/TimerUtil.h"

namespace {

// Keeps the walking flag true for the length of a check, also when a callback leaves it
// by an exception.
class CheckingScope {
 public:
  explicit CheckingScope(bool& flag) : m_Flag(flag) { m_Flag = true; }
  ~CheckingScope() { m_Flag = false; }
  CheckingScope(const CheckingScope&) = delete;
  CheckingScope& operator=(const CheckingScope&) = delete;

 private:
  bool& m_Flag;
};

TimerAxis::TimerList* TimerListOf(void** ppInfo) {
  return ppInfo == nullptr ? nullptr : static_cast<TimerAxis::TimerList*>(*ppInfo);
}

}  // namespace

TimerAxis::~TimerAxis() {
  KillAll();
}

bool TimerAxis::Create() {
  KillAll();
  try {
    m_Wheel.assign(kSlotCount, WheelSlot());
  } catch (const std::bad_alloc&) {
    m_Wheel.clear();
    return false;
  }
  m_dwStartTick = CTimerUtil::GetMsSince1900();
  m_dwLastCheckTick = m_dwStartTick;
  return true;
}

void TimerAxis::Release() {
  delete this;
}

bool TimerAxis::SetTimer(uint32_t dwTimerID, uint32_t dwInterval, ITimerHandler* pHandler,
                         uint32_t dwCallTimes, const char* pszDesc) {
  if (pHandler == nullptr || m_Wheel.empty()) return false;
  void** ppInfo = pHandler->GetTimerInfoPtr();
  if (ppInfo == nullptr) return false;
  if (dwInterval == 0) dwInterval = 1;

  TimerList* pTimers = TimerListOf(ppInfo);
  if (pTimers != nullptr) {
    for (const Timer& timer : *pTimers) {
      if (timer.dwTimerID == dwTimerID && timer.pAxis == this) return false;
    }
  } else {
    pTimers = new TimerList();
    *ppInfo = pTimers;
  }

  pTimers->emplace_back();
  Timer& timer = pTimers->back();
  timer.dwTimerID = dwTimerID;
  timer.dwInterval = dwInterval;
  timer.dwCallTimes = dwCallTimes;
  // Counted from the last check, not from the clock, so the timer keeps step with the wheel.
  timer.dwLastCallTick = m_dwLastCheckTick;
  timer.pHandler = pHandler;
  timer.pAxis = this;
  if (pszDesc != nullptr) timer.strDesc = pszDesc;
  timer.dwSlotIndex = SlotOf(dwInterval + m_dwLastCheckTick);

  WheelSlot& slot = m_Wheel[timer.dwSlotIndex];
  slot.push_back(&timer);
  timer.wheelPos = std::prev(slot.end());
  ++m_nTimerCount;
  return true;
}

bool TimerAxis::KillTimer(uint32_t dwTimerID, ITimerHandler* pHandler) {
  if (pHandler == nullptr) return false;
  void** ppInfo = pHandler->GetTimerInfoPtr();
  TimerList* pTimers = TimerListOf(ppInfo);
  if (pTimers == nullptr) return false;
  for (auto it = pTimers->begin(); it != pTimers->end(); ++it) {
    if (it->dwTimerID == dwTimerID && it->pAxis == this) {
      if (m_bChecking) {
        // The walk may be standing on this entry or on its neighbour; it purges it.
        *it->wheelPos = nullptr;
      } else {
        m_Wheel[it->dwSlotIndex].erase(it->wheelPos);
      }
      RemoveTimer(pTimers, it, ppInfo);
      return true;
    }
  }
  return false;
}

void TimerAxis::RemoveTimer(TimerList* pTimers, TimerList::iterator it, void** ppInfo) {
  pTimers->erase(it);
  --m_nTimerCount;
  if (pTimers->empty()) {
    delete pTimers;
    *ppInfo = nullptr;
  }
}

void TimerAxis::CheckTimer() {
  if (m_bChecking || m_Wheel.empty()) return;
  uint32_t dwNow = CTimerUtil::GetMsSince1900();
  if (dwNow - m_dwLastCheckTick < kMinCheckGapMs) return;

  uint32_t dwSlot = SlotOf(m_dwLastCheckTick);
  uint32_t dwEnd = SlotOf(dwNow);
  // Set before any callback runs: timers set from a callback count from this check.
  m_dwLastCheckTick = dwNow;

  CheckingScope scope(m_bChecking);
  // The end slot is visited only when the clock stayed within it; otherwise it is the
  // first slot of the next check, which sees its later timers too.
  for (;;) {
    VisitSlot(dwSlot, dwNow);
    if (dwSlot == dwEnd) break;
    dwSlot = (dwSlot + 1) % kSlotCount;
    if (dwSlot == dwEnd) break;
  }
}

uint32_t TimerAxis::GetMsToNextTimer() const {
  if (m_Wheel.empty() || m_nTimerCount == 0) return kNoTimerDue;
  const uint32_t dwNow = CTimerUtil::GetMsSince1900();
  // A check runs at most once per gap, so nothing is called sooner than that after the last.
  const uint32_t dwSinceCheck = dwNow - m_dwLastCheckTick;
  const uint32_t dwFloor = dwSinceCheck >= kMinCheckGapMs ? 0 : kMinCheckGapMs - dwSinceCheck;
  uint32_t dwBest = kNoTimerDue;
  // Slots in the order the clock reaches them from the last check; a timer listed k slots
  // after it is due no sooner than k - 1 slots after that check, so the walk stops once no
  // later slot can do better.
  const uint32_t dwFirst = SlotOf(m_dwLastCheckTick);
  for (uint32_t k = 0; k < kSlotCount; ++k) {
    if (dwBest != kNoTimerDue && k > 1 && (k - 1) * kSlotMs > dwBest + dwSinceCheck) break;
    for (const Timer* pTimer : m_Wheel[(dwFirst + k) % kSlotCount]) {
      if (pTimer == nullptr) continue;
      const uint32_t dwGone = dwNow - pTimer->dwLastCallTick;
      const uint32_t dwLeft = dwGone >= pTimer->dwInterval ? 0 : pTimer->dwInterval - dwGone;
      dwBest = std::min(dwBest, dwLeft);
    }
  }
  return std::max(dwBest, dwFloor);
}

void TimerAxis::VisitSlot(uint32_t dwSlot, uint32_t dwNow) {
  WheelSlot& slot = m_Wheel[dwSlot];
  for (auto it = slot.begin(); it != slot.end();) {
    Timer* pTimer = *it;
    if (pTimer == nullptr) {
      it = slot.erase(it);
      continue;
    }
    if (dwNow - pTimer->dwLastCallTick < pTimer->dwInterval) {
      ++it;
      continue;
    }

    pTimer->pHandler->OnTimer(pTimer->dwTimerID);

    // Killed during the call, by itself or by anyone: the record is gone already.
    if (*it == nullptr) {
      it = slot.erase(it);
      continue;
    }
    pTimer->dwLastCallTick = dwNow;
    if (--pTimer->dwCallTimes == 0) {
      it = slot.erase(it);
      void** ppInfo = pTimer->pHandler->GetTimerInfoPtr();
      TimerList* pTimers = TimerListOf(ppInfo);
      for (auto rec = pTimers->begin(); rec != pTimers->end(); ++rec) {
        if (&*rec == pTimer) {
          RemoveTimer(pTimers, rec, ppInfo);
          break;
        }
      }
      continue;
    }

    // Re-arm: move the entry to the back of the slot of its next due time. Moving keeps
    // the entry itself, so the stored wheel position stays valid. A move into the slot
    // being walked lands behind the walk and is found not due.
    auto next = std::next(it);
    pTimer->dwSlotIndex = SlotOf(pTimer->dwInterval + dwNow);
    WheelSlot& target = m_Wheel[pTimer->dwSlotIndex];
    target.splice(target.end(), slot, it);
    pTimer->wheelPos = it;
    it = next;
  }
}

void TimerAxis::KillAll() {
  {
    // As during a check, kills only null their entries; the wheel is emptied after.
    CheckingScope scope(m_bChecking);
    for (WheelSlot& slot : m_Wheel) {
      for (Timer* pTimer : slot) {
        if (pTimer != nullptr) KillTimer(pTimer->dwTimerID, pTimer->pHandler);
      }
    }
  }
  for (WheelSlot& slot : m_Wheel) slot.clear();
}

std::size_t TimerAxis::GetWheelEntryCount() const {
  std::size_t count = 0;
  for (const WheelSlot& slot : m_Wheel) count += slot.size();
  return count;
}
