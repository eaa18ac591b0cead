/*
 * Holds one plain pointer to the current hub and forwards each request through it, reading it anew
 * on every call, so a swapped hub serves the very next request while service pointers fetched
 * earlier still come from the old one.
 */
#include "core/Services.h"

namespace {

IClientGlobal* g_hub = nullptr;

}  // namespace

IClientGlobal* GetClientGlobal() {
  return g_hub;
}

// No reference is taken or dropped here: whoever installs a hub keeps it alive while installed,
// and puts the returned pointer back before freeing it.
IClientGlobal* SetClientGlobalForTesting(IClientGlobal* hub) {
  IClientGlobal* previous = g_hub;
  g_hub = hub;
  return previous;
}

namespace services {

IScriptLoader* Scripts() {
  return g_hub != nullptr ? g_hub->GetScriptLoader() : nullptr;
}
IEventEngine* Events() {
  return g_hub != nullptr ? g_hub->GetEventEngine() : nullptr;
}
ITimerAxis* Timers() {
  return g_hub != nullptr ? g_hub->GetTimerAxis() : nullptr;
}
IFrameListener* Frames() {
  return g_hub != nullptr ? g_hub->GetFrameListener() : nullptr;
}
ITrusteeshipEngine* Channels() {
  return g_hub != nullptr ? g_hub->GetTrusteeshipEngine() : nullptr;
}
IAsyncManage* Tasks() {
  return g_hub != nullptr ? g_hub->GetAsyncManage() : nullptr;
}
IAudioEngine* Audio() {
  return g_hub != nullptr ? g_hub->GetAudioEngine() : nullptr;
}
CGameDataCenter* DataCenter() {
  return g_hub != nullptr ? g_hub->GetGameDataCenter() : nullptr;
}
CEntitySystem* Entities() {
  return g_hub != nullptr ? g_hub->GetEntitySystem() : nullptr;
}
CPlatformSystem* Platform() {
  return g_hub != nullptr ? g_hub->GetPlatformSystem() : nullptr;
}
// The null check covers only the hub; the name reaches it unchecked.
CIniReader* Ini(const char* name) {
  return g_hub != nullptr ? g_hub->GetIniConfig(name) : nullptr;
}
CIniReader* Config() {
  return Ini("config.ini");
}

}  // namespace services
