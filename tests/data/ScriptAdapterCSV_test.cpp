// CSV tables: splitting lines into cells, the header, comment and extra rows, typed cell
// reads, whether a file held text, and the list tokenisers.
#include "data/ScriptAdapterCSV.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/StringUtil.h"

namespace {

// Loads a table from a text; the table is released when the holder goes.
struct Table {
  explicit Table(const std::string& text) {
    ok = csv.LoadBuffScript(text.data(), static_cast<int>(text.size()));
  }
  // GetData answers the shared empty cell for an index out of range, so its type can be read
  // without a null check. Anything that is not a row becomes null here.
  ICSVIterator* Row(int i) {
    _VARIANT* v = csv.GetData(i);
    return v->type == _VARIANT::VT_OBJECT ? v->pObj : nullptr;
  }
  // The texts of a row's cells.
  std::vector<std::string> Cells(int i) {
    // Call this before a cell is read as a number, since that conversion takes away the text
    // copied here. A missing row gives an empty list, which differs from the single empty cell
    // that an empty line gives.
    std::vector<std::string> out;
    ICSVIterator* row = Row(i);
    for (int c = 0; row && c < row->Size(); ++c) out.emplace_back(row->GetData(c)->pStr);
    return out;
  }
  CScriptAdapterCSV csv;
  bool ok = false;
};

using Cells = std::vector<std::string>;

TEST(CsvTest, SplittingLinesIntoCells) {
  struct Case {
    const char* line;
    Cells cells;
  };
  // A backslash followed by "n" is two characters in the file and becomes one LF in the cell,
  // while a backslash at the very end stays. Spaces are kept, so "1, 500" gives " 500".
  const Case kCases[] = {
      {"a,,b", {"a", "", "b"}},      {",a", {"", "a"}},
      {"a,b,", {"a", "b", ""}},      {"", {""}},
      {"1, 500", {"1", " 500"}},     {"x\\ny,z", {"x\ny", "z"}},
      {"\\n\\n,\\", {"\n\n", "\\"}}, {"a\nb,c", {"a"}},  // a stray LF ends the line's text
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    // No line end follows the line, because a final one would add a row of its own and the size
    // would be 2.
    Table t(std::string("H,I\r\n") + c.line);
    ASSERT_TRUE(t.ok);
    ASSERT_EQ(t.csv.Size(), 1);
    EXPECT_EQ(t.Cells(0), c.cells);
  }
}

TEST(CsvTest, HeaderCommentsAndTheExtraRowOfTheFinalLineEnd) {
  Table t("# a comment before the header\r\n\r\nLevel,Grade\r\n#inside\r\n1,500\r\n2\r\n# trailing\r\n");
  ASSERT_TRUE(t.ok);
  EXPECT_EQ(t.csv.FindPropName("Level"), 0);
  EXPECT_EQ(t.csv.FindPropName("Grade"), 1);
  EXPECT_EQ(t.csv.FindPropName("grade"), -1);
  EXPECT_EQ(t.csv.GetHeaderLine(), 3);
  ASSERT_EQ(t.csv.Size(), 3);
  EXPECT_EQ(t.Cells(2), Cells{""}) << "the empty line before the appended CR LF";
  EXPECT_EQ(t.csv.GetRowLine(0), 5);
  EXPECT_EQ(t.csv.GetRowLine(2), 8);

  EXPECT_EQ(static_cast<int>(CVariant(t.Row(0)->GetData("Grade"))), 500);
  // A row that lacks the column answers the shared empty cell, which reads as 0 and null.
  _VARIANT* missing = t.Row(1)->GetData("Grade");
  // The address is compared because every failed lookup shares this one cell. Reading it as a
  // number must not convert it as it would a cell of the table, or later lookups would find a
  // changed type; the check for VT_EMPTY below guards that.
  EXPECT_EQ(missing, &empty_variant);
  EXPECT_EQ(static_cast<int>(CVariant(missing)), 0);
  EXPECT_EQ(static_cast<const char*>(CVariant(missing)), nullptr);
  EXPECT_EQ(empty_variant.type, _VARIANT::VT_EMPTY);

  Table noFinal("Level,Grade\r\n1,500");
  EXPECT_EQ(noFinal.csv.Size(), 1);
}

TEST(CsvTest, LookupsByIndexAndName) {
  Table t("id,id,v\r\nalpha,1,2\r\nbeta,3,4\r\nalpha,5,6");
  ASSERT_TRUE(t.ok);
  EXPECT_EQ(t.csv.FindPropName("id"), 0) << "the first of two equal column names";
  // Rows are found by the text of their first cell, and the first match wins, so the third row,
  // also named "alpha", can be reached only by index.
  EXPECT_EQ(t.csv.FindObjectName("alpha"), 0);
  EXPECT_EQ(t.csv.FindObjectName("beta"), 1);
  EXPECT_EQ(t.csv.FindObjectName("gamma"), -1);
  EXPECT_EQ(t.csv.FindObjectName(nullptr), -1);
  EXPECT_EQ(t.csv.GetData("beta"), t.csv.GetData(1));
  EXPECT_EQ(t.csv["beta"], t.csv[1]);
  EXPECT_EQ(t.csv.GetData("gamma"), &empty_variant);
  EXPECT_EQ(t.csv.GetData(-1), &empty_variant);
  // Three rows have the indexes 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(t.csv.GetData(3), &empty_variant);
  ICSVIterator* row = t.Row(1);
  EXPECT_EQ(row->GetData(5), &empty_variant);
  EXPECT_EQ((*row)["v"], row->GetData(2));
  // The cast picks the lookup by name, which must accept null.
  EXPECT_EQ(row->GetData(static_cast<const char*>(nullptr)), &empty_variant);
}

TEST(CsvTest, CellConversions) {
  struct Case {
    const char* cell;
    int asInt;
  };
  // Reading takes leading white space, a sign and digits and stops at the first other character,
  // so "12abc" is 12 and "abc" is 0. Numbers out of range are held at the nearest limit. The
  // lowest is written as -2147483647 - 1 because 2147483648 does not fit an int.
  const Case kCases[] = {{"12abc", 12},
                         {"abc", 0},
                         {"-7", -7},
                         {" 42", 42},
                         {"+3", 3},
                         {"", 0},
                         {"99999999999", 2147483647},
                         {"-99999999999", -2147483647 - 1},
                         {"\t8", 8}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.cell);
    Table t(std::string("v,w\r\n") + c.cell);
    ASSERT_EQ(t.csv.Size(), 1);
    // The pointer leads to the table's own cell, and the temporary CVariant converts it in place.
    // Code that needs both the text and the number must copy the text first.
    _VARIANT* cell = t.Row(0)->GetData("v");
    EXPECT_EQ(static_cast<int>(CVariant(cell)), c.asInt);
    EXPECT_EQ(cell->type, _VARIANT::VT_LONG) << "the cell is a number for good";
    EXPECT_EQ(static_cast<const char*>(CVariant(cell)), nullptr) << "and has no text any more";
  }
}

TEST(CsvTest, ChangeTypeTable) {
  Table t("a,b,c,d\r\n2.75,-2.75,7,x");
  ICSVIterator* row = t.Row(0);
  _VARIANT* f = row->GetData("a");
  CVariant(f).ChangeType(_VARIANT::VT_FLOAT);
  ASSERT_EQ(f->type, _VARIANT::VT_FLOAT);
  EXPECT_DOUBLE_EQ(f->dVal, 2.75);
  EXPECT_EQ(static_cast<int>(CVariant(f)), 2);  // float to long truncates

  _VARIANT* g = row->GetData("b");
  CVariant(g).ChangeType(_VARIANT::VT_FLOAT);
  // Truncation goes toward zero: -2.75 becomes -2, where rounding down would give -3.
  EXPECT_EQ(static_cast<int>(CVariant(g)), -2);

  _VARIANT* l = row->GetData("c");
  // The cell goes from text to long here and from long to float next, so the 7.0 below comes from
  // the number and not from the text.
  EXPECT_EQ(static_cast<int>(CVariant(l)), 7);
  CVariant(l).ChangeType(_VARIANT::VT_FLOAT);
  EXPECT_EQ(l->type, _VARIANT::VT_FLOAT);
  EXPECT_DOUBLE_EQ(l->dVal, 7.0);
  CVariant(l).ChangeType(_VARIANT::VT_STRING);  // no such conversion
  EXPECT_EQ(l->type, _VARIANT::VT_FLOAT);

  // A row cell cannot become a number; it reads as 0.
  _VARIANT* rowCell = t.csv.GetData(0);
  EXPECT_EQ(static_cast<int>(CVariant(rowCell)), 0);
  EXPECT_EQ(rowCell->type, _VARIANT::VT_OBJECT);

  // Single precision: 0.1 is held as the float nearest to it.
  Table p("v\r\n0.1");
  _VARIANT* d = p.Row(0)->GetData("v");
  CVariant(d).ChangeType(_VARIANT::VT_FLOAT);
  // The nearest float to 0.1 is slightly larger than the double 0.1, so a comparison with plain
  // 0.1 would fail. Widening a float to double is exact, which allows a strict comparison.
  EXPECT_EQ(d->dVal, static_cast<double>(0.1f));
}

TEST(CsvTest, SpaceSeparatedTables) {
  Table t("Level Grade\r\n1   500\r\n  2 700  \r\n\r\n3");
  ASSERT_TRUE(t.ok);
  ASSERT_EQ(t.csv.Size(), 3) << "an empty line makes no row in space-separated mode";
  // A run of spaces is one separator, and spaces at either end of a line make no cell. With
  // commas, each separator counts and spaces stay in the cell.
  EXPECT_EQ(t.Cells(0), (Cells{"1", "500"}));
  EXPECT_EQ(t.Cells(1), (Cells{"2", "700"}));
  EXPECT_EQ(t.Cells(2), (Cells{"3"}));
}

// A short, distinct name for column i.
std::string ColumnName(int i) {
  // Two base-62 digits give 3844 distinct names, more than the 2000 used here. Column 1023 is 16 *
  // 62 + 31, which gives "qF".
  const char* digits = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  return std::string{digits[i / 62], digits[i % 62]};
}

TEST(CsvTest, AtMost1024CellsALine) {
  std::string line;
  for (int i = 0; i < 2000; ++i) line += (i ? "," : "") + ColumnName(i);
  // 2000 names of two characters and 1999 commas make 5999 characters, so the limit on cells is
  // what gets tested and not the limit on line length.
  ASSERT_LT(line.size(), 8190u);
  Table t(line + "\r\n" + line);
  ASSERT_TRUE(t.ok);
  EXPECT_EQ(t.csv.GetHeader().Size(), 1024);
  EXPECT_EQ(t.csv.FindPropName(ColumnName(1023).c_str()), 1023);
  // Cells past the limit are dropped without failing the load. Index 1023 is the last one kept and
  // 1024 the first one lost.
  EXPECT_EQ(t.csv.FindPropName(ColumnName(1024).c_str()), -1);
  ASSERT_EQ(t.Row(0)->Size(), 1024);
  EXPECT_EQ(t.Row(0)->GetData(1023)->pStr, ColumnName(1023)) << "the last kept cell ends at its comma";
}

TEST(CsvTest, LoadFailures) {
  data_test::FileScope files;
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    // The line that stopped the load, counted from 1. It is 0 when no single line is to blame, as
    // in a file without a header, and also after success.
    int failedLine;
  };
  const Case kCases[] = {
      {"only comments", "#a\r\n#b", false, 0},
      {"only comments with a final line end", "#a\r\n#b\r\n", false, 0},
      {"empty file", "", false, 0},
      {"a line of 8190 characters", "h\r\n" + std::string(8190, 'x'), true, 0},
      {"a line of 8191 characters", "h\r\n1\r\n" + std::string(8191, 'x') + "\r\n2", false, 3},
      {"a header of 8191 characters", std::string(8191, 'x'), false, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    files.Write("t.csv", c.text);
    CScriptAdapterCSV csv;
    EXPECT_EQ(csv.LoadScript("t.csv"), c.ok);
    EXPECT_EQ(csv.GetFailedLine(), c.failedLine);
  }
  CScriptAdapterCSV csv;
  EXPECT_FALSE(csv.LoadScript("missing.csv"));
  EXPECT_FALSE(csv.LoadScript(nullptr));
  EXPECT_FALSE(csv.LoadBuffScript(nullptr, 4));
}

TEST(CsvTest, EncipheredFilesLoadAndReloadingReplacesTheRows) {
  data_test::FileScope files;
  // The byte-order mark lies inside the enciphered text, so it can be recognised only after
  // deciphering.
  files.Write("t.cse", data_test::Encipher("\xEF\xBB\xBFk,v\r\na,1\r\nb,2\r\n"));
  files.Write("u.csv", "k\r\nz");
  CScriptAdapterCSV csv;
  ASSERT_TRUE(csv.LoadScript("t.cse"));
  // Two data lines and the extra row that the final line end makes.
  EXPECT_EQ(csv.Size(), 3);
  EXPECT_EQ(csv.FindPropName("k"), 0) << "the byte-order mark is not part of the first column";
  ASSERT_TRUE(csv.LoadScript("u.csv"));
  EXPECT_EQ(csv.Size(), 1);
  // The old header must go together with the old rows, or a lookup of "v" would give a column that
  // the new rows lack.
  EXPECT_EQ(csv.FindPropName("v"), -1);
}

TEST(CsvTest, TellsWhetherItReadTextAndFromWhere) {
  data_test::FileScope files;
  struct Case {
    const char* name;
    std::string bytes;
    bool text;
  };
  // An array keeps its size, so the string below can be built across the NUL; sizeof counts the
  // literal's own terminator, hence the - 1.
  static const char kNul[] = "k,v\r\n#a\0b\r\n1,2\r\n";
  const Case kCases[] = {
      {"plain UTF-8", "k,v\r\n1,M\xC3\xBCnzen\r\n", true},
      {"enciphered", data_test::Encipher("k,v\r\n1,2\r\n"), true},
      {"a NUL, even inside a comment", std::string(kNul, sizeof kNul - 1), false},
      {"another encoding", "k,v\r\n1,M\xFCnzen\r\n", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = files.Write("t.csv", c.bytes);
    CScriptAdapterCSV csv;
    // Loading succeeds even for bytes that are no text, so a caller that cares has to ask IsText
    // afterwards.
    ASSERT_TRUE(csv.LoadScript("t.csv"));
    EXPECT_EQ(csv.IsText(), c.text);
    EXPECT_EQ(csv.GetReadPath(), path);
  }
  Table fromMemory("k\r\n\xFF\r\n");
  EXPECT_FALSE(fromMemory.csv.IsText());
  EXPECT_EQ(fromMemory.csv.GetReadPath(), "");
}

TEST(StringUtilTest, TellsTextFromOtherBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    bool text;
  };
  // "\xC0\xAF" would decode to 0x2F, which has a one-byte form, so the longer form is refused.
  // "\xF4\x8F\xBF\xBF" is U+10FFFF itself, and "\xF4\x90\x80\x80" is the code point right after
  // it.
  const Case kCases[] = {
      {"empty", "", true},
      {"ASCII with line ends and tabs", "a,b\r\n\t1\r\n", true},
      {"two, three and four byte characters", "\xC3\xBC \xE2\x82\xAC \xF0\x9F\x8C\x9F", true},
      {"the highest code point", "\xF4\x8F\xBF\xBF", true},
      {"a NUL", std::string("a\0b", 3), false},
      {"a lone continuation byte", "a\x80", false},
      {"a lead byte cut off at the end", "a\xE2\x82", false},
      {"a lead byte followed by ASCII", "\xC3(", false},
      {"an overlong form", "\xC0\xAF", false},
      {"an overlong three-byte form", "\xE0\x80\xAF", false},
      {"a UTF-16 surrogate", "\xED\xA0\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
      {"a byte no UTF-8 has", "\xFF", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CStringUtil::IsText(c.bytes.data(), c.bytes.size()), c.text);
  }
  // A null pointer counts as an empty text only when the length is 0 as well.
  EXPECT_TRUE(CStringUtil::IsText(nullptr, 0));
  EXPECT_FALSE(CStringUtil::IsText(nullptr, 1));
}

TEST(StringUtilTest, Tokenisers) {
  // The 9 must be gone afterwards: the list is replaced and not added to, even when no token is
  // found.
  std::vector<int> ints = {9};
  EXPECT_EQ(CStringUtil::ToIntKenize("1|2||3", "|", ints), 3);
  EXPECT_EQ(ints, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(CStringUtil::ToIntKenize("||", "|", ints), 0);
  EXPECT_TRUE(ints.empty());
  EXPECT_EQ(CStringUtil::ToIntKenize(nullptr, "|", ints), 0);
  EXPECT_EQ(CStringUtil::ToIntKenize("", "|", ints), 0);
  EXPECT_EQ(CStringUtil::ToIntKenize("1000=50", "=", ints), 2);
  // Each character of the second argument is a separator by itself. "a", "-3" and "x" come out,
  // and the two that are no number count as 0 and are not skipped.
  EXPECT_EQ(CStringUtil::ToIntKenize("a=-3;x", "=;", ints), 3);
  EXPECT_EQ(ints, (std::vector<int>{0, -3, 0}));

  std::vector<std::string> strs;
  // The doubled and the trailing plus signs make no empty tokens, so two entries remain.
  EXPECT_EQ(CStringUtil::ToStrKenize("1000=50++1001=1+", "+", strs), 2);
  EXPECT_EQ(strs, (std::vector<std::string>{"1000=50", "1001=1"}));
  EXPECT_EQ(CStringUtil::ToStrKenize("abc", "", strs), 1);

  std::string s = "  a b \t ";
  // Only spaces are trimmed: the last one goes, and the tab before it stops the trimming and
  // protects the space in front of it.
  CStringUtil::rightTrim(s);
  EXPECT_EQ(s, "  a b \t");
  CStringUtil::leftTrim(s);
  EXPECT_EQ(s, "a b \t");
  std::string spaces = "   ";
  CStringUtil::leftTrim(spaces);
  EXPECT_EQ(spaces, "");
}

}  // namespace
