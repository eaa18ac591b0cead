// A full-screen layer to put behind a modal window. It takes every touch so that nothing
// below reacts, and shows either a blurred, slightly enlarged copy of the screen that
// sways as the device tilts, or — while blurring is off, which is how the game ships
// (the player's PROP_BLUR_SCREEN is 0) — the dimmed panel of "UI_SpriteBlur_Block.json".
// Owns its sprite (a child) and its touch and tilt listeners (removed with the layer).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Event.h"
#include "engine/Node.h"

namespace ge {
class Sprite;
}

class CSpriteBlur : public ge::Layer {
 public:
  // The blur's radius, applied to the half-size capture.
  static constexpr unsigned kBlurRadius = 15;
  // The picture is this much larger than the visible area, and sways this far.
  static constexpr float kShakeSize = 50;
  static constexpr const char* kLayoutFile = "UI_SpriteBlur_Block.json";
  static constexpr const char* kBlockPanel = "UI_Common_Block";

  // The capture's receiver: success, the RGBA pixels (top row first, null on failure),
  // their width and height. The pixels live only during the call.
  using CaptureCallback = std::function<void(bool bSuccess, const uint8_t* pPixels, int nWidth, int nHeight)>;

  static CSpriteBlur* create();
  bool init() override;

  // Reads the last drawn frame and hands it to the callback, synchronously. A capture
  // asked for while another runs gets failure at once. The name is not used.
  static void ExCaptureScreen(const CaptureCallback& callback, const std::string& name);
  // True while a capture runs (shared by every layer).
  static bool IsCapturing();

  // Builds the blurred sprite from a capture; a failed one leaves the layer without it.
  void OncaptureScreen(bool bSuccess, const uint8_t* pPixels, int nWidth, int nHeight);
  // Sways the sprite toward where the tilt puts it.
  void didAccelerate(ge::Acceleration* pAcc, ge::Event* pEvent);
  // Takes the touch; moves and ends do nothing.
  bool onTouchBegan(ge::Touch* pTouch, ge::Event* pEvent);
  void onTouchMoved(ge::Touch* pTouch, ge::Event* pEvent) {}
  void onTouchEnded(ge::Touch* pTouch, ge::Event* pEvent) {}

  // The blurred sprite, or null (panel path, or a failed capture).
  ge::Sprite* GetSprite() const { return m_pSprite; }
  ge::Vec2 GetBasePosition() const { return ge::Vec2(m_fBaseX, m_fBaseY); }
  ge::Size GetShakeSize() const { return ge::Size(m_fShakeWidth, m_fShakeHeight); }

 private:
  ge::Sprite* m_pSprite = nullptr;  // a child
  float m_fBaseX = 0, m_fBaseY = 0;
  float m_fShakeWidth = 0, m_fShakeHeight = 0;
};
