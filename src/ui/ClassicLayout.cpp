/*
 * Loads the one window of this layout, shows it, and loads it anew when the visible area changes.
 * OnPreLoad queues the steps, OnShow follows once they have run, and m_LaidOutFor keeps the size
 * that FitToVisibleArea compares against. The window is looked up by name at each use, and a
 * missing one is skipped.
 */
#include "ui/ClassicLayout.h"

#include "board/AnimationActionMgr.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

CClassicLayout::CClassicLayout() {
  m_strName = kName;
  m_bMutex = true;
}

void CClassicLayout::OnPreLoad(void* pData, int nSize) {
  (void)pData;
  (void)nSize;
  // The stars' explosions, which the board's bursts play, registered as the levels' board
  // registers them (a file registered already is not read again); then the screen.
  PreLoadLogic([] {
    for (const char* file : CAnimationActionMgr::kArmatureFiles)
      ge::ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
  });
  PreLoadLogic([this] {
    if (CUIBase* pWnd = CUIMgr::getInstance()->GetWnd(kWindow)) pWnd->LoadWidget(GetLayer(), 0);
  });
}

void CClassicLayout::OnShow(void* pData, int nSize) {
  CUIBase* pWnd = CUIMgr::getInstance()->GetWnd(kWindow);
  if (pWnd == nullptr) return;
  pWnd->Show(pData, nSize);
  m_LaidOutFor = ge::Director::getInstance()->getVisibleSize();
}

void CClassicLayout::FitToVisibleArea() {
  CUIBase* pScreen = CUIMgr::getInstance()->GetWnd(kWindow);
  if (pScreen == nullptr || !pScreen->IsVisible() || GetLayer() == nullptr) return;
  const ge::Size now = ge::Director::getInstance()->getVisibleSize();
  if (now.width == m_LaidOutFor.width && now.height == m_LaidOutFor.height) return;
  // Stored before the reload, so a load that fails is not tried again by the next call at the same
  // size.
  m_LaidOutFor = now;
  pScreen->FreeWidget();
  if (pScreen->LoadWidget(GetLayer(), 0)) pScreen->Show(nullptr, 0);
}

// Runs before the base removes the layer's children, so the window frees its widgets while they
// still exist.
void CClassicLayout::OnHide() {
  if (CUIBase* pWnd = CUIMgr::getInstance()->GetWnd(kWindow)) pWnd->FreeWidget();
}
