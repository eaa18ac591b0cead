/*
 * Shows a string as pictures of characters cut from a grid, by wrapping a LabelAtlas in a widget.
 * The text, picture name, cell size and first character are stored beside the atlas, so that a
 * clone can build an atlas of its own from them. The widget's size follows the atlas, so each
 * change of text or atlas ends in updateSize().
 */
#include "engine/ui/TextAtlas.h"

#include "engine/Node.h"

namespace ge {
namespace ui {

TextAtlas::TextAtlas() = default;
TextAtlas::~TextAtlas() = default;

TextAtlas* TextAtlas::create() {
  return createNode<TextAtlas>();
}

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap) {
  TextAtlas* t = createNode<TextAtlas>();
  if (t) t->setProperty(text, charMapFile, itemWidth, itemHeight, startCharMap);
  return t;
}

bool TextAtlas::init() {
  return Widget::init();
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startCharMap) {
  text_ = text;
  charMapFile_ = charMapFile;
  itemWidth_ = itemWidth;
  itemHeight_ = itemHeight;
  // Only the first byte counts: "0" gives 48, an empty string 0. The later cast to unsigned char
  // keeps bytes above 127 from turning negative.
  startChar_ = startCharMap.empty() ? '\0' : startCharMap[0];
  // LabelAtlas reports a missing picture or cells that do not fit it.
  atlas_ =
      LabelAtlas::create(text, charMapFile, itemWidth, itemHeight, static_cast<unsigned char>(startChar_));
  updateSize();
}

void TextAtlas::setString(const std::string& text) {
  text_ = text;
  if (atlas_) atlas_->setString(text);
  updateSize();
}

// The requested size is ignored, as the atlas alone decides it.
void TextAtlas::setContentSize(const Size&) {
  updateSize();
}

void TextAtlas::updateSize() {
  // The Widget:: qualifier matters: an unqualified call would come back to setContentSize() above
  // and recurse without end.
  Widget::setContentSize(atlas_ ? atlas_->getContentSize() : Size());
}

void TextAtlas::draw(DrawList& list, const AffineTransform& transform) {
  if (!atlas_ || displayedOpacity_ == 0) return;
  // The atlas is not a child node, so the widget's fade and tint must be handed to it before each
  // draw.
  atlas_->updateDisplayedOpacity(displayedOpacity_);
  atlas_->updateDisplayedColor(displayedColor_);
  atlas_->draw(list, transform);
}

Widget* TextAtlas::createCloneInstance() const {
  auto* w = new TextAtlas();
  w->init();
  return w;
}

void TextAtlas::copySpecialProperties(const Widget* model) {
  auto* m = dynamic_cast<const TextAtlas*>(model);
  if (!m) return;
  text_ = m->text_;
  charMapFile_ = m->charMapFile_;
  itemWidth_ = m->itemWidth_;
  itemHeight_ = m->itemHeight_;
  startChar_ = m->startChar_;
  atlas_.reset();
  if (m->atlas_)  // the picture is cached: no second report for a broken one
    atlas_ = LabelAtlas::create(text_, charMapFile_, itemWidth_, itemHeight_,
                                static_cast<unsigned char>(startChar_));
  updateSize();
}

}  // namespace ui
}  // namespace ge
