#pragma once

#include <vector>

#include "board/BoardDefine.h"
#include "rules/Board.h"

class CElement;
class CElementMgr;

// The grid of stars seen by the rules core: the board of a grid's live stars, and the
// group of a star in the rules' search order (a star's place in the list decides its
// points and when its explosion plays); and the reading-order sort of the end-of-level
// clearing. Stateless.
class CMathEliminate {
 public:
  // The colours of the grid's live stars on a board of cols x rows cells (the grid's whole
  // size when 0); stars outside it are left out.
  static rules::Board ToRules(const CElementMgr* pMgr, int nCols = 0, int nRows = 0);
  // The stars of the group of `pStart` in search order, the start first; empty for none.
  static std::vector<CElement*> FindGroup(const CElementMgr* pMgr, CElement* pStart);
  // The stars at the cells, in their order (cells without a live star are skipped).
  static std::vector<CElement*> StarsAt(const CElementMgr* pMgr, const std::vector<rules::Cell>& cells);
  // Sorts the records into reading order (top row first, each row left to right) and
  // answers their number.
  static int GetEleListSort(std::vector<sElement_Dead*>& list);
  // True when a goes before b in reading order.
  static bool ElementSort(const sElement_Dead* a, const sElement_Dead* b);
};
