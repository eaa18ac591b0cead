// Pieces of pictures: sprite frames, and the cache of named frames from sprite sheets.
//
// A sprite sheet is one picture holding many small ones, with a frame list (an XML
// property list, `.plist`) naming each piece: its rectangle in the picture (pixels,
// origin at the top-left corner, y down), whether it is stored turned a quarter turn
// clockwise, and how it was trimmed (the offset of the trimmed piece's centre from the
// untrimmed picture's centre, y up, and the untrimmed size). Frame lists of formats 0
// to 3 are read.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Texture.h"
#include "engine/Types.h"

namespace ge {

class DrawList;

// Where a picture lies in its texture and how it was trimmed; drawing code shared by
// sprites, image widgets and panels.
struct TextureRegion {
  Rect rect;             // in the texture, pixels, top-left origin, unturned size
  bool rotated = false;  // stored a quarter turn clockwise
  Vec2 offset;           // trimmed centre minus untrimmed centre, pixels, y up
  Size originalSize;     // untrimmed size

  // The whole of a texture.
  static TextureRegion whole(const Texture2D* texture);
  // True when the stored rectangle lies inside a texture of that size.
  bool fitsIn(int textureWidth, int textureHeight) const;
  // Draws the region of `texture` stretched so that its untrimmed area fills `dest`
  // (node space). A null texture draws a plain rectangle of the colour.
  void draw(DrawList& list, Texture2D* texture, const AffineTransform& transform, const Rect& dest,
            const Color4B& color, bool flipX, bool flipY, const void* node) const;
};

class SpriteFrame : public Ref {
 public:
  // A frame of `rect` (texture pixels, top-left origin) without trimming. Autoreleased;
  // null without a texture or when the rectangle is not inside it.
  static SpriteFrame* create(Texture2D* texture, const Rect& rect);
  static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                             const Size& originalSize);

  Texture2D* getTexture() const { return texture_.get(); }
  const TextureRegion& getRegion() const { return region_; }
  const Rect& getRect() const { return region_.rect; }
  bool isRotated() const { return region_.rotated; }
  const Vec2& getOffset() const { return region_.offset; }
  const Size& getOriginalSize() const { return region_.originalSize; }

 private:
  SpriteFrame() = default;
  RefPtr<Texture2D> texture_;
  TextureRegion region_;
};

class SpriteFrameCache {
 public:
  static SpriteFrameCache& getInstance();

  // Loads the frames of a frame list (found through the search paths). The picture is
  // the one the list names in its metadata (beside the list), else the list's name with
  // ".png". False, with an error and no frame added, when anything is wrong.
  bool addSpriteFramesWithFile(const std::string& plist);
  bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
  bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
  // The same from the text of a frame list; `sourceName` names it in reports and in
  // removeSpriteFramesFromFile.
  bool addSpriteFramesWithString(const std::string& plistText, Texture2D* texture,
                                 const std::string& sourceName);
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);

  // The frame of that name, or null.
  SpriteFrame* getSpriteFrameByName(const std::string& name) const;
  bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
  size_t getSpriteFrameCount() const { return frames_.size(); }

  void removeSpriteFrameByName(const std::string& name);
  void removeSpriteFramesFromFile(const std::string& plist);
  // Drops every frame nothing but the cache holds.
  void removeUnusedSpriteFrames();
  void removeSpriteFrames();

 private:
  SpriteFrameCache() = default;
  std::string keyFor(const std::string& plist) const;
  std::map<std::string, RefPtr<SpriteFrame>> frames_;
  std::map<std::string, std::vector<std::string>> framesOfFile_;
};

}  // namespace ge
