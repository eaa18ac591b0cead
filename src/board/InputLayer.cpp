#include "board/InputLayer.h"

#include "board/InputMgr.h"
#include "engine/Director.h"
#include "engine/Event.h"

CInputLayer* CInputLayer::create(CInputMgr* pMgr) {
  CInputLayer* pLayer = ge::createNode<CInputLayer>();
  if (pLayer != nullptr) pLayer->SetMgr(pMgr);
  return pLayer;
}

bool CInputLayer::init() {
  if (!ge::Layer::init()) return false;
  ge::EventListenerTouchOneByOne* pListener = ge::EventListenerTouchOneByOne::create();
  // A declined touch goes on to whatever lies behind; a claimed one is not swallowed
  // either, so nothing behind the board is starved of its touches.
  pListener->setSwallowTouches(false);
  pListener->onTouchBegan = [this](ge::Touch* pTouch, ge::Event* pEvent) {
    return onTouchBegan(pTouch, pEvent);
  };
  pListener->onTouchMoved = [this](ge::Touch* pTouch, ge::Event* pEvent) { onTouchMoved(pTouch, pEvent); };
  pListener->onTouchEnded = [this](ge::Touch* pTouch, ge::Event* pEvent) { onTouchEnded(pTouch, pEvent); };
  // The listener goes with the layer's cleanup.
  ge::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(pListener, this);
  return true;
}

bool CInputLayer::onTouchBegan(ge::Touch* pTouch, ge::Event* pEvent) {
  return m_pMgr != nullptr && m_pMgr->onTouchBegan(pTouch, pEvent);
}

void CInputLayer::onTouchMoved(ge::Touch* pTouch, ge::Event* pEvent) {
  if (m_pMgr != nullptr) m_pMgr->onTouchMoved(pTouch, pEvent);
}

void CInputLayer::onTouchEnded(ge::Touch* pTouch, ge::Event* pEvent) {
  if (m_pMgr != nullptr) m_pMgr->onTouchEnded(pTouch, pEvent);
}
