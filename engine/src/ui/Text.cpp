/*
 * Shows a string in a bitmap font through an inner Label, scaled to the requested font size.
 * Setters store the wanted state, and those that can affect the measurements end in relayout,
 * which configures the label and then sets the widget's size from the text or from the custom
 * size. Drawing only works out where the label sits in that box. TextBMFont reuses all of this and
 * adds its own creation and cloning.
 */
#include "engine/ui/Text.h"

#include "ui/WidgetRendering.h"

namespace ge {
namespace ui {

Text::Text() = default;
Text::~Text() = default;

Text* Text::create() {
  return createNode<Text>();
}

Text* Text::create(const std::string& text, const std::string& fntFile, float fontSize) {
  Text* t = createNode<Text>();
  if (!t) return nullptr;
  t->setFontName(fntFile);
  t->setFontSize(fontSize);
  t->setString(text);
  return t;
}

// Must succeed before any setter is called, because they use label_ directly.
bool Text::init() {
  if (!Widget::init()) return false;
  label_ = Label::create();
  return static_cast<bool>(label_);
}

// fontTried_ records the attempt, not its success, so an unreadable font is not tried again with
// every new string. Setting a font name allows another try.
void Text::ensureFont() {
  if (fontTried_) return;
  fontTried_ = true;
  label_->setBMFontFilePath(fontFile_);  // reports a font it cannot read
}

void Text::setString(const std::string& text) {
  text_ = text;
  // An empty string needs no glyphs, so it does not trigger the font load.
  if (!text.empty()) ensureFont();
  label_->setString(text);
  relayout();
}

void Text::setFontName(const std::string& fntFile) {
  fontFile_ = fntFile;
  // A font asked for by name is read now, so a wrong name is reported at once.
  fontTried_ = false;
  ensureFont();
  relayout();
}

void Text::setFontSize(float size) {
  fontSize_ = size > 0 ? size : 0;
  relayout();
}

void Text::setTextColor(const Color3B& color) {
  textColor_ = color;
  label_->setColor(color);
}

void Text::setTextHorizontalAlignment(TextHAlignment alignment) {
  hAlignment_ = alignment;
  relayout();
}

// Needs no relayout: the value is read only by labelOrigin, at drawing time.
void Text::setTextVerticalAlignment(TextVAlignment alignment) {
  vAlignment_ = alignment;
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
  ignoreSize_ = ignore;
  relayout();
}

void Text::setContentSize(const Size& size) {
  // Kept even while the text decides the size, so it takes effect once
  // ignoreContentAdaptWithSize(false) is called.
  customSize_ = size;
  if (!ignoreSize_) relayout();
}

void Text::relayout() {
  const std::string& loaded = label_->getBMFontFilePath();
  scale_ = loaded.empty() ? 1 : detail::fontScale(loaded, fontSize_);
  label_->setAlignment(hAlignment_);
  // The label measures in unscaled font units, so a custom width of 200 at scale 0.5 is passed as
  // 400.
  label_->setMaxLineWidth(ignoreSize_ ? 0 : customSize_.width / scale_);
  // Calls the base version because this class's override would overwrite customSize_ and could
  // call relayout again without end. It comes last, as getTextSize depends on the label settings
  // above.
  Widget::setContentSize(ignoreSize_ ? getTextSize() : customSize_);
}

Size Text::getTextSize() const {
  const Size& s = label_->getContentSize();
  return Size(s.width * scale_, s.height * scale_);
}

// Left and bottom alignment keep 0. A text 120 wide in a box of 200 starts at 40 when centred and
// at 80 when right-aligned.
Vec2 Text::labelOrigin() const {
  Size text = getTextSize();
  float x = 0, y = 0;
  if (hAlignment_ == TextHAlignment::CENTER) x = (contentSize_.width - text.width) / 2;
  if (hAlignment_ == TextHAlignment::RIGHT) x = contentSize_.width - text.width;
  if (vAlignment_ == TextVAlignment::TOP) y = contentSize_.height - text.height;
  if (vAlignment_ == TextVAlignment::CENTER) y = (contentSize_.height - text.height) / 2;
  return Vec2(x, y);
}

void Text::draw(DrawList& list, const AffineTransform& transform) {
  if (text_.empty()) return;
  detail::drawLabel(list, transform, label_.get(), labelOrigin(), scale_, displayedOpacity_, displayedColor_);
}

Widget* Text::createCloneInstance() const {
  auto* w = new Text();
  w->init();
  return w;
}

void Text::copySpecialProperties(const Widget* model) {
  auto* m = dynamic_cast<const Text*>(model);
  if (!m) return;
  fontFile_ = m->fontFile_;
  fontTried_ = false;
  // The font is read here only if the model had already tried its own.
  if (m->fontTried_) ensureFont();
  fontSize_ = m->fontSize_;
  hAlignment_ = m->hAlignment_;
  vAlignment_ = m->vAlignment_;
  ignoreSize_ = m->ignoreSize_;
  customSize_ = m->customSize_;
  setTextColor(m->textColor_);
  // Comes last because it ends in relayout, which needs the size, alignment and font fields copied
  // above.
  setString(m->text_);
}

TextBMFont* TextBMFont::create() {
  return createNode<TextBMFont>();
}

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
  TextBMFont* t = createNode<TextBMFont>();
  if (!t) return nullptr;
  t->setFntFile(fntFile);
  t->setString(text);
  return t;
}

// Overridden so that a clone is again a TextBMFont and not a plain Text.
Widget* TextBMFont::createCloneInstance() const {
  auto* w = new TextBMFont();
  w->init();
  return w;
}

}  // namespace ui
}  // namespace ge
