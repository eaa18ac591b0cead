// The game scene: the scene every screen after login lives in. It makes the main player
// and the three layouts (main menu, board, common dialogs).
#pragma once

#include <functional>
#include <vector>

#include "engine/Node.h"

class CLayoutBase;

class CGameScene : public ge::Scene {
 public:
  // One layout of the scene: how it is made, what makes its windows once it is created,
  // and where its layer sits.
  struct sLayoutSlot {
    std::function<CLayoutBase*()> fnMake;
    std::function<void()> fnWindows;
    int nZOrder = 0;
  };

  static CGameScene* create();
  bool init() override;

  // Makes and creates the layouts in order, makes their windows and loads them under the
  // scene, answering them in
  // `made`. When one cannot be made or created, every layout made so far, that one
  // included, is released again (which takes it off the layout registry), `made` is
  // emptied and the answer is false: a scene that fails leaves no half of itself behind.
  static bool BuildLayouts(ge::Node* pScene, const std::vector<sLayoutSlot>& slots,
                           std::vector<CLayoutBase*>& made);

 private:
  // The login screen stays behind the menu until the menu has something to show, so the
  // window goes from the one straight to the other, never through an empty frame.
  void KeepLoginScreenUntil(ge::Node* pMainLayer);
};
