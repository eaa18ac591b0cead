// The registry of per-frame callbacks, called once per update of the service hub.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>

// A per-frame callback; the argument is the time since the last update in seconds.
class IEngineHandler {
 public:
  virtual void OnEngineCallBack(float fElapsed) = 0;

 protected:
  // Handlers are owned by the game, never by the listener.
  ~IEngineHandler() = default;
};

// The frame listener as the rest of the game sees it. Made with Create, ended with Release.
class IFrameListener {
 public:
  virtual bool Create() = 0;
  // Empties the list and frees the listener.
  virtual void Release() = 0;
  // True when added, false for a null handler and for one already listed.
  virtual bool SubEngineCallBack(IEngineHandler* pHandler) = 0;
  // Nothing happens for a handler that is not listed.
  virtual void UnSubEngineCallBack(IEngineHandler* pHandler) = 0;
  // Calls every listed handler once, newest first.
  virtual void OnFrame(float fElapsed) = 0;
  // True while some handler is listed: every update then has work (an idle loop may not sleep).
  virtual bool HasHandlers() const = 0;

 protected:
  // Ended through Release only.
  ~IFrameListener() = default;
};

// Calls its handlers newest first. Handlers may subscribe and unsubscribe from inside a
// call: a new handler waits for the next frame, and one removed while its call is on the
// stack is only flagged and freed once that call returns. Owns its records, not the handlers.
class CFrameListener final : public IFrameListener {
 public:
  CFrameListener() = default;
  CFrameListener(const CFrameListener&) = delete;
  CFrameListener& operator=(const CFrameListener&) = delete;
  ~CFrameListener() = default;

  bool Create() override;
  void Release() override;
  bool SubEngineCallBack(IEngineHandler* pHandler) override;
  void UnSubEngineCallBack(IEngineHandler* pHandler) override;
  void OnFrame(float fElapsed) override;
  bool HasHandlers() const override { return !m_Handlers.empty(); }

  // Frees every record at once; never called during a frame.
  void Clear();
  // Records in the list, flagged ones included.
  std::size_t GetHandlerCount() const { return m_Handlers.size(); }

 private:
  struct Record {
    IEngineHandler* pHandler = nullptr;
    int32_t nActiveCalls = 0;
    bool bRemoved = false;
  };
  using RecordList = std::list<Record>;

  // Ends one call of a record; a record unsubscribed during it goes once idle.
  void LeaveCall(RecordList::iterator it);

  RecordList m_Handlers;
};
