/*
 * Finds the connected stars of one colour and puts records into reading order. Both FindGroup
 * forms start the same depth-first search, which fills a list in visiting order and a set that
 * stops it from going round in circles.
 */
#include "board/MathEliminate.h"

#include <algorithm>

#include "board/Element.h"
#include "board/ElementMgr.h"

void CMathEliminate::FileCloseToNode(const CElementMgr* pMgr, const CElement* pOrigin, CElement* pCurrent,
                                     std::vector<CElement*>& group, VisitedSet& visited) {
  if (pMgr == nullptr) return;
  // The last neighbour (to the right) is followed by looping rather than recursing; the
  // list comes out the same, and a row of stars does not nest the calls.
  while (pOrigin != nullptr && pCurrent != nullptr) {
    // Compares with the origin, not with the cell the search came from, so one star sets the
    // colour for the whole group.
    if (!pOrigin->compare(pCurrent)) return;
    if (!visited.emplace(pCurrent, true).second) return;
    group.push_back(pCurrent);
    const sCoord cell = pCurrent->GetCoord();
    // The order of these steps fixes the list: for a 2x2 group tapped at (0,0) it is (0,0), (0,1),
    // (1,1), (1,0).
    FileCloseToNode(pMgr, pOrigin, pMgr->GetNode(cell.x, cell.y + 1), group, visited);
    FileCloseToNode(pMgr, pOrigin, pMgr->GetNode(cell.x - 1, cell.y), group, visited);
    FileCloseToNode(pMgr, pOrigin, pMgr->GetNode(cell.x, cell.y - 1), group, visited);
    pCurrent = pMgr->GetNode(cell.x + 1, cell.y);
  }
}

std::vector<CElement*> CMathEliminate::FindGroup(const CElementMgr* pMgr, CElement* pStart) {
  std::vector<CElement*> group;
  VisitedSet visited;
  FileCloseToNode(pMgr, pStart, pStart, group, visited);
  return group;
}

void CMathEliminate::FindGroup(const CElementMgr* pMgr, CElement* pStart, std::vector<CElement*>& group,
                               VisitedSet& visited) {
  group.clear();
  visited.clear();
  FileCloseToNode(pMgr, pStart, pStart, group, visited);
}

bool CMathEliminate::ElementSort(const sElement_Dead* a, const sElement_Dead* b) {
  // A greater y is a higher row, so it goes first: (2,1), (0,0), (1,1) sorts to (1,1), (2,1),
  // (0,0).
  if (a->y != b->y) return a->y > b->y;
  return a->x < b->x;
}

int CMathEliminate::GetEleListSort(std::vector<sElement_Dead*>& list) {
  std::sort(list.begin(), list.end(), &CMathEliminate::ElementSort);
  return static_cast<int>(list.size());
}
