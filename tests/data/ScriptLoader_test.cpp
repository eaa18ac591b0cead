// The script loader: which file serves a name, who is called and in which order, what stays
// registered, and the XML path.
#include "data/ScriptLoader.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "data/CSVIterator.h"
#include "data/ScriptLoadSink.h"

namespace {

// A sink that logs every call as "<name>:<load|update>:<file>:<rows or root>" and answers
// what it is told.
class LogSink : public IScriptLoadSink {
 public:
  // The log is borrowed, not copied. It may be null only for a sink that is never called, because
  // Note writes through it without a check.
  LogSink(std::string name, std::vector<std::string>* log) : m_Name(std::move(name)), m_Log(log) {}
  // What both callbacks return; false stands for a refusal.
  bool answer = true;
  bool throws = false;
  // Runs inside the callback, after the call is logged and before the sink throws or answers, so a
  // test can change registrations while the loader is still dispatching.
  std::function<void()> during;

  bool OnFileLoad(const basic_path& path, ICSVIterator* table, tinyxml2::XMLDocument* doc) override {
    return Note("load", path, table, doc);
  }
  bool OnFileUpdate(const basic_path& path, ICSVIterator* table, tinyxml2::XMLDocument* doc) override {
    return Note("update", path, table, doc);
  }

 private:
  // Logs first and only then runs `during`, throws or answers, so even a throwing sink leaves its
  // entry. The content part is the row count for a table, the root's name for a document, and
  // stays empty when there is neither.
  bool Note(const char* what, const basic_path& path, ICSVIterator* table, tinyxml2::XMLDocument* doc) {
    std::string content;
    if (table) content = std::to_string(table->Size());
    if (doc && doc->RootElement()) content = doc->RootElement()->Name();
    m_Log->push_back(m_Name + ":" + what + ":" + path.str() + ":" + content);
    if (during) during();
    if (throws) throw std::runtime_error("sink failure");
    return answer;
  }
  std::string m_Name;
  std::vector<std::string>* m_Log;
};

using Log = std::vector<std::string>;

class ScriptLoaderTest : public ::testing::Test {
 protected:
  // A fatal assertion in SetUp keeps the test body from running on a loader that was not created.
  void SetUp() override { ASSERT_TRUE(loader.Create()); }
  data_test::FileScope files;
  // Sinks are locals of the test bodies, so they are gone before this member is destroyed. The
  // loader may still hold their pointers then and must not call them on its way out.
  CScriptLoader loader;
  Log log;
};

TEST_F(ScriptLoaderTest, PlainFileServesTheName) {
  files.Write("LevelData.csv", "Level,Grade\r\nd\r\nt\r\n1,10\r\n");
  LogSink sink("a", &log);
  // The folder part is dropped: the sink sees LevelData.csv, and the registration is found under
  // that bare name.
  EXPECT_TRUE(loader.LoadFile("scp\\LevelData.csv", &sink));
  // The first line is the header and is not counted. The rows are d, t, "1,10" and the lone line
  // after the final CR LF, which makes 4.
  EXPECT_EQ(log, (Log{"a:load:LevelData.csv:4"}));
  EXPECT_EQ(loader.GetSinks("LevelData.csv"), std::vector<IScriptLoadSink*>{&sink});
}

TEST_F(ScriptLoaderTest, EncipheredSisterServesWhenOnlyItShips) {
  files.Write("GoodConfig.cse", data_test::Encipher("goodid,name\r\nd\r\nt\r\n1000,coin\r\n1001,gem\r\n"));
  LogSink sink("goods", &log);
  // The caller asks for the .csv name and the log shows that name too; that the bytes came from
  // the .cse file stays hidden from the sink.
  EXPECT_TRUE(loader.LoadFile("GoodConfig.csv", &sink));
  EXPECT_EQ(log, (Log{"goods:load:GoodConfig.csv:5"}));
}

TEST_F(ScriptLoaderTest, PlainFileWinsOverItsSister) {
  files.Write("T.csv", "k\r\nplain");
  files.Write("T.cse", data_test::Encipher("k\r\na\r\nb\r\nc"));
  LogSink sink("s", &log);
  EXPECT_TRUE(loader.LoadFile("T.csv", &sink));
  // The row count tells which file was read: the plain one has 1 row below its header, the
  // enciphered one would give 3.
  EXPECT_EQ(log, (Log{"s:load:T.csv:1"}));
}

TEST_F(ScriptLoaderTest, FailedLoadsLeaveNoRegistrationOfThatSink) {
  // The same text loads without trouble as R.csv in other tests, so it is the .txt name that makes
  // this load fail.
  files.Write("notes.txt", "k\r\nv");
  // With its only line a comment, the file has no header to build a table from.
  files.Write("Broken.csv", "#only a comment");
  LogSink stays("stays", &log), fails("fails", &log);
  loader.RegisterSink("notes.txt", &stays);
  EXPECT_FALSE(loader.LoadFile("notes.txt", &fails));
  EXPECT_FALSE(loader.LoadFile("Missing.csv", &fails));
  EXPECT_FALSE(loader.LoadFile("Broken.csv", &fails));
  EXPECT_FALSE(loader.LoadFile("", &fails));
  EXPECT_FALSE(loader.LoadFile("x.csv", nullptr));
  // Not even `stays` was called, although it is registered for notes.txt: the failure comes before
  // any dispatch.
  EXPECT_TRUE(log.empty());
  // Only the sink passed to the failed call is missing; one registered earlier under the same name
  // survives.
  EXPECT_EQ(loader.GetSinks("notes.txt"), std::vector<IScriptLoadSink*>{&stays});
  EXPECT_TRUE(loader.GetSinks("Missing.csv").empty());
  EXPECT_TRUE(loader.GetSinks("Broken.csv").empty());
}

TEST_F(ScriptLoaderTest, SinksAreCalledInOrderAndARefusalStopsTheRest) {
  files.Write("R.csv", "k\r\nv");
  LogSink first("first", &log), second("second", &log);
  ASSERT_TRUE(loader.LoadFile("R.csv", &first));
  ASSERT_TRUE(loader.LoadFile("R.csv", &second));
  // LoadFile adds its sink to the end of the list and then calls the whole list. The second load
  // therefore reaches `first` again, and as a load rather than an update.
  EXPECT_EQ(log, (Log{"first:load:R.csv:1", "first:load:R.csv:1", "second:load:R.csv:1"}));

  log.clear();
  first.answer = false;
  // `second` is now in the list twice, since duplicates are kept. The refusal by `first` stops
  // both occurrences, so the log holds one entry.
  EXPECT_FALSE(loader.LoadFile("R.csv", &second));
  EXPECT_EQ(log, (Log{"first:load:R.csv:1"}));
  // A refusal keeps every registration.
  EXPECT_EQ(loader.GetSinks("R.csv"), (std::vector<IScriptLoadSink*>{&first, &second, &second}));
}

TEST_F(ScriptLoaderTest, AThrowingSinkCountsAsARefusalButTheOthersStillRun) {
  files.Write("R.csv", "k\r\nv");
  LogSink thrower("thrower", &log), after("after", &log);
  thrower.throws = true;
  loader.RegisterSink("R.csv", &thrower);
  // Unlike a plain false, an exception does not end the dispatch: `after` still gets the table,
  // and only the overall result turns false.
  EXPECT_FALSE(loader.LoadFile("R.csv", &after));
  EXPECT_EQ(log, (Log{"thrower:load:R.csv:1", "after:load:R.csv:1"}));
}

TEST_F(ScriptLoaderTest, UnregisteringDuringADispatchSkipsThatSink) {
  files.Write("R.csv", "k\r\nv");
  LogSink first("first", &log), second("second", &log);
  loader.RegisterSink("R.csv", &first);
  loader.RegisterSink("R.csv", &second);
  first.during = [&] { loader.UnRegisterSink("R.csv", &second); };
  // This load appends `first` again, so the list is first, second, first. The first call removes
  // `second` before its turn, and the last entry still runs. The skipped sink does not spoil the
  // result.
  EXPECT_TRUE(loader.LoadFile("R.csv", &first));
  EXPECT_EQ(log, (Log{"first:load:R.csv:1", "first:load:R.csv:1"}));
}

TEST_F(ScriptLoaderTest, UnRegisterRemovesEveryOccurrenceAndTheEmptyEntry) {
  LogSink a("a", &log), b("b", &log);
  loader.RegisterSink("dir/F.csv", &a);
  loader.RegisterSink("F.csv", &b);
  loader.RegisterSink("F.csv", &a);
  // Registrations ignore the folder, so dir/, other/ and no folder all mean F.csv. The list a, b,
  // a shrinks to b in one call.
  loader.UnRegisterSink("other/F.csv", &a);
  EXPECT_EQ(loader.GetSinks("F.csv"), std::vector<IScriptLoadSink*>{&b});
  loader.UnRegisterSink("F.csv", &b);
  // Unregistering from a name that was never registered does nothing.
  loader.UnRegisterSink("Nothing.csv", &b);
  EXPECT_TRUE(loader.GetSinks("F.csv").empty());
  files.Write("F.csv", "k\r\nv");
  // The file exists by now, so the false can only come from the missing registration.
  EXPECT_FALSE(loader.UpdateFile("F.csv")) << "no entry left";
}

TEST_F(ScriptLoaderTest, UpdateFileRereadsForTheRegisteredSinks) {
  LogSink sink("s", &log);
  EXPECT_FALSE(loader.UpdateFile("U.csv")) << "never loaded";
  files.Write("U.csv", "k\r\nv");
  EXPECT_FALSE(loader.UpdateFile("U.csv")) << "still no sinks";
  EXPECT_TRUE(log.empty());

  ASSERT_TRUE(loader.LoadFile("U.csv", &sink));
  files.Write("U.csv", "k\r\nv\r\nw");
  // No sink is passed here: the registered ones are called through OnFileUpdate with a freshly
  // read table, now of 2 rows.
  EXPECT_TRUE(loader.UpdateFile("U.csv"));
  EXPECT_EQ(log, (Log{"s:load:U.csv:1", "s:update:U.csv:2"}));

  // Re-reading finds the enciphered sister once the plain file is gone.
  std::remove((files.Path() + "/U.csv").c_str());
  files.Write("U.cse", data_test::Encipher("k\r\n1\r\n2\r\n3"));
  EXPECT_TRUE(loader.UpdateFile("U.csv"));
  EXPECT_EQ(log.back(), "s:update:U.csv:3");

  std::remove((files.Path() + "/U.cse").c_str());
  // With both the plain and the enciphered file gone the update fails, yet the sink stays and can
  // be served once a file is back.
  EXPECT_FALSE(loader.UpdateFile("U.csv"));
  EXPECT_EQ(loader.GetSinks("U.csv"), std::vector<IScriptLoadSink*>{&sink}) << "sinks stay registered";
  sink.answer = false;
  files.Write("U.csv", "k\r\nv");
  // The file can be read again, so this false is the sink's own answer passed on.
  EXPECT_FALSE(loader.UpdateFile("U.csv"));
}

TEST_F(ScriptLoaderTest, XmlFilesPlainEncipheredAndMalformed) {
  // The byte-order mark in front must not keep the root element from being found.
  files.Write("Menu.xml", "\xEF\xBB\xBF<menu><item> a </item></menu>");
  files.Write("Skin.xme", data_test::Encipher("<skin/>"));
  files.Write("Bad.xml", "<open><unclosed>");
  LogSink sink("x", &log);
  EXPECT_TRUE(loader.LoadFile("Menu.xml", &sink));
  EXPECT_TRUE(loader.LoadFile("Skin.xml", &sink));
  EXPECT_TRUE(loader.LoadFile("Bad.xml", &sink)) << "a malformed document still reaches the sinks";
  // The entry for Bad.xml ends in an empty content part because Note finds no root element to
  // name.
  EXPECT_EQ(log, (Log{"x:load:Menu.xml:menu", "x:load:Skin.xml:skin", "x:load:Bad.xml:"}));

  // The document belongs to the caller, who must delete it; no sink takes part.
  tinyxml2::XMLDocument* doc = loader.LoadXmlFile("Menu.xml");
  ASSERT_NE(doc, nullptr);
  // Whitespace inside elements is preserved.
  EXPECT_STREQ(doc->RootElement()->FirstChildElement("item")->GetText(), " a ");
  delete doc;
  EXPECT_EQ(loader.LoadXmlFile("None.xml"), nullptr);
  // The length is the text's byte count without the NUL: 3 for the opening tag, 5 for the entity
  // and 4 for the closing tag make 12.
  tinyxml2::XMLDocument* fromText = loader.LoadXmlFile("mem.xml", "<a>&amp;</a>", 12);
  ASSERT_NE(fromText, nullptr);
  EXPECT_STREQ(fromText->RootElement()->GetText(), "&");
  delete fromText;
  EXPECT_EQ(loader.LoadXmlFile("mem.xml", nullptr, 3), nullptr);
}

TEST_F(ScriptLoaderTest, TablesFromMemory) {
  // The 8 bytes are a header of 3, CR LF and a row of 3, which leaves one row after the header.
  ICSVIterator* table = loader.LoadCSVFile("mem.csv", "a,b\r\n1,2", 8);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Size(), 1);
  // A table is given back through its own Release, where a document from LoadXmlFile is deleted.
  table->Release();
  EXPECT_EQ(loader.LoadCSVFile("mem.csv", "#", 1), nullptr);
}

TEST(ScriptLoaderLifeTest, ReleaseFreesTheLoader) {
  // Under the address sanitizer a loader that Release did not free shows up as a leak.
  auto* loader = new CScriptLoader();
  ASSERT_TRUE(loader->Create());
  // The null log is enough because this sink is registered but never called.
  LogSink sink("s", nullptr);
  loader->RegisterSink("a.csv", &sink);
  // Release has to cope with a sink still registered, and the pointer must not be used after it.
  EXPECT_TRUE(loader->Release());
}

}  // namespace
