// INI configuration: the text format, value typing, reading plain and enciphered files, and
// the hub's cache of readers.
#include "data/IniReader.h"

#include <gtest/gtest.h>

#include <string>

#include "DataTestSupport.h"
#include "app/ClientGlobal.h"

namespace {

// Parses a text as a whole INI file.
struct Ini {
  // The length is passed along with the pointer, so a NUL inside the text is parsed as a byte of
  // it and does not end it early.
  explicit Ini(const std::string& text) {
    ok = reader.ReadMemory(text.data(), static_cast<int>(text.size()));
  }
  // The default of 10 is what a missing section, a missing key or a value that is no integer reads
  // as. Cases that expect 10 therefore check that the setting was not taken as a number.
  int Width() const { return reader.getInt("FIGHT", "FIGHT_COORD_WIDTH", 10); }
  CIniReader reader;
  bool ok = false;
};

TEST(IniTest, FormatCases) {
  struct Case {
    const char* name;
    std::string text;
    int width;  // getInt("FIGHT", "FIGHT_COORD_WIDTH", 10)
  };
  // The integer range is judged by value and not by the count of digits: 0000000000042 has
  // thirteen digits and reads 42, while 2147483648, one above the largest 32-bit integer, falls
  // back to 10. In the repeated-section case the second [FIGHT] starts empty, so the earlier width
  // of 7 is lost.
  const Case kCases[] = {
      {"plain", "[FIGHT]\r\nFIGHT_COORD_WIDTH=7\r\n", 7},
      {"no final line end", "[FIGHT]\r\nFIGHT_COORD_WIDTH=7", 7},
      {"spaces around the equals sign and a trailing space", "[FIGHT]\r\nFIGHT_COORD_WIDTH = 12 \r\n", 12},
      {"12 a is a text", "[FIGHT]\r\nFIGHT_COORD_WIDTH=12 a\r\n", 10},
      {"a negative number is a text", "[FIGHT]\r\nFIGHT_COORD_WIDTH=-3\r\n", 10},
      {"a decimal point is a text", "[FIGHT]\r\nFIGHT_COORD_WIDTH=1.5\r\n", 10},
      {"an empty value is 0", "[FIGHT]\r\nFIGHT_COORD_WIDTH=\r\n", 0},
      {"LF-only line ends make one ignored line", "[FIGHT]\nFIGHT_COORD_WIDTH=7\n", 10},
      {"a bare CR stays in the line", "[FIGHT]\r\nFIGHT_COORD_WIDTH=7\rX\r\n", 10},
      {"a repeated section keeps only its last keys",
       "[FIGHT]\r\nFIGHT_COORD_WIDTH=7\r\n[SYSTEM]\r\n[FIGHT]\r\nFIGHT_COORD_HEIGHT=8\r\n", 10},
      {"a repeated key: the last wins", "[FIGHT]\r\nFIGHT_COORD_WIDTH=7\r\nFIGHT_COORD_WIDTH=9\r\n", 9},
      {"a key before any section is ignored", "FIGHT_COORD_WIDTH=7\r\n[FIGHT]\r\n", 10},
      {"comments", "[FIGHT]\r\n#FIGHT_COORD_WIDTH=7\r\n//FIGHT_COORD_WIDTH=8\r\n", 10},
      {"a byte-order mark", "\xEF\xBB\xBF[FIGHT]\r\nFIGHT_COORD_WIDTH=6\r\n", 6},
      {"section names are exact", "[ FIGHT ]\r\nFIGHT_COORD_WIDTH=7\r\n[fight]\r\nFIGHT_COORD_WIDTH=8\r\n",
       10},
      {"an unclosed header keeps the current section", "[FIGHT]\r\n[SYSTEM\r\nFIGHT_COORD_WIDTH=5\r\n", 5},
      {"a tab is no space", "[FIGHT]\r\nFIGHT_COORD_WIDTH=\t5\r\n", 10},
      {"nine digits", "[FIGHT]\r\nFIGHT_COORD_WIDTH=123456789\r\n", 123456789},
      {"ten digits in range", "[FIGHT]\r\nFIGHT_COORD_WIDTH=2147483647\r\n", 2147483647},
      {"leading zeros", "[FIGHT]\r\nFIGHT_COORD_WIDTH=0000000000042\r\n", 42},
      {"beyond the 32-bit range reads the default", "[FIGHT]\r\nFIGHT_COORD_WIDTH=2147483648\r\n", 10},
      {"twenty digits", "[FIGHT]\r\nFIGHT_COORD_WIDTH=99999999999999999999\r\n", 10},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Ini ini(c.text);
    // Lines the reader cannot use do not make the parse fail; they show only in the values and in
    // the list of ignored lines.
    ASSERT_TRUE(ini.ok);
    EXPECT_EQ(ini.Width(), c.width);
  }
}

TEST(IniTest, TextsAndOddLines) {
  Ini ini(
      "[SYSTEM]\r\n"
      "SERVER_IP_TIME = http://127.0.0.1:8080/time?a=b \r\n"
      "  #indented = 3\r\n"
      "NUMBER=5\r\n"
      "NEGATIVE=-3\r\n"
      "just words\r\n"
      "   \r\n"
      "[]\r\n"
      "EMPTY_SECTION_KEY=1\r\n");
  ASSERT_TRUE(ini.ok);
  const CIniReader& r = ini.reader;
  // Two equals signs: the value runs from the first one.
  EXPECT_STREQ(r.getString("SYSTEM", "SERVER_IP_TIME"), "http://127.0.0.1:8080/time?a=b");
  // An indented "#" is no comment: the key begins with the "#".
  EXPECT_EQ(r.getInt("SYSTEM", "#indented", 0), 3);
  // The type is settled while parsing, and the getters do not convert between types: "5" is kept
  // as an integer and has no text to hand out, while "-3" is kept as text and gives getInt its
  // default.
  EXPECT_EQ(r.getString("SYSTEM", "NUMBER"), nullptr) << "an integer is no text";
  EXPECT_STREQ(r.getString("SYSTEM", "NEGATIVE"), "-3");
  EXPECT_EQ(r.getInt("SYSTEM", "NEGATIVE", 77), 77);
  EXPECT_EQ(r.getInt("SYSTEM", "MISSING", 77), 77);
  EXPECT_EQ(r.getInt("NOPE", "NUMBER", 77), 77);
  EXPECT_EQ(r.getInt("", "NUMBER", 77), 77);
  EXPECT_EQ(r.getInt("SYSTEM", "", 77), 77);
  // Null names are answered like unknown ones, with the default or with null, so callers need no
  // check of their own.
  EXPECT_EQ(r.getInt(nullptr, nullptr, 77), 77);
  EXPECT_EQ(r.getString("SYSTEM", nullptr), nullptr);
  // Lines count from 1 with the section header as the first, which makes "just words" the sixth.
  // The seventh, only spaces, is skipped without being listed.
  EXPECT_EQ(r.GetIgnoredLines(), (std::vector<int>{6}));
  // "[]" opens a section whose name is empty. The earlier lookup with an empty section name still
  // gave 77 because NUMBER belongs to SYSTEM.
  ASSERT_EQ(r.GetSections().count(""), 1u);
  EXPECT_EQ(r.GetSections().at("").at("EMPTY_SECTION_KEY").nValue, 1);
}

TEST(IniTest, ValueRecords) {
  Ini ini("[S]\r\nN=42\r\nT=hello\r\nE=\r\n");
  const CIniReader::Section& s = ini.reader.GetSections().at("S");
  EXPECT_EQ(s.at("N").type, SDataContent::kInteger);
  EXPECT_EQ(s.at("N").size, 4);
  EXPECT_EQ(s.at("T").type, SDataContent::kText);
  // The size of a text includes its terminator: five letters and one more byte.
  EXPECT_EQ(s.at("T").size, 6);
  EXPECT_EQ(s.at("E").type, SDataContent::kInteger);
  EXPECT_EQ(s.at("E").nValue, 0);
  // Clearing has to reset the type along with the size, or the record would still claim to hold a
  // text.
  SDataContent copy = s.at("T");
  copy.clear();
  EXPECT_EQ(copy.type, SDataContent::kEmpty);
  EXPECT_EQ(copy.size, 0);
}

TEST(IniTest, TellsWhatItCouldRead) {
  struct Case {
    const char* name;
    std::string text;
    // This counts lines and not distinct keys, so the repeated A in the first case makes it 3. The
    // "B=" of a text cut short counts too, as a setting with an empty value.
    int settings;
    size_t ignored;
    bool isText;
    // An empty text counts as properly ended. A CR without its LF does not, which is how a text
    // cut between the two is noticed.
    bool lineEnd;
  };
  // The three ignored lines of the sixth case are a key before any section, a header without its
  // bracket and a line without an equals sign. The last case gives its length of 15 because the
  // NUL would otherwise end the string after "A=".
  const Case kCases[] = {
      {"whole", "# c\r\n[FIGHT]\r\nA=1\r\nB=x\r\nA=2\r\n", 3, 0, true, true},
      {"empty", "", 0, 0, true, true},
      {"only comments and a section", "#a\r\n//b\r\n[FIGHT]\r\n", 0, 0, true, true},
      {"cut short", "[FIGHT]\r\nA=1\r\nB=", 2, 0, true, false},
      {"cut between CR and LF", "[FIGHT]\r\nA=1\r", 1, 0, true, false},
      {"lines it ignores", "A=1\r\n[FIGHT\r\n[FIGHT]\r\nnothing\r\n", 0, 3, true, true},
      {"not text", std::string("[FIGHT]\r\nA=\0\xFE\r\n", 15), 1, 0, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Ini ini(c.text);
    // Bytes that are no text still parse; IsText is a separate verdict that the caller has to ask
    // for.
    ASSERT_TRUE(ini.ok);
    EXPECT_EQ(ini.reader.GetSettingLines(), c.settings);
    EXPECT_EQ(ini.reader.GetIgnoredLines().size(), c.ignored);
    EXPECT_EQ(ini.reader.IsText(), c.isText);
    EXPECT_EQ(ini.reader.EndsWithLineEnd(), c.lineEnd);
  }
  // ReadMemory deciphers marked input just as reading a file does. The text inside stops after
  // "A=1", so the missing line end is found in the deciphered form.
  Ini enciphered(data_test::Encipher("[FIGHT]\r\nA=1"));
  EXPECT_TRUE(enciphered.reader.IsText()) << "the deciphered text is judged";
  EXPECT_FALSE(enciphered.reader.EndsWithLineEnd());
}

TEST(IniFileTest, ReadsPlainThenTheEncipheredSister) {
  data_test::FileScope files;
  CIniReader reader;
  EXPECT_FALSE(reader.ReadFile("config.ini"));
  // Only the .ine file exists at this point, so the request for config.ini has to fall back to it.
  files.Write("config.ine", data_test::Encipher("[FIGHT]\r\nFIGHT_GOOD_AD_COIN=9\r\n"));
  ASSERT_TRUE(reader.ReadFile("config.ini"));
  EXPECT_EQ(reader.getInt("FIGHT", "FIGHT_GOOD_AD_COIN", 5), 9);
  EXPECT_EQ(reader.GetReadPath(), files.Path() + "/config.ine") << "the reader tells which form it read";
  // Both forms exist now and the plain one wins: the value is 3, while the sister still holds 9.
  files.Write("config.ini", "[FIGHT]\r\nFIGHT_GOOD_AD_COIN=3\r\n");
  ASSERT_TRUE(reader.ReadFile("config.ini"));
  EXPECT_EQ(reader.getInt("FIGHT", "FIGHT_GOOD_AD_COIN", 5), 3);
  EXPECT_EQ(reader.GetReadPath(), files.Path() + "/config.ini");
  // An enciphered file under the plain name reads too: the marker decides, not the name.
  files.Write("config.ini", data_test::Encipher("[FIGHT]\r\nFIGHT_GOOD_AD_COIN=4\r\n"));
  ASSERT_TRUE(reader.ReadFile("config.ini"));
  EXPECT_EQ(reader.getInt("FIGHT", "FIGHT_GOOD_AD_COIN", 5), 4);

  files.Write("bad.ini", "%$@3^");
  EXPECT_FALSE(reader.ReadFile("bad.ini"));
  EXPECT_FALSE(reader.ReadFile("noext"));
  // The reader held 4 before the two failed reads. This differs from CFileUtil, which keeps its
  // buffer when the file is missing.
  EXPECT_EQ(reader.getInt("FIGHT", "FIGHT_GOOD_AD_COIN", 5), 5) << "a failed read forgets the old values";
}

// The hub's cache, on a hub whose services were never created.
class IniCacheTest : public ::testing::Test {
 protected:
  // TearDown runs before the fixture's members are destroyed, so the hub is released while the
  // temporary folder is still the search root.
  void TearDown() override { hub->Release(); }
  data_test::FileScope files;
  CClientGlobal* hub = new CClientGlobal();
};

TEST_F(IniCacheTest, CachesByNameAndRetriesAfterAFailure) {
  // This request must come before the file is written: it is the failure that the later request
  // has to recover from.
  EXPECT_EQ(hub->GetIniConfig("config.ini"), nullptr);
  EXPECT_EQ(hub->GetIniConfig(nullptr), nullptr);
  files.Write("config.ini", "[FIGHT]\r\nFIGHT_COORD_WIDTH=8\r\n");
  CIniReader* reader = hub->GetIniConfig("config.ini");
  ASSERT_NE(reader, nullptr) << "a failed load is not cached";
  EXPECT_EQ(reader->getInt("FIGHT", "FIGHT_COORD_WIDTH", 10), 8);

  // A second request answers the same reader without reading the changed file.
  files.Write("config.ini", "[FIGHT]\r\nFIGHT_COORD_WIDTH=9\r\n");
  // Comparing pointers shows that no second reader was made, and the value stays 8 although the
  // file now says 9.
  EXPECT_EQ(hub->GetIniConfig("config.ini"), reader);
  EXPECT_EQ(reader->getInt("FIGHT", "FIGHT_COORD_WIDTH", 10), 8);

  // The cache is keyed by the name as given.
  CIniReader* other = hub->GetIniConfig(".\\config.ini");
  ASSERT_NE(other, nullptr);
  EXPECT_NE(other, reader);
  // The other spelling finds the same file but loads it afresh, so two readers of one file can
  // hold different values, here 8 and 9.
  EXPECT_EQ(other->getInt("FIGHT", "FIGHT_COORD_WIDTH", 10), 9);
}

}  // namespace
