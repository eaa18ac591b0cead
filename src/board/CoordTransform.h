#pragma once

#include <cstdint>

#include "board/BoardDefine.h"
#include "engine/Types.h"

// The one conversion between grid cells and screen points. A process-wide singleton that
// holds the board's origin (the left edge of column 0, the bottom edge of row 0) and the
// size of one cell; all four are 0 until Init.
class CCoordTransform {
 public:
  static CCoordTransform* getInstance();

  bool Init(int32_t nOriginX, int32_t nOriginY, int32_t nCellWidth, int32_t nCellHeight);

  // The centre of the cell, computed in whole screen units.
  ge::Vec2 CoordToScreen(int32_t x, int32_t y) const;
  ge::Vec2 CoordToScreen(const sCoord& coord) const { return CoordToScreen(coord.x, coord.y); }
  // The cell under a point. Left of (below) the origin the column (row) is lowered by 2
  // more, so such a point never lands in the grid; before Init every point is outside.
  sCoord ScreenToCoord(int32_t px, int32_t py) const;
  // The point's coordinates are truncated toward zero first.
  sCoord ScreenToCoord(const ge::Vec2& point) const;

  int32_t GetOriginX() const { return m_nOriginX; }
  int32_t GetOriginY() const { return m_nOriginY; }
  int32_t GetCellWidth() const { return m_nCellWidth; }
  int32_t GetCellHeight() const { return m_nCellHeight; }

 private:
  CCoordTransform() = default;

  int32_t m_nOriginX = 0;
  int32_t m_nOriginY = 0;
  int32_t m_nCellWidth = 0;
  int32_t m_nCellHeight = 0;
};
