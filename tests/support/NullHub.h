// A hub that holds nothing: every getter answers null and Release does nothing. Test and
// benchmark hubs derive from it and answer only the services they set up.
#pragma once

#include "app/ClientGlobal.h"

class NullClientGlobal : public IClientGlobal {
 public:
  void Release() override {}
  IScriptLoader* GetScriptLoader() override { return nullptr; }
  IEventEngine* GetEventEngine() override { return nullptr; }
  ITimerAxis* GetTimerAxis() override { return nullptr; }
  IFrameListener* GetFrameListener() override { return nullptr; }
  ITrusteeshipEngine* GetTrusteeshipEngine() override { return nullptr; }
  IAsynManage* GetAsynManage() override { return nullptr; }
  IAudioEngine* GetAudioEngine() override { return nullptr; }
  CGameDataCenter* GetGameDataCenter() override { return nullptr; }
  CEntitySystem* GetEntitySystem() override { return nullptr; }
  CIniReader* GetIniConfig(const char*) override { return nullptr; }
  CPlatformSystem* GetPlatformSystem() override { return nullptr; }
};
