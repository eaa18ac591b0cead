#include "player/SaveMoments.h"

#include "core/EventDefine.h"
#include "core/Services.h"
#include "engine/Clock.h"

namespace {

// A clock that cannot be read counts as 0; once a later time has been noted, Request takes that as
// a clock set back and saves at once.
int64_t NowMicros() {
  int64_t micros = 0;
  return ge::clock().nowMicros(micros) ? micros : 0;
}

constexpr uint16_t kEvents[] = {EVENT_PACK_CHANGED, EVENT_LEVEL_PASSED};

}  // namespace

CSaveMoments::~CSaveMoments() {
  Stop();
}

void CSaveMoments::Start() {
  if (m_bStarted) return;
  IEventEngine* events = services::Events();
  if (!events) return;
  for (uint16_t id : kEvents)
    events->Subscribe(static_cast<IEventExecuteSink*>(this), id, EVENT_SRC_GAME, 0, "save moment");
  m_bStarted = true;
}

void CSaveMoments::Stop() {
  if (m_bPending)
    if (ITimerAxis* timers = services::Timers()) timers->KillTimer(kTimerID, this);
  m_bPending = false;
  if (!m_bStarted) return;
  m_bStarted = false;
  if (IEventEngine* events = services::Events())
    for (uint16_t id : kEvents)
      events->UnSubscribe(static_cast<IEventExecuteSink*>(this), id, EVENT_SRC_GAME, 0);
}

void CSaveMoments::Request() {
  if (m_bPending || m_bSaving || !m_fnSave) return;
  ITimerAxis* timers = services::Timers();
  // The save is made once the handler that asked for it has returned, never inside it: a
  // revive pays its coins before it deals the next board, a colour change before it
  // paints the star, and a save in between would store half of the change (the coins
  // spent, what they bought lost).
  int64_t waitMicros = 0;
  const int64_t now = NowMicros();
  if (m_bHasSaved && now >= m_nLastSaveMicros) waitMicros = m_nLastSaveMicros + kMinGapMicros - now;
  // The axis counts in whole milliseconds; rounding up keeps the gap at a second or more.
  const uint32_t waitMs = waitMicros > 0 ? static_cast<uint32_t>((waitMicros + 999) / 1000) : 1;
  m_bPending = timers != nullptr && timers->SetTimer(kTimerID, waitMs, this, 1, "coalesced save");
  if (m_bPending) return;
  // Nothing can wait: the save is made now rather than not at all.
  m_bSaving = true;
  m_fnSave();  // reports back through NoteSaved
  m_bSaving = false;
}

void CSaveMoments::NoteSaved() {
  m_bHasSaved = true;
  m_nLastSaveMicros = NowMicros();
  // A save made by another path covers what was waiting.
  if (m_bPending && !m_bSaving) {
    if (ITimerAxis* timers = services::Timers()) timers->KillTimer(kTimerID, this);
    m_bPending = false;
  }
}

void CSaveMoments::OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t, const char*, int) {
  if (bSrcType != EVENT_SRC_GAME) return;
  if (wEventID == EVENT_PACK_CHANGED || wEventID == EVENT_LEVEL_PASSED) Request();
}

void CSaveMoments::OnTimer(uint32_t dwTimerID) {
  if (dwTimerID != kTimerID || !m_bPending) return;
  m_bPending = false;
  if (ITimerAxis* timers = services::Timers()) timers->KillTimer(kTimerID, this);
  m_bSaving = true;
  if (m_fnSave) m_fnSave();
  m_bSaving = false;
}
