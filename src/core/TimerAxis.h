// Numbered millisecond timers owned by handler objects, kept on a timing wheel and called
// from the periodic check of the service hub's update.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

// What the timer axis calls. The timer info is the handler's own list of timers, which
// only the axis reads and writes; it is null while the handler has no timer.
class ITimerHandler {
 public:
  virtual void OnTimer(uint32_t dwTimerID) = 0;
  // The address of the handler's timer info.
  virtual void** GetTimerInfoPtr() = 0;

 protected:
  // Handlers are owned by the game, never by the axis.
  ~ITimerHandler() = default;
};

// The base game classes inherit beside their other bases to own timers. A handler must
// kill its timers before it is destroyed; this base does not do it for it.
class TimerHandler : public ITimerHandler {
 public:
  TimerHandler() = default;
  // A copy starts without timers: the timers belong to the object they were set on.
  TimerHandler(const TimerHandler&) {}
  TimerHandler& operator=(const TimerHandler&) { return *this; }
  virtual ~TimerHandler() = default;

  void** GetTimerInfoPtr() override { return &m_pTimerInfo; }

 private:
  void* m_pTimerInfo = nullptr;
};

// The timer service as the rest of the game sees it. Made with Create, ended with Release.
class ITimerAxis {
 public:
  virtual bool Create() = 0;
  // Kills every timer, frees the wheel and the axis.
  virtual void Release() = 0;
  // Calls the handler's OnTimer(id) every interval ms, dwCallTimes times (all ones: until
  // killed). False for a null handler and for an id the handler already uses.
  virtual bool SetTimer(uint32_t dwTimerID, uint32_t dwInterval, ITimerHandler* pHandler,
                        uint32_t dwCallTimes, const char* pszDesc = nullptr) = 0;
  // True when the handler had a timer of that id; it is gone afterwards.
  virtual bool KillTimer(uint32_t dwTimerID, ITimerHandler* pHandler) = 0;
  // Calls the timers that are due; runs at most once per 16 ms.
  virtual void CheckTimer() = 0;
  // Milliseconds from now until the soonest timer is due (0 when one is due already);
  // kNoTimerDue when there is no timer.
  virtual uint32_t GetMsToNextTimer() const = 0;
  static constexpr uint32_t kNoTimerDue = 0xFFFFFFFFu;
  virtual ~ITimerAxis() = default;
};

// The call count of a timer that repeats until it is killed.
constexpr uint32_t TIMER_CALL_FOREVER = 0xFFFFFFFFu;

// A timing wheel of 11250 slots of 64 ms. A timer sits in the slot of its due time, so
// setting, killing and re-arming cost constant time and a check visits only the slots the
// clock passed over. Owns the timer records (through the handlers' timer lists) and the
// wheel; the handlers belong to the game.
class TimerAxis : public ITimerAxis {
 public:
  // 64 ms per slot and 11250 slots: the wheel turns once every twelve minutes.
  static constexpr uint32_t kSlotMs = 64;
  static constexpr uint32_t kSlotCount = 11250;
  // Checks closer together than this do nothing.
  static constexpr uint32_t kMinCheckGapMs = 16;

  struct Timer;
  // A null entry is a killed timer whose slot entry has not been purged yet.
  using WheelSlot = std::list<Timer*>;

  // One timer. It lives in its handler's timer list; the wheel points to it.
  struct Timer {
    uint32_t dwTimerID = 0;
    uint32_t dwInterval = 1;      // ms, at least 1
    uint32_t dwCallTimes = 0;     // remaining calls, counted down modulo 2^32
    uint32_t dwLastCallTick = 0;  // the next due time is counted from here
    uint32_t dwSlotIndex = 0;
    ITimerHandler* pHandler = nullptr;
    TimerAxis* pAxis = nullptr;    // the axis whose wheel lists it
    std::string strDesc;           // for diagnostics only
    WheelSlot::iterator wheelPos;  // lets a kill reach the slot entry in constant time
  };
  using TimerList = std::list<Timer>;

  TimerAxis() = default;
  TimerAxis(const TimerAxis&) = delete;
  TimerAxis& operator=(const TimerAxis&) = delete;
  ~TimerAxis() override;

  bool Create() override;
  void Release() override;
  bool SetTimer(uint32_t dwTimerID, uint32_t dwInterval, ITimerHandler* pHandler, uint32_t dwCallTimes,
                const char* pszDesc = nullptr) override;
  bool KillTimer(uint32_t dwTimerID, ITimerHandler* pHandler) override;
  void CheckTimer() override;
  uint32_t GetMsToNextTimer() const override;

  // Live timers on this axis.
  std::size_t GetTimerCount() const { return m_nTimerCount; }
  // Entries listed in the wheel, the not yet purged ones of killed timers included.
  std::size_t GetWheelEntryCount() const;

 private:
  uint32_t SlotOf(uint32_t dwTick) const { return ((dwTick - m_dwStartTick) / kSlotMs) % kSlotCount; }
  void VisitSlot(uint32_t dwSlot, uint32_t dwNow);
  // Drops a timer record; its wheel entry is nulled while a check walks the wheel and
  // erased at once otherwise.
  void RemoveTimer(TimerList* pTimers, TimerList::iterator it, void** ppInfo);
  void KillAll();

  std::vector<WheelSlot> m_Wheel;
  uint32_t m_dwStartTick = 0;
  uint32_t m_dwLastCheckTick = 0;
  std::size_t m_nTimerCount = 0;
  // True while a check walks the wheel: kills then only null their entries, and a check
  // started from inside a callback does nothing.
  bool m_bChecking = false;
};
