#include "action/ArmatureAction.h"

bool CArmatureAction::StartMovement() {
  if (!m_pArmature) return false;
  std::weak_ptr<void> alive = LifeToken();
  m_pArmature->getAnimation()->setMovementEventCallFunc(
      [this, alive](ge::Armature*, ge::MovementEventType eType, const std::string&) {
        // Copied first: ending the action clears this very callback.
        std::weak_ptr<void> token = alive;
        CArmatureAction* pSelf = this;
        if (!token.expired()) pSelf->OnMovementEvent(eType);
      });
  m_pArmature->stopAllActions();
  // An armature waiting for its turn is kept out of sight; it shows from its start.
  m_pArmature->setVisible(true);
  m_pArmature->getAnimation()->play(m_strMovement, -1, -1);
  return true;
}

void CArmatureAction::OnExecute(void* pData) {
  if (!StartMovement()) {
    OnExecuteEnd(nullptr);
    return;
  }
}

void CArmatureAction::OnMovementEvent(ge::MovementEventType eType) {
  if (eType != ge::MovementEventType::COMPLETE) return;
  m_pArmature->getAnimation()->setMovementEventCallFunc(nullptr);
  OnExecuteEnd(m_pData);
}

void CArmatureAction::Release() {
  if (m_pArmature) {
    m_pArmature->getAnimation()->setMovementEventCallFunc(nullptr);
    if (m_bRemoveOnRelease) m_pArmature->removeFromParentAndCleanup(true);
  }
  delete this;
}
