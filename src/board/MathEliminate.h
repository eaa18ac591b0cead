#pragma once

#include <map>
#include <vector>

#include "board/BoardDefine.h"

class CElement;
class CElementMgr;

// The board arithmetic of the rules: the group search and the reading-order sort. The
// order in which the search lists a group is part of the rules, since a star's place in
// the list decides its points and when its explosion plays. Stateless.
class CMathEliminate {
 public:
  using VisitedSet = std::map<CElement*, bool>;

  // Appends to `group` the stars of origin's colour edge-connected to `current` that are
  // not yet in `visited`: depth-first, trying the cell above, then left, below and right.
  // Callers pass the tapped star as both origin and current, an empty list and an empty set;
  // the first entry is then the tapped star itself.
  static void FileCloseToNode(const CElementMgr* pMgr, const CElement* pOrigin, CElement* pCurrent,
                              std::vector<CElement*>& group, VisitedSet& visited);
  // The group of a star in search order (a convenience over FileCloseToNode).
  static std::vector<CElement*> FindGroup(const CElementMgr* pMgr, CElement* pStart);
  // The same into containers the caller keeps, emptied first, for searches run star by star.
  static void FindGroup(const CElementMgr* pMgr, CElement* pStart, std::vector<CElement*>& group,
                        VisitedSet& visited);
  // Sorts the records into reading order (top row first, each row left to right) and
  // answers their number.
  static int GetEleListSort(std::vector<sElement_Dead*>& list);
  // True when a goes before b in reading order.
  static bool ElementSort(const sElement_Dead* a, const sElement_Dead* b);
};
