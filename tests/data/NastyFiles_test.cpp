// Bad input never crashes and never reads out of bounds: every reader of the data layer is
// run over a corpus of hostile files (best run under the address sanitizer).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/IniReader.h"
#include "data/ScriptAdapterCSV.h"
#include "data/ScriptLoadSink.h"
#include "data/ScriptLoader.h"
#include "data/StringUtil.h"
#include "data/TextReader.h"

namespace {

// Feeds damaged, oversized and degenerate texts to the text, CSV, script and INI readers. Corpus()
// builds the inputs in memory; the first test writes each one under three extensions into a
// FileScope folder and runs the readers over it, with ReadEverything touching the cells that the
// loader hands over. That test mainly has to get through, so it asserts little. The second test
// pins down which inputs load and how many rows they give. Nasty pairs an input with the name that
// SCOPED_TRACE prints on a failure.
struct Nasty {
  std::string name;
  std::string bytes;
};

std::vector<Nasty> Corpus() {
  std::vector<Nasty> corpus;
  // The seed is fixed and the standard defines the output of mt19937 exactly, so the garbage is
  // the same on each run and a failure can be repeated.
  std::mt19937 rng(1234);
  std::string garbage(64 * 1024, '\0');
  for (char& c : garbage) c = static_cast<char>(rng());
  corpus.push_back({"binary garbage", garbage});
  // Deciphering undoes this XOR, so the input gets past the cipher step and the parsers meet the
  // raw garbage.
  corpus.push_back({"enciphered garbage", data_test::Encipher(garbage)});
  corpus.push_back({"marker only", "%$@3^"});
  corpus.push_back({"marker and one byte", "%$@3^x"});
  corpus.push_back({"byte-order mark only", "\xEF\xBB\xBF"});
  corpus.push_back(
      {"a line of 100000 characters", "Level,Grade\r\n" + std::string(100000, '7') + "\r\n1,2\r\n"});
  corpus.push_back({"a header of 100000 characters", std::string(100000, ',') + "\r\n1\r\n"});
  corpus.push_back({"an INI line of 100000 characters", "[FIGHT]\r\nK=" + std::string(100000, '9') + "\r\n"});
  corpus.push_back({"no header, only data", "1,1000\r\n2,3000\r\n3,6000\r\n"});
  corpus.push_back({"only comments", "#one\r\n#two\r\n#three\r\n"});
  // The two runs hold exactly one CR LF pair, at the place where they meet.
  corpus.push_back({"only line ends", std::string(5000, '\r') + std::string(5000, '\n')});
  corpus.push_back({"CR LF storm", [] {
                      std::string s;
                      for (int i = 0; i < 20000; ++i) s += "\r\n";
                      return s;
                    }()});
  std::string wide;
  for (int i = 0; i < 2000; ++i) wide += "c" + std::to_string(i) + ",";
  // The right side is built before it is appended, so the same line appears twice, as header and
  // as data. Each is 10*3 + 90*4 + 900*5 + 1000*6 = 10890 characters long, more than the 8192-byte
  // line buffer used below.
  wide += "\r\n" + wide + "\r\n";
  corpus.push_back({"2000 columns", wide});
  corpus.push_back({"escapes at the ends", "a\\\r\n\\n\\\r\n\\"});
  static const char kNuls[] = "k,v\r\na\0b,1\r\n\0\r\n[S]\0\r\nx=\0";
  // The text holds NULs, at which construction from a plain pointer would stop, so the size is
  // passed. The 1 taken off is the terminator that the literal adds.
  corpus.push_back({"NULs inside lines", std::string(kNuls, sizeof kNuls - 1)});
  corpus.push_back({"brackets", "[\r\n]\r\n[[]]\r\n[=]\r\n=\r\n==\r\n[a]b]\r\n"});
  corpus.push_back({"lone CRs", "a\rb\r,c\r\r\r"});
  corpus.push_back({"list cells", "goodId,good1\r\n+=+=+,=\r\n====,++++\r\n1=2=3+4=5,-1=-2\r\n"});
  return corpus;
}

// A sink that reads every cell of every row the way the table loaders do.
class ReadEverything : public IScriptLoadSink {
 public:
  // The same sink also serves the .xml file, so the table may be null and is tested in the loop
  // condition.
  bool OnFileLoad(const basic_path&, ICSVIterator* table, tinyxml2::XMLDocument*) override {
    for (int i = 0; table && i < table->Size(); ++i) {
      ICSVIterator* row = table->GetData(i)->pObj;
      // One index past the last cell is read too, which covers the answer to an out-of-range
      // lookup.
      for (int c = 0; c < row->Size() + 1; ++c) {
        _VARIANT* cell = row->GetData(c);
        // The text has to be taken and used before the int conversion at the end of the loop:
        // reading a cell as int makes it a number for good, and its text is gone.
        const char* text = CVariant(cell);
        std::vector<std::string> items;
        std::vector<int> numbers;
        // List cells nest two separators: "1=2=3+4=5" splits into "1=2=3" and "4=5", and these
        // into 1, 2, 3 and 4, 5.
        CStringUtil::ToStrKenize(text, "+", items);
        for (const std::string& item : items) CStringUtil::ToIntKenize(item.c_str(), "=", numbers);
        sum += static_cast<int>(CVariant(cell));
      }
      sum += static_cast<int>(CVariant(row->GetData("Level")));
    }
    return true;
  }
  bool OnFileUpdate(const basic_path& p, ICSVIterator* t, tinyxml2::XMLDocument* d) override {
    return OnFileLoad(p, t, d);
  }
  // Unsigned, so that adding up arbitrary cell values wraps around; overflow of a signed sum would
  // be undefined.
  unsigned sum = 0;
};

TEST(NastyFilesTest, EveryReaderSurvivesTheCorpus) {
  data_test::FileScope files;
  CScriptLoader loader;
  loader.Create();
  for (const Nasty& n : Corpus()) {
    SCOPED_TRACE(n.name);
    files.Write("n.csv", n.bytes);
    files.Write("n.ini", n.bytes);
    files.Write("n.xml", n.bytes);

    CTextReader text;
    if (text.ReadFile("n.csv")) {
      // The buffer is exactly as long as the limit passed to ReadLine, so a write beyond the limit
      // leaves the heap block, where the address sanitizer reports it. The line count ends the
      // loop even if ReadLine kept answering true.
      std::vector<char> line(8192);
      int lines = 0;
      while (text.ReadLine(line.data(), 8192) && lines < 1000000) ++lines;
    }

    CScriptAdapterCSV csv;
    // The result is not checked, since some inputs load and others do not; the cell limit has to
    // hold either way.
    csv.LoadScript("n.csv");
    EXPECT_LE(csv.GetHeader().Size(), CScriptAdapterCSVRow::kMaxCells);
    CScriptAdapterCSV mem;
    mem.LoadBuffScript(n.bytes.data(), static_cast<int>(n.bytes.size()));

    ReadEverything sink;
    loader.LoadFile("n.csv", &sink);
    // The sink lives for one pass only while the loader outlives it, so it must be unregistered
    // before it is destroyed.
    loader.UnRegisterSink("n.csv", &sink);
    loader.LoadFile("n.xml", &sink);
    loader.UnRegisterSink("n.xml", &sink);

    CIniReader ini;
    if (ini.ReadFile("n.ini")) {
      ini.getInt("FIGHT", "K", 1);
      ini.getString("S", "x");
    }
  }
}

TEST(NastyFilesTest, ExpectedOutcomes) {
  data_test::FileScope files;
  struct Case {
    std::string name;
    std::string bytes;
    bool loads;
    int rows;
  };
  std::string wide;  // 2000 columns of one character fit in a line
  for (int i = 0; i < 2000; ++i) wide += i ? ",7" : "7";
  std::string wider;  // 2000 columns of five characters do not
  for (int i = 0; i < 2000; ++i) wider += (i ? "," : "") + std::to_string(10000 + i);
  // A line in wide has 2000 + 1999 = 3999 characters and loads; one in wider has 10000 + 1999 =
  // 11999 and fails the table. The case without a header expects 2 rows from one remaining data
  // line, because the final CR LF adds an empty row.
  const Case kCases[] = {
      {"a line of 100000 characters fails the table",
       "Level,Grade\r\n" + std::string(100000, '7') + "\r\n1,2", false, 0},
      {"no header: the first data row becomes the header", "1,1000\r\n2,3000\r\n", true, 2},
      {"only comments", "#one\r\n#two\r\n", false, 0},
      {"2000 columns", wide + "\r\n" + wide, true, 1},
      {"2000 columns in a line too long", wider + "\r\n" + wider, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    files.Write("t.csv", c.bytes);
    CScriptAdapterCSV csv;
    EXPECT_EQ(csv.LoadScript("t.csv"), c.loads);
    if (c.loads) {
      EXPECT_EQ(csv.Size(), c.rows);
    }
  }
  // An INI line of any length is read; the number in it is too large to be an integer.
  CIniReader ini;
  std::string big = "[FIGHT]\r\nFIGHT_COORD_WIDTH=" + std::string(100000, '9') + "\r\n";
  ASSERT_TRUE(ini.ReadMemory(big.data(), static_cast<int>(big.size())));
  EXPECT_EQ(ini.getInt("FIGHT", "FIGHT_COORD_WIDTH", 10), 10);
  // The digits are not lost: a number out of range is kept as a text of full length.
  EXPECT_EQ(std::string(ini.getString("FIGHT", "FIGHT_COORD_WIDTH")).size(), 100000u);
}

}  // namespace
