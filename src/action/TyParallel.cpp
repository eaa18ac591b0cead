#include "action/TyParallel.h"

void CTyParallel::PushBack(CTyAction* pAction) {
  if (pAction == nullptr) return;
  pAction->SetNoticeHandler(this);
  m_Children.push_back(pAction);
}

void CTyParallel::OnExecute(void* pData) {
  m_nFinished = 0;
  if (m_Children.empty()) {
    OnExecuteEnd(pData);
    return;
  }
  // Children that end at once notice the parallel while it is still starting the others.
  // When the last of them ends here the parallel may already be released, so the walk
  // uses its own copy of the list and reads no member once the last child is started.
  const std::vector<CTyAction*> children = m_Children;
  for (CTyAction* pChild : children) pChild->OnExecute(pData);
}

void CTyParallel::Notice(IActionCall* pSender, void* pData) {
  ++m_nFinished;
  if (m_nFinished == static_cast<int>(m_Children.size())) OnExecuteEnd(pData);
}

void CTyParallel::Release() {
  for (CTyAction* pChild : m_Children) pChild->Release();
  m_Children.clear();
  delete this;
}
