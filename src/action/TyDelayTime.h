#pragma once

#include <cstdint>

#include "action/TyAction.h"
#include "core/TimerAxis.h"

// Waits a number of seconds on the timer axis of the hub, then ends with the data it was
// started with. Owns its one-shot timer (id 1 on itself) and kills it when released.
// Without a timer axis it never ends.
class CTyDelayTime : public CTyAction, public TimerHandler {
 public:
  static constexpr uint32_t kTimerId = 1;

  static CTyDelayTime* create(float fSeconds) { return new CTyDelayTime(fSeconds); }

  void OnExecute(void* pData) override;
  void OnTimer(uint32_t dwTimerID) override;
  void Release() override;

  float GetSeconds() const { return m_fSeconds; }
  // The timer interval the delay asks for: the seconds in whole milliseconds, truncated
  // (a negative delay waits nothing).
  static uint32_t ToMilliseconds(float fSeconds);

 protected:
  explicit CTyDelayTime(float fSeconds) : m_fSeconds(fSeconds) {}
  ~CTyDelayTime() override = default;

 private:
  float m_fSeconds = 0;
  void* m_pData = nullptr;
};
