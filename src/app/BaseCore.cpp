/*
 * Makes the core services on request and keeps the one factory that does so. GetBaseCore creates
 * that factory on first use unless a substitute is installed, and its creators go through
 * MakeService, where the concrete class behind each interface is chosen.
 */
#include "app/BaseCore.h"

#include "core/AsyncManage.h"
#include "core/AudioEngine.h"
#include "core/EventEngine.h"
#include "core/FrameListener.h"
#include "core/TimerAxis.h"
#include "core/TrusteeshipEngine.h"
#include "data/ScriptLoader.h"

namespace {

CBaseCore* g_baseCore = nullptr;
IBaseCore* g_testCore = nullptr;

// Makes a service of type Impl and hands it out through `out` only when its Create succeeded.
template <typename Impl, typename Interface>
bool MakeService(Interface** out) {
  if (!out) return false;
  Impl* service = new Impl();
  if (!service->Create()) {
    // On failure *out is left as it was, so callers go by the returned bool.
    service->Release();
    return false;
  }
  *out = service;
  return true;
}

}  // namespace

IBaseCore* GetBaseCore() {
  // Checked first, so a substitute hides the built-in core without destroying it.
  if (g_testCore) return g_testCore;
  if (!g_baseCore) {
    g_baseCore = new CBaseCore();
    g_baseCore->Create();
  }
  return g_baseCore;
}

IBaseCore* SetBaseCoreForTesting(IBaseCore* pCore) {
  IBaseCore* previous = g_testCore;
  g_testCore = pCore;
  return previous;
}

void CBaseCore::Release() {
  // Cleared before the deletion so that the next GetBaseCore makes a new core instead of returning
  // a dead one.
  if (g_baseCore == this) g_baseCore = nullptr;
  delete this;
}

bool CBaseCore::CreateTimerAxis(ITimerAxis** out) {
  return MakeService<TimerAxis>(out);
}
bool CBaseCore::CreateEventEngine(IEventEngine** out) {
  return MakeService<CEventEngine>(out);
}
bool CBaseCore::CreateFrameListener(IFrameListener** out) {
  return MakeService<CFrameListener>(out);
}
bool CBaseCore::CreateScriptLoader(IScriptLoader** out) {
  return MakeService<CScriptLoader>(out);
}
bool CBaseCore::CreateTrusteeshipEngine(ITrusteeshipEngine** out) {
  return MakeService<CTrusteeshipEngine>(out);
}
bool CBaseCore::CreateAsyncManage(IAsyncManage** out) {
  return MakeService<CAsyncManage>(out);
}
bool CBaseCore::CreateAudioEngine(IAudioEngine** out) {
  return MakeService<CAudioEngine>(out);
}
