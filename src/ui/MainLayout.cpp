#include "ui/MainLayout.h"

#include "core/TimerUtil.h"
#include "engine/Node.h"
#include "player/CommonPart.h"
#include "player/PlayerAccess.h"
#include "player/PlayerProp.h"
#include "player/SLObject.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

CMainLayout::CMainLayout() {
  m_strName = kName;
  m_bMutex = true;
}

void CMainLayout::LoadWindow(const char* pszName, int nZOrder) {
  if (CUIBase* pWnd = CUIMgr::getInstance()->GetWnd(pszName)) pWnd->LoadWidget(GetLayer(), nZOrder);
}

void CMainLayout::OnPreLoad(void* pData, int nSize) {
  // Hiding destroyed the windows' trees, so they are loaded again at every showing, one a
  // frame after a frame of pause, so that no frame carries all of them.
  PreLoadLogic([] {});
  PreLoadLogic([this] { LoadWindow("UI_Main", 0); });
  PreLoadLogic([this] { LoadWindow("UI_Main_Register", 1); });
  PreLoadLogic([this] { LoadWindow("UI_Main_Levels", 1); });
  // The one-board game's choices are light: they come with the help page.
  PreLoadLogic([this] {
    LoadWindow("UI_Main_Help", 1);
    LoadWindow("UI_Classic_Choices", 1);
  });
}

void CMainLayout::OnShow(void* pData, int nSize) {
  CUIMgr* pWnds = CUIMgr::getInstance();
  if (CUIBase* pMain = pWnds->GetWnd("UI_Main")) pMain->Show(pData, nSize);
  if (ISL_Player* pPlayer = GetMainPlayer()) {
    // The daily sign-in opens by itself once a day until the cycle's rewards are claimed.
    const int32_t nToday = CTimerUtil::GetDaysSince1900();
    if (pPlayer->GetNumProp(PROP_SIGN_LAST_DAY) < nToday &&
        pPlayer->GetNumProp(PROP_SIGN_COUNT) < kSignCycleDays) {
      if (CUIBase* pSign = pWnds->GetWnd("UI_Main_Register")) pSign->Show(nullptr, 0);
    }
  }
  if (ICommonPart* pCommon = GetMainCommonPart()) pCommon->SetCurScene(COM_SCENE_MAIN);
}

void CMainLayout::OnHide() {
  CUIMgr* pWnds = CUIMgr::getInstance();
  for (const char* pszName :
       {"UI_Main", "UI_Main_Register", "UI_Main_Help", "UI_Main_Levels", "UI_Classic_Choices"}) {
    if (CUIBase* pWnd = pWnds->GetWnd(pszName)) pWnd->FreeWidget();
  }
  // The base removes every child of the layer with clean-up after this hook.
}
