/*
 * Looks up and draws the pictures and labels that widgets hold as private parts. A Picture is
 * loaded once by name and then drawn from its stored texture and region, while labels get their
 * scale, position, fade and tint anew at each draw.
 */
#include "ui/WidgetRendering.h"

#include "engine/Log.h"

namespace ge {
namespace ui {
namespace detail {

void Picture::load(const std::string& pictureName, TextureResType resType, const std::string& owner) {
  name = pictureName;
  type = resType;
  // The old picture is dropped before the lookup, so a failed load leaves nothing rather than the
  // previous image.
  texture.reset();
  region = TextureRegion();
  if (pictureName.empty()) return;
  if (resType == TextureResType::LOCAL) {
    // The texture cache reports a missing or broken file itself.
    if (Texture2D* t = TextureCache::getInstance().addImage(pictureName)) {
      texture = t;
      region = TextureRegion::whole(t);
    }
  } else if (SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName(pictureName)) {
    texture = f->getTexture();
    region = f->getRegion();
  } else {
    logError("%s: no sprite frame named \"%s\"", owner.c_str(), pictureName.c_str());
  }
}

void Picture::draw(DrawList& list, const AffineTransform& transform, const Rect& dest, const Color4B& color,
                   const void* node) const {
  if (!texture || color.a == 0) return;
  region.draw(list, texture.get(), transform, dest, color, false, false, node);
}

// A size of 24 with a line height of 32 gives 0.75. The guards also rule out a division by zero.
float fontScale(const std::string& fntFile, float fontSize) {
  if (fontSize <= 0 || fntFile.empty()) return 1;
  auto font = BMFontConfiguration::load(fntFile);
  if (!font || font->getLineHeight() <= 0) return 1;
  return fontSize / static_cast<float>(font->getLineHeight());
}

// The inner transform applies first: with scale 0.5 and origin (20, 5), label point (10, 0) lands
// at (25, 5) in the widget's space.
AffineTransform placed(const AffineTransform& widgetTransform, const Vec2& origin, float scale) {
  AffineTransform inner;
  inner.a = scale;
  inner.d = scale;
  inner.tx = origin.x;
  inner.ty = origin.y;
  return widgetTransform.concat(inner);
}

void drawLabel(DrawList& list, const AffineTransform& widgetTransform, Label* label, const Vec2& origin,
               float scale, uint8_t opacity, const Color3B& tint) {
  if (!label || opacity == 0) return;
  label->updateDisplayedOpacity(opacity);
  label->updateDisplayedColor(tint);
  label->draw(list, placed(widgetTransform, origin, scale));
}

}  // namespace detail
}  // namespace ui
}  // namespace ge
