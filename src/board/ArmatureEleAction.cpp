#include "board/ArmatureEleAction.h"

#include "board/Element.h"
#include "board/ElementMgr.h"

void CArmatureEleAction::OnExecute(void* pData) {
  const bool bStarted = StartMovement();
  if (CElementMgr* pMgr = CElementMgr::FindElementMgr("BGEMgr")) {
    if (CElement* pElement = pMgr->GetNode(m_nElementId)) pElement->Close(0);
  }
  m_pData = pData;
  // Without an armature there is no movement to wait for.
  if (!bStarted) OnExecuteEnd(m_pData);
}
