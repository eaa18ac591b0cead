/*
 * A container widget that paints its own background: a solid colour or a vertical gradient, and
 * over it an optional picture stretched to the same area. The setters store the colours and the
 * loaded texture, and draw() turns them into quads and triangles in the widget's own coordinates.
 * Both layers are tinted with the displayed colour and faded with the displayed opacity, while
 * colorOpacity_ fades the colour layer alone.
 */
#include "engine/ui/Layout.h"

#include <vector>

#include "engine/DrawList.h"
#include "engine/SpriteFrame.h"

namespace ge {
namespace ui {
namespace {

// Multiplies channel by channel, with 255 as one: 200 tinted by 128 gives 200 * 128 / 255 = 100.
Color4B tinted(const Color3B& c, const Color3B& tint, uint8_t alpha) {
  return Color4B(static_cast<uint8_t>(c.r * tint.r / 255), static_cast<uint8_t>(c.g * tint.g / 255),
                 static_cast<uint8_t>(c.b * tint.b / 255), alpha);
}

}  // namespace

Layout::Layout() = default;
Layout::~Layout() = default;

Layout* Layout::create() {
  return createNode<Layout>();
}

bool Layout::init() {
  if (!Widget::init()) return false;
  setAnchorPoint({0, 0});
  return true;
}

void Layout::setBackGroundColor(const Color3B& color) {
  bgColor_ = color;
  // Keeps a gradient in place: a single colour set later is stored but not shown.
  if (colorType_ != BackGroundColorType::GRADIENT) colorType_ = BackGroundColorType::SOLID;
}

void Layout::setBackGroundColor(const Color3B& top, const Color3B& bottom) {
  gradientTop_ = top;
  gradientBottom_ = bottom;
  colorType_ = BackGroundColorType::GRADIENT;
}

void Layout::setBackGroundImage(const std::string& fileName) {
  imageFile_ = fileName;
  imageTexture_ = fileName.empty() ? nullptr : TextureCache::getInstance().addImage(fileName);
}

void Layout::draw(DrawList& list, const AffineTransform& transform) {
  const Rect area(0, 0, contentSize_.width, contentSize_.height);
  if (area.size.width <= 0 || area.size.height <= 0) return;
  // The two opacities combine as fractions of 255: 128 and 128 give 64.
  const uint8_t alpha = static_cast<uint8_t>(colorOpacity_ * displayedOpacity_ / 255);
  if (colorType_ == BackGroundColorType::SOLID && alpha > 0) {
    list.addQuad(nullptr, transform, area, Rect(0, 0, 1, 1), tinted(bgColor_, displayedColor_, alpha), this);
  } else if (colorType_ == BackGroundColorType::GRADIENT && alpha > 0) {
    Color4B top = tinted(gradientTop_, displayedColor_, alpha);
    Color4B bottom = tinted(gradientBottom_, displayedColor_, alpha);
    // y points up here, so the top colour goes to maxY, while the texture's v runs down from 0 at
    // the top.
    DrawVertex bl{transform.apply({area.minX(), area.minY()}), {0, 1}, bottom};
    DrawVertex br{transform.apply({area.maxX(), area.minY()}), {1, 1}, bottom};
    DrawVertex tr{transform.apply({area.maxX(), area.maxY()}), {1, 0}, top};
    DrawVertex tl{transform.apply({area.minX(), area.maxY()}), {0, 0}, top};
    // Two triangles sharing the diagonal from bl to tr.
    list.addTriangles(nullptr, {bl, br, tr, bl, tr, tl}, this);
  }
  if (imageTexture_ && displayedOpacity_ > 0) {
    Color4B tint(displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_);
    TextureRegion::whole(imageTexture_.get())
        .draw(list, imageTexture_.get(), transform, area, tint, false, false, this);
  }
}

Widget* Layout::createCloneInstance() const {
  auto* w = new Layout();
  w->init();
  return w;
}

void Layout::copySpecialProperties(const Widget* model) {
  auto* m = dynamic_cast<const Layout*>(model);
  if (!m) return;
  colorType_ = m->colorType_;
  bgColor_ = m->bgColor_;
  gradientTop_ = m->gradientTop_;
  gradientBottom_ = m->gradientBottom_;
  colorOpacity_ = m->colorOpacity_;
  clipping_ = m->clipping_;
  imageFile_ = m->imageFile_;
  imageTexture_ = m->imageTexture_;
}

}  // namespace ui
}  // namespace ge
