// A plain panel: the container widget of layout files.
//
// A panel may paint a background under its children: a solid colour or a vertical
// gradient, with its own opacity, and a picture stretched over the panel. The panel's
// anchor point is its bottom-left corner by default, so a panel at (0, 0) with the
// design size covers the screen. The clipping flag limits where the panel's children
// can be touched to the panel's rectangle.
#pragma once

#include <string>

#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/Types.h"
#include "engine/ui/Widget.h"

namespace ge {

namespace ui {

class Layout : public Widget {
 public:
  enum class BackGroundColorType { NONE, SOLID, GRADIENT };

  static Layout* create();
  Layout();
  ~Layout() override;
  bool init() override;
  std::string getDescription() const override { return "Panel"; }

  void setBackGroundColorType(BackGroundColorType type) { colorType_ = type; }
  BackGroundColorType getBackGroundColorType() const { return colorType_; }
  // Sets the solid colour (and makes the type SOLID unless it is GRADIENT).
  void setBackGroundColor(const Color3B& color);
  // Sets a vertical gradient, `top` at the top edge, `bottom` at the bottom edge, and
  // makes the type GRADIENT.
  void setBackGroundColor(const Color3B& top, const Color3B& bottom);
  const Color3B& getBackGroundColor() const { return bgColor_; }
  const Color3B& getBackGroundStartColor() const { return gradientTop_; }
  const Color3B& getBackGroundEndColor() const { return gradientBottom_; }
  // Opacity of the background colour alone (the panel's own opacity multiplies it).
  void setBackGroundColorOpacity(uint8_t opacity) { colorOpacity_ = opacity; }
  uint8_t getBackGroundColorOpacity() const { return colorOpacity_; }

  // A picture file (through the texture cache) stretched over the panel, drawn above the
  // colour. An empty name removes it; a missing picture is reported and not drawn.
  void setBackGroundImage(const std::string& fileName);
  const std::string& getBackGroundImageFile() const { return imageFile_; }
  Texture2D* getBackGroundImageTexture() const { return imageTexture_.get(); }
  void removeBackGroundImage() { setBackGroundImage(""); }

  void setClippingEnabled(bool on) { clipping_ = on; }
  bool isClippingEnabled() const { return clipping_; }

  void draw(DrawList& list, const AffineTransform& transform) override;

 protected:
  Widget* createCloneInstance() const override;
  void copySpecialProperties(const Widget* model) override;

 private:
  BackGroundColorType colorType_ = BackGroundColorType::NONE;
  // The background's own colours; the node colour tints the whole panel on top.
  Color3B bgColor_{255, 255, 255};
  Color3B gradientTop_{255, 255, 255};
  Color3B gradientBottom_{0, 0, 0};
  uint8_t colorOpacity_ = 255;
  std::string imageFile_;
  RefPtr<Texture2D> imageTexture_;
  bool clipping_ = false;
};

}  // namespace ui
}  // namespace ge
