#include "ui/BoardWndFinder.h"

#include "ui/UIBase.h"
#include "ui/UIMgr.h"

IFightMainWnd* CUIBoardWndFinder::GetFightMainWnd() {
  return dynamic_cast<IFightMainWnd*>(CUIMgr::getInstance()->GetWnd("UI_Fight_Main"));
}

IBoardWnd* CUIBoardWndFinder::GetBoardWnd(const char* pszName) {
  if (pszName == nullptr) return nullptr;
  CUIBase* pWnd = CUIMgr::getInstance()->GetWnd(pszName);
  if (pWnd == nullptr) return nullptr;
  // The board shows the window at once and keeps nothing, so one forwarder serves every
  // lookup.
  m_Show.m_pWnd = pWnd;
  return &m_Show;
}

bool CUIBoardWndFinder::CWndShow::Show(void* pData, int nSize) {
  return m_pWnd != nullptr && m_pWnd->Show(pData, nSize);
}

void CUIBoardWndFinder::CWndShow::Load(ge::Node* pLayer, int nZOrder) {
  if (m_pWnd != nullptr) m_pWnd->LoadWidget(pLayer, nZOrder);
}

void CUIBoardWndFinder::CWndShow::Free() {
  if (m_pWnd != nullptr) m_pWnd->FreeWidget();
}
