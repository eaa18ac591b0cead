// What the board's rules and animations ask of the board unit that owns them: the named
// star grids, the animation director, and the notices of the elimination controller.
#pragma once

#include <string>

#include "board/BoardDefine.h"

class CAnimationActionMgr;
class CElementMgr;

class IFightUnit {
 public:
  // The grid of that name ("BGEMgr", "EffectEMgr"), made when missing.
  virtual CElementMgr* GetElementMgr(const std::string& name) = 0;
  // The board's animation director, or null.
  virtual CAnimationActionMgr* GetAnimationActionMgr() = 0;
  // A notice of the elimination controller (board ready, level over).
  virtual void ElimentCtrlCall(sCtrlNotice* pNotice) = 0;

 protected:
  ~IFightUnit() = default;
};
