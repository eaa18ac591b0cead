/*
 * Builds a board unit for each showing, starts it and gives it up at hiding. OnPreLoad creates the
 * unit on a new layer and queues nothing, so the base goes on to OnShow within the same Show call,
 * where Init takes the start request and Launch follows. Hiding, freeing the layer, release and
 * destruction all end in ReleaseFightUnit.
 */
#include "ui/FightLayout.h"

#include "board/FightUnit.h"
#include "engine/Node.h"
#include "player/CommonPart.h"
#include "player/PlayerAccess.h"
#include "ui/BoardWndFinder.h"
#include "ui/LayoutMgr.h"

CFightLayout::CFightLayout() {
  m_strName = kName;
  m_bMutex = true;
}

CFightLayout::~CFightLayout() {
  ReleaseFightUnit();
}

void CFightLayout::OnRelease() {
  ReleaseFightUnit();
}

void CFightLayout::OnFreeLayer() {
  // The layer goes with everything on it; a board still in play goes first.
  ReleaseFightUnit();
}

CFightUnit* CFightLayout::BuildFightUnit(eFightClass eClass) {
  if (eClass != FIGHT_CLASS_NORMAL) return nullptr;
  return new CFightUnit();
}

void CFightLayout::OnPreLoad(void* pData, int nSize) {
  ReleaseFightUnit();
  if (!GetLayer()) return;
  m_pFightUnit = BuildFightUnit(FIGHT_CLASS_NORMAL);
  if (m_pFightUnit == nullptr) return;
  m_pBoardLayer = ge::Layer::create();
  GetLayer()->addChild(m_pBoardLayer);
  m_pFightUnit->Create(m_pBoardLayer, UIBoardWindows());
}

void CFightLayout::OnShow(void* pData, int nSize) {
  if (m_pFightUnit != nullptr) {
    // A payload too short to be a start request is no request.
    const sFightStartData* pStart = pData != nullptr && nSize >= static_cast<int>(sizeof(sFightStartData))
                                        ? static_cast<const sFightStartData*>(pData)
                                        : nullptr;
    m_pFightUnit->Init(pStart);
    m_pFightUnit->Launch();
  }
  // The current scene is set even when no unit could be built.
  if (ICommonPart* pCommon = GetMainCommonPart()) pCommon->SetCurScene(COM_SCENE_FIGHT);
}

void CFightLayout::OnHide() {
  ReleaseFightUnit();
}

// The member is cleared before the unit's Release runs, so a call that comes back here, or
// GetFightUnit during the teardown, finds null rather than a unit being released. Repeated calls
// do nothing more.
void CFightLayout::ReleaseFightUnit() {
  if (m_pFightUnit != nullptr) {
    CFightUnit* pUnit = m_pFightUnit;
    m_pFightUnit = nullptr;
    pUnit->Release();
  }
  m_pBoardLayer = nullptr;
}

CFightUnit* CFightLayout::FindFightUnit() {
  CLayoutMgr* pMgr = CLayoutMgr::peekInstance();
  if (pMgr == nullptr) return nullptr;
  auto* pLayout = dynamic_cast<CFightLayout*>(pMgr->GetLayout(kName));
  return pLayout != nullptr ? pLayout->GetFightUnit() : nullptr;
}
