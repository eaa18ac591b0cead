#pragma once

#include <string>

#include "action/TyAction.h"
#include "engine/Armature.h"
#include "engine/Ref.h"

// Plays one movement of an armature and ends with null data when the movement reports
// that it is complete. The armature is the layer's; the action holds it while it lives and,
// with remove on release set, takes it off its parent when released.
class CArmatureAction : public CTyAction {
 public:
  static CArmatureAction* create(ge::Armature* pArmature, const std::string& movement,
                                 bool bRemoveOnRelease) {
    return new CArmatureAction(pArmature, movement, bRemoveOnRelease);
  }

  // Stops the armature's engine actions, shows the armature and plays the movement with its
  // exported transition and loop settings. Without an armature there is nothing to wait for and
  // the action ends at once.
  void OnExecute(void* pData) override;
  void Release() override;

  ge::Armature* GetArmature() const { return m_pArmature.get(); }
  const std::string& GetMovement() const { return m_strMovement; }

 protected:
  CArmatureAction(ge::Armature* pArmature, const std::string& movement, bool bRemoveOnRelease)
      : m_pArmature(pArmature), m_strMovement(movement), m_bRemoveOnRelease(bRemoveOnRelease) {}
  ~CArmatureAction() override = default;

  // Starts the movement; false when there is no armature to play it.
  bool StartMovement();
  // The data the action ends with.
  void* m_pData = nullptr;

 private:
  void OnMovementEvent(ge::MovementEventType eType);

  ge::RefPtr<ge::Armature> m_pArmature;
  std::string m_strMovement;
  bool m_bRemoveOnRelease = false;
};
