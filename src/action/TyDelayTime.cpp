#include "action/TyDelayTime.h"

#include "core/Services.h"

uint32_t CTyDelayTime::ToMilliseconds(float fSeconds) {
  float ms = fSeconds * 1000.0f;
  if (!(ms > 0.0f)) return 0;  // negative and NaN alike
  // A delay longer than the counter can hold waits as long as it can.
  if (ms >= 4294967295.0f) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(ms);
}

void CTyDelayTime::OnExecute(void* pData) {
  m_pData = pData;
  ITimerAxis* pAxis = services::Timers();
  if (pAxis == nullptr) return;
  pAxis->SetTimer(kTimerId, ToMilliseconds(m_fSeconds), this, 1, "CTyDelayTime");
}

void CTyDelayTime::OnTimer(uint32_t dwTimerID) {
  OnExecuteEnd(m_pData);
}

void CTyDelayTime::Release() {
  if (ITimerAxis* pAxis = services::Timers()) pAxis->KillTimer(kTimerId, this);
  delete this;
}
