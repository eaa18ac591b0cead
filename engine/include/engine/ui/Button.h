// A push button: a picture for each of its three looks (normal, pressed, disabled) and
// an optional title drawn over it in a bitmap font.
//
// The pressed look shows while a touch that began on the button is held inside it; the
// disabled look shows while the button is dimmed (setBright(false)). A look without a
// picture of its own borrows the normal one: pressed, it grows by the zoom scale so the
// press is still seen; disabled, it is shaded grey. With the pressed action on, the
// pressed look also grows by the zoom scale. Buttons take touches from the start.
//
// The button's size is the normal picture's unless it is given one of its own
// (ignoreContentAdaptWithSize(false), as a layout "size" does); every picture is then
// stretched to it.
#pragma once

#include <memory>
#include <string>

#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Types.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Widget.h"

namespace ge {
namespace ui {

namespace detail {
struct Picture;
}

class Button : public Widget {
 public:
  enum class Look { NORMAL, PRESSED, DISABLED };
  static constexpr float kDefaultZoomScale = 0.1f;

  static Button* create();
  static Button* create(const std::string& normal, const std::string& pressed = "",
                        const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
  bool init() override;
  std::string getDescription() const override { return "Button"; }

  // ---- pictures ----
  // An empty name removes that look's picture; a missing picture is reported and the
  // look then has none.
  void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                    TextureResType type = TextureResType::LOCAL);
  void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
  void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
  void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
  const std::string& getNormalFile() const;
  const std::string& getPressedFile() const;
  const std::string& getDisabledFile() const;
  // The look shown now, and the texture it draws (null when it has none).
  Look getLook() const;
  Texture2D* getLookTexture() const;

  // ---- pressed zoom ----
  void setPressedActionEnabled(bool enabled) { pressedAction_ = enabled; }
  bool isPressedActionEnabled() const { return pressedAction_; }
  // How much the pressed look grows: 0.1 (the default) is 10 % larger.
  void setZoomScale(float scale) { zoomScale_ = scale; }
  float getZoomScale() const { return zoomScale_; }
  // The scale the pictures and the title are drawn at now (1 unless pressed).
  float getCurrentZoom() const;

  // ---- title ----
  void setTitleText(const std::string& text);
  const std::string& getTitleText() const { return titleText_; }
  // The title's bitmap font, "font.fnt" unless named; a broken font is reported.
  void setTitleFontName(const std::string& fntFile);
  const std::string& getTitleFontName() const { return titleFont_; }
  // The height of a title line in design units; 0 keeps the font's own size.
  void setTitleFontSize(float size);
  float getTitleFontSize() const { return titleFontSize_; }
  void setTitleColor(const Color3B& color);
  const Color3B& getTitleColor() const { return titleColor_; }
  // The label of the title, or null while the button has never had one.
  Label* getTitleLabel() const { return title_.get(); }

  // ---- size ----
  void ignoreContentAdaptWithSize(bool ignore);
  bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
  void setContentSize(const Size& size) override;

  void draw(DrawList& list, const AffineTransform& transform) override;

  Button();
  ~Button() override;

 protected:
  Widget* createCloneInstance() const override;
  void copySpecialProperties(const Widget* model) override;

 private:
  const detail::Picture& lookPicture() const;
  void updateSize();
  void ensureTitle();
  float titleScale() const;

  // Held by pointer so this header needs no drawing internals.
  std::unique_ptr<detail::Picture> normal_, pressed_, disabled_;
  bool pressedAction_ = false;
  float zoomScale_ = kDefaultZoomScale;
  bool ignoreSize_ = true;
  Size customSize_;

  RefPtr<Label> title_;
  std::string titleText_;
  std::string titleFont_;  // Text::kDefaultFontFile unless named
  bool titleFontTried_ = false;
  float titleFontSize_ = 0;
  Color3B titleColor_{255, 255, 255};
};

}  // namespace ui
}  // namespace ge
