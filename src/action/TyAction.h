// The game's own animation steps: small actions that wrap something that takes time (an
// engine action, an armature movement, a timer, a sound) and report when it has ended, so
// that they can be chained and run side by side.
#pragma once

#include <memory>

#include "core/ActionStep.h"

// The base of every action. At its end an action starts its execute handler when it has
// one (the next step of a chain), otherwise tells its notice handler (its composite or the
// action channels). Owns nothing; neither handler is owned.
class CTyAction : public ITyAction {
 public:
  CTyAction() = default;
  CTyAction(const CTyAction&) = delete;
  CTyAction& operator=(const CTyAction&) = delete;

  void Notice(IActionCall* pSender, void* pData) override {}
  void SetNoticeHandler(IActionCall* pHandler) override { m_pNoticeHandler = pHandler; }
  void SetExecuteHandler(IActionCall* pHandler) override { m_pExecuteHandler = pHandler; }
  void Release() override { delete this; }

  IActionCall* GetNoticeHandler() const { return m_pNoticeHandler; }
  IActionCall* GetExecuteHandler() const { return m_pExecuteHandler; }

 protected:
  virtual ~CTyAction() = default;

  // Ends the action with `pData`. The handler may release this action before the call
  // returns, so every caller makes it its very last step and touches no member afterwards.
  void OnExecuteEnd(void* pData);

  // A token that expires when the action is destroyed. Engine callbacks that call back
  // into the action check it first, so an action released early is never called.
  std::weak_ptr<void> LifeToken();

 private:
  std::shared_ptr<void> m_pLife;  // made on first request
  IActionCall* m_pNoticeHandler = nullptr;
  IActionCall* m_pExecuteHandler = nullptr;
};
