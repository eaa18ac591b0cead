#include "ui/CommonLayout.h"

#include "engine/Director.h"
#include "engine/Node.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

CCommonLayout::CCommonLayout() {
  m_strName = kName;
}

namespace {
constexpr const char* kDialogs[] = {"UI_Com_Sure", "UI_CommonRewardTips", "UI_Com_Discoud",
                                    "UI_Classic_Scores"};
}  // namespace

void CCommonLayout::OnShow(void* pData, int nSize) {
  m_pDialogLayer = ge::Layer::create();
  GetLayer()->addChild(m_pDialogLayer);
  LoadDialogs();
}

void CCommonLayout::LoadDialogs() {
  m_LaidOutFor = ge::Director::getInstance()->getVisibleSize();
  CUIMgr* pWnds = CUIMgr::getInstance();
  // The scores first: a question asked over them shows in front.
  if (CUIBase* pScores = pWnds->GetWnd("UI_Classic_Scores")) pScores->LoadWidget(m_pDialogLayer, 0);
  if (CUIBase* pSure = pWnds->GetWnd("UI_Com_Sure")) pSure->LoadWidget(m_pDialogLayer, 0);
  if (CUIBase* pReward = pWnds->GetWnd("UI_CommonRewardTips")) pReward->LoadWidget(m_pDialogLayer, 0);
  if (CUIBase* pRate = pWnds->GetWnd("UI_Com_Discoud")) pRate->SetFather(m_pDialogLayer, 0);
}

void CCommonLayout::OnHide() {
  CUIMgr* pWnds = CUIMgr::getInstance();
  for (const char* pszName : kDialogs) {
    if (CUIBase* pWnd = pWnds->GetWnd(pszName)) pWnd->FreeWidget();
  }
  // The dialog layer goes with the layout's children; the dialog that loads lazily must not
  // load into it afterwards.
  if (CUIBase* pRate = pWnds->GetWnd("UI_Com_Discoud")) pRate->SetFather(nullptr, 0);
  m_pDialogLayer = nullptr;
}

void CCommonLayout::FitToVisibleArea() {
  if (m_pDialogLayer == nullptr) return;
  const ge::Size now = ge::Director::getInstance()->getVisibleSize();
  if (now.width == m_LaidOutFor.width && now.height == m_LaidOutFor.height) return;
  CUIMgr* pWnds = CUIMgr::getInstance();
  for (const char* pszName : kDialogs)
    if (CUIBase* pWnd = pWnds->GetWnd(pszName))
      if (pWnd->IsVisible()) return;  // a dialog on screen keeps its place until it goes
  for (const char* pszName : kDialogs)
    if (CUIBase* pWnd = pWnds->GetWnd(pszName)) pWnd->FreeWidget();
  LoadDialogs();
}
