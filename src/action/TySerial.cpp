/*
 * Links children into a chain as they are added, so that only the last one reports to the serial.
 */
#include "action/TySerial.h"

void CTySerial::PushBack(CTyAction* pAction) {
  if (pAction == nullptr) return;
  pAction->SetNoticeHandler(this);
  if (!m_Children.empty()) {
    CTyAction* pLast = m_Children.back();
    // The former last child now starts the new one; its end must no longer count as the end of the
    // serial.
    pLast->SetNoticeHandler(nullptr);
    pLast->SetExecuteHandler(pAction);
  }
  m_Children.push_back(pAction);
}

void CTySerial::OnExecute(void* pData) {
  if (m_Children.empty()) {
    OnExecuteEnd(pData);
    return;
  }
  m_Children.front()->OnExecute(pData);
}

void CTySerial::Notice(IActionCall* pSender, void* pData) {
  OnExecuteEnd(pData);
}

void CTySerial::Release() {
  for (CTyAction* pChild : m_Children) pChild->Release();
  m_Children.clear();
  delete this;
}
