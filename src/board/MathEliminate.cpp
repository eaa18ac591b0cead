/*
 * Copies the live star grid into a plain colour board, lets that board search for a group, and
 * maps the cells found back to the grid's stars. The copy is a snapshot, so it knows nothing of
 * later changes to the grid. A separate pair of functions orders records of dead stars by cell.
 */
#include "board/MathEliminate.h"

#include <algorithm>
#include <array>

#include "board/Element.h"
#include "board/ElementMgr.h"

rules::Board CMathEliminate::ToRules(const CElementMgr* pMgr, int nCols, int nRows) {
  if (pMgr == nullptr) return rules::Board(nCols, nRows);
  rules::Board board(nCols > 0 ? nCols : pMgr->GetWidth(), nRows > 0 ? nRows : pMgr->GetHeight());
  std::array<uint8_t, rules::Board::kCells> colours{};
  for (int x = 0; x < board.Cols(); ++x) {
    for (int y = 0; y < board.Rows(); ++y) {
      const CElement* pStar = pMgr->GetNode(x, y);
      if (pStar == nullptr) continue;
      const int32_t nValue = pStar->GetValue();
      // A value that is no element colour becomes 0, the same as a cell without a star.
      colours[rules::Board::Index(x, y)] = IsElementValue(nValue) ? static_cast<uint8_t>(nValue) : 0;
    }
  }
  board.SetAll(colours);
  return board;
}

std::vector<CElement*> CMathEliminate::FindGroup(const CElementMgr* pMgr, CElement* pStart) {
  if (pMgr == nullptr || pStart == nullptr || pStart->IsClosed()) return {};
  const sCoord cell = pStart->GetCoord();
  // A star the grid no longer holds at its own cell would otherwise yield another star's group.
  if (pMgr->GetNode(cell) != pStart) return {};
  const rules::Board board = ToRules(pMgr);
  return StarsAt(pMgr,
                 board.SearchGroup(rules::Cell{static_cast<int8_t>(cell.x), static_cast<int8_t>(cell.y)}));
}

std::vector<CElement*> CMathEliminate::StarsAt(const CElementMgr* pMgr,
                                               const std::vector<rules::Cell>& cells) {
  std::vector<CElement*> stars;
  if (pMgr == nullptr) return stars;
  stars.reserve(cells.size());
  // Cells without a star are skipped, so the result can be shorter than the input and indexes need
  // not match.
  for (const rules::Cell& c : cells)
    if (CElement* pStar = pMgr->GetNode(c.x, c.y)) stars.push_back(pStar);
  return stars;
}

bool CMathEliminate::ElementSort(const sElement_Dead* a, const sElement_Dead* b) {
  // Higher y first, then lower x: (1,3), (2,5), (0,3) becomes (2,5), (0,3), (1,3).
  if (a->y != b->y) return a->y > b->y;
  return a->x < b->x;
}

int CMathEliminate::GetEleListSort(std::vector<sElement_Dead*>& list) {
  std::sort(list.begin(), list.end(), &CMathEliminate::ElementSort);
  return static_cast<int>(list.size());
}
