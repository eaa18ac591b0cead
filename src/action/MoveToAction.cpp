/*
 * Runs an engine move followed by a callback that ends the action, unless the action was released
 * in the meantime.
 */
#include "action/MoveToAction.h"

#include "engine/Action.h"
#include "engine/Actions.h"
#include "engine/Node.h"

float CMoveToAction::DurationFrom(const ge::Vec2& from) const {
  // A speed of 0 or less would never arrive; such a move jumps.
  if (!(m_fSpeed > 0.0f)) return 0.0f;
  // From (0, 0) to (300, 400) at speed 800 this is 500 / 800 = 0.625 seconds.
  return (m_Target - from).length() / m_fSpeed;
}

void CMoveToAction::OnExecute(void* pData) {
  m_pData = pData;
  if (!m_pNode) {
    OnExecuteEnd(m_pData);
    return;
  }
  std::weak_ptr<void> alive = LifeToken();
  m_pNode->runAction(ge::Sequence::create(ge::MoveTo::create(DurationFrom(m_pNode->getPosition()), m_Target),
                                          ge::CallFunc::create([this, alive] {
                                            if (!alive.expired()) OnExecuteEnd(m_pData);
                                          })));
}

void CMoveToAction::Release() {
  // The action's own reference keeps the node alive through the removal, until the delete below.
  if (m_bRemoveOnRelease && m_pNode) m_pNode->removeFromParentAndCleanup(true);
  delete this;
}
