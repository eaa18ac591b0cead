/*
 * Maps window names to unowned pointers in one shared registry, made on first use by getInstance,
 * while peekInstance never creates it, which suits teardown.
 */
#include "ui/UIMgr.h"

namespace {
CUIMgr* g_pUIMgr = nullptr;
}

CUIMgr* CUIMgr::getInstance() {
  if (!g_pUIMgr) {
    g_pUIMgr = new CUIMgr();
    g_pUIMgr->Create();
  }
  return g_pUIMgr;
}

CUIMgr* CUIMgr::peekInstance() {
  return g_pUIMgr;
}

bool CUIMgr::Create() {
  m_mapWnd.clear();
  return true;
}

void CUIMgr::Release() {
  m_mapWnd.clear();
  // Clearing the shared pointer before deletion makes peekInstance answer null afterwards, so no
  // caller gets the destroyed registry.
  if (g_pUIMgr == this) g_pUIMgr = nullptr;
  delete this;
}

bool CUIMgr::AddWnd(CUIBase* pWnd, const std::string& strName) {
  m_mapWnd[strName] = pWnd;
  return true;
}

CUIBase* CUIMgr::RemoveWnd(const std::string& strName) {
  auto it = m_mapWnd.find(strName);
  if (it == m_mapWnd.end()) return nullptr;
  CUIBase* pWnd = it->second;
  m_mapWnd.erase(it);
  return pWnd;
}

CUIBase* CUIMgr::GetWnd(const std::string& strName) {
  auto it = m_mapWnd.find(strName);
  return it == m_mapWnd.end() ? nullptr : it->second;
}
