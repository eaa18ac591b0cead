/*
 * Builds sprites from a whole picture, a rectangle of one or a sprite frame, and sends the chosen
 * region to the draw list. The factories share one helper that runs the basic setup, then the
 * specific one, and returns null if either fails. Whichever way the region is set, the content
 * size follows its untrimmed size, and draw stretches the region over the content size. Setters
 * that refuse their input leave the previous picture in place.
 */
#include "engine/Sprite.h"

#include "engine/DrawList.h"
#include "engine/Log.h"

namespace ge {
namespace {

// A failed sprite is deleted directly, which is right only because it has not reached the pool
// yet. A finished one is released when the pool is next cleared, so the caller must retain it or
// add it to an owner before then.
template <typename Init>
Sprite* make(const Init& init) {
  auto* s = new Sprite();
  if (!s->init() || !init(s)) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}

}  // namespace

Sprite::Sprite() {
  drawGate_ = DrawGate::WHEN_SEEN;
}
Sprite::~Sprite() = default;

Sprite* Sprite::create() {
  // Without a region the sprite draws nothing until a texture, rectangle or frame is set.
  return make([](Sprite*) { return true; });
}

Sprite* Sprite::create(const std::string& fileName) {
  Texture2D* texture = TextureCache::getInstance().addImage(fileName);
  if (!texture) return nullptr;
  return createWithTexture(texture);
}

Sprite* Sprite::create(const std::string& fileName, const Rect& rect) {
  Texture2D* texture = TextureCache::getInstance().addImage(fileName);
  if (!texture) return nullptr;
  return createWithTexture(texture, rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
  if (!texture) {
    logError("sprite: no texture");
    return nullptr;
  }
  return createWithTexture(texture, TextureRegion::whole(texture).rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  return make([&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  return make([&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
  SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
  if (!frame) {
    logError("sprite: no sprite frame named \"%s\"", frameName.c_str());
    return nullptr;
  }
  return createWithSpriteFrame(frame);
}

bool Sprite::init() {
  if (!Node::init()) return false;
  setAnchorPoint({0.5f, 0.5f});
  return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
  // The rectangle holds the upright size even when the piece is stored turned: 30 x 40 at (10, 20)
  // then covers 40 x 30 pixels of the picture.
  TextureRegion region{rect, rotated, Vec2(), rect.size};
  if (!texture) {
    logError("sprite: no texture");
    return false;
  }
  if (!region.fitsIn(texture->getPixelsWide(), texture->getPixelsHigh())) {
    logError("sprite: the rectangle (%g, %g, %g, %g) is not inside the %d x %d picture \"%s\"", rect.origin.x,
             rect.origin.y, rect.size.width, rect.size.height, texture->getPixelsWide(),
             texture->getPixelsHigh(), texture->getPath().c_str());
    return false;
  }
  // Nothing is stored until the checks have passed.
  texture_ = texture;
  region_ = region;
  hasRegion_ = true;
  setContentSize(region_.originalSize);
  return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame) {
    logError("sprite: no sprite frame");
    return false;
  }
  setSpriteFrame(frame);
  return true;
}

// Null is allowed here: it empties the region and clears hasRegion_, so draw skips the sprite.
void Sprite::setTexture(Texture2D* texture) {
  texture_ = texture;
  region_ = TextureRegion::whole(texture);
  hasRegion_ = texture != nullptr;
  setContentSize(region_.originalSize);
}

void Sprite::setTexture(const std::string& fileName) {
  if (Texture2D* texture = TextureCache::getInstance().addImage(fileName)) setTexture(texture);
}

void Sprite::setTextureRect(const Rect& rect) {
  setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
  TextureRegion region{rect, rotated, Vec2(), untrimmedSize};
  // Without a texture there is nothing to check against, so the rectangle is taken as given. The
  // trim offset returns to zero, which centres the piece in its untrimmed area.
  if (texture_ && !region.fitsIn(texture_->getPixelsWide(), texture_->getPixelsHigh())) {
    logError("sprite: the rectangle (%g, %g, %g, %g) is not inside the picture \"%s\"", rect.origin.x,
             rect.origin.y, rect.size.width, rect.size.height, texture_->getPath().c_str());
    return;
  }
  region_ = region;
  hasRegion_ = true;
  setContentSize(untrimmedSize);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  if (!frame) return;
  // Keeps the frame alive while its values are copied. The sprite then has its own texture and
  // region, so dropping the frame from the cache later does not change it.
  RefPtr<SpriteFrame> keep(frame);
  texture_ = frame->getTexture();
  region_ = frame->getRegion();
  hasRegion_ = true;
  setContentSize(region_.originalSize);
}

void Sprite::setSpriteFrame(const std::string& frameName) {
  SpriteFrame* frame = SpriteFrameCache::getInstance().getSpriteFrameByName(frameName);
  if (!frame) {
    logError("sprite: no sprite frame named \"%s\"", frameName.c_str());
    return;
  }
  setSpriteFrame(frame);
}

// Compares values, not pointers: another frame object with the same texture and region also counts
// as displayed.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
  if (!frame) return false;
  const TextureRegion& r = frame->getRegion();
  return frame->getTexture() == texture_.get() && r.rect.origin == region_.rect.origin &&
         r.rect.size == region_.rect.size && r.rotated == region_.rotated && r.offset == region_.offset &&
         r.originalSize == region_.originalSize;
}

void Sprite::draw(DrawList& list, const AffineTransform& transform) {
  if (!hasRegion_ || displayedOpacity_ == 0) return;
  Color4B color(displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_);
  // The destination is the content size, so a size set after the region scales the picture, and
  // flips mirror it within that area.
  region_.draw(list, texture_.get(), transform, Rect(0, 0, contentSize_.width, contentSize_.height), color,
               flipX_, flipY_, this);
}

}  // namespace ge
