// Text drawn from pictures: bitmap-font labels and label atlases.
//
// A bitmap font is an AngelCode BMFont description in its text format (`.fnt`) with
// one or more page pictures beside it. BMFontConfiguration reads the description and
// checks it completely, so a broken font fails with one clear error instead of drawing
// garbage; fonts are read once and shared by every label that uses them.
//
// A Label lays its text out with the font's line height, advances and kerning, one
// line per '\n' (and, with a maximum line width, breaking between words, or between the
// characters of text written without spaces), each line aligned left, centred or right
// within the widest. Its content size is the laid-out text's, so a label anchored at its
// centre stays centred whatever it shows.
//
// A LabelAtlas draws each character of its text as one cell of a character-map
// picture: cells of a fixed size, left to right and top to bottom, the first cell for
// `startChar`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace ge {

enum class TextHAlignment { LEFT, CENTER, RIGHT };

class BMFontConfiguration {
 public:
  struct Glyph {
    uint32_t id = 0;
    int x = 0, y = 0, width = 0, height = 0;  // in the page, pixels, top-left origin
    int xOffset = 0, yOffset = 0;             // from the pen to the glyph's top-left, y down
    int xAdvance = 0;
    int page = 0;
  };

  // Values beyond these are refused as corrupt: no page can be larger than a texture.
  static constexpr int kMaxPages = 64;
  static constexpr int kMaxMetric = Texture2D::kMaxSide;

  // Reads the text of a .fnt file. False with `error` (the line and what is wrong) when
  // the file is not a complete, consistent font.
  bool parse(const std::string& text, std::string& error);

  // A font file through the search paths, with its pages' full paths resolved beside it
  // and their sizes checked against the glyphs. Shared and cached; null after an error.
  static std::shared_ptr<const BMFontConfiguration> load(const std::string& fntFile);
  static void purgeCachedData();

  const Glyph* getGlyph(uint32_t id) const;
  int getKerning(uint32_t first, uint32_t second) const;
  int getLineHeight() const { return lineHeight_; }
  int getBase() const { return base_; }
  int getPageCount() const { return static_cast<int>(pages_.size()); }
  // The page picture as named by the file, or (after load) its full path.
  const std::string& getPageFile(int page) const { return pages_[static_cast<size_t>(page)]; }
  size_t getGlyphCount() const { return glyphs_.size(); }

 private:
  int lineHeight_ = 0, base_ = 0, scaleW_ = 0, scaleH_ = 0;
  std::vector<std::string> pages_;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  std::unordered_map<uint64_t, int> kernings_;
};

class Label : public Node {
 public:
  // A label in a bitmap font. Null, with an error, when the font or a page is missing or
  // broken.
  static Label* createWithBMFont(const std::string& fntFile, const std::string& text,
                                 TextHAlignment alignment = TextHAlignment::LEFT, float maxLineWidth = 0);
  // A label without a font yet; it shows nothing until setBMFontFilePath.
  static Label* create();
  bool init() override;

  // Switches the font; false (and the label unchanged) after a reported error.
  bool setBMFontFilePath(const std::string& fntFile);
  const std::string& getBMFontFilePath() const { return fontFile_; }

  // UTF-8 text; characters the font lacks are skipped (and reported once per text, a
  // warning rather than an error). Empty text has no size; a line's width includes the
  // advance of its last character, so trailing spaces count.
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setAlignment(TextHAlignment alignment);
  TextHAlignment getTextAlignment() const { return alignment_; }
  // Lines longer than this break: text with spaces at a space, never before a closing
  // mark ("Bravo !"); text without spaces (Chinese) between any two characters where one
  // is Han or full-width, but never before a closing mark (，。！？、；：）」』》】… or
  // ASCII ),.!?:;) nor after an opening one (（「『《【“ or ASCII (). A line without such
  // a place, as a word longer than the line, breaks where it is full. 0 = never.
  void setMaxLineWidth(float width);
  float getMaxLineWidth() const { return maxLineWidth_; }
  int getStringNumLines() const { return lines_; }

  // One laid-out glyph: where it is drawn (node space) and from which page rectangle.
  struct Letter {
    uint32_t id;
    Rect rect;
    Rect uv;
    int page;
  };
  const std::vector<Letter>& getLetters() const { return letters_; }

  // Final: the walk relies on a label drawing nothing while its opacity is 0.
  void draw(DrawList& list, const AffineTransform& transform) final;

  Label();
  ~Label() override;

 private:
  void layout();

  // What drawing reads comes first, on the cache line after the node's.
  std::vector<RefPtr<Texture2D>> pages_;
  std::vector<Letter> letters_;
  std::string fontFile_;
  std::shared_ptr<const BMFontConfiguration> font_;
  std::string text_;
  TextHAlignment alignment_ = TextHAlignment::LEFT;
  float maxLineWidth_ = 0;
  int lines_ = 0;
};

class LabelAtlas : public Node {
 public:
  // Null, with an error, when the picture is missing or the cells do not fit in it.
  static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                            int itemHeight, int startChar);
  bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                      int startChar);

  // Each byte is one cell; a byte without a cell in the picture leaves its cell empty.
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  Texture2D* getTexture() const { return texture_.get(); }

  // Final: the walk relies on a label drawing nothing while its opacity is 0.
  void draw(DrawList& list, const AffineTransform& transform) final;

  LabelAtlas();
  ~LabelAtlas() override;

 private:
  RefPtr<Texture2D> texture_;
  std::string text_;
  int itemWidth_ = 0, itemHeight_ = 0, startChar_ = 0;
  int columns_ = 0, cells_ = 0;
};

}  // namespace ge
