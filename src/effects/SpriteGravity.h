// A sprite that drifts around a resting position as the device tilts, never further than
// its shake size from it: scenery that seems to hang in the air. Owns its tilt listener,
// which goes with the sprite.
#pragma once

#include <string>

#include "engine/Event.h"
#include "engine/Sprite.h"

class CSpriteGravity : public ge::Sprite {
 public:
  // An empty sprite, or one showing a picture (null when the picture is missing).
  static CSpriteGravity* create();
  static CSpriteGravity* create(const std::string& fileName);
  bool init() override;

  // Places the sprite and makes that its resting position.
  void SetPosition(float x, float y);
  // The resting position.
  ge::Vec2 GetPosition() const { return ge::Vec2(m_fBaseX, m_fBaseY); }
  // How far it may drift each way from the resting position; 0 × 0 (no drift) until set.
  void SetShakeSize(const ge::Size& size);
  ge::Size GetShakeSize() const { return ge::Size(m_fShakeWidth, m_fShakeHeight); }

  void didAccelerate(ge::Acceleration* pAcc, ge::Event* pEvent);

 private:
  float m_fBaseX = 0, m_fBaseY = 0;
  float m_fShakeWidth = 0, m_fShakeHeight = 0;
};
