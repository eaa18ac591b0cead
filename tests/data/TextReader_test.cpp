// Reading a text line by line: CR LF line ends, the lone extra line, the byte-order mark
// and the capacity limit.
#include "data/TextReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"

namespace {

// Every line the reader delivers with a capacity of `capacity`.
std::vector<std::string> Lines(CTextReader& reader, int capacity = 8192) {
  // The loop ends on the first zero from ReadLine. That can mean the end of the text or a line
  // that does not fit, so callers check AtEnd to tell the two apart.
  std::vector<std::string> lines;
  std::vector<char> buf(static_cast<size_t>(capacity));
  while (reader.ReadLine(buf.data(), capacity)) lines.emplace_back(buf.data());
  return lines;
}

using Lines_t = std::vector<std::string>;

TEST(TextReaderTest, LineRules) {
  struct Case {
    const char* name;
    std::string text;
    Lines_t lines;
  };
  // Only CR LF separates lines, and each line is delivered with a single LF in its place. The NUL
  // case passes its length of 8, since a string built from the bare literal would stop at the NUL.
  const Case kCases[] = {
      {"two lines", "a\r\nb", {"a\n", "b\n"}},
      {"final CR LF gives a lone LF", "a\r\nb\r\n", {"a\n", "b\n", "\n"}},
      {"empty text", "", {"\n"}},
      {"a bare LF is text", "a\nb\r\nc", {"a\nb\n", "c\n"}},
      {"a bare CR is text", "a\rb\r\nc", {"a\rb\n", "c\n"}},
      {"byte-order mark dropped", "\xEF\xBB\xBFx\r\ny", {"x\n", "y\n"}},
      {"a NUL ends the text", std::string("a\r\n\0b\r\nc", 8), {"a\n"}},
      {"empty lines", "\r\n\r\nz", {"\n", "\n", "z\n"}},
  };
  data_test::FileScope files;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    files.Write("t.txt", c.text);
    CTextReader reader;
    ASSERT_TRUE(reader.ReadFile("t.txt"));
    bool bom = c.text.compare(0, 3, "\xEF\xBB\xBF") == 0;
    // For "a\r\nb" this is 4 + 3 = 7. A text with a byte-order mark loses 3 bytes and gains 3, so
    // its length comes out unchanged.
    EXPECT_EQ(reader.GetBufferLength(), static_cast<int>(c.text.size()) + 3 - (bom ? 3 : 0))
        << "the text is prepared once: CR LF NUL appended";
    EXPECT_EQ(Lines(reader), c.lines);
    EXPECT_TRUE(reader.AtEnd());
    // A second reader takes the same bytes from memory, so both ways in must follow the same
    // rules, the dropped mark included.
    CTextReader memory;
    ASSERT_TRUE(memory.ReadMemory(c.text.data(), static_cast<int>(c.text.size())));
    EXPECT_EQ(Lines(memory), c.lines);
  }
}

TEST(TextReaderTest, EncipheredTextReadsLikePlain) {
  data_test::FileScope files;
  // The mark lies inside the enciphered text, so it can only be dropped after deciphering.
  files.Write("t.cse", data_test::Encipher("\xEF\xBB\xBF"
                                           "one\r\ntwo\r\n"));
  CTextReader reader;
  ASSERT_TRUE(reader.ReadFile("t.cse"));
  EXPECT_EQ(Lines(reader), (Lines_t{"one\n", "two\n", "\n"}));
}

TEST(TextReaderTest, CapacityBoundary) {
  // 8190 characters plus the LF and the NUL fill the 8192 bytes exactly; one more character no
  // longer fits.
  std::string ok(8190, 'x');
  std::string tooLong(8191, 'y');
  std::string text = ok + "\r\n" + tooLong + "\r\nz";
  CTextReader reader;
  ASSERT_TRUE(reader.ReadMemory(text.data(), static_cast<int>(text.size())));
  std::vector<char> buf(8192);
  ASSERT_TRUE(reader.ReadLine(buf.data(), 8192));
  EXPECT_EQ(std::string(buf.data()), ok + "\n");
  EXPECT_FALSE(reader.ReadLine(buf.data(), 8192)) << "8191 characters need 8193 bytes";
  // The refused line is not skipped, so a zero from ReadLine with AtEnd still false marks a line
  // that was too long.
  EXPECT_FALSE(reader.AtEnd());
}

TEST(TextReaderTest, SetTextKeepsTheByteOrderMarkAndIsNotDeciphered) {
  CTextReader reader;
  // ReadFile and ReadMemory drop these three bytes; SetText takes the text as it is.
  ASSERT_TRUE(reader.SetText("\xEF\xBB\xBFq", 4));
  EXPECT_EQ(Lines(reader), (Lines_t{"\xEF\xBB\xBFq\n"}));
  // A second SetText replaces the first text. This one begins with the characters that make up
  // m.cse in the next test, and here they come back as ordinary text.
  ASSERT_TRUE(reader.SetText("%$@3^abc", 8));
  EXPECT_EQ(Lines(reader), (Lines_t{"%$@3^abc\n"}));
  EXPECT_FALSE(reader.SetText(nullptr, 3));
  EXPECT_EQ(reader.ReadLine(nullptr, 10), 0);
}

TEST(TextReaderTest, MissingAndUndecipherableFilesFail) {
  data_test::FileScope files;
  files.Write("m.cse", "%$@3^");
  CTextReader reader;
  EXPECT_FALSE(reader.ReadFile("nope.txt"));
  // The five characters alone carry nothing that can be deciphered, so the read fails rather than
  // giving an empty text.
  EXPECT_FALSE(reader.ReadFile("m.cse"));
  char buf[16];
  // After a failed read the reader delivers no line at all, not even the lone LF of an empty text.
  EXPECT_EQ(reader.ReadLine(buf, 16), 0);
}

}  // namespace
