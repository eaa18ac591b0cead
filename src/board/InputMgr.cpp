#include "board/InputMgr.h"

#include "board/CoordTransform.h"
#include "board/ElementMgr.h"
#include "board/InputLayer.h"
#include "engine/Event.h"
#include "engine/Node.h"

CInputMgr::~CInputMgr() = default;

bool CInputMgr::Create(ge::Node* pRoot, std::function<void(const sTouchData*)> fnTap) {
  if (pRoot == nullptr || !fnTap) return false;
  m_pRoot = pRoot;
  m_fnTap = std::move(fnTap);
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
  if (!m_fnTap || m_pRoot == nullptr || m_pLayer) return;
  ge::Node* pRoot = m_pRoot;
  CInputLayer* pLayer = CInputLayer::create(this);
  if (pLayer == nullptr) return;
  m_pLayer = pLayer;
  pRoot->addChild(pLayer, kLayerZOrder);
}

void CInputMgr::close() {
  m_bOpen = false;
  m_fnTap = nullptr;
}

bool CInputMgr::onTouchBegan(ge::Touch* pTouch, ge::Event* pEvent) {
  if (!m_bOpen || !m_fnTap || pTouch == nullptr) return false;
  const sCoord cell = CCoordTransform::getInstance()->ScreenToCoord(pTouch->getLocation());
  CElementMgr* pGrid = CElementMgr::FindElementMgr("BGEMgr");
  if (pGrid == nullptr || !pGrid->isInArea(cell)) return false;
  sTouchData tap;
  tap.x = cell.x;
  tap.y = cell.y;
  // The handler may end the board unit, and this manager with it: nothing is read after.
  std::function<void(const sTouchData*)> fnTap = m_fnTap;
  fnTap(&tap);
  return true;
}
