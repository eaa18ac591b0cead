// The hub of a test or a benchmark, put together from the services it needs. Every getter
// answers what the test placed in its slot, null for an empty slot, so a test swaps a
// service in one place (`hub.slots.audio = &fake;`). The hub owns none of them; whoever
// made a service releases it. Installed as the game's hub for its lifetime (made with
// kInstallLater, from Install() on); the hub installed before comes back when it goes.
#pragma once

#include <functional>

#include "core/Services.h"

namespace glimmer_test {

class TestHub : public IClientGlobal {
 public:
  struct Slots {
    IScriptLoader* scripts = nullptr;
    IEventEngine* events = nullptr;
    ITimerAxis* timers = nullptr;
    IFrameListener* frames = nullptr;
    ITrusteeshipEngine* channels = nullptr;
    IAsyncManage* tasks = nullptr;
    IAudioEngine* audio = nullptr;
    CGameDataCenter* data = nullptr;
    CEntitySystem* entities = nullptr;
    CPlatformSystem* platform = nullptr;
    // The INI file of a name; empty: there is none.
    std::function<CIniReader*(const char*)> ini;
  };
  enum Mode { kInstalled, kInstallLater };

  explicit TestHub(Mode mode = kInstalled) {
    if (mode == kInstalled) Install();
  }
  ~TestHub() override { Uninstall(); }
  TestHub(const TestHub&) = delete;
  TestHub& operator=(const TestHub&) = delete;

  void Install() {
    if (installed_) return;
    previous_ = SetClientGlobalForTesting(this);
    installed_ = true;
  }
  void Uninstall() {
    if (!installed_) return;
    SetClientGlobalForTesting(previous_);
    installed_ = false;
  }

  Slots slots;

  void Release() override {}
  IScriptLoader* GetScriptLoader() override { return slots.scripts; }
  IEventEngine* GetEventEngine() override { return slots.events; }
  ITimerAxis* GetTimerAxis() override { return slots.timers; }
  IFrameListener* GetFrameListener() override { return slots.frames; }
  ITrusteeshipEngine* GetTrusteeshipEngine() override { return slots.channels; }
  IAsyncManage* GetAsyncManage() override { return slots.tasks; }
  IAudioEngine* GetAudioEngine() override { return slots.audio; }
  CGameDataCenter* GetGameDataCenter() override { return slots.data; }
  CEntitySystem* GetEntitySystem() override { return slots.entities; }
  CIniReader* GetIniConfig(const char* name) override { return slots.ini ? slots.ini(name) : nullptr; }
  CPlatformSystem* GetPlatformSystem() override { return slots.platform; }

 private:
  IClientGlobal* previous_ = nullptr;
  bool installed_ = false;
};

}  // namespace glimmer_test
