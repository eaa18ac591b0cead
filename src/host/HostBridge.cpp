/*
 * Forwards the game's calls to whichever host is held in one file-level pointer, which
 * SetHostBridge swaps and every helper tests before use. The pointer is plain and has no lock, so
 * installing a host and calling the helpers belong on the same thread.
 */
#include "host/HostBridge.h"

namespace {

IHostBridge* g_pHost = nullptr;

// Keeps the promise that a host never receives a null text.
const char* OrEmpty(const char* text) {
  return text ? text : "";
}

}  // namespace

IHostBridge* SetHostBridge(IHostBridge* pHost) {
  IHostBridge* previous = g_pHost;
  g_pHost = pHost;
  return previous;
}

IHostBridge* GetHostBridge() {
  return g_pHost;
}

void Helper_OssEvent(const char* pszEventId, const char* pszLabel, const char* pszValue) {
  if (g_pHost) g_pHost->OssEvent(OrEmpty(pszEventId), OrEmpty(pszLabel), OrEmpty(pszValue));
}

void Helper_OssLevel(int32_t nA, int32_t nB) {
  if (g_pHost) g_pHost->OssLevel(nA, nB);
}

void Helper_PlayAd(int32_t nAdType, int32_t nCode) {
  if (g_pHost) g_pHost->PlayAd(nAdType, nCode);
}

void Helper_HideAd(int32_t nAdType, int32_t nCode) {
  if (g_pHost) g_pHost->HideAd(nAdType, nCode);
}

void Helper_Notify(const char* pszTitle, const char* pszText) {
  if (g_pHost) g_pHost->NotifyBack(OrEmpty(pszTitle), OrEmpty(pszText));
}

void Helper_Discoud() {
  if (g_pHost) g_pHost->GoDdiscuss();
}

bool Helper_HasMoreGamesPage() {
  return g_pHost && g_pHost->HasMoreGamesPage();
}

bool Helper_OpensShippedPages() {
  return g_pHost && g_pHost->OpensShippedPages();
}

bool Helper_OpenShippedPage(const char* pszAssetPath) {
  // The tests run left to right, so the first character is read only from a non-null path; an
  // empty path answers false without reaching the host.
  return g_pHost && pszAssetPath && *pszAssetPath && g_pHost->OpenShippedPage(pszAssetPath);
}
