/*
 * Hands out armatures and labels from lists keyed by name or font, making a new one only when
 * FindFree finds none idle. The lists hold a reference to each node they store, so one taken off
 * its parent survives until Rest resets it for reuse.
 */
#include "action/EffectNodePool.h"

namespace {

// Puts a node back as a fresh one would come.
void Rest(ge::Node* pNode) {
  pNode->stopAllActions();
  pNode->setVisible(true);
  pNode->setOpacity(255);
  pNode->setScale(1.0f);
  pNode->setRotation(0.0f);
  pNode->setPosition(ge::Vec2());
}

}  // namespace

template <typename T>
T* CEffectNodePool::FindFree(std::vector<ge::RefPtr<T>>& nodes) {
  for (ge::RefPtr<T>& node : nodes) {
    // A count of 1 is the pool's own reference. A reused node still looks free until the caller
    // parents or retains it, so a second request before that returns the same node.
    if (node->getParent() == nullptr && node->getReferenceCount() == 1) return node.get();
  }
  return nullptr;
}

ge::Armature* CEffectNodePool::TakeArmature(const std::string& name) {
  std::vector<ge::RefPtr<ge::Armature>>& nodes = m_Armatures[name];
  if (ge::Armature* pFree = FindFree(nodes)) {
    Rest(pFree);
    pFree->getAnimation()->setMovementEventCallFunc(nullptr);
    pFree->getAnimation()->setFrameEventCallFunc(nullptr);
    return pFree;
  }
  ge::Armature* pArmature = ge::Armature::create(name);
  // A failed creation is not stored, because FindFree dereferences each entry unchecked.
  if (pArmature != nullptr) nodes.emplace_back(pArmature);
  return pArmature;
}

ge::Label* CEffectNodePool::TakeLabel(const std::string& font, const std::string& text) {
  std::vector<ge::RefPtr<ge::Label>>& nodes = m_Labels[font];
  if (ge::Label* pFree = FindFree(nodes)) {
    Rest(pFree);
    pFree->setString(text);
    return pFree;
  }
  ge::Label* pLabel = ge::Label::createWithBMFont(font, text);
  if (pLabel != nullptr) nodes.emplace_back(pLabel);
  return pLabel;
}

void CEffectNodePool::Clear() {
  m_Armatures.clear();
  m_Labels.clear();
}

size_t CEffectNodePool::GetArmatureCount() const {
  size_t n = 0;
  for (const auto& entry : m_Armatures) n += entry.second.size();
  return n;
}

size_t CEffectNodePool::GetLabelCount() const {
  size_t n = 0;
  for (const auto& entry : m_Labels) n += entry.second.size();
  return n;
}
