// A node that shows a picture: a whole texture, a rectangle of one, or a sprite frame.
//
// The content size is the picture's (the untrimmed size of a trimmed frame), so the
// anchor point and the bounding box describe what the player sees. A sprite without a
// texture but with a rectangle draws a plain rectangle in its colour.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace ge {

class Sprite : public Node {
 public:
  // An empty sprite (no picture, no size).
  static Sprite* create();
  // From a picture file through the texture cache. Null, with an error naming the file,
  // when the picture is missing or unreadable.
  static Sprite* create(const std::string& fileName);
  static Sprite* create(const std::string& fileName, const Rect& rect);
  static Sprite* createWithTexture(Texture2D* texture);
  // `rect` in texture pixels, top-left origin.
  static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  // From a frame of the sprite-frame cache; null with an error when it has no such frame.
  static Sprite* createWithSpriteFrameName(const std::string& frameName);

  bool init() override;
  bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
  bool initWithSpriteFrame(SpriteFrame* frame);

  // Shows the whole of a texture (null: no picture) and takes its size.
  void setTexture(Texture2D* texture);
  // The same with a picture file through the texture cache; a missing file is reported
  // and leaves the sprite as it was.
  void setTexture(const std::string& fileName);
  Texture2D* getTexture() const { return texture_.get(); }
  // Shows a rectangle of the current texture (pixels, top-left origin) and takes its size.
  void setTextureRect(const Rect& rect);
  void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
  const Rect& getTextureRect() const { return region_.rect; }
  bool isTextureRectRotated() const { return region_.rotated; }
  const TextureRegion& getTextureRegion() const { return region_; }

  void setSpriteFrame(SpriteFrame* frame);
  // A frame of the sprite-frame cache; a missing frame is reported and changes nothing.
  void setSpriteFrame(const std::string& frameName);
  // True when the sprite shows that frame's picture.
  bool isFrameDisplayed(const SpriteFrame* frame) const;

  void setFlippedX(bool flipped) { flipX_ = flipped; }
  bool isFlippedX() const { return flipX_; }
  void setFlippedY(bool flipped) { flipY_ = flipped; }
  bool isFlippedY() const { return flipY_; }

  // Final: the walk relies on a sprite drawing nothing while its opacity is 0.
  void draw(DrawList& list, const AffineTransform& transform) final;

  Sprite();
  ~Sprite() override;

 private:
  RefPtr<Texture2D> texture_;
  TextureRegion region_;
  bool hasRegion_ = false;
  bool flipX_ = false, flipY_ = false;
};

}  // namespace ge
