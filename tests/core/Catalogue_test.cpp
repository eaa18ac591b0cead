// The catalogue reader on msgfmt's own files and on damaged ones, the printf conversions it
// compares, the language choice from the environment, and Tr()'s fallback to the key.
#include "core/Catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace {

using glimmer_test::ReadWholeFile;
using glimmer_test::SourcePath;

// A .mo file of `entries` (key, translation) in the given byte order, the strings laid out
// after the two tables as msgfmt lays them out.
std::string MakeMo(const std::vector<std::pair<std::string, std::string>>& entries, bool big = false) {
  // The result is the seven-word header, the key table, the translation table and then the
  // strings. Keys go in as given, without sorting, so callers list them in ascending order as
  // msgfmt does.
  std::string out;
  // Appends one 32-bit word byte by byte, so the host's own byte order plays no part: 28 becomes
  // 1c 00 00 00, or 00 00 00 1c when big is set.
  auto word = [&out, big](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out += static_cast<char>(big ? (v >> (24 - 8 * i)) & 0xff : (v >> (8 * i)) & 0xff);
  };
  const uint32_t n = static_cast<uint32_t>(entries.size());
  // The header is seven words, 28 bytes, and each table row is a length and an offset, 8 bytes.
  // Two entries put the keys at 28, the translations at 44 and the first string at 60.
  const uint32_t keys = 28, texts = keys + 8 * n;
  uint32_t at = texts + 8 * n;
  word(0x950412de);
  word(0);
  word(n);
  word(keys);
  word(texts);
  // A hash table of size 0 means there is none; its offset, the next word, then merely points at
  // the strings.
  word(0);
  word(at);
  std::string strings;
  // Index 0 holds the rows for the keys and index 1 those for the translations. They are gathered
  // first because the tables stand before the strings they point to.
  std::vector<std::pair<uint32_t, uint32_t>> places[2];
  for (int side = 0; side < 2; ++side)
    for (const auto& e : entries) {
      const std::string& s = side == 0 ? e.first : e.second;
      // The length leaves out the closing NUL, but the offset moves past it. With the keys "" and
      // "Yes" the rows are (0, 60) and (3, 61), and the first translation starts at 65.
      places[side].push_back({static_cast<uint32_t>(s.size()), at});
      strings += s;
      strings += '\0';
      at += static_cast<uint32_t>(s.size()) + 1;
    }
  for (int side = 0; side < 2; ++side)
    for (const auto& p : places[side]) {
      word(p.first);
      word(p.second);
    }
  return out + strings;
}

// Overwrites four bytes in place, little-endian only, so it suits files made with big left false.
// The caller keeps at + 4 within the string.
void PutWord(std::string& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

TEST(CatalogueTest, ReadsMsgfmtFilesOfBothByteOrders) {
  for (const char* name : {"sample-le.mo", "sample-be.mo"}) {
    SCOPED_TRACE(name);
    i18n::Catalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.Load(SourcePath(std::string("tests/fixtures/catalogue/") + name), error)) << error;
    // The ASSERT has to come before the dereference below: it leaves the test on a null result,
    // where an EXPECT would go on and read through it.
    ASSERT_NE(catalogue.Find("Yes"), nullptr);
    EXPECT_EQ(*catalogue.Find("Yes"), "Ja");
    // A plural entry answers its singular key with its first form.
    ASSERT_NE(catalogue.Find("%d star"), nullptr);
    EXPECT_EQ(*catalogue.Find("%d star"), "%d Stern");
    EXPECT_EQ(catalogue.Find("%d stars"), nullptr);
    // Arguments taken in another order are the same conversions.
    ASSERT_NE(catalogue.Find("%d Blocks %d points"), nullptr);
    EXPECT_EQ(*catalogue.Find("%d Blocks %d points"), "%2$d Punkte für %1$d Steine");
    // The game asks for no context; a translation that reads %s for %d is not used.
    EXPECT_EQ(catalogue.Find("Help"), nullptr);
    EXPECT_EQ(catalogue.Find("Best Score:%d"), nullptr);
    EXPECT_EQ(catalogue.Find("Untranslated"), nullptr);
    EXPECT_EQ(catalogue.Find(""), nullptr);
    // The three are the keys found above. Entries that are refused, untranslated or under a
    // context are not counted, nor is the header.
    EXPECT_EQ(catalogue.Size(), 3u);
  }
}

TEST(CatalogueTest, RefusesDamagedFilesWithAReasonAndKeepsWhatItHad) {
  // Every damaged file below except the empty one and the one with another charset is cut or
  // patched from this one. Its key table is at 28, its translation table at 44 and its strings
  // start at 60.
  const std::string good = MakeMo({{"", "Content-Type: text/plain; charset=UTF-8\n"}, {"Yes", "Ja"}});
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", "", "shorter than the header"});
  // One byte short of the 28-byte header.
  cases.push_back({"cut inside the header", good.substr(0, 27), "shorter than the header"});
  std::string magic = good;
  magic[0] = 'X';
  cases.push_back({"no magic", magic, "magic"});
  std::string revision = good;
  // The major revision is the upper half of the word, hence the shift by 16.
  PutWord(revision, 4, 2u << 16);
  cases.push_back({"a later revision", revision, "revision 2"});
  std::string count = good;
  // 0x20000000 rows of 8 bytes are exactly 2^32, which is 0 in 32 bits. A bounds check done in
  // 32-bit arithmetic would let this count through.
  PutWord(count, 8, 0x20000000);
  cases.push_back({"more strings than the file holds", count, "runs past the end"});
  std::string table = good;
  // The two rows take 16 bytes, and 0xfffffff0 + 16 also wraps to 0, so the end of the table would
  // seem to lie inside the file.
  PutWord(table, 16, 0xfffffff0);
  cases.push_back({"a table past the end", table, "runs past the end"});
  std::string offset = good;
  // The key is 3 bytes long, and 0xfffffffe + 3 wraps to 1.
  PutWord(offset, 28 + 8 + 4, 0xfffffffe);  // the second key's offset
  cases.push_back({"a string past the end", offset, "runs past the end"});
  std::string length = good;
  // Adding 1 for the closing NUL turns this length into 0 in 32 bits.
  PutWord(length, 28 + 16 + 8, 0xffffffff);  // the second translation's length
  cases.push_back({"a length past the end", length, "runs past the end"});
  // The last string is "Ja" with its NUL, so dropping two bytes leaves only the "J".
  cases.push_back({"cut before its last string ends", good.substr(0, good.size() - 2), "runs past the end"});
  // The header spells the charset in capitals and the expected reason in small letters: the
  // message carries the lowered name, and the search in it minds case.
  cases.push_back(
      {"another charset", MakeMo({{"", "Content-Type: text/plain; charset=ISO-8859-1\n"}}), "iso-8859-1"});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    i18n::Catalogue catalogue;
    std::string error;
    // The sound file is parsed first so that the failing Parse has something to lose; the lookups
    // at the end show that the old entries survived it.
    ASSERT_TRUE(catalogue.Parse(good, error)) << error;
    EXPECT_FALSE(catalogue.Parse(c.bytes, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    ASSERT_NE(catalogue.Find("Yes"), nullptr);
    EXPECT_EQ(*catalogue.Find("Yes"), "Ja");
  }
}

TEST(CatalogueTest, ReadsItsOwnFilesInBothByteOrdersAlike) {
  // There is no entry for the empty key, so this also shows that a catalogue without a header, and
  // so without a charset, is accepted.
  const std::vector<std::pair<std::string, std::string>> entries = {{"No", "Nein"}, {"Yes", "Ja"}};
  for (bool big : {false, true}) {
    i18n::Catalogue catalogue;
    std::string error;
    ASSERT_TRUE(catalogue.Parse(MakeMo(entries, big), error)) << error;
    ASSERT_NE(catalogue.Find("No"), nullptr);
    EXPECT_EQ(*catalogue.Find("No"), "Nein");
  }
}

TEST(CatalogueTest, AMissingFileIsNamed) {
  i18n::Catalogue catalogue;
  std::string error;
  EXPECT_FALSE(catalogue.Load("/nonexistent/glimmer.mo", error));
  EXPECT_NE(error.find("/nonexistent/glimmer.mo"), std::string::npos);
}

TEST(CatalogueTest, ConversionsAreTheArgumentsTypesInOrder) {
  struct Case {
    std::string format;
    bool readable;
    std::vector<std::string> conversions;
  };
  // Numbered arguments are listed by number, so "%2$s then %1$d" gives d, s, and one used twice is
  // listed once. Related conversions share a name: i becomes d, x becomes u, g becomes f. A *
  // width takes an int of its own, so "%*d" gives d, d. Flags, widths and precisions leave no
  // mark.
  const Case cases[] = {
      {"no format", true, {}},
      {"100%% sure", true, {}},
      {"%d Blocks %d points", true, {"d", "d"}},
      {"cool! Have More than%% %d.%dPlayer,passed level %d,", true, {"d", "d", "d"}},
      {"%2$s then %1$d", true, {"d", "s"}},
      {"%1$d and %1$d again", true, {"d"}},
      {"%i %x %g %ld %5.2f %-3s %*d", true, {"d", "u", "f", "ld", "f", "s", "d", "d"}},
      {"ends in %", false, {}},
      {"%y is no conversion", false, {}},
      {"%1$d mixed with %d", false, {}},
      {"%2$d without its first", false, {}},
      {"%1$d and %1$s", false, {}},
      {std::string("a NUL %") + '\0' + " is no conversion", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    std::vector<std::string> got;
    EXPECT_EQ(i18n::Conversions(c.format, got), c.readable);
    // What is left in the list after an unreadable format is not part of the contract, so it is
    // not compared.
    if (c.readable) {
      EXPECT_EQ(got, c.conversions);
    }
  }
}

TEST(CatalogueTest, DropsTranslationsThatWouldBreakTheirFormat) {
  i18n::Catalogue catalogue;
  std::string error;
  // Parse succeeds although some entries are unusable: a bad translation costs only its own entry.
  // "%d Steine" has one conversion for the key's two, and "Ziehl: %s" would read an int as a
  // string.
  ASSERT_TRUE(catalogue.Parse(MakeMo({{"%d Blocks %d points", "%d Steine"},
                                      {"Target Score : %d", "Ziel: %s"},
                                      {"Best Score:%d", "Bestwert: %d"},
                                      {"cool! Have More than%% %d", "Klasse! Mehr als %% %d"},
                                      {"100%", "100 %"}}),
                              error))
      << error;
  EXPECT_EQ(catalogue.Find("%d Blocks %d points"), nullptr);
  EXPECT_EQ(catalogue.Find("Target Score : %d"), nullptr);
  ASSERT_NE(catalogue.Find("Best Score:%d"), nullptr);
  ASSERT_NE(catalogue.Find("cool! Have More than%% %d"), nullptr);
  // A key that is no readable format is kept from every translation that is none either.
  EXPECT_EQ(catalogue.Find("100%"), nullptr);
}

TEST(CatalogueTest, TheLanguageComesFromTheCommandLineThenTheEnvironment) {
  struct Case {
    const char* what;
    std::string override;
    // The fields are filled in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as the rows below
    // show.
    i18n::LocaleEnvironment env;
    std::vector<std::string> languages;
  };
  // Each name loses its charset and modifier, then is tried whole and shortened at each
  // underscore. The locale is the first of LC_ALL, LC_MESSAGES and LANG that is not empty, so
  // LC_ALL=C hides a German LANG. A C inside LANGUAGE ends the whole list, locale included:
  // "fr:C:de" with es_ES gives only fr. A name with a slash is passed over, and the next one still
  // counts.
  const Case cases[] = {
      {"nothing set", "", {}, {}},
      {"LANG", "", {"", "", "", "de_DE.UTF-8"}, {"de_DE", "de"}},
      {"LANG=C", "", {"", "", "", "C"}, {}},
      {"LANG=C.UTF-8", "", {"", "", "", "C.UTF-8"}, {}},
      {"LANG=POSIX", "", {"", "", "", "POSIX"}, {}},
      {"LC_MESSAGES over LANG", "", {"", "", "fr_FR.UTF-8", "de_DE.UTF-8"}, {"fr_FR", "fr"}},
      {"LC_ALL over LC_MESSAGES", "", {"", "es_ES", "fr_FR", "de_DE"}, {"es_ES", "es"}},
      {"LC_ALL=C over LANG", "", {"", "C", "", "de_DE.UTF-8"}, {}},
      {"a modifier", "", {"", "", "", "de_DE.UTF-8@euro"}, {"de_DE", "de"}},
      {"pt_BR then pt", "", {"", "", "", "pt_BR.UTF-8"}, {"pt_BR", "pt"}},
      {"LANGUAGE's entries in turn, then the locale",
       "",
       {"pl:ru_RU", "", "", "de_DE.UTF-8"},
       {"pl", "ru_RU", "ru", "de_DE", "de"}},
      {"LANGUAGE's empty entries", "", {":it::", "", "", ""}, {"it"}},
      {"LANGUAGE ended by C", "", {"fr:C:de", "", "", "es_ES"}, {"fr"}},
      {"the command line over all", "zh_CN", {"fr", "de_DE", "", ""}, {"zh_CN", "zh"}},
      {"the command line's C", "C", {"fr", "de_DE", "", ""}, {}},
      {"the command line's own spelling", "de_DE.UTF-8", {}, {"de_DE", "de"}},
      {"a script after the territory", "zh_CN_#Hans", {}, {"zh_CN_#Hans", "zh_CN", "zh"}},
      {"a path is no language", "", {"", "", "", "../../tmp/x"}, {}},
      {"nor a folder", "", {"de/x:fr", "", "", ""}, {"fr"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(i18n::LanguagesToTry(c.override, c.env), c.languages);
  }
}

class TrTest : public ::testing::Test {
 protected:
  // The current catalogue outlives a test, and the tests here begin by expecting the key texts.
  // TearDown also runs after a failed ASSERT, so a German catalogue cannot leak into the next
  // test.
  void TearDown() override { i18n::SetCurrent(nullptr); }
};

TEST_F(TrTest, AnswersTheTranslationOrTheKey) {
  EXPECT_EQ(Tr("Yes"), "Yes");
  auto catalogue = std::make_shared<i18n::Catalogue>();
  std::string error;
  ASSERT_TRUE(catalogue->Parse(MakeMo({{"", "Language: de\n"}, {"Yes", "Ja"}}), error)) << error;
  i18n::SetCurrent(catalogue);
  EXPECT_EQ(Tr("Yes"), "Ja");
  EXPECT_EQ(Tr(std::string("Yes")), "Ja");
  EXPECT_EQ(Tr("No"), "No");
  // The empty key is the header's: it stays empty.
  EXPECT_EQ(Tr(""), "");
  // The cast gives the null the type of a character pointer; such a key yields an empty text.
  EXPECT_EQ(Tr(static_cast<const char*>(nullptr)), "");
  // Checked while the German catalogue is current: TrNoop hands back the key itself where Tr
  // answers "Ja".
  EXPECT_STREQ(TrNoop("Yes"), "Yes");
}

// Numbers group their digits as the catalogue's language writes them, whichever line of the
// header names it.
TEST_F(TrTest, NumbersAreGroupedAsTheCataloguesLanguageWritesThem) {
  struct Case {
    const char* header;
    const char* separator;
  };
  // Only the part before the underscore decides, so pt_BR groups as pt, but it must match in full.
  // Without a Language line the comma of the key texts applies.
  const Case cases[] = {
      {"Language: de\n", "."},
      {"Project-Id-Version: glimmer\nLanguage: pt_BR\nContent-Type: text/plain; charset=UTF-8\n", "."},
      {"Language: fr\n", " "},
      {"Language: ru\n", " "},
      {"Language: zh_CN\n", ","},
      {"Language: en\n", ","},
      {"Language: ptx\n", ","},  // a longer code is another language
      {"Content-Type: text/plain; charset=UTF-8\n", ","},
  };
  EXPECT_EQ(i18n::ThousandsSeparator(), ",") << "the key texts";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    auto catalogue = std::make_shared<i18n::Catalogue>();
    std::string error;
    ASSERT_TRUE(catalogue->Parse(MakeMo({{"", c.header}, {"Yes", "Ja"}}), error)) << error;
    // Replaces the catalogue of the previous row, so the row for zh_CN also shows that the
    // separator of ru does not linger.
    i18n::SetCurrent(catalogue);
    EXPECT_EQ(i18n::ThousandsSeparator(), c.separator);
  }
}

TEST_F(TrTest, FindsTheFirstLanguageWithACatalogueAndSkipsADamagedOne) {
  glimmer_test::TempDir dir;
  auto put = [&dir](const std::string& language, const std::string& bytes) {
    const std::string folder = dir.Path() + "/" + language + "/LC_MESSAGES";
    // The stream below creates the file but not its folders.
    std::filesystem::create_directories(folder);
    // The unnamed stream is closed at the end of this statement, so the bytes are on disk before
    // the search reads them.
    std::ofstream(folder + "/glimmer.mo", std::ios::binary) << bytes;
  };
  put("de", MakeMo({{"Yes", "Ja"}}));
  // These 15 bytes are fewer than the header needs, so the file exists but cannot be parsed.
  put("fr", "not a catalogue");
  std::string chosen, problem;
  // de_AT has no file in either folder and is passed over, fr is damaged and noted in problem, and
  // de is taken. A problem can therefore be reported along with a catalogue that was found.
  auto found = i18n::FindCatalogue({"de_AT", "fr", "de"}, {"/nonexistent", dir.Path()}, chosen, problem);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(chosen, "de");
  EXPECT_NE(problem.find("fr/LC_MESSAGES/glimmer.mo"), std::string::npos) << problem;
  // Both still hold the first search's answers, which would spoil the checks for empty strings
  // below. A language that simply has no file is not a problem to report.
  chosen = problem = "";
  EXPECT_EQ(i18n::FindCatalogue({"xx"}, {dir.Path()}, chosen, problem), nullptr);
  EXPECT_EQ(chosen, "");
  EXPECT_EQ(problem, "");
}

}  // namespace
