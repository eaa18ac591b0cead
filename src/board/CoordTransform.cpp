#include "board/CoordTransform.h"

#include <cmath>
#include <limits>

namespace {

// Truncates toward zero; points beyond the int range (never a real touch) saturate.
int32_t TruncateToInt(float v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// One axis of ScreenToCoord, in 64 bits so that far-off points cannot overflow.
int32_t CellOnAxis(int32_t p, int32_t origin, int32_t cell) {
  int64_t d = static_cast<int64_t>(p) - origin;
  int64_t c = d / cell;
  if (d < 0) c -= 2;
  if (c < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (c > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(c);
}

}  // namespace

CCoordTransform* CCoordTransform::getInstance() {
  // Lives until the program ends.
  static CCoordTransform* s_pInstance = new CCoordTransform();
  return s_pInstance;
}

bool CCoordTransform::Init(int32_t nOriginX, int32_t nOriginY, int32_t nCellWidth, int32_t nCellHeight) {
  m_nOriginX = nOriginX;
  m_nOriginY = nOriginY;
  m_nCellWidth = nCellWidth;
  m_nCellHeight = nCellHeight;
  return true;
}

ge::Vec2 CCoordTransform::CoordToScreen(int32_t x, int32_t y) const {
  int32_t sx = x * m_nCellWidth + m_nCellWidth / 2 + m_nOriginX;
  int32_t sy = y * m_nCellHeight + m_nCellHeight / 2 + m_nOriginY;
  return ge::Vec2(static_cast<float>(sx), static_cast<float>(sy));
}

sCoord CCoordTransform::ScreenToCoord(int32_t px, int32_t py) const {
  // Without a cell size there is no board to land on (and nothing to divide by).
  if (m_nCellWidth == 0 || m_nCellHeight == 0) return sCoord(-2, -2);
  return sCoord(CellOnAxis(px, m_nOriginX, m_nCellWidth), CellOnAxis(py, m_nOriginY, m_nCellHeight));
}

sCoord CCoordTransform::ScreenToCoord(const ge::Vec2& point) const {
  return ScreenToCoord(TruncateToInt(point.x), TruncateToInt(point.y));
}
