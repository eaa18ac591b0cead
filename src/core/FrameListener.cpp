/*
 * Keeps the subscribed handlers in a list and walks it once per frame. Each record counts the
 * calls running on it, so an unsubscribe during a call only flags the record, and the last call to
 * return erases it.
 */
#include "core/FrameListener.h"

#include <iterator>

bool CFrameListener::Create() {
  Clear();
  return true;
}

void CFrameListener::Release() {
  Clear();
  delete this;
}

void CFrameListener::Clear() {
  m_Handlers.clear();
}

bool CFrameListener::SubEngineCallBack(IEngineHandler* pHandler) {
  if (pHandler == nullptr) return false;
  for (const Record& record : m_Handlers) {
    if (record.pHandler == pHandler) return false;
  }
  Record record;
  record.pHandler = pHandler;
  // At the front, a record added by a running handler lies behind the walk and is not reached this
  // frame.
  m_Handlers.push_front(record);
  return true;
}

void CFrameListener::UnSubEngineCallBack(IEngineHandler* pHandler) {
  for (auto it = m_Handlers.begin(); it != m_Handlers.end(); ++it) {
    if (it->pHandler != pHandler) continue;
    if (it->nActiveCalls != 0) {
      it->bRemoved = true;
    } else {
      m_Handlers.erase(it);
    }
    return;
  }
}

void CFrameListener::OnFrame(float fElapsed) {
  for (auto it = m_Handlers.begin(); it != m_Handlers.end();) {
    if (it->bRemoved) {
      auto next = std::next(it);
      if (it->nActiveCalls == 0) m_Handlers.erase(it);
      it = next;
      continue;
    }
    ++it->nActiveCalls;
    try {
      it->pHandler->OnEngineCallBack(fElapsed);
    } catch (...) {
      // A failing handler ends this frame's walk; the others run again next frame.
      LeaveCall(it);
      return;
    }
    // The next one is read only now, so that what the handler changed is seen.
    auto next = std::next(it);
    LeaveCall(it);
    it = next;
  }
}

void CFrameListener::LeaveCall(RecordList::iterator it) {
  if (it->nActiveCalls > 0) --it->nActiveCalls;
  // When a handler is entered again through a nested OnFrame its count is 2: the inner return
  // leaves 1, the outer 0, and only then is a flagged record erased.
  if (it->bRemoved && it->nActiveCalls == 0) m_Handlers.erase(it);
}
