#include "ui/CommonLayout.h"

#include "engine/Node.h"
#include "screens/UI_Com_Discoud.h"
#include "screens/UI_Com_Sure.h"
#include "screens/UI_CommonRewardTips.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

CCommonLayout::CCommonLayout() {
  m_strName = kName;
}

bool CCommonLayout::OnCreate() {
  // ---- the common dialogs, one line each ----
  (new CUI_Com_Sure())->Create();
  (new CUI_CommonRewardTips())->Create();
  (new CUI_Com_Discoud())->Create();
  // ---- end of the common dialogs ----
  return true;
}

void CCommonLayout::OnShow(void* pData, int nSize) {
  m_pDialogLayer = ge::Layer::create();
  GetLayer()->addChild(m_pDialogLayer);
  CUIMgr* pWnds = CUIMgr::getInstance();
  if (CUIBase* pSure = pWnds->GetWnd("UI_Com_Sure")) pSure->LoadWiget(m_pDialogLayer, 0);
  if (CUIBase* pReward = pWnds->GetWnd("UI_CommonRewardTips")) pReward->LoadWiget(m_pDialogLayer, 0);
  if (CUIBase* pRate = pWnds->GetWnd("UI_Com_Discoud")) pRate->SetFather(m_pDialogLayer, 0);
}

void CCommonLayout::OnHide() {
  CUIMgr* pWnds = CUIMgr::getInstance();
  for (const char* pszName : {"UI_Com_Sure", "UI_CommonRewardTips", "UI_Com_Discoud"}) {
    if (CUIBase* pWnd = pWnds->GetWnd(pszName)) pWnd->FreeWiget();
  }
  // The dialog layer goes with the layout's children; the dialog that loads lazily must not
  // load into it afterwards.
  if (CUIBase* pRate = pWnds->GetWnd("UI_Com_Discoud")) pRate->SetFather(nullptr, 0);
  m_pDialogLayer = nullptr;
}
