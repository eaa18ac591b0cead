#pragma once

#include <string>

#include "action/TyAction.h"

namespace ge {
class Node;
}

// Plays one sound effect, at once or after a delay counted by an engine action on a node,
// and ends with null data as soon as the sound has started. Owns nothing; the node is not
// owned.
class CAudioEffectAction : public CTyAction {
 public:
  // A delay closer to 0 than a millisecond plays at once, and so does any delay without a node.
  static CAudioEffectAction* create(const std::string& name, ge::Node* pNode, float fDelay) {
    return new CAudioEffectAction(name, pNode, fDelay);
  }

  void OnExecute(void* pData) override;

  const std::string& GetName() const { return m_strName; }
  float GetDelay() const { return m_fDelay; }

 protected:
  CAudioEffectAction(const std::string& name, ge::Node* pNode, float fDelay)
      : m_strName(name), m_fDelay(fDelay), m_pNode(pNode) {}
  ~CAudioEffectAction() override = default;

 private:
  void PlayAndEnd();

  std::string m_strName;
  float m_fDelay = 0;
  ge::Node* m_pNode = nullptr;
};
