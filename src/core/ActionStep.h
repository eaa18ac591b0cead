// What an animation step is to the code that runs it: something started once that tells
// its handler when it has ended. The action channels (core/TrusteeshipEngine.h) hold steps
// through these interfaces; the steps themselves are in action/.
#pragma once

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
