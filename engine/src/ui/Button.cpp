/*
 * Draws a push button from up to three pictures and an optional label. The look follows the
 * widget's bright and highlighted state and decides the picture, with the normal one filling in
 * for a missing pressed or disabled one, and the zoom. The size comes from the normal picture or
 * from customSize_, depending on ignoreSize_, and updateSize() applies that choice. The label is
 * created only when a title property first needs it.
 */
#include "engine/ui/Button.h"

#include "engine/ui/Text.h"
#include "ui/WidgetRendering.h"

namespace ge {
namespace ui {

Button::Button()
    : normal_(std::make_unique<detail::Picture>()),
      pressed_(std::make_unique<detail::Picture>()),
      disabled_(std::make_unique<detail::Picture>()) {}

Button::~Button() = default;

Button* Button::create() {
  return createNode<Button>();
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
  Button* b = createNode<Button>();
  if (b) b->loadTextures(normal, pressed, disabled, type);
  return b;
}

bool Button::init() {
  if (!Widget::init()) return false;
  setTouchEnabled(true);
  titleFont_ = Text::kDefaultFontFile;
  return true;
}

// ---- pictures ----

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
  loadTextureNormal(normal, type);
  loadTexturePressed(pressed, type);
  loadTextureDisabled(disabled, type);
}

// Only the normal picture sets the button's size, so the other two loaders leave it alone.
void Button::loadTextureNormal(const std::string& name, TextureResType type) {
  normal_->load(name, type, "button \"" + getName() + "\"");
  updateSize();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
  pressed_->load(name, type, "button \"" + getName() + "\"");
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
  disabled_->load(name, type, "button \"" + getName() + "\"");
}

const std::string& Button::getNormalFile() const {
  return normal_->name;
}
const std::string& Button::getPressedFile() const {
  return pressed_->name;
}
const std::string& Button::getDisabledFile() const {
  return disabled_->name;
}

// Dimmed wins over pressed: a button that is not bright shows as disabled even while highlighted.
Button::Look Button::getLook() const {
  if (!isBright()) return Look::DISABLED;
  if (isHighlighted()) return Look::PRESSED;
  return Look::NORMAL;
}

const detail::Picture& Button::lookPicture() const {
  switch (getLook()) {
    case Look::PRESSED:
      return pressed_->isLoaded() ? *pressed_ : *normal_;
    case Look::DISABLED:
      return disabled_->isLoaded() ? *disabled_ : *normal_;
    case Look::NORMAL:
      break;
  }
  return *normal_;
}

Texture2D* Button::getLookTexture() const {
  return lookPicture().texture.get();
}

// Zooms only while pressed, and then if the pressed action is on or there is no pressed picture to
// show the press. A zoomScale_ of 0.1 gives 1.1.
float Button::getCurrentZoom() const {
  if (getLook() != Look::PRESSED) return 1;
  return (pressedAction_ || !pressed_->isLoaded()) ? 1 + zoomScale_ : 1;
}

// ---- size ----

void Button::ignoreContentAdaptWithSize(bool ignore) {
  ignoreSize_ = ignore;
  updateSize();
}

// The size is remembered even while it is ignored, so turning the ignoring off later applies it.
void Button::setContentSize(const Size& size) {
  customSize_ = size;
  if (!ignoreSize_) Widget::setContentSize(size);
}

// Calls the base setter, since the button's own would overwrite customSize_ with the picture's
// size.
void Button::updateSize() {
  Widget::setContentSize(ignoreSize_ ? normal_->region.originalSize : customSize_);
}

// ---- title ----

void Button::ensureTitle() {
  if (!title_) title_ = Label::create();
  // The flag makes a font that cannot be read be tried and reported once, until setTitleFontName()
  // clears it.
  if (!titleFontTried_) {
    titleFontTried_ = true;
    title_->setBMFontFilePath(titleFont_);  // reports a font it cannot read
  }
}

void Button::setTitleText(const std::string& text) {
  titleText_ = text;
  // Clearing a title that never existed needs no label.
  if (text.empty() && !title_) return;
  ensureTitle();
  title_->setString(text);
}

// Creates the label if needed, so a bad font is reported at once and not with the first title.
void Button::setTitleFontName(const std::string& fntFile) {
  titleFont_ = fntFile;
  titleFontTried_ = false;
  ensureTitle();
}

void Button::setTitleFontSize(float size) {
  titleFontSize_ = size > 0 ? size : 0;
}

void Button::setTitleColor(const Color3B& color) {
  titleColor_ = color;
  ensureTitle();
  title_->setColor(color);
}

float Button::titleScale() const {
  if (!title_ || title_->getBMFontFilePath().empty()) return 1;
  return detail::fontScale(title_->getBMFontFilePath(), titleFontSize_);
}

// ---- drawing ----

void Button::draw(DrawList& list, const AffineTransform& transform) {
  if (displayedOpacity_ == 0) return;
  const float zoom = getCurrentZoom();
  const float w = contentSize_.width, h = contentSize_.height;
  // Zooms about the centre: a button 100 wide at 1.1 starts at -5 and is drawn 110 wide.
  const Rect dest(w * (1 - zoom) / 2, h * (1 - zoom) / 2, w * zoom, h * zoom);

  // Each channel keeps kDimmedShade parts of 255, multiplied before the division so the fraction
  // is not lost.
  const Color3B shaded(static_cast<uint8_t>(displayedColor_.r * detail::kDimmedShade / 255),
                       static_cast<uint8_t>(displayedColor_.g * detail::kDimmedShade / 255),
                       static_cast<uint8_t>(displayedColor_.b * detail::kDimmedShade / 255));
  // A dimmed button without a disabled picture shades the normal one; its title is
  // shaded whenever the button is dimmed.
  const bool borrowsForDimmed = getLook() == Look::DISABLED && !disabled_->isLoaded();
  const Color3B pictureTint = borrowsForDimmed ? shaded : displayedColor_;
  lookPicture().draw(list, transform, dest,
                     Color4B(pictureTint.r, pictureTint.g, pictureTint.b, displayedOpacity_), this);

  if (title_ && !titleText_.empty()) {
    // Centred on the button, growing with the pressed zoom.
    const float scale = titleScale() * zoom;
    const Size& ts = title_->getContentSize();
    const Vec2 origin(w / 2 - ts.width * scale / 2, h / 2 - ts.height * scale / 2);
    detail::drawLabel(list, transform, title_.get(), origin, scale, displayedOpacity_,
                      isBright() ? displayedColor_ : shaded);
  }
}

// ---- copies ----

Widget* Button::createCloneInstance() const {
  auto* w = new Button();
  w->init();
  return w;
}

void Button::copySpecialProperties(const Widget* model) {
  // A model that is not a Button changes nothing.
  auto* m = dynamic_cast<const Button*>(model);
  if (!m) return;
  *normal_ = *m->normal_;
  *pressed_ = *m->pressed_;
  *disabled_ = *m->disabled_;
  pressedAction_ = m->pressedAction_;
  zoomScale_ = m->zoomScale_;
  ignoreSize_ = m->ignoreSize_;
  customSize_ = m->customSize_;
  titleFont_ = m->titleFont_;
  // Makes ensureTitle() load the copied font into this button's own label, even if it had one
  // before.
  titleFontTried_ = false;
  titleFontSize_ = m->titleFontSize_;
  titleColor_ = m->titleColor_;
  titleText_.clear();
  if (m->title_) {
    ensureTitle();
    title_->setColor(titleColor_);
    setTitleText(m->titleText_);
  }
  // Comes last, as the size depends on the copied picture, flag and custom size.
  updateSize();
}

}  // namespace ui
}  // namespace ge
