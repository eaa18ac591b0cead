// The level window: presents the level about to be played.
#pragma once

#include <cstdint>
#include <functional>

#include "ui/UIBase.h"

// The level window "UI_Fight_Pass", shown before every board is filled: the level's target
// comes in from the left and the player's score from the right, they cross and leave
// (0.5 s in, 4 s held, 0.5 s out); the level is reported to the host's analytics with the
// win jingle; then, from level 6 on, a transition ad may be asked for, and the continue
// callback (the board being filled) runs and the window hides.
//
// Shown with a pointer to the continue callback (a std::function<void()>) and 0; it keeps
// its own copy. Owns that copy only.
class CUI_Fight_Pass : public CUIBase {
 public:
  // From this level on a transition ad may follow the window: 20 chances in 101.
  static constexpr int32_t kAdFromLevel = 6;
  static constexpr int kAdChances = 20;
  static constexpr int kAdDraws = 101;
  // The slides: in, held, out.
  static constexpr float kSlideSeconds = 0.5f;
  static constexpr float kHoldSeconds = 4.0f;

  CUI_Fight_Pass();

  void OnShowPre(void* pData, int nSize) override;
  // The target label's slide has ended.
  void OnUIActionCall();

  // True when a draw r in [0, 1) asks for the transition ad.
  static bool IsAdDraw(float r);

  bool HasContinueCallback() const { return static_cast<bool>(m_fnContinue); }

 protected:
  ~CUI_Fight_Pass() override = default;

 private:
  std::function<void()> m_fnContinue;
};
