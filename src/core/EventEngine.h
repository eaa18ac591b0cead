// The game's publish/subscribe service: numbered events fired synchronously to the
// sinks that subscribed to them, on the engine's single thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>

// The key of a subscription and of a fire. A source id of 0 in a subscription is the
// wildcard: it receives the event from every source id.
struct SEventKey {
  uint32_t dwSrcID = 0;
  uint8_t bSrcType = 0;
  uint16_t wEventID = 0;

  bool operator==(const SEventKey& other) const {
    return dwSrcID == other.dwSrcID && bSrcType == other.bSrcType && wEventID == other.wEventID;
  }
  bool operator!=(const SEventKey& other) const { return !(*this == other); }
};

// Only the low byte of the event id enters the hash; the source id dominates it, and
// every subscription of the game uses source id 0, so the event id and type spread the keys.
struct SEventKeyHash {
  std::size_t operator()(const SEventKey& key) const {
    return static_cast<uint32_t>(key.dwSrcID * 65536u + (key.wEventID & 0xFFu) * 256u + key.bSrcType);
  }
};

// A notification sink: called for every fire of a key it subscribed to.
class IEventExecuteSink {
 public:
  virtual void OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                         int nLen) = 0;

 protected:
  // Sinks are owned by their subscribers, never by the engine.
  ~IEventExecuteSink() = default;
};

// A voting sink: answers true to let the fire go on, false to stop it.
class IEventVoteSink {
 public:
  virtual bool OnVote(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                      int nLen) = 0;

 protected:
  ~IEventVoteSink() = default;
};

// One subscription within a channel. The sink is not owned. While calls of it are on the
// stack a cancelled subscription is only flagged, and the walk that finds it idle frees it.
template <class TSink>
struct SSubscribeInfo {
  TSink* pSink = nullptr;
  int32_t nActiveCalls = 0;
  bool bRemoved = false;
};

// Calls an execute sink; a notification never stops the fire unless there is no sink.
struct OnExecuteObject {
  bool operator()(IEventExecuteSink* pSink, uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID,
                  const char* pszContext, int nLen) const {
    if (pSink == nullptr) return false;
    pSink->OnExecute(wEventID, bSrcType, dwSrcID, pszContext, nLen);
    return true;
  }
};

// Calls a vote sink and answers its vote.
struct OnVoteObject {
  bool operator()(IEventVoteSink* pSink, uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID,
                  const char* pszContext, int nLen) const {
    if (pSink == nullptr) return false;
    return pSink->OnVote(wEventID, bSrcType, dwSrcID, pszContext, nLen);
  }
};

// One channel: the subscriptions of every key, each list in calling order (newest first).
// A key's entry, once made, stays until the channel is destroyed, so a list never
// disappears under a fire that is walking it. Handlers may subscribe, cancel and fire
// again from inside a call; the nesting depth and the per-subscription call count bound
// the recursion.
template <class TSink, class TCallObject>
class TEventEngine {
 public:
  // At most this many fires of one channel are on the stack at once, plus one refused.
  static constexpr int32_t kMaxFireDepth = 20;
  // A subscription already entered this many times nested stops the fire.
  static constexpr int32_t kMaxActiveCalls = 5;

  TEventEngine() = default;
  TEventEngine(const TEventEngine&) = delete;
  TEventEngine& operator=(const TEventEngine&) = delete;
  ~TEventEngine() {
    for (auto& entry : m_Map) entry.second.clear();
    m_Map.clear();
  }

  // False for a null sink and for a sink already listed for this key (also a flagged one).
  bool Subscribe(TSink* pSink, const SEventKey& key) {
    if (pSink == nullptr) return false;
    SubList& subs = m_Map[key];
    for (const Info& info : subs) {
      if (info.pSink == pSink) return false;
    }
    Info info;
    info.pSink = pSink;
    subs.push_front(info);
    return true;
  }

  // False only for a null sink; a key or sink that is not listed answers true and adds nothing.
  bool UnSubscribe(TSink* pSink, const SEventKey& key) {
    if (pSink == nullptr) return false;
    auto found = m_Map.find(key);
    if (found == m_Map.end()) return true;
    SubList& subs = found->second;
    for (auto it = subs.begin(); it != subs.end(); ++it) {
      if (it->pSink != pSink) continue;
      if (it->nActiveCalls != 0) {
        it->bRemoved = true;
      } else {
        subs.erase(it);
      }
      break;
    }
    return true;
  }

  // Calls every subscriber of exactly this key, newest first, telling each the sender's
  // source id. False when the channel is too deep, a subscription is too deep, a sink
  // answered false or a sink threw; later subscribers are then not called. The depth and
  // the call counts always return to where they were.
  bool Fire(const SEventKey& key, uint32_t dwSenderID, const char* pszContext, int nLen) {
    if (++m_nDepth >= kMaxFireDepth) {
      --m_nDepth;
      return false;
    }
    auto found = m_Map.find(key);
    if (found == m_Map.end()) {
      --m_nDepth;
      return true;
    }
    // A reference into a node of the map: it stays valid when handlers add keys.
    SubList& subs = found->second;
    TCallObject call;
    for (auto it = subs.begin(); it != subs.end();) {
      if (it->nActiveCalls >= kMaxActiveCalls) {
        --m_nDepth;
        return false;
      }
      if (it->bRemoved) {
        auto next = std::next(it);
        if (it->nActiveCalls == 0) subs.erase(it);
        it = next;
        continue;
      }
      ++it->nActiveCalls;
      bool bResult = false;
      try {
        bResult = call(it->pSink, key.wEventID, key.bSrcType, dwSenderID, pszContext, nLen);
      } catch (...) {
        LeaveCall(subs, it);
        --m_nDepth;
        return false;
      }
      // The next one is read only now, so that what the handler changed is seen.
      auto next = std::next(it);
      LeaveCall(subs, it);
      if (!bResult) {
        --m_nDepth;
        return false;
      }
      it = next;
    }
    --m_nDepth;
    return true;
  }

  bool Fire(const SEventKey& key, const char* pszContext, int nLen) {
    return Fire(key, key.dwSrcID, pszContext, nLen);
  }

  // The number of keys that have an entry (possibly with an empty list).
  std::size_t GetKeyCount() const { return m_Map.size(); }
  // The number of subscriptions listed for a key, flagged ones included.
  std::size_t GetSubscribeCount(const SEventKey& key) const {
    auto found = m_Map.find(key);
    return found == m_Map.end() ? 0 : found->second.size();
  }
  // Fires of this channel currently on the stack.
  int32_t GetDepth() const { return m_nDepth; }

 private:
  using Info = SSubscribeInfo<TSink>;
  using SubList = std::list<Info>;

  // Ends one call of a subscription; a subscription cancelled during it goes once idle.
  static void LeaveCall(SubList& subs, typename SubList::iterator it) {
    if (it->nActiveCalls > 0) --it->nActiveCalls;
    if (it->bRemoved && it->nActiveCalls == 0) subs.erase(it);
  }

  std::unordered_map<SEventKey, SubList, SEventKeyHash> m_Map;
  int32_t m_nDepth = 0;
};

// The event service as the rest of the game sees it. Made with Create, ended with Release.
class IEventEngine {
 public:
  virtual bool Create() = 0;
  // Destroys the engine: every subscription is dropped and no sink is called.
  virtual void Release() = 0;
  // Asks the vote sinks of the exact source id, then the wildcard ones; the first no ends it.
  virtual bool FireVote(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                        int nLen) = 0;
  // Notifies the execute sinks of the exact source id, then the wildcard ones. The payload
  // is handed on unchanged and lives only during the call.
  virtual bool FireExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                           int nLen) = 0;
  // The description is accepted for the caller's own reading and not stored.
  virtual bool Subscribe(IEventVoteSink* pSink, uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID,
                         const char* pszDesc) = 0;
  virtual bool Subscribe(IEventExecuteSink* pSink, uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID,
                         const char* pszDesc) = 0;
  // A subscription is cancelled with exactly the key it was made with.
  virtual bool UnSubscribe(IEventVoteSink* pSink, uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID) = 0;
  virtual bool UnSubscribe(IEventExecuteSink* pSink, uint16_t wEventID, uint8_t bSrcType,
                           uint32_t dwSrcID) = 0;
  virtual ~IEventEngine() = default;
};

// The process-wide event engine: one vote channel and one execute channel. It owns
// neither the sinks nor any payload.
class CEventEngine : public IEventEngine {
 public:
  using VoteChannel = TEventEngine<IEventVoteSink, OnVoteObject>;
  using ExecuteChannel = TEventEngine<IEventExecuteSink, OnExecuteObject>;

  CEventEngine() = default;
  CEventEngine(const CEventEngine&) = delete;
  CEventEngine& operator=(const CEventEngine&) = delete;

  bool Create() override;
  void Release() override;
  bool FireVote(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                int nLen) override;
  bool FireExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                   int nLen) override;
  bool Subscribe(IEventVoteSink* pSink, uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID,
                 const char* pszDesc) override;
  bool Subscribe(IEventExecuteSink* pSink, uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID,
                 const char* pszDesc) override;
  bool UnSubscribe(IEventVoteSink* pSink, uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID) override;
  bool UnSubscribe(IEventExecuteSink* pSink, uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID) override;
  ~CEventEngine() override = default;

  // The channels themselves, for inspection.
  const VoteChannel& GetVoteChannel() const { return m_VoteEngine; }
  const ExecuteChannel& GetExecuteChannel() const { return m_ExecuteEngine; }

 private:
  // The exact source id first; a refusal there keeps the wildcard subscribers out.
  template <class TChannel>
  static bool FireBoth(TChannel& channel, uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID,
                       const char* pszContext, int nLen);

  VoteChannel m_VoteEngine;
  ExecuteChannel m_ExecuteEngine;
};
