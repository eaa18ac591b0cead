/*
 * Routes an action's end to one handler and makes the token that delayed callbacks test first.
 */
#include "action/TyAction.h"

void CTyAction::OnExecuteEnd(void* pData) {
  if (m_pExecuteHandler != nullptr) {
    m_pExecuteHandler->OnExecute(pData);
  } else if (m_pNoticeHandler != nullptr) {
    m_pNoticeHandler->Notice(this, pData);
  }
}

std::weak_ptr<void> CTyAction::LifeToken() {
  if (!m_pLife) m_pLife = std::make_shared<char>(0);
  return m_pLife;
}
