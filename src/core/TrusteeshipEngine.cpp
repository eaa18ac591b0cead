/*
 * Runs actions either on numbered channels, one action per channel, or in an unnumbered list. Both
 * ways store the action before executing it; its later Notice call is matched by pointer, runs the
 * callback and releases the action unless its channel keeps it. Cancelling or clearing releases
 * the action without running its callback.
 */
#include "core/TrusteeshipEngine.h"

#include <utility>

bool CTrusteeshipEngine::Create() {
  ReleaseAll();
  return true;
}

void CTrusteeshipEngine::Release() {
  ReleaseAll();
  delete this;
}

void CTrusteeshipEngine::ReleaseAll() {
  // Moved out first, so that an action that ends while it is being released finds
  // nothing to notice.
  std::list<sTrustNode> autos;
  autos.swap(m_AutoActions);
  std::map<int32_t, sTrustNode> channels;
  channels.swap(m_Channels);
  for (sTrustNode& node : autos) node.pAction->Release();
  for (auto& entry : channels) entry.second.pAction->Release();
}

void CTrusteeshipEngine::RunAutoAction(ITyAction* pAction, TrustCallback callback, void* pData) {
  if (pAction == nullptr) return;
  pAction->SetNoticeHandler(this);
  sTrustNode node;
  node.pAction = pAction;
  node.callback = std::move(callback);
  // Listed before OnExecute, so that an action calling Notice from inside it is found.
  m_AutoActions.push_back(std::move(node));
  pAction->OnExecute(pData);
}

bool CTrusteeshipEngine::RunChannelAction(int32_t nChannel, ITyAction* pAction, TrustCallback callback,
                                          void* pData, bool bReleaseAtEnd) {
  if (pAction == nullptr || m_Channels.count(nChannel) != 0) return false;
  pAction->SetNoticeHandler(this);
  sTrustNode& node = m_Channels[nChannel];
  node.pAction = pAction;
  node.bReleaseAtEnd = bReleaseAtEnd;
  node.callback = std::move(callback);
  pAction->OnExecute(pData);
  return true;
}

bool CTrusteeshipEngine::IsChannelUsed(int32_t nChannel) const {
  return m_Channels.count(nChannel) != 0;
}

void CTrusteeshipEngine::ClearChannel(int32_t nChannel) {
  auto found = m_Channels.find(nChannel);
  if (found == m_Channels.end()) return;
  ITyAction* pAction = found->second.pAction;
  // Erased before the release, so a Notice sent during Release matches nothing.
  m_Channels.erase(found);
  pAction->Release();
}

bool CTrusteeshipEngine::CancelAutoAction(ITyAction* pAction) {
  if (pAction == nullptr) return false;
  for (auto it = m_AutoActions.begin(); it != m_AutoActions.end(); ++it) {
    if (it->pAction != pAction) continue;
    m_AutoActions.erase(it);
    pAction->Release();
    return true;
  }
  return false;
}

void CTrusteeshipEngine::Notice(IActionCall* pSender, void* pData) {
  for (auto it = m_Channels.begin(); it != m_Channels.end(); ++it) {
    if (it->second.pAction != pSender) continue;
    // A copy, because a kept node stays in its channel, and the callback may clear that channel
    // while it runs.
    sTrustNode node = it->second;
    if (node.bReleaseAtEnd) {
      m_Channels.erase(it);
      node.pAction->Release();
    }
    // With bReleaseAtEnd the channel is free by now, so the callback can start another action on
    // the same number.
    if (node.callback) node.callback(pData);
    return;
  }
  for (auto it = m_AutoActions.begin(); it != m_AutoActions.end(); ++it) {
    if (it->pAction != pSender) continue;
    sTrustNode node = std::move(*it);
    m_AutoActions.erase(it);
    if (node.callback) node.callback(pData);
    // Released after the callback here, unlike on a channel; a CancelAutoAction from the callback
    // finds the node gone and does not release it twice.
    node.pAction->Release();
    return;
  }
}
