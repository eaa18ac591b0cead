// Bitmap-font labels and label atlases: the .fnt parser, layout (advances, kerning,
// lines, alignment, wrapping), drawing, and broken fonts failing cleanly.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "TestSupport.h"
#include "engine/Director.h"
#include "engine/DrawList.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Texture.h"

namespace {

// tests/fixtures/engine/tiny.fnt: line height 10, one 32 x 16 page; ' ' advances 3;
// 'A' (65) is 6 x 8 at y offset 1 and advances 7; 'V' (86) is 6 x 8 at x offset 1 and
// advances 6; 'é' (233) is 5 x 9; the pair "AV" is kerned by -2.
// digits.png: 60 x 8, ten cells of 6 x 8 for '0' to '9'.
class LabelTest : public glimmer_test::EngineFixture {
 protected:
  // The base fixture is prepared first, then the resource root points at the fixture folder, so
  // bare names such as tiny.fnt and digits.png resolve in the tests below.
  void SetUp() override {
    EngineFixture::SetUp();
    ge::FileUtils::getInstance().setDefaultResourceRootPath(
        glimmer_test::SourcePath("tests/fixtures/engine"));
  }
  // Left edges in letter order. Comparing the whole vector checks the number of letters and their
  // places in one step.
  static std::vector<float> Xs(const ge::Label* label) {
    std::vector<float> xs;
    for (const auto& l : label->getLetters()) xs.push_back(l.rect.origin.x);
    return xs;
  }
};

TEST_F(LabelTest, TheFontIsReadCompletely) {
  auto font = ge::BMFontConfiguration::load("tiny.fnt");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->getLineHeight(), 10);
  EXPECT_EQ(font->getBase(), 8);
  EXPECT_EQ(font->getGlyphCount(), 4u);
  ASSERT_EQ(font->getPageCount(), 1);
  // The page's file name comes back as a full path in the fixture folder, ready to open.
  EXPECT_EQ(font->getPageFile(0), glimmer_test::SourcePath("tests/fixtures/engine/tiny.png"));
  const auto* v = font->getGlyph('V');
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->x, 8);
  EXPECT_EQ(v->xOffset, 1);
  EXPECT_EQ(v->xAdvance, 6);
  // Kerning belongs to an ordered pair: "AV" has an entry, "VA" has none and gives 0, which leaves
  // the advance as it is.
  EXPECT_EQ(font->getKerning('A', 'V'), -2);
  EXPECT_EQ(font->getKerning('V', 'A'), 0);
  EXPECT_EQ(font->getGlyph('Z'), nullptr);
  EXPECT_EQ(ge::BMFontConfiguration::load("tiny.fnt"), font);  // read once, shared
}

TEST_F(LabelTest, ContentSizeFollowsAdvancesAndKerning) {
  ge::Label* label = ge::Label::createWithBMFont("tiny.fnt", "AV");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getAnchorPoint(), ge::Vec2(0.5f, 0.5f));
  // A at 0; V at 7 - 2 + 1; the V's right edge (6 + 6) is past the pen (5 + 6).
  EXPECT_EQ(Xs(label), (std::vector<float>{0, 6}));
  // The height is the line height of 10, not the glyphs' height of 8.
  EXPECT_EQ(label->getContentSize(), ge::Size(12, 10));
  EXPECT_EQ(label->getStringNumLines(), 1);
  const auto& a = label->getLetters()[0];
  EXPECT_EQ(a.rect.origin.y, 1);  // 10 - (1 + 8): glyphs hang from the line's top
  EXPECT_EQ(a.rect.size, ge::Size(6, 8));
  // Texture coordinates are fractions of the page, so the 6 x 8 glyph is divided by 32 and 16.
  EXPECT_FLOAT_EQ(a.uv.size.width, 6 / 32.f);
  EXPECT_FLOAT_EQ(a.uv.size.height, 8 / 16.f);

  label->setString("A A");  // a trailing pen position counts: 7 + 3 + 7
  // The last A's pixels end at 10 + 6 = 16, one short of the pen at 17, so here the pen sets the
  // width, the reverse of "AV".
  EXPECT_EQ(label->getContentSize(), ge::Size(17, 10));
  label->setString("\xC3\xA9");  // é, UTF-8
  // The two bytes 0xC3 0xA9 decode to the single code point 233, the glyph's id in the font.
  ASSERT_EQ(label->getLetters().size(), 1u);
  EXPECT_EQ(label->getLetters()[0].id, 233u);
  label->setString("");
  // An empty string takes no line height either: the size is 0 x 0, not 0 x 10.
  EXPECT_EQ(label->getContentSize(), ge::Size(0, 0));
  EXPECT_TRUE(label->getLetters().empty());
}

TEST_F(LabelTest, LinesAreAlignedWithinTheWidest) {
  struct Case {
    ge::TextHAlignment alignment;
    float firstLineX;
  };
  // "A" is 7 wide and "AV" 12, which leaves 5 units free on the first line: LEFT puts them after
  // it, CENTER 2.5 on either side, RIGHT all before it.
  const Case kCases[] = {
      {ge::TextHAlignment::LEFT, 0}, {ge::TextHAlignment::CENTER, 2.5f}, {ge::TextHAlignment::RIGHT, 5}};
  for (const Case& c : kCases) {
    ge::Label* label = ge::Label::createWithBMFont("tiny.fnt", "A\nAV", c.alignment);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), ge::Size(12, 20));
    EXPECT_EQ(label->getStringNumLines(), 2);
    // The line break yields no letter, so index 0 is the A of the first line and index 1 the A of
    // the second.
    ASSERT_EQ(label->getLetters().size(), 3u);
    EXPECT_FLOAT_EQ(label->getLetters()[0].rect.origin.x, c.firstLineX);
    // y counts upward from the label's bottom: the first line's top is at 20, and 20 - (1 + 8) =
    // 11, one line height above the second line's A at 1.
    EXPECT_FLOAT_EQ(label->getLetters()[0].rect.origin.y, 11);  // first line on top
    EXPECT_FLOAT_EQ(label->getLetters()[1].rect.origin.x, 0);
    EXPECT_FLOAT_EQ(label->getLetters()[1].rect.origin.y, 1);
  }
}

TEST_F(LabelTest, LongLinesBreakBetweenWordsOrInsideAWord) {
  // "A A" needs 17, over the limit of 15, so each word gets its own line. The width of 7 rather
  // than 10 shows that the blank at a break is not counted.
  ge::Label* label = ge::Label::createWithBMFont("tiny.fnt", "A A A", ge::TextHAlignment::LEFT, 15);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getStringNumLines(), 3);
  EXPECT_EQ(label->getContentSize(), ge::Size(7, 30));
  // 17 is the exact width of "A A", so a line may be as wide as the limit.
  label->setMaxLineWidth(17);
  EXPECT_EQ(label->getStringNumLines(), 2);  // "A A" / "A"
  label->setString("AAA");
  // Two A's need 14, over the limit of 10, and there is no blank to break at, so each letter lands
  // on its own line.
  label->setMaxLineWidth(10);
  EXPECT_EQ(label->getStringNumLines(), 3);  // one word wider than the line
  // A limit of 0 turns wrapping off.
  label->setMaxLineWidth(0);
  EXPECT_EQ(label->getStringNumLines(), 1);
}

// tests/fixtures/engine/wrap.fnt, on tiny.png: line height 10; ' ' advances 5 and has a
// one-pixel picture, so that the letters show the spaces a line keeps; "ab,.!?:;()"
// advance 5; 一二三四五 and the CJK marks ，。！？、；：（）「」『』《》【】… advance 10.
// No kerning, so a line is as wide as its advances.
std::string Utf8(uint32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

// The laid-out lines, top first, joined by '|'.
std::string Lines(const ge::Label* label) {
  const float lineHeight = 10, height = label->getContentSize().height;
  std::vector<std::string> lines(static_cast<size_t>(label->getStringNumLines()));
  for (const auto& l : label->getLetters()) {
    size_t line = static_cast<size_t>((height - l.rect.maxY()) / lineHeight);
    if (line < lines.size()) lines[line] += Utf8(l.id);
  }
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? "|" : "") + lines[i];
  return out;
}

TEST_F(LabelTest, TextWithoutSpacesBreaksBetweenCharactersButNotAtItsMarks) {
  struct Case {
    const char* what;
    const char* text;
    float width;
    const char* lines;
  };
  const Case kCases[] = {
      {"Han breaks where the line is full", "一二三四五", 30, "一二三|四五"},
      {"a closing mark fits at the end", "一二。三", 30, "一二。|三"},
      {"a closing mark takes its character along", "一二三。", 30, "一二|三。"},
      {"closing marks in a row go together", "一二三」。", 40, "一二|三」。"},
      {"the ellipsis is closing too", "一二三……", 40, "一二|三……"},
      {"an opening mark goes to the next line", "一二（三）", 30, "一二|（三）"},
      {"an ASCII closing mark after Han", "一二三!", 30, "一二|三!"},
      {"an ASCII opening mark before Han", "一二(三", 25, "一二|(三"},
      {"Latin after Han breaks before the word", "一二ab", 25, "一二|ab"},
      {"Han after Latin breaks after the word", "ab一二", 20, "ab一|二"},
      {"a space still breaks Han", "一二 三四", 30, "一二|三四"},
      {"Latin words break only at spaces", "ab ab ab", 20, "ab|ab|ab"},
      {"as many words as fit", "ab ab ab", 25, "ab ab|ab"},
      {"a word longer than the line breaks inside", "ababab", 15, "aba|bab"},
      {"no line starts with a closing mark after a space", "ab ab !", 25, "ab|ab !"},
      {"only marks: they break where the line is full", "，，，，", 20, "，，|，，"},
      {"hard line ends still count", "一二\n三四五", 20, "一二|三四|五"},
      {"a line that fits stays whole", "一，二。", 40, "一，二。"},
  };
  for (const Case& c : kCases) {
    ge::Label* label = ge::Label::createWithBMFont("wrap.fnt", c.text, ge::TextHAlignment::LEFT, c.width);
    ASSERT_NE(label, nullptr) << c.what;
    EXPECT_EQ(Lines(label), c.lines) << c.what;
    EXPECT_LE(label->getContentSize().width, c.width) << c.what;
  }
  // Every mark, as the one character that no longer fits: a closing mark takes the
  // character before it along, an opening mark goes down with the one after it.
  const std::vector<std::string> kClosing = {"，", "。", "！", "？", "、", "；", "：", "）", "」", "』",
                                             "》", "】", "…",  ",",  ".",  "!",  "?",  ":",  ";",  ")"};
  for (const std::string& mark : kClosing) {
    ge::Label* label = ge::Label::createWithBMFont("wrap.fnt", "一二" + mark, ge::TextHAlignment::LEFT, 20);
    ASSERT_NE(label, nullptr) << mark;
    EXPECT_EQ(Lines(label), "一|二" + mark) << mark;
  }
  const std::vector<std::string> kOpening = {"（", "「", "『", "《", "【", "("};
  for (const std::string& mark : kOpening) {
    ge::Label* label =
        ge::Label::createWithBMFont("wrap.fnt", "一" + mark + "二", ge::TextHAlignment::LEFT, 20);
    ASSERT_NE(label, nullptr) << mark;
    EXPECT_EQ(Lines(label), "一|" + mark + "二") << mark;
  }
}

// Every text of up to five characters from a mix of Latin, Han, marks and spaces, at
// several widths: wrapping loses no character, adds none, keeps their order, leaves no
// blank at a line's ends and keeps every line within the width.
TEST_F(LabelTest, WrappingKeepsEveryCharacterWithinTheWidth) {
  const std::vector<std::string> kAlphabet = {"a", " ", "一", "，", "（", "!"};
  ge::Label* label = ge::Label::createWithBMFont("wrap.fnt", "", ge::TextHAlignment::LEFT, 10);
  ASSERT_NE(label, nullptr);
  std::vector<size_t> digits;
  for (size_t length = 1; length <= 5; ++length) {
    digits.assign(length, 0);
    for (;;) {
      std::string text, solid;  // solid: the text without its spaces
      for (size_t d : digits) {
        text += kAlphabet[d];
        if (kAlphabet[d] != " ") solid += kAlphabet[d];
      }
      for (float width : {10.f, 20.f, 30.f}) {
        label->setMaxLineWidth(width);
        label->setString(text);
        const std::string lines = Lines(label);
        std::string kept;
        for (char c : lines)
          if (c != '|' && c != ' ') kept += c;
        EXPECT_EQ(kept, solid) << "\"" << text << "\" in " << width;
        EXPECT_LE(label->getContentSize().width, width) << "\"" << text << "\" in " << width;
        EXPECT_EQ(lines.find(" |"), std::string::npos) << "\"" << text << "\" in " << width;
        EXPECT_EQ(lines.find("| "), std::string::npos) << "\"" << text << "\" in " << width;
        if (HasFailure()) return;  // one text that goes wrong tells enough
      }
      size_t d = 0;  // the next text: count up in base kAlphabet.size()
      while (d < length && ++digits[d] == kAlphabet.size()) digits[d++] = 0;
      if (d == length) break;
    }
  }
}

TEST_F(LabelTest, MissingCharactersAreSkipped) {
  ge::Label* label = ge::Label::createWithBMFont("tiny.fnt", "");
  ASSERT_NE(label, nullptr);
  int errors = ge::errorCount();
  ge::setLogSilenced(true);
  // 'x' has no glyph and 0xff is not valid UTF-8. Neither moves the pen, so the second A stands at
  // 7 and the width is 7 + 7.
  label->setString("AxA\xff");
  ge::setLogSilenced(false);
  EXPECT_EQ(ge::errorCount(), errors);  // a warning, not an error
  EXPECT_EQ(Xs(label), (std::vector<float>{0, 7}));
  EXPECT_EQ(label->getContentSize(), ge::Size(14, 10));
}

TEST_F(LabelTest, ALabelDrawsOneBatchPerPageInItsColour) {
  ge::Label* label = ge::Label::createWithBMFont("tiny.fnt", "AV");
  ASSERT_NE(label, nullptr);
  label->setColor(ge::Color3B(200, 100, 50));
  label->setOpacity(99);
  ge::DrawList list;
  label->visit(list, ge::AffineTransform::identity());
  ASSERT_EQ(list.commands().size(), 1u);
  const ge::DrawCommand& cmd = list.commands()[0];
  EXPECT_EQ(cmd.texture, ge::TextureCache::getInstance().getTextureForKey("tiny.png"));
  // Two letters of two triangles each: 2 x 6 vertices.
  ASSERT_EQ(cmd.vertices.size(), 12u);
  EXPECT_EQ(cmd.vertices[0].color, ge::Color4B(200, 100, 50, 99));
  // The 12 x 10 label is centred on its position: A's bottom-left at (-6, 1 - 5).
  EXPECT_EQ(cmd.vertices[0].position, ge::Vec2(-6, -4));
  // v runs down from the page's top, so the bottom edge of the 8-high glyph is at 8/16.
  EXPECT_EQ(cmd.vertices[0].texCoord, ge::Vec2(0, 0.5f));
}

TEST_F(LabelTest, GlyphsOfEveryPageDrawFromTheirOwnPicture) {
  // Page 0 is tiny.png (32 x 16), page 1 digits.png (60 x 8): 'A' lies on the first, 一
  // on the second, where only that page's size places it.
  glimmer_test::TempDir dir;
  const std::string tiny = glimmer_test::SourcePath("tests/fixtures/engine/tiny.png");
  const std::string digits = glimmer_test::SourcePath("tests/fixtures/engine/digits.png");
  const std::string pages = "common lineHeight=10 base=8 pages=2\npage id=0 file=\"" + tiny +
                            "\"\npage id=1 file=\"" + digits + "\"\n" +
                            "char id=65 x=0 y=0 width=6 height=8 xadvance=7 page=0\n";
  std::ofstream(dir.File("two.fnt")) << pages
                                     << "char id=19968 x=54 y=0 width=6 height=8 xadvance=10 page=1\n";
  // Inside the first page's picture, but below the second's 8 rows.
  std::ofstream(dir.File("off.fnt")) << pages
                                     << "char id=19968 x=0 y=8 width=6 height=8 xadvance=10 page=1\n";

  ge::Label* label = ge::Label::createWithBMFont(dir.File("two.fnt"),
                                                 "\xE4\xB8\x80"
                                                 "A\xE4\xB8\x80");
  ASSERT_NE(label, nullptr);
  ASSERT_EQ(label->getLetters().size(), 3u);
  EXPECT_EQ(label->getLetters()[0].page, 1);
  EXPECT_EQ(label->getLetters()[1].page, 0);
  EXPECT_FLOAT_EQ(label->getLetters()[0].uv.origin.x, 54 / 60.f);
  EXPECT_FLOAT_EQ(label->getLetters()[0].uv.size.height, 1);
  EXPECT_FLOAT_EQ(label->getLetters()[1].uv.size.height, 8 / 16.f);
  EXPECT_EQ(label->getContentSize(), ge::Size(27, 10));

  ge::DrawList list;
  label->visit(list, ge::AffineTransform::identity());
  ASSERT_EQ(list.commands().size(), 2u);  // one per page, in page order
  EXPECT_EQ(list.commands()[0].texture, ge::TextureCache::getInstance().addImage(tiny));
  EXPECT_EQ(list.commands()[0].vertices.size(), 6u);
  EXPECT_EQ(list.commands()[1].texture, ge::TextureCache::getInstance().addImage(digits));
  EXPECT_EQ(list.commands()[1].vertices.size(), 12u);

  ge::setLogSilenced(true);
  EXPECT_EQ(ge::Label::createWithBMFont(dir.File("off.fnt"), "A"), nullptr);
  ge::setLogSilenced(false);
}

TEST_F(LabelTest, BrokenFontsFailWithTheirLine) {
  const std::string common =
      "common lineHeight=10 base=8 scaleW=32 scaleH=16 pages=1\npage id=0 file=\"p.png\"\n";
  const std::string glyph = "char id=65 x=0 y=0 width=6 height=8 xoffset=0 yoffset=0 xadvance=7 page=0\n";
  struct Case {
    const char* what;
    std::string text;
    const char* expected;
  };
  // The binary case passes its length because its last byte is a NUL, where a plain C string would
  // end. x=30 with width 6 reaches 36, past the 32 columns, and 1114112 is 0x110000, one beyond
  // the last Unicode code point.
  const Case kCases[] = {
      {"empty", "", "empty"},
      {"binary", std::string("BMF\x03\x01\x00", 6), "binary"},
      {"XML", "<?xml version=\"1.0\"?><font/>", "XML"},
      {"no common", "info face=\"x\"\n" + glyph, "common"},
      {"char before common", glyph + common, "line 1"},
      {"second common", common + common + glyph, "line 3: a second"},
      {"zero line height", "common lineHeight=0 pages=1\n", "line 1: lineHeight=0 is outside"},
      {"line height not a number", "common lineHeight=ten pages=1\n", "line 1: lineHeight=ten"},
      {"huge number", "common lineHeight=99999999999999 pages=1\n", "line 1: lineHeight"},
      {"no pages", "common lineHeight=10 pages=0\n", "pages=0"},
      {"too many pages", "common lineHeight=10 pages=1000\n", "pages=1000"},
      {"page out of range", common + "page id=1 file=\"q.png\"\n" + glyph, "line 3: id=1"},
      {"page without file", "common lineHeight=10 pages=1\npage id=0 file=\"\"\n" + glyph, "names no file"},
      {"page named twice", common + "page id=0 file=\"q.png\"\n" + glyph, "named twice"},
      {"page never named", "common lineHeight=10 pages=2\npage id=0 file=\"p.png\"\n" + glyph,
       "page 1 is not named"},
      {"unclosed quote", "common lineHeight=10 pages=1\npage id=0 file=\"p.png\n", "line 2: a quoted value"},
      {"char without advance", common + "char id=65 x=0 y=0 width=6 height=8\n",
       "line 3: \"char\" has no xadvance"},
      {"char of another page", common + "char id=65 x=0 y=0 width=6 height=8 xadvance=7 page=3\n", "page=3"},
      {"char outside the page", common + "char id=65 x=30 y=0 width=6 height=8 xadvance=7\n",
       "outside the 32 x 16"},
      {"char beyond Unicode", common + "char id=1114112 x=0 y=0 width=1 height=1 xadvance=1\n", "id=1114112"},
      {"negative size", common + "char id=65 x=0 y=0 width=-6 height=8 xadvance=7\n", "width=-6"},
      {"kerning without amount", common + glyph + "kerning first=65 second=86\n",
       "line 4: \"kerning\" has no amount"},
      {"no characters", common, "no characters"},
  };
  for (const Case& c : kCases) {
    // A new object for each case, so nothing parsed earlier can influence a later one.
    ge::BMFontConfiguration font;
    std::string error;
    EXPECT_FALSE(font.parse(c.text, error)) << c.what;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
  // A well-formed one, with Windows line ends and fields this reader does not use.
  ge::BMFontConfiguration font;
  std::string error;
  // The quoted face holds a blank, which must not split the value, and plain line feeds are mixed
  // with the Windows ones. The "chars" and "extra" lines do not stop the parser.
  EXPECT_TRUE(font.parse(
      "info face=\"a b\" size=8\r\n" + common + "chars count=1\r\n" + glyph + "extra x=1\n", error))
      << error;
}

TEST_F(LabelTest, FontsWithoutUsablePagesGiveNoLabel) {
  glimmer_test::TempDir dir;
  auto write = [&](const std::string& name, const std::string& text) {
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // a font is loaded from it.
    std::ofstream(dir.File(name)) << text;
  };
  write("nopage.fnt",
        "common lineHeight=10 pages=1\npage id=0 file=\"absent.png\"\n"
        "char id=65 x=0 y=0 width=6 height=8 xadvance=7\n");
  // No page size given, so only the real picture (tiny.png, 32 x 16) shows the glyph is off it.
  write("small.fnt", "common lineHeight=10 pages=1\npage id=0 file=\"" +
                         glimmer_test::SourcePath("tests/fixtures/engine/tiny.png") +
                         "\"\nchar id=65 x=30 y=0 width=6 height=8 xadvance=7\n");
  // No page count here, so this font already fails in the parser, while nopage.fnt only fails once
  // its picture is wanted.
  write("broken.fnt", "common lineHeight=10\n");
  ge::setLogSilenced(true);
  for (const char* name : {"nopage.fnt", "small.fnt", "broken.fnt", "missing.fnt"}) {
    int errors = ge::errorCount();
    EXPECT_EQ(ge::Label::createWithBMFont(dir.File(name), "A"), nullptr) << name;
    EXPECT_GT(ge::errorCount(), errors) << name;
  }
  // The silence outlasts the loop, so it has to be lifted by hand. The loop uses EXPECT, which
  // does not return early, so this line is reached even after a mismatch.
  ge::setLogSilenced(false);
  // A label whose font cannot be switched keeps the one it has.
  ge::Label* label = ge::Label::createWithBMFont("tiny.fnt", "A");
  ASSERT_NE(label, nullptr);
  ge::setLogSilenced(true);
  EXPECT_FALSE(label->setBMFontFilePath(dir.File("broken.fnt")));
  ge::setLogSilenced(false);
  EXPECT_EQ(label->getBMFontFilePath(), "tiny.fnt");
  EXPECT_EQ(label->getLetters().size(), 1u);
}

TEST_F(LabelTest, ALabelAtlasDrawsOneCellPerCharacter) {
  ge::LabelAtlas* atlas = ge::LabelAtlas::create("0193", "digits.png", 6, 8, '0');
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->getContentSize(), ge::Size(24, 8));
  ge::DrawList list;
  atlas->visit(list, ge::AffineTransform::identity());
  ASSERT_EQ(list.commands().size(), 1u);
  const auto& v = list.commands()[0].vertices;
  // Six vertices a character: v[18] opens the fourth, and v[13] is a right-hand corner of the
  // third, '9', whose cell ends at (9 + 1) x 6 = 60.
  ASSERT_EQ(v.size(), 24u);
  // The fourth character, '3', is the fourth cell: drawn at x 18, taken from u 18/60.
  EXPECT_EQ(v[18].position, ge::Vec2(18, 0));
  EXPECT_FLOAT_EQ(v[18].texCoord.x, 18 / 60.f);
  EXPECT_FLOAT_EQ(v[18].texCoord.y, 1);
  // '9' is the last cell.
  EXPECT_FLOAT_EQ(v[13].texCoord.x, 60 / 60.f);

  // Characters without a cell leave a gap but keep their place.
  atlas->setString("0:/1");
  // ':' comes right after '9' and would be cell 10, '/' comes right before '0'; both lie outside
  // cells 0 to 9.
  EXPECT_EQ(atlas->getContentSize(), ge::Size(24, 8));
  ge::DrawList gaps;
  atlas->visit(gaps, ge::AffineTransform::identity());
  ASSERT_EQ(gaps.commands().size(), 1u);
  // Two quads remain, for '0' and '1'. Vertex 6 opens the second, still in the fourth place at 3 x
  // 6 = 18.
  ASSERT_EQ(gaps.commands()[0].vertices.size(), 12u);
  EXPECT_EQ(gaps.commands()[0].vertices[6].position, ge::Vec2(18, 0));
}

TEST_F(LabelTest, ALabelAtlasNeedsCellsThatFit) {
  ge::setLogSilenced(true);
  int errors = ge::errorCount();
  // In turn: a cell without width, a cell of 9 rows in a picture of 8, and a picture that does not
  // exist. Each is refused with one error, which the sum below checks.
  EXPECT_EQ(ge::LabelAtlas::create("1", "digits.png", 0, 8, '0'), nullptr);
  EXPECT_EQ(ge::LabelAtlas::create("1", "digits.png", 6, 9, '0'), nullptr);
  EXPECT_EQ(ge::LabelAtlas::create("1", "missing.png", 6, 8, '0'), nullptr);
  EXPECT_EQ(ge::errorCount(), errors + 3);
  ge::setLogSilenced(false);
}

}  // namespace
