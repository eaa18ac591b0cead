/*
 * Routes subscriptions and fires to two independent channels, one for votes and one for
 * notifications, each with its own lists and depth count. The sink's type picks the channel
 * through overloading. Both kinds of fire share one two-pass routine, and its result goes back to
 * the caller.
 */
#include "core/EventEngine.h"

bool CEventEngine::Create() {
  return true;
}

// Needs an engine made with new; no member may be touched afterwards, so a sink must not call this
// during a fire.
void CEventEngine::Release() {
  delete this;
}

template <class TChannel>
bool CEventEngine::FireBoth(TChannel& channel, uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID,
                            const char* pszContext, int nLen) {
  SEventKey key;
  key.dwSrcID = dwSrcID;
  key.bSrcType = bSrcType;
  key.wEventID = wEventID;
  // Source 0 skips this pass, or its subscribers would be called twice. Source 7 walks list 7,
  // then list 0.
  if (dwSrcID != 0) {
    if (!channel.Fire(key, pszContext, nLen)) return false;
  }
  // The wildcard pass. Its handlers still learn the sender's own source id: the key only
  // selects the list, the call passes what the sender gave.
  SEventKey wildcard = key;
  wildcard.dwSrcID = 0;
  return channel.Fire(wildcard, dwSrcID, pszContext, nLen);
}

// True also when nobody subscribed; false can also mean a depth limit or a throwing sink.
bool CEventEngine::FireVote(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                            int nLen) {
  return FireBoth(m_VoteEngine, wEventID, bSrcType, dwSrcID, pszContext, nLen);
}

bool CEventEngine::FireExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                               int nLen) {
  return FireBoth(m_ExecuteEngine, wEventID, bSrcType, dwSrcID, pszContext, nLen);
}

bool CEventEngine::Subscribe(IEventVoteSink* pSink, uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID,
                             const char* pszDesc) {
  return m_VoteEngine.Subscribe(pSink, SEventKey{dwSrcID, bSrcType, wEventID});
}

bool CEventEngine::Subscribe(IEventExecuteSink* pSink, uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID,
                             const char* pszDesc) {
  // The braces follow the key's field order, the reverse of the parameters.
  return m_ExecuteEngine.Subscribe(pSink, SEventKey{dwSrcID, bSrcType, wEventID});
}

bool CEventEngine::UnSubscribe(IEventVoteSink* pSink, uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID) {
  return m_VoteEngine.UnSubscribe(pSink, SEventKey{dwSrcID, bSrcType, wEventID});
}

bool CEventEngine::UnSubscribe(IEventExecuteSink* pSink, uint16_t wEventID, uint8_t bSrcType,
                               uint32_t dwSrcID) {
  return m_ExecuteEngine.UnSubscribe(pSink, SEventKey{dwSrcID, bSrcType, wEventID});
}
