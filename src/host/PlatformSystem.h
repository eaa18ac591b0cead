// The platform system: the process-wide owner of the host bridge's ads-and-analytics
// engine, made by the service hub at start-up and reached through it. While it exists
// the player's banner rotation reaches the host through it.
#pragma once

#include "host/OssEngine.h"

class IPlatformSystem {
 public:
  // Closes the engine, forgets the process-wide instance and frees it.
  virtual void Release() = 0;
  virtual IOssEngine* GetOssEngine() = 0;

 protected:
  ~IPlatformSystem() = default;
};

class CPlatformSystem final : public IPlatformSystem {
 public:
  CPlatformSystem() = default;
  CPlatformSystem(const CPlatformSystem&) = delete;
  CPlatformSystem& operator=(const CPlatformSystem&) = delete;

  void Release() override;
  IOssEngine* GetOssEngine() override { return &m_OssEngine; }
  // Records this as the process-wide platform system and starts the engine; 1.
  int Create();

  // The concrete engine, for the host-facing operations (AdCallBack, CoinCall).
  COssEngine& OssEngine() { return m_OssEngine; }

  // The process-wide platform system, or null while there is none.
  static CPlatformSystem* GetInstance();

 private:
  ~CPlatformSystem() = default;
  COssEngine m_OssEngine;
};

// The existing platform system, or a new one that has been created; null on failure.
CPlatformSystem* CreatePlatformSystem();
