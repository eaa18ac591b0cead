/*
 * Passes ad and login results on to the host callbacks, posted or dispatched, and looks up system
 * settings and shipped files.
 */
#include "port/Host.h"

#include <algorithm>
#include <string>
#include <vector>

#include "config/InstallCheck.h"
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
  // The result is null when there is no configuration, so a caller has to check it before use.
  const char* pszValue = pIni != nullptr ? pIni->getString("SYSTEM", pszKey) : nullptr;
  return pszValue;
}

bool IsShippedFile(const char* pszAssetPath) {
  if (pszAssetPath == nullptr || *pszAssetPath == '\0') return false;
  const std::vector<std::string>& files = ShippedFiles();
  // The whole path has to match, letter case included; a part of a path finds nothing.
  return std::find(files.begin(), files.end(), std::string(pszAssetPath)) != files.end();
}

}  // namespace port
