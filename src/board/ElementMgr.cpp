/*
 * Keeps the stars under two indexes, a grid of cells and a map by id. Lookups hide closed stars,
 * while insertion looks at the raw cell. Stars call in through the hooks built at construction,
 * and the manager reads a star's coordinate to find the cell concerned. That coordinate must
 * therefore still be the old one during a move, and already the new one during an insertion.
 */
#include "board/ElementMgr.h"

#include "board/Element.h"

std::map<std::string, CElementMgr*> CElementMgr::s_mapMgr;

CElementMgr::CElementMgr(const std::string& name) : CElementGrid(HooksOf(this)), m_strName(name) {}

// Runs while the base class is being constructed, before this manager's own members exist. The
// lambdas only store the pointer here; no hook may be called until the constructor has ended.
CElementGrid::sHooks CElementMgr::HooksOf(CElementMgr* pMgr) {
  sHooks hooks;
  hooks.fnGenerateID = [pMgr] { return pMgr->GenerateID(); };
  hooks.fnGetNode = [pMgr](const sCoord& cell) { return pMgr->GetNode(cell); };
  hooks.fnInsertNode = [pMgr](CElement* pElement) { return pMgr->InsertNode(pElement); };
  hooks.fnRemoveNode = [pMgr](CElement* pElement) { pMgr->RemoveNode(pElement); };
  hooks.fnUpdateElementCoord = [pMgr](CElement* pElement, int32_t x, int32_t y) {
    return pMgr->UpdateElementCoord(pElement, x, y);
  };
  return hooks;
}

CElementMgr* CElementMgr::GetElementMgr(const std::string& name) {
  auto found = s_mapMgr.find(name);
  if (found != s_mapMgr.end()) return found->second;
  CElementMgr* pMgr = new CElementMgr(name);
  s_mapMgr[name] = pMgr;
  return pMgr;
}

CElementMgr* CElementMgr::FindElementMgr(const std::string& name) {
  auto found = s_mapMgr.find(name);
  return found != s_mapMgr.end() ? found->second : nullptr;
}

void CElementMgr::ClearAllMgr() {
  // Release erases the manager's own entry from s_mapMgr, which would invalidate an iterator
  // standing on it, so the pointers are copied out first.
  std::vector<CElementMgr*> managers;
  for (auto& entry : s_mapMgr) managers.push_back(entry.second);
  for (CElementMgr* pMgr : managers) pMgr->Release();
  s_mapMgr.clear();
}

bool CElementMgr::Create(const sCoord& size) {
  // Clear also forgets the layer, so after a grid is made anew SetLayer has to follow Create. The
  // id counter runs on.
  if (!m_Grid.empty()) Clear();
  FreeGrid();
  m_nWidth = size.x > 0 ? size.x : 0;
  m_nHeight = size.y > 0 ? size.y : 0;
  m_Grid.assign(static_cast<size_t>(m_nWidth),
                std::vector<CElement*>(static_cast<size_t>(m_nHeight), nullptr));
  return true;
}

void CElementMgr::FreeGrid() {
  m_Grid.clear();
  m_Grid.shrink_to_fit();
}

void CElementMgr::Clear() {
  m_Elements.clear();
  for (int32_t x = 0; x < static_cast<int32_t>(m_Grid.size()); ++x) {
    for (int32_t y = 0; y < static_cast<int32_t>(m_Grid[static_cast<size_t>(x)].size()); ++y) {
      CElement* pElement = Cell(x, y);
      if (pElement == nullptr) continue;
      // Emptied before the star goes, so that RemoveNode, called back from Release, finds nothing
      // left to do.
      Cell(x, y) = nullptr;
      // A closed star is skipped because Close itself goes on to release it.
      if (!pElement->IsClosed()) pElement->Release();
    }
  }
  m_pLayer = nullptr;
}

void CElementMgr::Release() {
  Clear();
  FreeGrid();
  auto found = s_mapMgr.find(m_strName);
  if (found != s_mapMgr.end() && found->second == this) s_mapMgr.erase(found);
  delete this;
}

CElement* CElementMgr::GetNode(int32_t x, int32_t y) const {
  if (!isInArea(x, y)) return nullptr;
  CElement* pElement = m_Grid[static_cast<size_t>(x)][static_cast<size_t>(y)];
  if (pElement == nullptr || pElement->IsClosed()) return nullptr;
  return pElement;
}

CElement* CElementMgr::GetNode(int32_t nId) const {
  auto found = m_Elements.find(nId);
  if (found == m_Elements.end() || found->second == nullptr || found->second->IsClosed()) return nullptr;
  return found->second;
}

int32_t CElementMgr::GetAllNode(std::vector<int32_t>& ids) const {
  ids.clear();
  for (const auto& entry : m_Elements) {
    if (entry.second != nullptr && !entry.second->IsClosed()) ids.push_back(entry.first);
  }
  return static_cast<int32_t>(ids.size());
}

bool CElementMgr::InsertNode(CElement* pElement) {
  if (pElement == nullptr) return false;
  const sCoord& coord = pElement->GetCoord();
  // A cell outside the grid has no place to hold the star.
  if (!isInArea(coord)) return false;
  // A closed star still fills its cell until RemoveNode takes it out, although GetNode already
  // answers null there.
  if (Cell(coord.x, coord.y) != nullptr) return false;
  Cell(coord.x, coord.y) = pElement;
  m_Elements[pElement->GetID()] = pElement;
  return true;
}

CElement* CElementMgr::RemoveNode(CElement* pElement) {
  if (pElement == nullptr) return nullptr;
  const sCoord& coord = pElement->GetCoord();
  if (isInArea(coord) && Cell(coord.x, coord.y) == pElement) Cell(coord.x, coord.y) = nullptr;
  auto found = m_Elements.find(pElement->GetID());
  if (found != m_Elements.end() && found->second == pElement) m_Elements.erase(found);
  return pElement;
}

bool CElementMgr::UpdateElementCoord(CElement* pElement, int32_t x, int32_t y) {
  if (pElement == nullptr || !isInArea(x, y)) return false;
  const sCoord& coord = pElement->GetCoord();
  // The old cell is emptied before the new one is written, so a move onto the star's own cell
  // leaves it in place. If another star has already been moved into the old cell, the comparison
  // keeps that star there.
  if (isInArea(coord) && Cell(coord.x, coord.y) == pElement) Cell(coord.x, coord.y) = nullptr;
  Cell(x, y) = pElement;
  return true;
}
