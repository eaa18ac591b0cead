#include "port/Host.h"

#include "core/Services.h"
#include "data/IniReader.h"
#include "host/HostCallback.h"

namespace port {

bool PostAdResult(int32_t nCode, int32_t nAdType) {
  return PostHostAdCallback(nCode, nAdType);
}

bool PostLoginDone() {
  return PostHostLoginCallback();
}

void DispatchAdResult(int32_t nCode, int32_t nAdType) {
  DispatchHostAdCallback(nCode, nAdType);
}

void DispatchLoginDone() {
  DispatchHostLoginCallback();
}

const char* SystemSetting(const char* pszKey) {
  CIniReader* pIni = services::Config();
  const char* pszValue = pIni != nullptr ? pIni->getString("SYSTEM", pszKey) : nullptr;
  return pszValue;
}

}  // namespace port
