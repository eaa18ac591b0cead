/*
 * Carries one star through its life: it takes an id and a cell from its grid, gets a picture on a
 * layer, falls and shifts as the board changes, and at last announces its death and frees itself.
 * The model and the picture move separately: SetTargetPos and SettleTo change the cell through the
 * grid's hooks and record a previous cell, and a later MoveTo brings the sprite after it. Create
 * has to come before InsertToMgr, and the colour has to be set before LoadFacade, which picks the
 * picture by it.
 */
#include "board/Element.h"

#include "action/MoveToAction.h"
#include "board/CoordTransform.h"
#include "config/MathUtil.h"
#include "core/EventDefine.h"
#include "core/Services.h"
#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Texture.h"

namespace {

// The entrance: from the top of the screen to the cell.
constexpr float kEntranceSeconds = 0.8f;
// Stars wait this long before they fall, so that the explosions are seen first.
constexpr float kDropDelay = 0.2f;
// The hint pulse: down to 0.8 and back, 0.3 s each way.
constexpr float kTipsScale = 0.8f;
constexpr float kTipsHalfPeriod = 0.3f;

}  // namespace

bool CElement::Create(int32_t x, int32_t y) {
  m_Coord = sCoord(x, y);
  // A star that has not moved has nothing to animate at the next drop.
  m_PrevCoord = m_Coord;
  m_bClosed = false;
  return true;
}

// Create must have set the cell, since fnInsertNode reads it. The id is drawn before the insertion
// because the grid files the star under it.
bool CElement::InsertToMgr(CElementGrid* pMgr) {
  if (pMgr == nullptr) return false;
  m_pMgr = pMgr;
  m_nId = pMgr->m_Hooks.fnGenerateID();
  return pMgr->m_Hooks.fnInsertNode(this);
}

bool CElement::compare(const CElement* pOther) const {
  return pOther != nullptr && pOther->m_nValue == m_nValue;
}

void CElement::SysFacadeCoord() {
  if (m_pSprite) m_pSprite->setPosition(CCoordTransform::getInstance()->CoordToScreen(m_Coord));
}

bool CElement::LoadFacade(ge::Node* pLayer, bool bEntrance) {
  if (pLayer == nullptr) return false;
  // A star has one picture: one made before (a star filled twice) goes.
  if (m_pSprite) m_pSprite->removeFromParentAndCleanup(true);
  m_pSprite.reset();
  const char* pszPicture = GetElementPicture(m_nValue);
  if (pszPicture == nullptr) return false;
  m_pSprite = ge::Sprite::create(pszPicture);
  if (!m_pSprite) return false;
  pLayer->addChild(m_pSprite.get());
  // Sets both axes; the entrance below then changes only the height, so the star falls straight
  // down its own column.
  SysFacadeCoord();
  if (!bEntrance) {
    m_pSprite->setOpacity(0);
    // The end callback is static and holds no star, so it does not depend on the star still being
    // there when the fade ends.
    m_pSprite->runAction(ge::Sequence::create(ge::FadeIn::create(kEntranceSeconds),
                                              ge::CallFunc::create(&CElement::OnInitEnd)));
    return true;
  }
  m_pSprite->setPositionY(ge::Director::getInstance()->getVisibleSize().height);
  ge::Vec2 target = CCoordTransform::getInstance()->CoordToScreen(m_Coord);
  m_pSprite->runAction(
      ge::Sequence::create(ge::EaseBackOut::create(ge::MoveTo::create(kEntranceSeconds, target)),
                           ge::CallFunc::create(&CElement::OnInitEnd)));
  return true;
}

void CElement::OnInitEnd() {
  if (IEventEngine* pEvents = services::Events()) {
    pEvents->FireExecute(EVENT_ELEMENT_INIT_END, EVENT_SRC_GAME, 0, nullptr, 0);
  }
}

// The new colour is kept even without a sprite. A value with no picture leaves the old texture,
// which still fades in; k = 3 gives 0.6 s.
void CElement::UpdateValue(int32_t nValue) {
  m_nValue = nValue;
  if (!m_pSprite) return;
  const char* pszPicture = GetElementPicture(nValue);
  if (pszPicture != nullptr) {
    if (ge::Texture2D* pTexture = ge::TextureCache::getInstance().addImage(pszPicture)) {
      m_pSprite->setTexture(pTexture);
    }
  }
  int k = CMathUtil::GetRandomInt(1, 4);
  m_pSprite->setOpacity(0);
  m_pSprite->runAction(ge::FadeIn::create(static_cast<float>(k) * 0.2f));
}

bool CElement::MoveToCoord(int32_t x, int32_t y) {
  // The grid is asked before m_Coord changes, because it finds the cell to empty from the old
  // coordinate. Setting m_Coord first would leave the star's pointer behind in its old cell.
  if (m_pMgr == nullptr || !m_pMgr->m_Hooks.fnUpdateElementCoord(this, x, y)) return false;
  m_Coord = sCoord(x, y);
  return true;
}

// Each call overwrites the previous cell: two steps down from row 5 leave row 4 as previous and
// row 3 as current, so MoveTo times one row, 0.1 s. At the edge the target equals the present
// cell, and MoveTo has nothing to do.
void CElement::SetTargetPos(eMoveDir eDir) {
  m_PrevCoord = m_Coord;
  sCoord target = m_Coord;
  if (eDir == MOVE_LEFT) {
    target.x -= 1;
  } else {
    target.y -= 1;
  }
  if (target.x < 0) target.x = 0;
  if (target.y < 0) target.y = 0;
  MoveToCoord(target.x, target.y);
}

bool CElement::SettleTo(const sCoord& cell, bool bShifted) {
  if (!MoveToCoord(cell.x, cell.y)) return false;
  // Settling on (3, 2) records (3, 3) for a fall, so DropDuration gives 0.1 s; a shift records (4,
  // 2), the same row, which gives 0.
  m_PrevCoord = bShifted ? sCoord(cell.x + 1, cell.y) : sCoord(cell.x, cell.y + 1);
  return true;
}

void CElement::MoveTo() {
  if (m_PrevCoord == m_Coord) return;
  if (m_pSprite) {
    // Stopping the actions can cut a fade short; without full opacity here the star would stay
    // half transparent.
    m_pSprite->setOpacity(255);
    m_pSprite->stopAllActions();
    ge::Vec2 target = CCoordTransform::getInstance()->CoordToScreen(m_Coord);
    float fDuration = DropDuration();
    // A previous row below the present one gives a negative time: row 2 to row 5 is -0.3 s, played
    // as 0.
    if (fDuration < 0) fDuration = 0;
    m_pSprite->runAction(ge::Sequence::create(
        ge::DelayTime::create(kDropDelay), ge::EaseBackOut::create(ge::MoveTo::create(fDuration, target))));
  }
  m_PrevCoord = m_Coord;
}

CMoveToAction* CElement::ResetCoord(const sCoord& cell) {
  if (m_pMgr == nullptr || m_pMgr->m_Hooks.fnGetNode(cell) != nullptr) return nullptr;
  // The reverse of MoveToCoord's order: the star sits in no cell now, and fnInsertNode files it by
  // m_Coord, so the coordinate has to be set first.
  m_Coord = cell;
  m_PrevCoord = cell;
  if (!m_pMgr->m_Hooks.fnInsertNode(this)) return nullptr;
  return CMoveToAction::create(m_pSprite.get(), CCoordTransform::getInstance()->CoordToScreen(cell));
}

void CElement::eleTips(bool bOn) {
  if (!m_pSprite) return;
  // A star of a group hinted twice keeps its one pulse, so that one stop ends it.
  if (bOn && m_pSprite->getActionByTag(kTipsActionTag) != nullptr) return;
  // A pulse stopped midway would otherwise leave the star somewhere between 0.8 and full size.
  m_pSprite->setScale(1.0f);
  if (!bOn) {
    m_pSprite->stopAllActionsByTag(kTipsActionTag);
    return;
  }
  ge::Action* pPulse = ge::RepeatForever::create(ge::Sequence::create(
      ge::ScaleTo::create(kTipsHalfPeriod, kTipsScale), ge::ScaleTo::create(kTipsHalfPeriod, 1.0f)));
  pPulse->setTag(kTipsActionTag);
  m_pSprite->runAction(pPulse);
}

void CElement::DeadAction() {
  if (!m_pSprite) return;
  m_pSprite->runAction(ge::Sequence::create(ge::DelayTime::create(0.5f), ge::Blink::create(1.0f, 3)));
}

void CElement::Active() {
  m_bClosed = false;
  if (m_pSprite) m_pSprite->setVisible(true);
}

void CElement::Close(int nUnused) {
  if (m_pSprite) m_pSprite->setVisible(false);
  // Set before Destroy, so that listeners to the death event no longer find this star through
  // GetNode. Destroy ends in Release, so the caller must not use the star after Close.
  m_bClosed = true;
  Destroy();
}

void CElement::Destroy() {
  if (IEventEngine* pEvents = services::Events()) {
    // The record lives on the stack: a listener must copy whatever it wants to keep.
    sEventElementDead dead;
    dead.elementId = m_nId;
    dead.gridX = m_Coord.x;
    dead.gridY = m_Coord.y;
    dead.colour = m_nValue;
    dead.elementClass = m_nClass;
    dead.effect = m_nEffect;
    pEvents->FireExecute(EVENT_ELEMENT_DEAD, EVENT_SRC_ELEMENT, 0, reinterpret_cast<const char*>(&dead),
                         static_cast<int>(sizeof(dead)));
  }
  Release();
}

void CElement::Release() {
  // Done while the cell and id are intact and before the star gives itself up below, or the grid
  // would keep a pointer to a freed star.
  if (m_pMgr != nullptr) m_pMgr->m_Hooks.fnRemoveNode(this);
  m_pMgr = nullptr;
  // The sprite belongs to the layer: left there, hidden, it would outlive the star, and a
  // board screen would gather a hundred of them a level.
  if (m_pSprite) m_pSprite->removeFromParentAndCleanup(true);
  m_pSprite.reset();
  release();
}
