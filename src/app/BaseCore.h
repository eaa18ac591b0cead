// The factory of the core services. Each creator makes one service, runs its Create and
// hands it over only when that succeeded; a service that failed is released at once.
#pragma once

class ITimerAxis;
class IEventEngine;
class IFrameListener;
class IScriptLoader;
class IAsyncManage;
class ITrusteeshipEngine;
class IAudioEngine;

class IBaseCore {
 public:
  virtual void Release() = 0;
  virtual bool Create() = 0;
  virtual bool CreateTimerAxis(ITimerAxis** out) = 0;
  virtual bool CreateEventEngine(IEventEngine** out) = 0;
  virtual bool CreateFrameListener(IFrameListener** out) = 0;
  virtual bool CreateScriptLoader(IScriptLoader** out) = 0;
  virtual bool CreateTrusteeshipEngine(ITrusteeshipEngine** out) = 0;
  virtual bool CreateAsyncManage(IAsyncManage** out) = 0;
  virtual bool CreateAudioEngine(IAudioEngine** out) = 0;

 protected:
  virtual ~IBaseCore() = default;
};

class CBaseCore : public IBaseCore {
 public:
  void Release() override;
  bool Create() override { return true; }
  bool CreateTimerAxis(ITimerAxis** out) override;
  bool CreateEventEngine(IEventEngine** out) override;
  bool CreateFrameListener(IFrameListener** out) override;
  bool CreateScriptLoader(IScriptLoader** out) override;
  bool CreateTrusteeshipEngine(ITrusteeshipEngine** out) override;
  bool CreateAsyncManage(IAsyncManage** out) override;
  bool CreateAudioEngine(IAudioEngine** out) override;
};

// The base core, made on the first call.
IBaseCore* GetBaseCore();
// Puts another base core in force (a test's, whose services it watches from their
// making); null puts the built-in one back. Answers the core installed before, which
// stays its owner's.
IBaseCore* SetBaseCoreForTesting(IBaseCore* pCore);
