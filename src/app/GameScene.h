// The game scene: the scene every screen after login lives in. It makes the main player
// and the three layouts (main menu, board, common dialogs).
#pragma once

#include "engine/Node.h"

class CGameScene : public ge::Scene {
 public:
  static CGameScene* create();
  bool init() override;

 private:
  // The login screen stays behind the menu until the menu has something to show, so the
  // window goes from the one straight to the other, never through an empty frame.
  void KeepLoginScreenUntil(ge::Node* pMainLayer);
};
