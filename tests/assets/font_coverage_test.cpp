// The bitmap fonts against the translations: every character a catalogue (po/*.po)
// draws must be on a page of the font that shows it, or a translated text would show
// gaps. font.fnt shows every translation; num.fnt the translations of texts written in
// the signs of numbers alone (as "x%d"). The fonts are made from the catalogues by the
// art pipeline (tools/art/fonts.py): after a translation changes, regenerate them.
// Reads only the committed .fnt files and the .po files, so it needs no art tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace fs = std::filesystem;

namespace {

// The signs num.fnt is made for; a text written in them alone is drawn in it.
const std::string kNumberSigns = "0123456789+-x/:%.,' ";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One piece of a translated text, as written on one line of the catalogue.
struct Piece {
  int line;
  std::string text;
};

// A catalogue entry: its source text and the pieces of its translations.
struct Entry {
  std::string msgid;
  std::vector<Piece> msgstr;
};

std::string Unescape(const std::string& body) {
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] != '\\' || i + 1 == body.size()) {
      out += body[i];
      continue;
    }
    const char c = body[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
  }
  return out;
}

// The entries of a .po file, without the header and obsolete ("#~") entries.
std::vector<Entry> ReadCatalogue(const std::string& text) {
  static const std::regex kKeyword(R"re(^(msgctxt|msgid_plural|msgid|msgstr(\[\d+\])?)\s*"(.*)"\s*$)re");
  std::vector<Entry> entries;
  enum class Field { NONE, MSGID, MSGSTR } field = Field::NONE;
  bool translated = true;  // the current entry has a msgstr: the next msgid starts another
  std::istringstream in(text);
  std::string raw;
  for (int lineNo = 1; std::getline(in, raw); ++lineNo) {
    const size_t first = raw.find_first_not_of(" \t");
    const size_t last = raw.find_last_not_of(" \t\r");
    if (first == std::string::npos || raw[first] == '#') continue;
    const std::string line = raw.substr(first, last - first + 1);
    std::smatch m;
    if (std::regex_match(line, m, kKeyword)) {
      const std::string key = m[1];
      if ((key == "msgctxt" || key == "msgid") && translated) {
        entries.emplace_back();
        translated = false;
      }
      if (key == "msgid") {
        entries.back().msgid = Unescape(m[3]);
        field = Field::MSGID;
      } else if (key.compare(0, 6, "msgstr") == 0) {
        entries.back().msgstr.push_back({lineNo, Unescape(m[3])});
        translated = true;
        field = Field::MSGSTR;
      } else {
        field = Field::NONE;
      }
    } else if (line.size() >= 2 && line.front() == '"' && line.back() == '"' && !entries.empty()) {
      const std::string body = Unescape(line.substr(1, line.size() - 2));
      if (field == Field::MSGID) entries.back().msgid += body;
      if (field == Field::MSGSTR) entries.back().msgstr.push_back({lineNo, body});
    }
  }
  entries.erase(
      std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return e.msgid.empty(); }),
      entries.end());
  return entries;
}

// printf directives stand for what they print, which is not the catalogue's to draw.
std::string WithoutDirectives(const std::string& text) {
  static const std::regex kDirective(
      R"(%(\d+\$)?[-+ 0#']*(\d+|\*)?(\.(\d+|\*))?(hh|h|ll|l|L|j|z|t)?[diouxXeEfFgGaAcsp])");
  std::string out = std::regex_replace(text, kDirective, "");
  for (size_t at = out.find("%%"); at != std::string::npos; at = out.find("%%", at + 1)) out.erase(at, 1);
  return out;
}

// Decodes UTF-8; a malformed sequence becomes U+FFFD, which no font has.
std::vector<uint32_t> CodePoints(const std::string& s) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int extra = c < 0x80             ? 0
                      : (c & 0xE0) == 0xC0 ? 1
                      : (c & 0xF0) == 0xE0 ? 2
                      : (c & 0xF8) == 0xF0 ? 3
                                           : -1;
    uint32_t cp = extra <= 0 ? c : c & (0x3F >> extra);
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      ok = (cc & 0xC0) == 0x80;
      cp = (cp << 6) | (cc & 0x3F);
    }
    out.push_back(ok ? cp : 0xFFFD);
    i += ok ? static_cast<size_t>(extra) + 1 : 1;
  }
  return out;
}

enum class Shown { ALL, NUMBERS };

// The characters a catalogue draws in a font and the font lacks: "name:line: U+XXXX",
// each character once, at its first use.
std::vector<std::string> Uncovered(const ge::BMFontConfiguration& font, const fs::path& po, Shown shown) {
  std::vector<std::string> out;
  std::vector<uint32_t> reported;
  for (const Entry& e : ReadCatalogue(ReadFile(po))) {
    if (shown == Shown::NUMBERS &&
        WithoutDirectives(e.msgid).find_first_not_of(kNumberSigns) != std::string::npos)
      continue;
    for (const Piece& piece : e.msgstr) {
      for (uint32_t cp : CodePoints(shown == Shown::NUMBERS ? WithoutDirectives(piece.text) : piece.text)) {
        if (cp < 0x20 || cp == 0x7F || font.getGlyph(cp) ||
            std::find(reported.begin(), reported.end(), cp) != reported.end())
          continue;
        reported.push_back(cp);
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
        out.push_back(po.filename().string() + ":" + std::to_string(piece.line) + ": " + code);
      }
    }
  }
  return out;
}

std::vector<fs::path> Catalogues() {
  std::vector<fs::path> out;
  const fs::path folder = glimmer_test::SourcePath("po");
  if (!fs::is_directory(folder)) return out;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".po") out.push_back(entry.path());
  std::sort(out.begin(), out.end());
  return out;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

class FontCoverageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ge::Director::reset();
    auto& files = ge::FileUtils::getInstance();
    files.setDefaultResourceRootPath(glimmer_test::SourcePath("assets"));
    files.setSearchPaths({"res"});
  }
  void TearDown() override {
    ge::AutoreleasePool::current().clear();
    ge::BMFontConfiguration::purgeCachedData();
    ge::TextureCache::getInstance().removeAllTextures();
    ge::FileUtils::getInstance().reset();
    ge::Director::reset();
  }
};

TEST_F(FontCoverageTest, EveryCharacterTheCataloguesUseIsOnAFontPage) {
  struct FontCase {
    const char* file;
    Shown shown;
  };
  const FontCase kFonts[] = {{"font.fnt", Shown::ALL}, {"num.fnt", Shown::NUMBERS}};
  for (const FontCase& f : kFonts) {
    auto font = ge::BMFontConfiguration::load(f.file);
    ASSERT_NE(font, nullptr) << f.file;
    for (const fs::path& po : Catalogues()) {
      EXPECT_EQ(Joined(Uncovered(*font, po, f.shown)), "")
          << f.file << " lacks these characters of " << po.filename().string()
          << "; regenerate the fonts: /usr/bin/python3 tools/art/generate.py --only fonts";
    }
  }
}

// The check itself, on a small font and two small catalogues (tests/fixtures/fonts): the
// font draws " \"%\\abdx", é, 一 and 。 and nothing else.
TEST_F(FontCoverageTest, TheCheckFindsEveryCharacterAFontLacks) {
  const fs::path folder = glimmer_test::SourcePath("tests/fixtures/fonts");
  ge::BMFontConfiguration font;  // read as text only: its page is never drawn
  std::string error;
  ASSERT_TRUE(font.parse(ReadFile(folder / "cover.fnt"), error)) << error;
  struct Case {
    const char* po;
    Shown shown;
    std::vector<std::string> uncovered;
  };
  const Case kCases[] = {
      // The header, comments, obsolete entries and the escapes' control characters are
      // not drawn; a context, plural forms and continued lines are read.
      {"covered.po", Shown::ALL, {}},
      // Each lacking character once, at the line of its first use, in any piece.
      {"uncovered.po",
       Shown::ALL,
       {"uncovered.po:2: U+4E8C", "uncovered.po:7: U+4E09", "uncovered.po:11: U+00D7"}},
      // num.fnt answers only for texts in the signs of numbers, without their directives.
      {"uncovered.po", Shown::NUMBERS, {"uncovered.po:11: U+00D7"}},
      {"covered.po", Shown::NUMBERS, {}},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(Uncovered(font, folder / c.po, c.shown), c.uncovered) << c.po;
  }
}

TEST_F(FontCoverageTest, TheTextFontHasTheLettersNamesNeed) {
  auto font = ge::BMFontConfiguration::load("font.fnt");
  ASSERT_NE(font, nullptr);
  struct Range {
    const char* what;
    uint32_t first, last;
  };
  const Range kRanges[] = {
      {"printable ASCII", 0x20, 0x7E},    {"Latin-1 letters", 0xC0, 0xFF},
      {"Latin Extended-A", 0x100, 0x17F}, {"Cyrillic А to я", 0x410, 0x44F},
      {"Cyrillic Ё", 0x401, 0x401},       {"Cyrillic ё", 0x451, 0x451},
      {"no-break space", 0xA0, 0xA0},     {"narrow no-break space", 0x202F, 0x202F},
      {"guillemets", 0xAB, 0xAB},         {"low double quote", 0x201E, 0x201E},
  };
  for (const Range& r : kRanges) {
    for (uint32_t cp = r.first; cp <= r.last; ++cp) {
      if (cp == 0xD7 || cp == 0xF7) continue;  // × and ÷ are signs, not letters
      EXPECT_NE(font->getGlyph(cp), nullptr) << r.what << ": U+" << std::hex << cp;
    }
  }
}

// Every page a font names is a picture no larger than 1024 x 1024, which every renderer
// the game runs on takes as one texture.
TEST_F(FontCoverageTest, FontPagesAreSmallPictures) {
  for (const char* file : {"font.fnt", "num.fnt"}) {
    auto font = ge::BMFontConfiguration::load(file);
    ASSERT_NE(font, nullptr) << file;
    for (int p = 0; p < font->getPageCount(); ++p) {
      std::vector<uint8_t> rgba;
      int width = 0, height = 0;
      std::string error;
      ASSERT_TRUE(ge::Texture2D::decodePNG(ReadFile(font->getPageFile(p)), rgba, width, height, error))
          << file << " page " << p << ": " << error;
      EXPECT_LE(width, 1024) << file << " page " << p;
      EXPECT_LE(height, 1024) << file << " page " << p;
    }
  }
}

}  // namespace
