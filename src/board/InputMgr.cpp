/*
 * Turns a touch going down on the board into a tap on a grid cell and hands it straight to the
 * owning unit. Create must run before init, since the layer is hung under the owner's root node.
 * The layer forwards its touches here, and launch must have opened input before one counts.
 */
#include "board/InputMgr.h"

#include "board/CoordTransform.h"
#include "board/ElementMgr.h"
#include "board/FightUnit.h"
#include "board/InputLayer.h"
#include "engine/Event.h"
#include "engine/Node.h"

CInputMgr::~CInputMgr() = default;

bool CInputMgr::Create(CFightUnit* pOwner) {
  if (pOwner == nullptr) return false;
  m_pOwner = pOwner;
  return true;
}

void CInputMgr::Release() {
  close();
  if (m_pLayer) {
    // The layer may outlive the manager for a moment (until the board screen's layer is
    // cleared); it must not call into a manager that has gone.
    m_pLayer->SetMgr(nullptr);
    m_pLayer->removeFromParentAndCleanup(true);
    m_pLayer.reset();
  }
  delete this;
}

void CInputMgr::init() {
  if (m_pOwner == nullptr || m_pLayer) return;
  ge::Node* pRoot = m_pOwner->GetRootNode();
  if (pRoot == nullptr) return;
  CInputLayer* pLayer = CInputLayer::create(this);
  if (pLayer == nullptr) return;
  m_pLayer = pLayer;
  pRoot->addChild(pLayer, kLayerZOrder);
}

void CInputMgr::close() {
  // A later launch alone does not revive input: onTouchBegan declines touches until Create names
  // an owner again.
  m_bOpen = false;
  m_pOwner = nullptr;
}

bool CInputMgr::onTouchBegan(ge::Touch* pTouch, ge::Event* pEvent) {
  if (!m_bOpen || m_pOwner == nullptr || pTouch == nullptr) return false;
  const sCoord cell = CCoordTransform::getInstance()->ScreenToCoord(pTouch->getLocation());
  CElementMgr* pGrid = m_pOwner->GetElementMgr("BGEMgr");
  if (pGrid == nullptr || !pGrid->isInArea(cell)) return false;
  // Lives on the stack, so the pointer given to InputCall is good during that call alone.
  sTouchData tap;
  tap.x = cell.x;
  tap.y = cell.y;
  m_pOwner->InputCall(&tap);
  return true;
}
