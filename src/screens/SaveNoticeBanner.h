// The banner that tells the player about the save file (a damaged file kept aside,
// progress restored from the backup, a save that failed): a dark strip across the top of
// the screen, over every window, showing each notice the player posted for a few seconds,
// one after the other. Tapping it does not dismiss it and it takes no touches, so it never
// stands in the way of the game.
#pragma once

#include <string>

#include "engine/Node.h"

namespace ge {
class Label;
namespace ui {
class Layout;
}
}  // namespace ge

class CSaveNoticeBanner : public ge::Node {
 public:
  // Long enough to read two lines; the fade is there so the strip does not vanish abruptly.
  static constexpr float kShowSeconds = 7.0f;
  static constexpr float kFadeSeconds = 0.5f;
  // Above the three layouts (0, 2, 10) of the game scene.
  static constexpr int kZOrder = 100;
  static constexpr const char* kName = "SaveNoticeBanner";

  static CSaveNoticeBanner* create();
  bool init() override;
  void update(float dt) override;

  // The notice on screen ("" while none is).
  const std::string& Showing() const { return m_strShowing; }

 private:
  void Show(const std::string& text);
  void Done();

  ge::ui::Layout* m_pStrip = nullptr;  // a child: owned by the node tree
  ge::Label* m_pText = nullptr;
  std::string m_strShowing;
};
