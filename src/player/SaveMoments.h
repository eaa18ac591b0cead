// The extra save moments of the player: after every change of the goods and after every
// level end, so that a crash or a power cut loses at most a second of progress. A save
// asked for is made at the hub's next timer check, once whatever asked for it has
// finished its change; saves asked for closer together than a second are coalesced into
// one, made when the second is up (on the engine's clock, through the hub's timer axis). The player's own
// save moments (the background, leaving a level, claims) still save at once and count as the latest save.
// Owned by the player; subscribes while the player is active.
#pragma once

#include <cstdint>
#include <functional>

#include "core/EventEngine.h"
#include "core/TimerAxis.h"

class CSaveMoments : public TimerHandler, public IEventExecuteSink {
 public:
  static constexpr uint32_t kTimerID = 1;
  // At most one extra save a second: a burst of goods changes costs one write.
  static constexpr int64_t kMinGapMicros = 1000000;

  // `fnSave` saves the player; it is what the moments ask for, and the player tells them of
  // every save it makes (NoteSaved), so the two never call each other round in a circle.
  explicit CSaveMoments(std::function<void()> fnSave) : m_fnSave(std::move(fnSave)) {}
  ~CSaveMoments() override;
  CSaveMoments(const CSaveMoments&) = delete;
  CSaveMoments& operator=(const CSaveMoments&) = delete;

  // Subscribes to the goods and level events; Stop undoes it and drops a pending save.
  void Start();
  void Stop();
  // A save moment: saves at the next timer check when the latest save is a second old or
  // more, else once the second is up.
  void Request();
  // The player saved (by any path): the next extra save waits a second from now.
  void NoteSaved();
  bool IsPending() const { return m_bPending; }

  void OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                 int nLen) override;
  void OnTimer(uint32_t dwTimerID) override;

 private:
  std::function<void()> m_fnSave;
  bool m_bStarted = false;
  bool m_bPending = false;
  bool m_bSaving = false;
  bool m_bHasSaved = false;
  int64_t m_nLastSaveMicros = 0;
};
