// The action channels: they start actions on behalf of code that does not want to own
// them until they end, call a completion callback at the end and release the action.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>

#include "core/ActionStep.h"

// Called with the data an action hands back at its end.
using TrustCallback = std::function<void(void*)>;

// One running action.
struct sTrustNode {
  ITyAction* pAction = nullptr;  // owned until released
  bool bReleaseAtEnd = true;     // false: the action outlives its end and keeps its channel
  TrustCallback callback;        // may be empty
};

// The service as the rest of the game sees it. Made with Create, ended with Release.
class ITrusteeshipEngine : public IActionCall {
 public:
  virtual bool Create() = 0;
  // Releases every action still held, calling no callback, then frees the engine.
  virtual void Release() = 0;
  // Starts the action at once; any number run side by side. Nothing for a null action.
  virtual void RunAutoAction(ITyAction* pAction, TrustCallback callback, void* pData) = 0;
  // Starts the action on a numbered channel that holds one action at a time. False (and the
  // action neither started nor taken over) for a null action or a busy channel.
  virtual bool RunChannelAction(int32_t nChannel, ITyAction* pAction, TrustCallback callback, void* pData,
                                bool bReleaseAtEnd = true) = 0;
  virtual bool IsChannelUsed(int32_t nChannel) const = 0;
  // Releases the channel's action without calling its callback and frees the channel.
  virtual void ClearChannel(int32_t nChannel) = 0;
  // Releases an auto action that has not ended yet without calling its callback, for an
  // owner that goes away while its animation still runs; false when it is not held.
  virtual bool CancelAutoAction(ITyAction* pAction) = 0;

 protected:
  ~ITrusteeshipEngine() = default;
};

// Keeps the auto actions in start order and the channel actions by channel number. Owns
// every action it holds; the callbacks are held by value. An action's end is handled on a
// copy of its node, so a callback may start new actions, also on the channel just freed.
class CTrusteeshipEngine final : public ITrusteeshipEngine {
 public:
  CTrusteeshipEngine() = default;
  CTrusteeshipEngine(const CTrusteeshipEngine&) = delete;
  CTrusteeshipEngine& operator=(const CTrusteeshipEngine&) = delete;

  // An action that ended: a channel action is released (when its flag says so) before
  // its callback runs; an auto action's callback runs before it is released. An action
  // that is held nowhere is ignored.
  void Notice(IActionCall* pSender, void* pData) override;
  void OnExecute(void* pData) override {}
  void SetNoticeHandler(IActionCall* pHandler) override {}
  void SetExecuteHandler(IActionCall* pHandler) override {}

  bool Create() override;
  void Release() override;
  void RunAutoAction(ITyAction* pAction, TrustCallback callback, void* pData) override;
  bool RunChannelAction(int32_t nChannel, ITyAction* pAction, TrustCallback callback, void* pData,
                        bool bReleaseAtEnd = true) override;
  bool IsChannelUsed(int32_t nChannel) const override;
  void ClearChannel(int32_t nChannel) override;
  bool CancelAutoAction(ITyAction* pAction) override;

  size_t GetAutoCount() const { return m_AutoActions.size(); }
  size_t GetChannelCount() const { return m_Channels.size(); }

 private:
  ~CTrusteeshipEngine() = default;
  void ReleaseAll();

  std::list<sTrustNode> m_AutoActions;
  std::map<int32_t, sTrustNode> m_Channels;
};
