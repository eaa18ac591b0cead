// The board's keyboard cursor and the preview of the group a tap would clear: what a
// desktop player sees before a move. A phone has neither (its finger is the pointer and
// the tap at once), and the phone build never makes one.
#pragma once

#include <functional>

#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardDefine.h"
#include "engine/Node.h"
#include "engine/Types.h"

class CElementMgr;

// What a tap on one cell would clear: the group in the rules' search order and its points.
struct sGroupPreview {
  std::vector<sCoord> cells;
  int32_t points = 0;  // 5 n n for n stars; 0 when nothing would be cleared

  bool empty() const { return cells.empty(); }
  bool operator==(const sGroupPreview& o) const { return cells == o.cells && points == o.points; }
  bool operator!=(const sGroupPreview& o) const { return !(*this == o); }
};

// What a preview asks of the board unit that owns it: the cells the rules fill (false when
// it cannot tell), and whether the board waits for a tap that would clear a group (input
// open, no colour waiting for its cell).
struct sPreviewOwner {
  std::function<bool(int& nWidth, int& nHeight)> boardSize;
  std::function<bool()> waitsForTap;
};

// The cursor ring and the lit group, drawn over the stars of one board unit (under the
// board's windows). The cursor starts hidden at the bottom-left cell (0, 0); a step shows
// it, or moves it when it shows, never off the board. The pointer is where the mouse
// rests, in design units. The group under the cursor (while it shows) or else under the
// pointer is lit, and the HUD's tip line tells its stars and points, while the board waits
// for a move and nothing covers it (Refresh says so), from the moment either moves until
// the next tap. Owns nothing; its owner, the board
// unit, detaches it before it goes.
//
// The lit group is rimmed in gold, as the help page draws a group, and every other star is
// dimmed: a light laid over the group would wash its colours out. The first step only shows
// the cursor where it is, so no tap lands unseen.
class CBoardPreview : public ge::Node {
 public:
  CBoardPreview() = default;
  static CBoardPreview* create(sPreviewOwner owner);

  // The group a tap on `cell` would clear, found by the rules' own group search, with its
  // points; empty for an empty cell, a cell off the grid or a star without a neighbour of
  // its colour.
  static sGroupPreview FindPreview(const CElementMgr* pGrid, const sCoord& cell);
  // The cell `cell + (dx, dy)` held within a board of `nWidth` × `nHeight` cells.
  static sCoord StepWithin(const sCoord& cell, int dx, int dy, int nWidth, int nHeight);
  // The HUD's line for a preview, in the words of the tap's own line: "3 Blocks 45 points".
  static std::string TipText(const sGroupPreview& preview);

  // The first step shows the cursor where it is; each later one moves it by (dx, dy).
  void StepCursor(int dx, int dy);
  void HideCursor() { m_bCursorShown = false; }
  bool IsCursorShown() const { return m_bCursorShown; }
  const sCoord& GetCursor() const { return m_Cursor; }

  void SetPointer(const ge::Vec2& point);
  void ClearPointer() { m_bPointer = false; }
  // A tap was made: nothing is previewed until the pointer or the cursor moves again, so
  // the move's own tip is read rather than replaced by a preview of the next move.
  void OnTap() { m_bArmed = false; }

  // Works out the lit group again: the board is in front (no window covers it) or not.
  // The HUD's tip line changes only when the group does.
  void Refresh(bool bBoardInFront);
  const sGroupPreview& GetLit() const { return m_Lit; }

  // The owner goes: nothing is read from it any more.
  void Detach();

  void draw(ge::DrawList& list, const ge::AffineTransform& transform) override;

 private:
  // The board's playing area: the configured size, within the grid.
  void BoardSize(int& nWidth, int& nHeight) const;

  sPreviewOwner m_Owner;
  sCoord m_Cursor;
  bool m_bCursorShown = false;
  ge::Vec2 m_Pointer;
  bool m_bPointer = false;
  bool m_bArmed = true;  // no tap since the pointer or the cursor last moved
  sGroupPreview m_Lit;
};
