#pragma once

#include <cstdint>
#include <string>

#include "action/ArmatureAction.h"

// A star's explosion: plays the armature's movement like CArmatureAction and, as soon as
// the movement has started, takes the star out of play (it is closed in the grid "BGEMgr",
// so the rules may go on while the explosion plays). A star already gone is left alone;
// the movement plays and the action ends all the same, with the data it was started with.
class CArmatureEleAction : public CArmatureAction {
 public:
  static CArmatureEleAction* create(int32_t nElementId, ge::Armature* pArmature, const std::string& movement,
                                    bool bRemoveOnRelease) {
    return new CArmatureEleAction(nElementId, pArmature, movement, bRemoveOnRelease);
  }

  void OnExecute(void* pData) override;

  int32_t GetElementId() const { return m_nElementId; }

 protected:
  CArmatureEleAction(int32_t nElementId, ge::Armature* pArmature, const std::string& movement,
                     bool bRemoveOnRelease)
      : CArmatureAction(pArmature, movement, bRemoveOnRelease), m_nElementId(nElementId) {}
  ~CArmatureEleAction() override = default;

 private:
  int32_t m_nElementId = 0;
};
