// The game's own animation steps: small actions that wrap something that takes time (an
// engine action, an armature movement, a timer, a sound) and report when it has ended, so
// that they can be chained and run side by side.
#pragma once

#include <memory>

// Something that can be told that an action ended, or be asked to start.
class IActionCall {
 public:
  // `pSender` has ended and hands on `pData`.
  virtual void Notice(IActionCall* pSender, void* pData) = 0;
  // Starts with `pData`, which travels to the end of the action.
  virtual void OnExecute(void* pData) = 0;
  virtual void SetNoticeHandler(IActionCall* pHandler) = 0;
  virtual void SetExecuteHandler(IActionCall* pHandler) = 0;

 protected:
  // Callers never delete through this interface; actions end with Release.
  ~IActionCall() = default;
};

// An action: started once with OnExecute, ends exactly once, released once by its owner.
class ITyAction : public IActionCall {
 public:
  virtual void Release() = 0;

 protected:
  ~ITyAction() = default;
};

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
