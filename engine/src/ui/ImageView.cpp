#include "engine/ui/ImageView.h"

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
}

void ImageView::ignoreContentAdaptWithSize(bool ignore) {
  ignoreSize_ = ignore;
  if (!ignore) Widget::setContentSize(customSize_);
}

void ImageView::setContentSize(const Size& size) {
  customSize_ = size;
  Widget::setContentSize(size);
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
  loadTexture(m->fileName_, m->resType_);
  if (!ignoreSize_) Widget::setContentSize(customSize_);
}

}  // namespace ui
}  // namespace ge
