// Text widgets: Text, and TextBMFont, the same widget as layout files name a bitmap-font
// label.
//
// The engine has no system fonts: every text is drawn with a bitmap font (a `.fnt` file
// and its page pictures), "font.fnt" unless another is named. The font size is the
// height of one line in design units (0 keeps the font's own size), reached by scaling
// the font's pictures. By default the widget's size is the laid-out text's, so a text
// anchored at its centre stays centred whatever it shows. Given a size of its own
// (ignoreContentAdaptWithSize(false), as a layout "size" does), the size is a text area:
// lines longer than its width wrap between words and the text is aligned inside it.
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Types.h"
#include "engine/ui/Widget.h"

namespace ge {
namespace ui {

enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Text : public Widget {
 public:
  static constexpr const char* kDefaultFontFile = "font.fnt";

  static Text* create();
  static Text* create(const std::string& text, const std::string& fntFile = kDefaultFontFile,
                      float fontSize = 0);
  bool init() override;
  std::string getDescription() const override { return "Text"; }

  // UTF-8 text; characters the font lacks are skipped.
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }

  // Switches the font. A font that cannot be read is reported, and the text keeps the
  // font it had (or shows nothing when it had none).
  void setFontName(const std::string& fntFile);
  const std::string& getFontName() const { return fontFile_; }
  // The height of a line in design units; 0 (the default) keeps the font's own size.
  void setFontSize(float size);
  float getFontSize() const { return fontSize_; }
  // The colour of the letters (white by default); the widget's colour tints it on top.
  void setTextColor(const Color3B& color);
  const Color3B& getTextColor() const { return textColor_; }
  void setTextHorizontalAlignment(TextHAlignment alignment);
  TextHAlignment getTextHorizontalAlignment() const { return hAlignment_; }
  // Where the text sits in a text area taller than it (a size-following text ignores it).
  void setTextVerticalAlignment(TextVAlignment alignment);
  TextVAlignment getTextVerticalAlignment() const { return vAlignment_; }

  // True (the default): the size follows the text. False: the size set with
  // setContentSize stays and is the text area.
  void ignoreContentAdaptWithSize(bool ignore);
  bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }
  void setContentSize(const Size& size) override;
  // The size of the laid-out text in design units (the font size applied).
  Size getTextSize() const;
  // The label that lays the text out (owned by the widget, never a child of it).
  Label* getLabel() const { return label_.get(); }

  void draw(DrawList& list, const AffineTransform& transform) override;

  Text();
  ~Text() override;

 protected:
  Widget* createCloneInstance() const override;
  void copySpecialProperties(const Widget* model) override;

 private:
  // Loads the font into the label on first need, so a text that never shows anything
  // never reads a font.
  void ensureFont();
  void relayout();
  // Where the label's bottom-left corner sits in the widget.
  Vec2 labelOrigin() const;

  RefPtr<Label> label_;
  std::string text_;
  std::string fontFile_ = kDefaultFontFile;
  bool fontTried_ = false;
  float fontSize_ = 0;
  float scale_ = 1;
  Color3B textColor_{255, 255, 255};
  TextHAlignment hAlignment_ = TextHAlignment::LEFT;
  TextVAlignment vAlignment_ = TextVAlignment::TOP;
  bool ignoreSize_ = true;
  Size customSize_;
};

// A text in a bitmap font named by the layout: the kind layout files call "TextBMFont"
// (score and coin counters). It is a Text in every other way.
class TextBMFont : public Text {
 public:
  static TextBMFont* create();
  static TextBMFont* create(const std::string& text, const std::string& fntFile);
  std::string getDescription() const override { return "TextBMFont"; }

  void setFntFile(const std::string& fntFile) { setFontName(fntFile); }
  const std::string& getFntFile() const { return getFontName(); }

 protected:
  Widget* createCloneInstance() const override;
};

}  // namespace ui
}  // namespace ge
