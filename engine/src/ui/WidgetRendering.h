// Drawing helpers shared by the widget kinds: pictures looked up by name (a file or a
// sprite-sheet frame) and bitmap-font labels drawn inside a widget.
//
// Widgets keep their pictures and labels as private parts rather than as children, so
// a widget's children are only the widgets the layout gave it (searches, copies and
// lists see exactly those) and its own drawing comes before them.
#pragma once

#include <string>

#include "engine/DrawList.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/Types.h"
#include "engine/ui/ImageView.h"

namespace ge {
namespace ui {
namespace detail {

// One named picture of a widget.
struct Picture {
  std::string name;
  TextureResType type = TextureResType::LOCAL;
  RefPtr<Texture2D> texture;
  TextureRegion region;

  bool isLoaded() const { return static_cast<bool>(texture); }
  // Looks the picture up (an empty name clears it). A missing file or frame is reported,
  // naming `owner`, and leaves the picture empty.
  void load(const std::string& pictureName, TextureResType resType, const std::string& owner);
  void draw(DrawList& list, const AffineTransform& transform, const Rect& dest, const Color4B& color,
            const void* node) const;
};

// The tint that makes a widget look dimmed when it has no picture of its own for that.
constexpr uint8_t kDimmedShade = 150;

// The scale at which a line of the font is `fontSize` design units tall; 1 for a size
// of 0 (the font's own size) or a font that cannot be read.
float fontScale(const std::string& fntFile, float fontSize);

// Draws a label with its bottom-left corner at `origin` of the widget's space, scaled by
// `scale`, faded and tinted as the widget is (the label's own colour is kept under it).
void drawLabel(DrawList& list, const AffineTransform& widgetTransform, Label* label, const Vec2& origin,
               float scale, uint8_t opacity, const Color3B& tint);

// The transform of widget space translated by `origin` and scaled by `scale`.
AffineTransform placed(const AffineTransform& widgetTransform, const Vec2& origin, float scale);

}  // namespace detail
}  // namespace ui
}  // namespace ge
