/*
 * Keeps one heap-made registry behind a file-level pointer and answers layouts from two maps of
 * raw pointers. Registration overwrites by name, lookup gives null for an unknown name, and the
 * exclusive map is walked to find or hide what is visible. Release ends that object's life, so a
 * pointer kept from getInstance must not be used afterwards.
 */
#include "ui/LayoutMgr.h"

#include "ui/LayoutBase.h"

namespace {
CLayoutMgr* g_pLayoutMgr = nullptr;
}

CLayoutMgr* CLayoutMgr::getInstance() {
  if (!g_pLayoutMgr) {
    // The pointer is set before Create runs, so a getInstance call made during Create would find
    // this object.
    g_pLayoutMgr = new CLayoutMgr();
    g_pLayoutMgr->Create();
  }
  return g_pLayoutMgr;
}

CLayoutMgr* CLayoutMgr::peekInstance() {
  return g_pLayoutMgr;
}

bool CLayoutMgr::Create() {
  m_mapLayout.clear();
  return true;
}

void CLayoutMgr::Release() {
  m_mapLayout.clear();
  m_mapMutexLayout.clear();
  if (g_pLayoutMgr == this) g_pLayoutMgr = nullptr;
  delete this;
}

bool CLayoutMgr::AddLayout(ILayoutBase* pLayout, const std::string& strName) {
  m_mapLayout[strName] = pLayout;
  return true;
}

ILayoutBase* CLayoutMgr::RemoveLayout(const std::string& strName) {
  // Done before the lookup, so the exclusive entry goes even when null is returned.
  m_mapMutexLayout.erase(strName);
  auto it = m_mapLayout.find(strName);
  if (it == m_mapLayout.end()) return nullptr;
  ILayoutBase* pLayout = it->second;
  m_mapLayout.erase(it);
  return pLayout;
}

ILayoutBase* CLayoutMgr::GetLayout(const std::string& strName) {
  auto it = m_mapLayout.find(strName);
  return it == m_mapLayout.end() ? nullptr : it->second;
}

bool CLayoutMgr::AddMutexLayout(ILayoutBase* pLayout, const std::string& strName) {
  m_mapMutexLayout[strName] = pLayout;
  return true;
}

void CLayoutMgr::OnMutexShow(ILayoutBase*) {
  // A copy: a layout's hiding may change the registry.
  std::map<std::string, ILayoutBase*> mutex = m_mapMutexLayout;
  for (auto& entry : mutex)
    if (entry.second && entry.second->IsVisible()) entry.second->Hide();
}

ILayoutBase* CLayoutMgr::GetMutexCurShow() {
  for (auto& entry : m_mapMutexLayout)
    if (entry.second && entry.second->IsVisible()) return entry.second;
  return nullptr;
}
