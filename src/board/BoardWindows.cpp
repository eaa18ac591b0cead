/*
 * Passes the board's requests to its windows through one finder shared by the whole program. Each
 * request looks its window up afresh and checks both the window and the callable it needs, so no
 * window pointer is kept between requests and a missing one turns the request into a no-op. The
 * registered HUD is a separate pointer: lookups here ask the finder alone, and reach that HUD only
 * if the installed finder answers with it.
 */
#include "board/BoardWindows.h"

#include <utility>

namespace {

// Built on first use, so a finder may be installed even during static initialisation.
sBoardWindows& Finder() {
  static sBoardWindows windows;
  return windows;
}

const sBoardHud* g_pRegisteredHud = nullptr;

}  // namespace

sBoardWindows SetBoardWndFinder(sBoardWindows windows) {
  sBoardWindows previous = std::move(Finder());
  Finder() = std::move(windows);
  return previous;
}

const void* BoardWndFinderOwner() {
  return Finder().owner;
}

const sBoardHud* FindFightMainWnd() {
  return Finder().hud ? Finder().hud() : nullptr;
}

const sBoardWnd* FindBoardWnd(const char* pszName) {
  if (!Finder().window || pszName == nullptr) return nullptr;
  return Finder().window(pszName);
}

void HudPlayTips(const char* pszText) {
  const sBoardHud* pHud = FindFightMainWnd();
  if (pHud != nullptr && pHud->playTips) pHud->playTips(pszText);
}

void HudHideSelect() {
  const sBoardHud* pHud = FindFightMainWnd();
  if (pHud != nullptr && pHud->hideSelect) pHud->hideSelect();
}

bool HudGradePos(ge::Vec2& pos) {
  const sBoardHud* pHud = FindFightMainWnd();
  if (pHud == nullptr || !pHud->gradePos) return false;
  pos = pHud->gradePos();
  return true;
}

void HudShowPreviewTips(const char* pszText) {
  const sBoardHud* pHud = FindFightMainWnd();
  if (pHud != nullptr && pHud->showPreviewTips) pHud->showPreviewTips(pszText);
}

void HudHidePreviewTips() {
  const sBoardHud* pHud = FindFightMainWnd();
  if (pHud != nullptr && pHud->hidePreviewTips) pHud->hidePreviewTips();
}

bool ShowBoardWnd(const char* pszName, void* pData, int nSize) {
  const sBoardWnd* pWnd = FindBoardWnd(pszName);
  // False also when the window exists but its own show answers false.
  return pWnd != nullptr && pWnd->show && pWnd->show(pData, nSize);
}

bool LoadBoardWnd(const char* pszName, ge::Node* pLayer, int nZOrder) {
  const sBoardWnd* pWnd = FindBoardWnd(pszName);
  if (pWnd == nullptr || !pWnd->load) return false;
  pWnd->load(pLayer, nZOrder);
  return true;
}

bool FreeBoardWnd(const char* pszName) {
  const sBoardWnd* pWnd = FindBoardWnd(pszName);
  if (pWnd == nullptr || !pWnd->free) return false;
  pWnd->free();
  return true;
}

void SetRegisteredHud(const sBoardHud* pHud) {
  // Only the address is kept, so the HUD must outlive its registration.
  g_pRegisteredHud = pHud;
}

const sBoardHud* RegisteredHud() {
  return g_pRegisteredHud;
}
