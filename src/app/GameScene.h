// The game scene: the scene every screen after login lives in. It makes the main player
// and the three layouts (main menu, board, common dialogs).
#pragma once

#include "engine/Node.h"

class CGameScene : public ge::Scene {
 public:
  static CGameScene* create();
  bool init() override;
};
