// A picture widget: shows one image file (or one frame of a sprite sheet).
//
// By default the widget takes the picture's size; once given a size of its own
// (ignoreContentAdaptWithSize(false) and setContentSize) the picture is stretched to it.
#pragma once

#include <string>

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/ui/Widget.h"

namespace ge {
namespace ui {

// Where a picture name is looked up: a file through the search paths, or a frame of
// the sprite-frame cache.
enum class TextureResType { LOCAL, PLIST };

class ImageView : public Widget {
 public:
  static ImageView* create();
  static ImageView* create(const std::string& imageFileName, TextureResType type = TextureResType::LOCAL);
  bool init() override;
  std::string getDescription() const override { return "Image"; }

  // Shows the named picture (through the texture cache, or a frame of the sprite-frame
  // cache); an empty name shows nothing. A missing picture is reported, and the widget
  // then shows nothing but keeps its name and size.
  void loadTexture(const std::string& fileName, TextureResType type = TextureResType::LOCAL);
  const std::string& getFileName() const { return fileName_; }
  TextureResType getTextureResType() const { return resType_; }
  Texture2D* getTexture() const { return texture_.get(); }

  // True (the default): the content size follows the picture. False: the size set with
  // setContentSize stays and the picture is stretched to it.
  void ignoreContentAdaptWithSize(bool ignore);
  bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
  void setContentSize(const Size& size) override;

  void draw(DrawList& list, const AffineTransform& transform) override;

  ImageView();
  ~ImageView() override;

 protected:
  Widget* createCloneInstance() const override;
  void copySpecialProperties(const Widget* model) override;

 private:
  std::string fileName_;
  TextureResType resType_ = TextureResType::LOCAL;
  bool ignoreSize_ = true;
  // The size the layout asked for, kept while the picture's size is shown instead.
  Size customSize_;
  RefPtr<Texture2D> texture_;
  TextureRegion region_;
};

}  // namespace ui
}  // namespace ge
