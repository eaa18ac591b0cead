#include "ui/ClassicLayout.h"

#include "board/AnimationActionMgr.h"
#include "engine/ArmatureDataManager.h"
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
  if (CUIBase* pWnd = CUIMgr::getInstance()->GetWnd(kWindow)) pWnd->Show(pData, nSize);
}

void CClassicLayout::OnHide() {
  if (CUIBase* pWnd = CUIMgr::getInstance()->GetWnd(kWindow)) pWnd->FreeWidget();
}
