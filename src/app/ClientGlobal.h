// The service hub: one process-wide object that owns every service of the game and
// through which every part of the game reaches them. Created once after login. The
// interface the rest of the game sees, and the ways to it, are in core/Services.h.
#pragma once

#include <map>
#include <string>

#include "core/Services.h"

namespace ge {
class EventListenerKeyboard;
}

// Creates the hub (once) and answers it; null when its start-up failed.
IClientGlobal* CreateClientGlobal();

class CClientGlobal : public IClientGlobal {
 public:
  CClientGlobal();
  ~CClientGlobal() override;

  // The start-up sequence; false at the first step that fails.
  bool Create();
  // Drives the frame listener, the timer axis and the deferred tasks once.
  void Update(float dt);
  // Seconds until Update next has work (0: the next update; infinity: only input can bring it).
  float SecondsToNextUpdateWork() const;
  void InitHelper();
  void CreateGameScene();
  void Release() override;

  IScriptLoader* GetScriptLoader() override { return m_pScriptLoader; }
  IEventEngine* GetEventEngine() override { return m_pEventEngine; }
  ITimerAxis* GetTimerAxis() override { return m_pTimerAxis; }
  IFrameListener* GetFrameListener() override { return m_pFrameListener; }
  ITrusteeshipEngine* GetTrusteeshipEngine() override { return m_pTrusteeshipEngine; }
  IAsyncManage* GetAsyncManage() override { return m_pAsyncManage; }
  IAudioEngine* GetAudioEngine() override { return m_pAudioEngine; }
  CGameDataCenter* GetGameDataCenter() override { return m_pGameDataCenter; }
  CEntitySystem* GetEntitySystem() override { return m_pEntitySystem; }
  CIniReader* GetIniConfig(const char* name) override;
  CPlatformSystem* GetPlatformSystem() override { return m_pPlatformSystem; }

  // Seeds the random generator with `seed` instead of the time (replayable runs).
  static void SetFixedSeed(bool use, long seed);

  // The scheduler key under which the hub's update runs.
  static constexpr const char* kUpdateKey = "UpDataKey";

 private:
  void OnKeyReleased(int keyCode);
  void ReleaseIniReaders();

  ge::EventListenerKeyboard* m_pKeyListener = nullptr;
  IScriptLoader* m_pScriptLoader = nullptr;
  IEventEngine* m_pEventEngine = nullptr;
  ITimerAxis* m_pTimerAxis = nullptr;
  IFrameListener* m_pFrameListener = nullptr;
  ITrusteeshipEngine* m_pTrusteeshipEngine = nullptr;
  IAsyncManage* m_pAsyncManage = nullptr;
  CGameDataCenter* m_pGameDataCenter = nullptr;
  CPlatformSystem* m_pPlatformSystem = nullptr;
  CEntitySystem* m_pEntitySystem = nullptr;
  IAudioEngine* m_pAudioEngine = nullptr;
  std::map<std::string, CIniReader*> m_IniReaders;
};
