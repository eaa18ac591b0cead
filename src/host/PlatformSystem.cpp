/*
 * Keeps one process-wide pointer to the ads engine's owner and lends the player code a plain
 * function that plays ads through it. CreatePlatformSystem fills the pointer and installs the
 * function; Release takes both back.
 */
#include "host/PlatformSystem.h"

#include <new>

#include "core/Services.h"
#include "player/HostAdSeam.h"

namespace {

CPlatformSystem* g_pPlatformSystem = nullptr;

// How the player's parts reach the ads engine without knowing the host bridge.
bool PlayAdThroughPlatform(int32_t nAdType, int32_t nCode) {
  if (!g_pPlatformSystem) return false;
  g_pPlatformSystem->GetOssEngine()->PlayAd(static_cast<eADType>(nAdType), nCode);
  return true;
}

}  // namespace

IOssEngine* services::Oss() {
  CPlatformSystem* platform = services::Platform();
  return platform != nullptr ? platform->GetOssEngine() : nullptr;
}

CPlatformSystem* CPlatformSystem::GetInstance() {
  return g_pPlatformSystem;
}

CPlatformSystem* CreatePlatformSystem() {
  if (g_pPlatformSystem) return g_pPlatformSystem;
  CPlatformSystem* system = new (std::nothrow) CPlatformSystem();
  if (!system) return nullptr;
  if (!system->Create()) {
    system->Release();
    return nullptr;
  }
  return system;
}

int CPlatformSystem::Create() {
  // Set before the engine starts, so code that runs during its Create can already find the
  // platform.
  g_pPlatformSystem = this;
  m_OssEngine.Create();
  SetHostPlayAdFn(&PlayAdThroughPlatform);
  return 1;
}

void CPlatformSystem::Release() {
  m_OssEngine.Close();
  if (g_pPlatformSystem == this) {
    g_pPlatformSystem = nullptr;
    // A default-constructed function replaces the bridge, so banner requests stop coming here.
    SetHostPlayAdFn(HostPlayAdFn());
  }
  delete this;
}
