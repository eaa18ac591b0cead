// A label-atlas widget: text drawn from a character-map picture, one fixed-size cell per
// character (level numbers, digit counters).
//
// The cells run left to right and top to bottom from the character `startCharMap`. The
// widget's size is always its text's: the cell size times the number of characters.
#pragma once

#include <string>

#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"

namespace ge {
namespace ui {

class TextAtlas : public Widget {
 public:
  static TextAtlas* create();
  static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                           int itemHeight, const std::string& startCharMap);
  bool init() override;
  std::string getDescription() const override { return "TextAtlas"; }

  // Sets the picture, the cell size and the first character (the first byte of
  // `startCharMap`). A picture that is missing or smaller than one cell is reported and
  // the widget then shows nothing, though it keeps its text.
  void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                   const std::string& startCharMap);
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  const std::string& getCharMapFile() const { return charMapFile_; }
  int getItemWidth() const { return itemWidth_; }
  int getItemHeight() const { return itemHeight_; }
  char getStartChar() const { return startChar_; }
  // The atlas that draws the text, or null while there is no usable picture.
  LabelAtlas* getLabelAtlas() const { return atlas_.get(); }

  // The size comes from the text; a size set from outside is replaced by it.
  void setContentSize(const Size& size) override;
  void draw(DrawList& list, const AffineTransform& transform) override;

  TextAtlas();
  ~TextAtlas() override;

 protected:
  Widget* createCloneInstance() const override;
  void copySpecialProperties(const Widget* model) override;

 private:
  void updateSize();

  RefPtr<LabelAtlas> atlas_;
  std::string text_;
  std::string charMapFile_;
  int itemWidth_ = 0, itemHeight_ = 0;
  char startChar_ = '0';
};

}  // namespace ui
}  // namespace ge
