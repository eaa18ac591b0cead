#include "board/BoardPreview.h"

#include <algorithm>
#include <cstdio>

#include "board/BoardWindows.h"
#include "board/CoordTransform.h"
#include "board/Element.h"
#include "board/ElementMgr.h"
#include "board/MathEliminate.h"
#include "core/Catalogue.h"
#include "data/StringUtil.h"
#include "engine/DrawList.h"

namespace {

constexpr const char* kGridName = "BGEMgr";

// The lit stars keep their colours under a gold rim, as the help page draws a group, while
// every other star dims, so the group stands out without its colours washing out. The tile
// is 58 units of a 60- or 64-unit cell.
constexpr float kTileShare = 58.0f / 60.0f;
constexpr ge::Color4B kDimFill(12, 8, 32, 110);
constexpr ge::Color4B kLightRim(255, 210, 74, 255);
constexpr float kRimWidth = 4;
// The cursor: a white ring with a dark edge, so it reads on light and dark stars alike.
constexpr ge::Color4B kRingColour(255, 255, 255, 255);
constexpr ge::Color4B kRingEdge(28, 22, 80, 220);
constexpr float kRingWidth = 5;
constexpr float kRingEdgeWidth = 2;

// A square frame of `width` just inside `outer`.
void AddFrame(ge::DrawList& list, const ge::Rect& outer, float width, const ge::Color4B& colour,
              const void* node) {
  const ge::AffineTransform identity = ge::AffineTransform::identity();
  const ge::Rect uv(0, 0, 1, 1);
  const float x = outer.minX(), y = outer.minY(), w = outer.size.width, h = outer.size.height;
  list.addQuad(nullptr, identity, ge::Rect(x, y, w, width), uv, colour, node);
  list.addQuad(nullptr, identity, ge::Rect(x, y + h - width, w, width), uv, colour, node);
  list.addQuad(nullptr, identity, ge::Rect(x, y + width, width, h - 2 * width), uv, colour, node);
  list.addQuad(nullptr, identity, ge::Rect(x + w - width, y + width, width, h - 2 * width), uv, colour, node);
}

// The rectangle of a cell in design space, shrunk to `share` of the cell about its centre.
ge::Rect CellRect(const sCoord& cell, float share) {
  const CCoordTransform* transform = CCoordTransform::getInstance();
  const ge::Vec2 centre = transform->CoordToScreen(cell);
  const float w = static_cast<float>(transform->GetCellWidth()) * share;
  const float h = static_cast<float>(transform->GetCellHeight()) * share;
  return ge::Rect(centre.x - w / 2, centre.y - h / 2, w, h);
}

}  // namespace

CBoardPreview* CBoardPreview::create(sPreviewOwner owner) {
  CBoardPreview* pPreview = ge::createNode<CBoardPreview>();
  if (pPreview != nullptr) pPreview->m_Owner = std::move(owner);
  return pPreview;
}

sGroupPreview CBoardPreview::FindPreview(const CElementMgr* pGrid, const sCoord& cell) {
  sGroupPreview preview;
  if (pGrid == nullptr) return preview;
  CElement* pStar = pGrid->GetNode(cell);
  if (pStar == nullptr) return preview;
  const std::vector<CElement*> group = CMathEliminate::FindGroup(pGrid, pStar);
  const int n = static_cast<int>(group.size());
  if (n < rules::kMinGroup) return preview;
  preview.cells.reserve(group.size());
  for (const CElement* pMember : group) preview.cells.push_back(pMember->GetCoord());
  // What the tap scores: the i-th star found is worth 10 i + 5.
  preview.points = 5 * n * n;
  return preview;
}

sCoord CBoardPreview::StepWithin(const sCoord& cell, int dx, int dy, int nWidth, int nHeight) {
  if (nWidth <= 0 || nHeight <= 0) return sCoord(0, 0);
  return sCoord(std::clamp(cell.x + dx, 0, nWidth - 1), std::clamp(cell.y + dy, 0, nHeight - 1));
}

std::string CBoardPreview::TipText(const sGroupPreview& preview) {
  // Worded as the line the tap itself leaves, so the promise and the result read alike.
  return CStringUtil::Format(Tr("%d Blocks %d points").c_str(), static_cast<int>(preview.cells.size()),
                             preview.points);
}

void CBoardPreview::BoardSize(int& nWidth, int& nHeight) const {
  nWidth = nHeight = 0;
  if (m_Owner.boardSize && m_Owner.boardSize(nWidth, nHeight)) return;
  if (const CElementMgr* pGrid = CElementMgr::FindElementMgr(kGridName)) {
    nWidth = pGrid->GetWidth();
    nHeight = pGrid->GetHeight();
  }
}

void CBoardPreview::StepCursor(int dx, int dy) {
  m_bArmed = true;
  int nWidth = 0, nHeight = 0;
  BoardSize(nWidth, nHeight);
  if (!m_bCursorShown) {
    // The ring appears where it was (the bottom-left cell at first) before it moves.
    m_bCursorShown = true;
    m_Cursor = StepWithin(m_Cursor, 0, 0, nWidth, nHeight);
    return;
  }
  m_Cursor = StepWithin(m_Cursor, dx, dy, nWidth, nHeight);
}

void CBoardPreview::SetPointer(const ge::Vec2& point) {
  if (!m_bPointer || point.x != m_Pointer.x || point.y != m_Pointer.y) m_bArmed = true;
  m_Pointer = point;
  m_bPointer = true;
}

void CBoardPreview::Refresh(bool bBoardInFront) {
  sGroupPreview lit;
  // Only a tap that would clear a group is previewed: not while the board is busy, covered,
  // or waiting for the cell a chosen colour is to paint.
  const bool bWaits = bBoardInFront && m_Owner.waitsForTap && m_Owner.waitsForTap();
  if (bWaits && m_bArmed && (m_bCursorShown || m_bPointer)) {
    const sCoord cell = m_bCursorShown ? m_Cursor : CCoordTransform::getInstance()->ScreenToCoord(m_Pointer);
    lit = FindPreview(CElementMgr::FindElementMgr(kGridName), cell);
  }
  if (lit == m_Lit) return;
  const bool bWasLit = !m_Lit.empty();
  m_Lit = std::move(lit);
  if (!m_Lit.empty()) {
    HudShowPreviewTips(TipText(m_Lit).c_str());
  } else if (bWasLit) {
    HudHidePreviewTips();
  }
}

void CBoardPreview::Detach() {
  if (!m_Lit.empty()) {
    HudHidePreviewTips();
  }
  m_Lit = sGroupPreview();
  m_Owner = sPreviewOwner();
  m_bCursorShown = false;
  m_bPointer = false;
}

void CBoardPreview::draw(ge::DrawList& list, const ge::AffineTransform& transform) {
  (void)transform;  // the cells are placed in design space, as the board's taps are
  if (!m_Owner.waitsForTap || CCoordTransform::getInstance()->GetCellWidth() <= 0) return;
  const ge::Rect uv(0, 0, 1, 1);
  const CElementMgr* pGrid = CElementMgr::FindElementMgr(kGridName);
  if (!m_Lit.empty() && pGrid != nullptr) {
    const int32_t nWidth = pGrid->GetWidth(), nHeight = pGrid->GetHeight();
    std::vector<bool> lit(static_cast<size_t>(nWidth * nHeight), false);
    for (const sCoord& cell : m_Lit.cells)
      if (pGrid->isInArea(cell)) lit[static_cast<size_t>(cell.x * nHeight + cell.y)] = true;
    for (int32_t x = 0; x < nWidth; ++x)
      for (int32_t y = 0; y < nHeight; ++y)
        if (!lit[static_cast<size_t>(x * nHeight + y)] && pGrid->GetNode(x, y) != nullptr)
          list.addQuad(nullptr, ge::AffineTransform::identity(), CellRect(sCoord(x, y), kTileShare), uv,
                       kDimFill, this);
  }
  for (const sCoord& cell : m_Lit.cells)
    AddFrame(list, CellRect(cell, kTileShare), kRimWidth, kLightRim, this);
  if (m_bCursorShown) {
    const ge::Rect ring = CellRect(m_Cursor, 1.0f);
    AddFrame(list, ring, kRingEdgeWidth, kRingEdge, this);
    const ge::Rect inner(ring.minX() + kRingEdgeWidth, ring.minY() + kRingEdgeWidth,
                         ring.size.width - 2 * kRingEdgeWidth, ring.size.height - 2 * kRingEdgeWidth);
    AddFrame(list, inner, kRingWidth, kRingColour, this);
    const ge::Rect inside(inner.minX() + kRingWidth, inner.minY() + kRingWidth,
                          inner.size.width - 2 * kRingWidth, inner.size.height - 2 * kRingWidth);
    AddFrame(list, inside, kRingEdgeWidth, kRingEdge, this);
  }
}
