#pragma once

#include "action/TyAction.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Types.h"

// Moves a node to a point at a constant speed (screen units per second) and ends with the
// data it was started with once the node has arrived. The node is its parent's; the action
// holds it while it lives and, with remove on release set, takes it off its parent when
// released.
class CMoveToAction : public CTyAction {
 public:
  static constexpr float kDefaultSpeed = 800.0f;

  static CMoveToAction* create(ge::Node* pNode, const ge::Vec2& target, float fSpeed = kDefaultSpeed,
                               bool bRemoveOnRelease = false) {
    return new CMoveToAction(pNode, target, fSpeed, bRemoveOnRelease);
  }

  void OnExecute(void* pData) override;
  void Release() override;

  ge::Node* GetNode() const { return m_pNode.get(); }
  const ge::Vec2& GetTarget() const { return m_Target; }
  float GetSpeed() const { return m_fSpeed; }
  // How long the move from `from` takes: the straight distance over the speed.
  float DurationFrom(const ge::Vec2& from) const;

 protected:
  CMoveToAction(ge::Node* pNode, const ge::Vec2& target, float fSpeed, bool bRemoveOnRelease)
      : m_fSpeed(fSpeed), m_pNode(pNode), m_Target(target), m_bRemoveOnRelease(bRemoveOnRelease) {}
  ~CMoveToAction() override = default;

 private:
  float m_fSpeed = kDefaultSpeed;
  ge::RefPtr<ge::Node> m_pNode;
  ge::Vec2 m_Target;
  bool m_bRemoveOnRelease = false;
  void* m_pData = nullptr;
};
