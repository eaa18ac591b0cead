// Bitmap-font labels and label atlases (engine/Label.h).
//
// Index of this file:
// [SECTION] Reading the .fnt text format
// [SECTION] Where a line may break
// [SECTION] BMFontConfiguration: parsing and checking a font
// [SECTION] BMFontConfiguration: loading, the cache and lookups
// [SECTION] Label: making one and its settings
// [SECTION] Label: laying the text out and drawing it
// [SECTION] LabelAtlas

#include "engine/Label.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>

#include "engine/DrawList.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace ge {
namespace {

constexpr uint32_t kMaxCodePoint = 0x10FFFF;
constexpr uint32_t kReplacement = 0xFFFD;

// [SECTION] Reading the .fnt text format

// One line of a .fnt file: its tag and its key=value pairs (values may be quoted).
struct FntLine {
  // Empty for a blank line, which parse then passes over like a tag it doesn't read.
  std::string tag;
  std::vector<std::pair<std::string, std::string>> pairs;

  // The first pair wins when a key is repeated. The pointer leads into `pairs`, so it holds until
  // that vector changes; null means the key is absent.
  const std::string* find(const char* key) const {
    for (const auto& p : pairs)
      if (p.first == key) return &p.second;
    return nullptr;
  }
};

bool isBlank(char c) {
  // parse cuts lines at '\n' alone, so a file with Windows line ends leaves a '\r' at the end of
  // each line. Counting it as blank keeps it out of the last value.
  return c == ' ' || c == '\t' || c == '\r';
}

// Fails only on an unclosed quote. `char id=65 x=2` gives the tag "char" and the pairs id=65 and
// x=2; a blank line gives an empty tag, no pairs and true.
bool splitLine(const std::string& line, FntLine& out, std::string& error) {
  size_t i = 0, n = line.size();
  while (i < n && isBlank(line[i])) ++i;
  size_t start = i;
  while (i < n && !isBlank(line[i])) ++i;
  out.tag = line.substr(start, i - start);
  while (i < n) {
    while (i < n && isBlank(line[i])) ++i;
    if (i >= n) break;
    // A key may come out empty, but only when the scan stands on '='. That sign is then stepped
    // over, so each round moves `i` forward and the loop ends.
    size_t keyStart = i;
    while (i < n && !isBlank(line[i]) && line[i] != '=') ++i;
    std::string key = line.substr(keyStart, i - keyStart);
    if (i >= n || line[i] != '=') continue;  // a bare word carries nothing we read
    ++i;
    std::string value;
    if (i < n && line[i] == '"') {
      // A quoted value may hold blanks, as file names do. There is no escape sign: the next quote
      // ends the value, and the text after it is read as a new key.
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) {
        error = "a quoted value of \"" + key + "\" is not closed";
        return false;
      }
      value = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      size_t valueStart = i;
      while (i < n && !isBlank(line[i])) ++i;
      value = line.substr(valueStart, i - valueStart);
    }
    out.pairs.emplace_back(std::move(key), std::move(value));
  }
  return true;
}

// Reads `key` as a whole number within [lo, hi]. A missing key leaves `out` alone and is
// an error only when `required`.
bool readInt(const FntLine& line, const char* key, long lo, long hi, bool required, int& out,
             std::string& error) {
  const std::string* v = line.find(key);
  if (!v) {
    if (required) error = std::string("\"") + line.tag + "\" has no " + key;
    return !required;
  }
  const std::string& s = *v;
  size_t i = 0;
  bool negative = false;
  // The sign is stepped over here, so the length test below counts digits alone.
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  // Also catches an empty value and a lone sign. With nine digits at most, `value` stays at or
  // below 999999999, so the sum below can't overflow even a 32-bit long.
  if (i >= s.size() || s.size() - i > 9) {  // nine digits are far beyond every limit
    error = std::string(key) + "=" + s.substr(0, 16) + " is not a whole number in range";
    return false;
  }
  long value = 0;
  for (; i < s.size(); ++i) {
    if (s[i] < '0' || s[i] > '9') {
      error = std::string(key) + "=" + s.substr(0, 16) + " is not a whole number";
      return false;
    }
    value = value * 10 + (s[i] - '0');
  }
  if (negative) value = -value;
  if (value < lo || value > hi) {
    error = std::string(key) + "=" + std::to_string(value) + " is outside " + std::to_string(lo) + ".." +
            std::to_string(hi);
    return false;
  }
  // Written only once every check has passed, so a failed read leaves the caller's value as it
  // was.
  out = static_cast<int>(value);
  return true;
}

// Decodes UTF-8; a malformed sequence becomes U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp;
    int extra;
    // The high bits of the first byte tell how many bytes follow, and its low bits start the code
    // point. "é" is C3 A9: 0x03 shifted by six, joined with 0x29, gives 0xE9.
    if (c < 0x80) {
      cp = c, extra = 0;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F, extra = 1;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F, extra = 2;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07, extra = 3;
    } else {
      // A continuation byte with no lead before it, or a byte from F8 up, which starts no valid
      // sequence.
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      // Text cut off in the middle of a sequence; the test must come before the byte is read.
      if (i + static_cast<size_t>(k) >= n) {
        ok = false;
        break;
      }
      unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // The smallest code point that needs this many extra bytes. C0 80 decodes to 0, below 0x80, so
    // this overlong form is refused.
    static const uint32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
    if (!ok || cp < kMinimum[extra] || cp > kMaxCodePoint || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      // Moves on by one byte, not by the whole sequence, so a good character after a broken one
      // survives: E2 82 followed by 'A' gives two replacements and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

// [SECTION] Where a line may break

// Characters set on an em square of their own, with no spaces between words: Han, kana,
// Hangul, CJK punctuation and the full-width forms. A line may break on either side of
// one.
bool isWide(uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

// Closing marks never start a line: they stay with the text they close. Opening marks
// never end one: they stay with the text they open.
constexpr uint32_t kClosing[] = {
    ')',    ']',    '}',    ',',    '.',    '!',    '?',    ':', ';',  // ASCII
    0x2019, 0x201D, 0x2026,                                            // ’ ” …
    0x3001, 0x3002, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011,            // 、 。 〉 》 」 』 】
    0x3015, 0x3017,                                                    // 〕 〗
    0xFF01, 0xFF09, 0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F,            // ！ ） ， ． ： ； ？
    0xFF3D, 0xFF5D,                                                    // ］ ｝
};
constexpr uint32_t kOpening[] = {
    '(',    '[',    '{',                                     // ASCII
    0x2018, 0x201C, 0x201E,                                  // ‘ “ „
    0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0x3016,  // 〈 《 「 『 【 〔 〖
    0xFF08, 0xFF3B, 0xFF5B,                                  // （ ［ ｛
};

template <size_t N>
bool isOneOf(const uint32_t (&set)[N], uint32_t cp) {
  return std::find(std::begin(set), std::end(set), cp) != std::end(set);
}

// Whether a line may end just before `line[at]` (0 < at < size). Words written with
// spaces break only at a space, and not before a closing mark after the space (the
// French "Bravo !"); wide text breaks between any two characters where one of them is
// wide, but no closing mark starts a line and no opening mark ends one.
bool canBreakBefore(const std::vector<uint32_t>& line, size_t at) {
  // At a run of blanks the answer depends on the first character after the run. In "ab cd" both 2
  // and 3 are allowed; in "Bravo !" 5 and 6 are both refused, so the mark stays with its word.
  // Blanks that reach the end of the line allow a break.
  if (line[at] == ' ' || line[at - 1] == ' ') {
    size_t next = at;
    while (next < line.size() && line[next] == ' ') ++next;
    return next == line.size() || !isOneOf(kClosing, line[next]);
  }
  // Two narrow letters give false, so a Latin word holds together. Between two Han characters the
  // answer is true, but before 。 or after 「 it is false.
  const uint32_t before = line[at - 1], after = line[at];
  return (isWide(before) || isWide(after)) && !isOneOf(kClosing, after) && !isOneOf(kOpening, before);
}

std::string directoryOf(const std::string& path) {
  // The slash is kept so that a file name can be appended directly. A path without one gives an
  // empty string, which leaves the appended name as it is.
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::map<std::string, std::shared_ptr<const BMFontConfiguration>>& fontCache() {
  // Keyed by the full path that load resolves. The entries are shared, so a label holding a font
  // keeps it alive after the cache is cleared.
  static std::map<std::string, std::shared_ptr<const BMFontConfiguration>> cache;
  return cache;
}

}  // namespace

// [SECTION] BMFontConfiguration: parsing and checking a font

bool BMFontConfiguration::parse(const std::string& text, std::string& error) {
  *this = BMFontConfiguration();
  size_t first = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a byte-order mark
  if (text.compare(first, 3, "BMF") == 0) {
    error = "a binary BMFont file; only the text format is read";
    return false;
  }
  size_t nonBlank = text.find_first_not_of(" \t\r\n", first);
  if (nonBlank == std::string::npos) {
    error = "the file is empty";
    return false;
  }
  if (text[nonBlank] == '<') {
    error = "an XML BMFont file; only the text format is read";
    return false;
  }

  bool haveCommon = false;
  int pageCount = 0;
  // One mark per page id, set when its "page" line is read. It catches a page named twice at once,
  // and a page left unnamed at the end.
  std::vector<bool> named;
  size_t lineNo = 0, pos = first;
  // `<=` lets the last line through when it has no newline. A text that ends in a newline yields
  // one more, empty line, which has no tag and is ignored.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string raw = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    FntLine line;
    std::string why;
    // Returns false so that a caller can report and leave in one statement. The number is counted
    // from 1 and read at the time of the call.
    auto fail = [&](const std::string& what) {
      error = "line " + std::to_string(lineNo) + ": " + what;
      return false;
    };
    if (!splitLine(raw, line, why)) return fail(why);
    if (line.tag == "common") {
      if (haveCommon) return fail("a second \"common\" line");
      haveCommon = true;
      // The chain stops at the first bad key, so `why` names that one. The optional keys keep
      // their defaults when absent.
      if (!readInt(line, "lineHeight", 1, kMaxMetric, true, lineHeight_, why) ||
          !readInt(line, "base", 0, kMaxMetric, false, base_, why) ||
          !readInt(line, "scaleW", 0, kMaxMetric, false, scaleW_, why) ||
          !readInt(line, "scaleH", 0, kMaxMetric, false, scaleH_, why) ||
          !readInt(line, "pages", 1, kMaxPages, true, pageCount, why))
        return fail(why);
      // Page ids index these arrays and glyph pages are checked against pageCount, which is why
      // "page" and "char" lines are refused before the "common" line.
      pages_.resize(static_cast<size_t>(pageCount));
      named.assign(static_cast<size_t>(pageCount), false);
    } else if (line.tag == "page") {
      if (!haveCommon) return fail("a \"page\" line before the \"common\" line");
      int id = 0;
      if (!readInt(line, "id", 0, pageCount - 1, true, id, why)) return fail(why);
      const std::string* file = line.find("file");
      if (!file || file->empty()) return fail("page " + std::to_string(id) + " names no file");
      if (named[static_cast<size_t>(id)]) return fail("page " + std::to_string(id) + " is named twice");
      named[static_cast<size_t>(id)] = true;
      pages_[static_cast<size_t>(id)] = *file;
    } else if (line.tag == "char") {
      if (!haveCommon) return fail("a \"char\" line before the \"common\" line");
      Glyph g;
      int id = 0;
      if (!readInt(line, "id", 0, kMaxCodePoint, true, id, why) ||
          !readInt(line, "x", 0, kMaxMetric, true, g.x, why) ||
          !readInt(line, "y", 0, kMaxMetric, true, g.y, why) ||
          !readInt(line, "width", 0, kMaxMetric, true, g.width, why) ||
          !readInt(line, "height", 0, kMaxMetric, true, g.height, why) ||
          !readInt(line, "xoffset", -kMaxMetric, kMaxMetric, false, g.xOffset, why) ||
          !readInt(line, "yoffset", -kMaxMetric, kMaxMetric, false, g.yOffset, why) ||
          !readInt(line, "xadvance", -kMaxMetric, kMaxMetric, true, g.xAdvance, why) ||
          !readInt(line, "page", 0, pageCount - 1, false, g.page, why))
        return fail(why);
      g.id = static_cast<uint32_t>(id);
      // A scale of 0 turns the check off for that axis. With scaleW=256, a glyph at x=250 that is
      // 10 wide ends at 260 and is refused.
      if ((scaleW_ > 0 && g.x + g.width > scaleW_) || (scaleH_ > 0 && g.y + g.height > scaleH_))
        return fail("character " + std::to_string(id) + " lies outside the " + std::to_string(scaleW_) +
                    " x " + std::to_string(scaleH_) + " page");
      // A later line with the same id replaces the earlier one.
      glyphs_[g.id] = g;
    } else if (line.tag == "kerning") {
      int a = 0, b = 0, amount = 0;
      if (!readInt(line, "first", 0, kMaxCodePoint, true, a, why) ||
          !readInt(line, "second", 0, kMaxCodePoint, true, b, why) ||
          !readInt(line, "amount", -kMaxMetric, kMaxMetric, true, amount, why))
        return fail(why);
      // Packs the ordered pair into one key, the first character in the upper half: 65 and 86 give
      // 0x0000004100000056. readInt has refused negative ids, so no sign bits spill into the other
      // half. getKerning must build its key the same way.
      kernings_[(static_cast<uint64_t>(a) << 32) | static_cast<uint32_t>(b)] = amount;
    }
    // "info", "chars", "kernings" and anything newer carry nothing the layout needs.
  }
  if (!haveCommon) {
    error = "no \"common\" line (line height and pages)";
    return false;
  }
  for (size_t i = 0; i < named.size(); ++i)
    if (!named[i]) {
      error = "page " + std::to_string(i) + " is not named";
      return false;
    }
  if (glyphs_.empty()) {
    error = "no characters";
    return false;
  }
  return true;
}

// [SECTION] BMFontConfiguration: loading, the cache and lookups

std::shared_ptr<const BMFontConfiguration> BMFontConfiguration::load(const std::string& fntFile) {
  FileUtils& files = FileUtils::getInstance();
  // The resolved path is the cache key, so two names that lead to the same file share one font.
  std::string full = files.fullPathForFilename(fntFile);
  if (full.empty()) {
    logError("font \"%s\" not found in the search paths", fntFile.c_str());
    return nullptr;
  }
  auto cached = fontCache().find(full);
  // A hit doesn't look at the file again; a changed font is read anew only after purgeCachedData.
  if (cached != fontCache().end()) return cached->second;

  std::string text;
  if (!files.getContents(full, text)) {
    logError("font %s cannot be read", full.c_str());
    return nullptr;
  }
  // Filled and checked as a local object that enters the cache only at the end. A failure on the
  // way is therefore not remembered, and the next call tries again.
  auto font = std::make_shared<BMFontConfiguration>();
  std::string error;
  if (!font->parse(text, error)) {
    logError("font %s: %s", full.c_str(), error.c_str());
    return nullptr;
  }
  // Pages sit beside the font; every glyph must lie inside its page's picture.
  std::vector<int> needW(font->pages_.size(), 0), needH(font->pages_.size(), 0);
  for (const auto& kv : font->glyphs_) {
    const Glyph& g = kv.second;
    // Keeps the farthest right edge on each page: glyphs at x=100, 20 wide, and x=90, 40 wide,
    // need 130 pixels.
    needW[static_cast<size_t>(g.page)] = std::max(needW[static_cast<size_t>(g.page)], g.x + g.width);
    needH[static_cast<size_t>(g.page)] = std::max(needH[static_cast<size_t>(g.page)], g.y + g.height);
  }
  for (size_t i = 0; i < font->pages_.size(); ++i) {
    // parse has refused empty names, so the first character exists. The resolved path replaces the
    // name, and that is what the cached font keeps.
    if (font->pages_[i][0] != '/') font->pages_[i] = directoryOf(full) + font->pages_[i];
    Texture2D* page = TextureCache::getInstance().addImage(font->pages_[i]);
    if (!page) {
      logError("font %s: page %zu cannot be loaded", full.c_str(), i);
      return nullptr;
    }
    // Measured against the real picture, not the size the font states, because Label::layout
    // divides by the picture's own pixels to get texture coordinates.
    if (page->getPixelsWide() < needW[i] || page->getPixelsHigh() < needH[i]) {
      logError("font %s: page %zu is %d x %d pixels, too small for its characters (%d x %d)", full.c_str(), i,
               page->getPixelsWide(), page->getPixelsHigh(), needW[i], needH[i]);
      return nullptr;
    }
  }
  fontCache()[full] = font;
  return font;
}

void BMFontConfiguration::purgeCachedData() {
  // Drops only the cache's own references. Labels go on with the font they hold, and the next load
  // reads the file again.
  fontCache().clear();
}

const BMFontConfiguration::Glyph* BMFontConfiguration::getGlyph(uint32_t id) const {
  auto it = glyphs_.find(id);
  // The pointer leads into the font's own table, so it is valid only as long as the font is.
  return it == glyphs_.end() ? nullptr : &it->second;
}

int BMFontConfiguration::getKerning(uint32_t first, uint32_t second) const {
  // The order of the pair matters: "AV" and "VA" are separate entries. A pair without an entry
  // adds nothing.
  auto it = kernings_.find((static_cast<uint64_t>(first) << 32) | second);
  return it == kernings_.end() ? 0 : it->second;
}

// [SECTION] Label: making one and its settings

Label::Label() {
  drawGate_ = DrawGate::WHEN_SEEN;
}
Label::~Label() = default;

Label* Label::create() {
  return createNode<Label>();
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment alignment,
                               float maxLineWidth) {
  auto* label = new Label();
  if (!label->init() || !label->setBMFontFilePath(fntFile)) {
    // Deleted directly, since it hasn't been handed to the autorelease pool yet.
    delete label;
    return nullptr;
  }
  // These two are set without their setters, so the text is laid out once, in setString. An empty
  // text makes setString return early, but setBMFontFilePath has already laid out an empty label.
  label->alignment_ = alignment;
  label->maxLineWidth_ = maxLineWidth > 0 ? maxLineWidth : 0;
  label->setString(text);
  label->autorelease();
  return label;
}

bool Label::init() {
  if (!Node::init()) return false;
  setAnchorPoint({0.5f, 0.5f});
  return true;
}

bool Label::setBMFontFilePath(const std::string& fntFile) {
  // Font and pages are gathered in locals and stored only when all have loaded, so a failure
  // leaves the label with its former font and letters.
  std::shared_ptr<const BMFontConfiguration> font = BMFontConfiguration::load(fntFile);
  if (!font) return false;
  std::vector<RefPtr<Texture2D>> pages;
  for (int i = 0; i < font->getPageCount(); ++i) {
    Texture2D* page = TextureCache::getInstance().addImage(font->getPageFile(i));
    if (!page) return false;
    // Kept in page order, because a glyph's page number is the index into this list.
    pages.emplace_back(page);
  }
  fontFile_ = fntFile;
  font_ = std::move(font);
  pages_ = std::move(pages);
  layout();
  return true;
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  layout();
}

void Label::setAlignment(TextHAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  layout();
}

void Label::setMaxLineWidth(float width) {
  // Brought to 0, which means no limit, before the comparison, so going from one negative width to
  // another causes no new layout.
  width = width > 0 ? width : 0;
  if (width == maxLineWidth_) return;
  maxLineWidth_ = width;
  layout();
}

// [SECTION] Label: laying the text out and drawing it

void Label::layout() {
  letters_.clear();
  lines_ = 0;
  if (!font_ || text_.empty()) {
    setContentSize(Size(0, 0));
    return;
  }
  const BMFontConfiguration& font = *font_;
  std::vector<uint32_t> all = decodeUtf8(text_);

  // Glyphs the font lacks are dropped once, here, so measuring and drawing agree.
  uint32_t missing = 0;
  // Starts with one line, so any text that isn't empty yields at least one. "a\n" yields two, and
  // the empty second one still takes a line's height.
  std::vector<std::vector<uint32_t>> hardLines(1);
  for (uint32_t cp : all) {
    if (cp == '\n') {
      hardLines.emplace_back();
    } else if (font.getGlyph(cp)) {
      hardLines.back().push_back(cp);
    } else if (!missing && cp != '\r') {
      // Only the first missing character is kept for the warning, so a text in the wrong script
      // logs once per layout. '\r' is dropped without a word.
      missing = cp;
    }
  }
  if (missing)
    logWarning("label: font %s has no character U+%04X (text \"%.40s\")", fontFile_.c_str(), missing,
               text_.c_str());

  // Width of the characters from `from` up to, but not including, `to`. Kerning starts at the
  // second one, since a line begins afresh. The lookup can't give null: characters without a glyph
  // were dropped above.
  auto measure = [&](const std::vector<uint32_t>& line, size_t from, size_t to) {
    float pen = 0, right = 0;
    for (size_t i = from; i < to; ++i) {
      const BMFontConfiguration::Glyph* g = font.getGlyph(line[i]);
      if (i > from) pen += static_cast<float>(font.getKerning(line[i - 1], line[i]));
      right = std::max(right, pen + static_cast<float>(g->xOffset + g->width));
      pen += static_cast<float>(g->xAdvance);
    }
    // The picture of the last glyph may reach past its advance. With offset 1, width 12 and
    // advance 10, a single glyph measures 13, not 10.
    return std::max(right, pen);
  };

  // Breaks lines longer than the maximum where a line may end (see canBreakBefore), else
  // inside the word that does not fit.
  std::vector<std::vector<uint32_t>> lines;
  for (const auto& hard : hardLines) {
    if (maxLineWidth_ <= 0 || measure(hard, 0, hard.size()) <= maxLineWidth_) {
      lines.push_back(hard);
      continue;
    }
    size_t start = 0;
    while (start < hard.size()) {
      // Takes at least one character even when it is wider than the limit; otherwise `start` would
      // stand still and the loop would never end.
      size_t end = start + 1;
      while (end < hard.size() && measure(hard, start, end + 1) <= maxLineWidth_) ++end;
      if (end < hard.size()) {
        // Steps back from the first character that doesn't fit to the nearest allowed break. With
        // letters 10 wide and a limit of 80, "hello world" fits 8 characters, steps back to 6 and
        // gives "hello" and "world". If `at` gets back to `start` there is no break, and `end`
        // stays inside the word.
        size_t at = end;
        while (at > start && !canBreakBefore(hard, at)) --at;
        if (at > start) end = at;
      }
      size_t cut = end;
      while (cut > start && hard[cut - 1] == ' ') --cut;  // trailing blanks do not count
      lines.emplace_back(hard.begin() + static_cast<long>(start), hard.begin() + static_cast<long>(cut));
      // Continues from `end`, not `cut`, and skips the blanks at the break, so a wrapped line
      // doesn't start with one.
      start = end;
      while (start < hard.size() && hard[start] == ' ') ++start;
    }
  }

  std::vector<float> widths;
  float width = 0;
  for (const auto& line : lines) {
    widths.push_back(measure(line, 0, line.size()));
    // The label is as wide as its widest line, not as the limit, and the alignment below works
    // within that width.
    width = std::max(width, widths.back());
  }
  lines_ = static_cast<int>(lines.size());
  const float lineHeight = static_cast<float>(font.getLineHeight());
  const float height = lineHeight * static_cast<float>(lines_);
  const float shift = alignment_ == TextHAlignment::LEFT     ? 0
                      : alignment_ == TextHAlignment::CENTER ? 0.5f
                                                             : 1.0f;

  for (size_t l = 0; l < lines.size(); ++l) {
    const auto& line = lines[l];
    // y runs upwards, so the first line has the highest top: three lines of height 20 have their
    // tops at 60, 40 and 20.
    float top = height - lineHeight * static_cast<float>(l);
    float pen = (width - widths[l]) * shift;
    for (size_t i = 0; i < line.size(); ++i) {
      const BMFontConfiguration::Glyph* g = font.getGlyph(line[i]);
      if (i > 0) pen += static_cast<float>(font.getKerning(line[i - 1], line[i]));
      // A glyph without a picture, such as a space, makes no letter, but the pen still moves on by
      // its advance below.
      if (g->width > 0 && g->height > 0) {
        const Texture2D* page = pages_[static_cast<size_t>(g->page)].get();
        float pw = static_cast<float>(page->getPixelsWide()), ph = static_cast<float>(page->getPixelsHigh());
        Letter letter;
        letter.id = line[i];
        letter.page = g->page;
        // yOffset counts down from the line's top. With top 60, offset 4 and height 12, the letter
        // spans y 44 to 56.
        letter.rect =
            Rect(pen + static_cast<float>(g->xOffset), top - static_cast<float>(g->yOffset + g->height),
                 static_cast<float>(g->width), static_cast<float>(g->height));
        // Fractions of the page's picture, with v growing downwards as the font's y does: x=64 on
        // a page 256 wide gives 0.25.
        letter.uv = Rect(static_cast<float>(g->x) / pw, static_cast<float>(g->y) / ph,
                         static_cast<float>(g->width) / pw, static_cast<float>(g->height) / ph);
        letters_.push_back(letter);
      }
      pen += static_cast<float>(g->xAdvance);
    }
  }
  setContentSize(Size(width, height));
}

void Label::draw(DrawList& list, const AffineTransform& transform) {
  if (letters_.empty() || displayedOpacity_ == 0) return;
  Color4B color(displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_);
  // One command per page keeps a renderer's texture switches to the minimum.
  for (size_t p = 0; p < pages_.size(); ++p) {
    bool started = false;
    for (const Letter& l : letters_) {
      if (static_cast<size_t>(l.page) != p) continue;
      // Added at the first letter found on this page, so a page the text doesn't use costs no
      // command.
      if (!started) list.addCommand(pages_[p].get(), this);
      started = true;
      const Rect& r = l.rect;
      const Rect& uv = l.uv;
      // The lower corners take the larger v, because the picture's rows run down while the node's
      // y runs up. Swapping them would turn each letter upside down.
      DrawVertex bl{transform.apply({r.minX(), r.minY()}), {uv.minX(), uv.maxY()}, color};
      DrawVertex br{transform.apply({r.maxX(), r.minY()}), {uv.maxX(), uv.maxY()}, color};
      DrawVertex tr{transform.apply({r.maxX(), r.maxY()}), {uv.maxX(), uv.minY()}, color};
      DrawVertex tl{transform.apply({r.minX(), r.maxY()}), {uv.minX(), uv.minY()}, color};
      // Two triangles that share the diagonal from bottom left to top right.
      list.append({bl, br, tr, bl, tr, tl});
    }
  }
}

// [SECTION] LabelAtlas

LabelAtlas::LabelAtlas() {
  drawGate_ = DrawGate::WHEN_SEEN;
}
LabelAtlas::~LabelAtlas() = default;

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                               int itemHeight, int startChar) {
  auto* atlas = new LabelAtlas();
  if (!atlas->init() || !atlas->initWithString(text, charMapFile, itemWidth, itemHeight, startChar)) {
    delete atlas;
    return nullptr;
  }
  atlas->autorelease();
  return atlas;
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                                int itemHeight, int startChar) {
  Texture2D* texture = TextureCache::getInstance().addImage(charMapFile);
  if (!texture) return false;
  // Besides refusing nonsense sizes, this ensures at least one column and one row, so draw can
  // divide by columns_.
  if (itemWidth <= 0 || itemHeight <= 0 || itemWidth > texture->getPixelsWide() ||
      itemHeight > texture->getPixelsHigh()) {
    logError("label atlas \"%s\": cells of %d x %d do not fit the %d x %d picture", charMapFile.c_str(),
             itemWidth, itemHeight, texture->getPixelsWide(), texture->getPixelsHigh());
    return false;
  }
  texture_ = texture;
  itemWidth_ = itemWidth;
  itemHeight_ = itemHeight;
  startChar_ = startChar;
  // Whole cells only: a picture 100 wide with cells of 16 has 6 columns, and the last 4 pixels are
  // not used. Rows are counted the same way.
  columns_ = texture->getPixelsWide() / itemWidth;
  cells_ = columns_ * (texture->getPixelsHigh() / itemHeight);
  // Comes after the cell size is stored, because the content size is computed from it.
  setString(text);
  return true;
}

void LabelAtlas::setString(const std::string& text) {
  // There is no shortcut for an unchanged text, since initWithString may bring the same text with
  // a new cell size. The width counts bytes, so a character of two UTF-8 bytes takes two cells.
  text_ = text;
  setContentSize(Size(static_cast<float>(text_.size()) * static_cast<float>(itemWidth_),
                      static_cast<float>(itemHeight_)));
}

void LabelAtlas::draw(DrawList& list, const AffineTransform& transform) {
  if (!texture_ || text_.empty() || displayedOpacity_ == 0) return;
  Color4B color(displayedColor_.r, displayedColor_.g, displayedColor_.b, displayedOpacity_);
  const float tw = static_cast<float>(texture_->getPixelsWide()),
              th = static_cast<float>(texture_->getPixelsHigh());
  const float w = static_cast<float>(itemWidth_), h = static_cast<float>(itemHeight_);
  bool started = false;
  for (size_t i = 0; i < text_.size(); ++i) {
    // The cast keeps bytes above 127 from turning negative. With startChar 48, '7' (55) is cell 7.
    int cell = static_cast<unsigned char>(text_[i]) - startChar_;
    // A byte outside the map draws nothing but leaves its gap, because x below comes from the
    // position in the text.
    if (cell < 0 || cell >= cells_) continue;
    if (!started) list.addCommand(texture_.get(), this);
    started = true;
    // Cells are numbered row by row from the top left. With 4 columns, cell 7 is column 3 of row
    // 1; for 16-pixel cells in a 64 x 64 picture that is u 0.75 and v 0.25.
    float u0 = static_cast<float>(cell % columns_) * w / tw,
          v0 = static_cast<float>(cell / columns_) * h / th;
    float u1 = u0 + w / tw, v1 = v0 + h / th;
    float x0 = static_cast<float>(i) * w, x1 = x0 + w;
    // As in Label::draw, the lower corners take the larger v.
    DrawVertex bl{transform.apply({x0, 0}), {u0, v1}, color};
    DrawVertex br{transform.apply({x1, 0}), {u1, v1}, color};
    DrawVertex tr{transform.apply({x1, h}), {u1, v0}, color};
    DrawVertex tl{transform.apply({x0, h}), {u0, v0}, color};
    list.append({bl, br, tr, bl, tr, tl});
  }
}

}  // namespace ge
