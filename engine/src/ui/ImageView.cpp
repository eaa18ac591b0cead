/*
 * Shows one picture, a file of its own or a named sprite frame, stretched over the widget's area.
 * Loading looks the name up in the matching cache and keeps the texture with its region; the size
 * then follows the region or customSize_, depending on ignoreSize_. Drawing and copying use these
 * stored results, so neither looks the name up again.
 */
#include "engine/ui/ImageView.h"

#include "engine/Log.h"

namespace ge {
namespace ui {

ImageView::ImageView() = default;
ImageView::~ImageView() = default;

ImageView* ImageView::create() {
  return createNode<ImageView>();
}

ImageView* ImageView::create(const std::string& imageFileName, TextureResType type) {
  ImageView* v = createNode<ImageView>();
  if (v) v->loadTexture(imageFileName, type);
  return v;
}

bool ImageView::init() {
  return Widget::init();
}

void ImageView::loadTexture(const std::string& fileName, TextureResType type) {
  fileName_ = fileName;
  resType_ = type;
  // Cleared first, so an empty or unknown name shows nothing instead of the previous picture.
  texture_.reset();
  region_ = TextureRegion();
  if (!fileName.empty()) {
    if (type == TextureResType::LOCAL) {
      if (Texture2D* t = TextureCache::getInstance().addImage(fileName)) {
        texture_ = t;
        region_ = TextureRegion::whole(t);
      }
    } else if (SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName(fileName)) {
      texture_ = f->getTexture();
      region_ = f->getRegion();
    } else {
      logError("image view \"%s\": no sprite frame named \"%s\"", getName().c_str(), fileName.c_str());
    }
  }
  // Runs after a failed load too, then with the empty region's size; a custom size is left alone.
  if (ignoreSize_) Widget::setContentSize(region_.originalSize);
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
  ignoreSize_ = ignore;
  Widget::setContentSize(ignore ? region_.originalSize : customSize_);
}

void ImageView::setContentSize(const Size& size) {
  // Remembered even while ignored, for a later ignoreContentAdaptWithSize(false).
  customSize_ = size;
  if (!ignoreSize_) Widget::setContentSize(size);
}

void ImageView::draw(DrawList& list, const AffineTransform& transform) {
  if (!texture_ || displayedOpacity_ == 0) return;
  Color4B color(displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_);
  region_.draw(list, texture_.get(), transform, Rect(0, 0, contentSize_.width, contentSize_.height), color,
               false, false, this);
}

Widget* ImageView::createCloneInstance() const {
  auto* w = new ImageView();
  w->init();
  return w;
}

void ImageView::copySpecialProperties(const Widget* model) {
  auto* m = dynamic_cast<const ImageView*>(model);
  if (!m) return;
  ignoreSize_ = m->ignoreSize_;
  customSize_ = m->customSize_;
  fileName_ = m->fileName_;
  resType_ = m->resType_;
  texture_ = m->texture_;
  region_ = m->region_;
  // The base setter is used because the view's own would overwrite customSize_.
  Widget::setContentSize(ignoreSize_ ? region_.originalSize : customSize_);
}

}  // namespace ui
}  // namespace ge
