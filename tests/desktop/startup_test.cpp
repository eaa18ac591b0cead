// What the program checks before the game starts and how it reads what it is given: one
// game per data folder, what it says of a broken install (the check itself is the game's,
// tests/config/InstallCheck_test.cpp), the headless script read strictly, screenshots only
// as regular files.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <streambuf>

#include "DataLock.h"
#include "GameHost.h"
#include "HeadlessOptions.h"
#include "TestSupport.h"
#include "config/GameDataCenter.h"
#include "config/LevelConfigLoader.h"
#include "core/Services.h"
#include "engine/FileUtils.h"
#include "headless/HeadlessRunner.h"
#include "headless/Screenshot.h"
#include "headless/ScriptReader.h"

namespace {

const std::string kProgram = GLIMMER_BINARY_DIR "/desktop/glimmer";
// The same program as the tests build it, with the test scenes.
const std::string kProgramForTests = GLIMMER_BINARY_DIR "/tests/glimmer_for_tests";

// The assets default to those of the source tree; a test that needs a damaged install passes its
// own copy.
RunOptions Headless(const std::string& data, const std::string& assets = glimmer_test::SourcePath("assets")) {
  RunOptions o = glimmer_test::HeadlessOptions(data);
  o.assetDir = assets;
  return o;
}

// A file that cannot be opened reads as an empty string, so a missing file shows only in what the
// caller then checks.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the program with a shell command line; answers its exit status and what it wrote to
// standard error.
int RunProgram(const std::string& args, std::string& stderrText, const std::string& scratch,
               const std::string& program = kProgram) {
  const std::string errFile = scratch + "/stderr.txt";
  const std::string command = "'" + program + "' " + args + " </dev/null >/dev/null 2>'" + errFile + "'";
  int status = std::system(command.c_str());
  stderrText = ReadFile(errFile);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DataFolderLockTest, ASecondGameOnTheFolderStopsWithoutTouchingTheSave) {
  glimmer_test::TempDir data;
  std::string error, warning;
  auto first = std::make_unique<GameHost>(Headless(data.Path()));
  ASSERT_TRUE(first->Launch(error, warning)) << error;
  first->ReportLogin();
  first->Advance(0.5);
  const std::string save = ReadFile(data.File("PlayerData.db"));
  // Two missing files would compare equal as empty strings further down, so the save must be there
  // in full first.
  ASSERT_EQ(save.size(), 34289u);

  {
    // The same process or another: the lock belongs to the game that took it.
    GameHost second(Headless(data.Path()));
    std::string secondError;
    EXPECT_FALSE(second.Launch(secondError, warning));
    EXPECT_NE(secondError.find("another game is already running on the data folder " + data.Path()),
              std::string::npos)
        << secondError;
    // The holder is the first game, which runs in this very process, hence getpid().
    EXPECT_NE(secondError.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos)
        << secondError;
  }
  std::string text;
  // The in-process second game is destroyed by now, so this run also shows that its end did not
  // give up the first game's lock. The captured stderr.txt lands in the data folder, beside the
  // save.
  EXPECT_EQ(RunProgram("--headless --data-dir '" + data.Path() + "' --script -", text, data.Path()), 1);
  EXPECT_NE(text.find("another game is already running"), std::string::npos) << text;
  EXPECT_EQ(ReadFile(data.File("PlayerData.db")), save) << "the second game never touched the save";
  EXPECT_FALSE(std::filesystem::exists(data.File("PlayerData.db.backup")));

  // Once the first game has gone, the folder is free again.
  first.reset();
  GameHost third(Headless(data.Path()));
  EXPECT_TRUE(third.Launch(error, warning)) << error;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A data folder to put things at ".lock" in, and what it takes to make a file or a folder
// that this process may not write: its mode, or for root (whom modes do not stop) a
// read-only mount. Everything is undone when it goes.
class LockStage {
 public:
  LockStage() : folder(root.File("data")) { ::mkdir(folder.c_str(), 0755); }
  ~LockStage() {
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
  }
  LockStage(const LockStage&) = delete;
  LockStage& operator=(const LockStage&) = delete;

  std::string Lock() const { return folder + "/" + DataFolderLock::kFileName; }
  // Makes the existing `path` (a folder or a file) read-only to this process; false with
  // the reason when this machine does not let the test.
  bool MakeReadOnly(const std::string& path, bool isFolder, std::string& why) {
    if (::geteuid() != 0) {
      if (::chmod(path.c_str(), isFolder ? 0555 : 0444) != 0) return false;
      undo_.push_back([path, isFolder] { ::chmod(path.c_str(), isFolder ? 0755 : 0644); });
      return true;
    }
    const std::string source = root.File("read-only-source");
    std::ofstream(source) << "";
    bool mounted = isFolder ? ::mount("glimmer-test", path.c_str(), "tmpfs", 0, "size=64k") == 0
                            : ::mount(source.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (!mounted) {
      why = "root writes through any mode, and this machine lets the test mount nothing";
      return false;
    }
    undo_.push_back([path] { ::umount2(path.c_str(), MNT_DETACH); });
    const unsigned long remount = MS_REMOUNT | MS_RDONLY | (isFolder ? 0 : MS_BIND);
    if (::mount(isFolder ? "glimmer-test" : nullptr, path.c_str(), isFolder ? "tmpfs" : nullptr, remount,
                nullptr) != 0) {
      why = "the test's mount cannot be made read-only";
      return false;
    }
    return true;
  }

  glimmer_test::TempDir root;
  const std::string folder;

 private:
  std::vector<std::function<void()>> undo_;
};

// What may stand at ".lock", and what the game makes of it.
struct LockCase {
  const char* name;
  // Sets the case up; false (with the reason) when this machine cannot.
  bool (*make)(LockStage& stage, std::string& why);
  DataFolderLock::Result result;
  const char* said;  // part of the message
};

const LockCase kLockCases[] = {
    {"ASymbolicLinkToAFile",
     [](LockStage& s, std::string&) {
       std::ofstream(s.root.File("elsewhere")) << "keep";
       return ::symlink(s.root.File("elsewhere").c_str(), s.Lock().c_str()) == 0;
     },
     DataFolderLock::Result::Refused, "is a symbolic link"},
    {"ADanglingSymbolicLink",
     [](LockStage& s, std::string&) {
       return ::symlink(s.root.File("nowhere").c_str(), s.Lock().c_str()) == 0;
     },
     DataFolderLock::Result::Refused, "is a symbolic link"},
    {"ADirectory", [](LockStage& s, std::string&) { return ::mkdir(s.Lock().c_str(), 0755) == 0; },
     DataFolderLock::Result::Refused, "is a directory"},
    {"AFifo", [](LockStage& s, std::string&) { return ::mkfifo(s.Lock().c_str(), 0644) == 0; },
     DataFolderLock::Result::Refused, "is not a regular file"},
    {"AnUnwritableLockFileInAWritableFolder",
     [](LockStage& s, std::string& why) {
       std::ofstream(s.Lock()) << "";
       return s.MakeReadOnly(s.Lock(), false, why);
     },
     DataFolderLock::Result::Refused, "cannot be opened"},
    // Nothing can be saved there either: the game plays in memory and says so.
    {"AReadOnlyFolder", [](LockStage& s, std::string& why) { return s.MakeReadOnly(s.folder, true, why); },
     DataFolderLock::Result::Unavailable, "cannot make the lock file"},
};

void PrintTo(const LockCase& c, std::ostream* out) {
  *out << c.name;
}

class DataFolderLockCaseTest : public ::testing::TestWithParam<LockCase> {};

TEST_P(DataFolderLockCaseTest, ALockThatCannotBeTakenStopsTheGameUnlessNothingCanBeSaved) {
  const LockCase& c = GetParam();
  LockStage stage;
  std::string why;
  if (!c.make(stage, why)) GTEST_SKIP() << why;
  const bool refused = c.result == DataFolderLock::Result::Refused;
  struct stat before;
  const bool stood = ::lstat(stage.Lock().c_str(), &before) == 0;
  {
    DataFolderLock lock;
    std::string message;
    EXPECT_EQ(lock.Acquire(stage.folder, message), c.result) << message;
    EXPECT_FALSE(lock.Held());
    EXPECT_NE(message.find(c.said), std::string::npos) << message;
    if (refused) {
      EXPECT_NE(message.find("the data folder " + stage.folder + "/ cannot be locked"), std::string::npos)
          << message;
    }
  }

  GameHost host(Headless(stage.folder));
  std::string error, warning;
  const bool started = host.Launch(error, warning);
  if (refused) {
    EXPECT_FALSE(started);
    EXPECT_NE(error.find(c.said), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(stage.folder + "/PlayerData.db")) << "the save is not touched";
    std::string text;
    EXPECT_EQ(RunProgram("--headless --data-dir '" + stage.folder + "' --script -", text, stage.root.Path()),
              1);
    EXPECT_NE(text.find(c.said), std::string::npos) << text;
  } else {
    EXPECT_TRUE(started) << error;
    EXPECT_NE(warning.find("progress will not be saved"), std::string::npos) << warning;
  }
  // Whatever stood at the name stays as it was, and no link is followed.
  struct stat after;
  ASSERT_EQ(::lstat(stage.Lock().c_str(), &after) == 0, stood);
  if (stood) {
    EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT);
  }
  if (std::filesystem::exists(stage.root.File("elsewhere"))) {
    EXPECT_EQ(ReadFile(stage.root.File("elsewhere")), "keep");
  }
  EXPECT_FALSE(std::filesystem::exists(stage.root.File("nowhere")));
}

INSTANTIATE_TEST_SUITE_P(WhatStandsAtTheLock, DataFolderLockCaseTest, ::testing::ValuesIn(kLockCases),
                         [](const ::testing::TestParamInfo<LockCase>& param) { return param.param.name; });

// A copy of the shipped assets to break.
class InstallCheckTest : public ::testing::Test {
 protected:
  glimmer_test::AssetsCopy assets;
  glimmer_test::TempDir data;
};

// A broken install does not make Launch fail: the game starts, and the damaged file is named both
// by InstallProblem() and in the warning.
TEST_F(InstallCheckTest, TheGameStartsAndSaysSo) {
  std::filesystem::remove(assets.File("UI/UI_Fight_Pass.json"));
  GameHost host(Headless(data.Path(), assets.Path()));
  std::string error, warning;
  ASSERT_TRUE(host.Launch(error, warning)) << error;
  EXPECT_NE(host.InstallProblem().find("UI/UI_Fight_Pass.json"), std::string::npos) << host.InstallProblem();
  EXPECT_NE(warning.find("UI/UI_Fight_Pass.json"), std::string::npos) << warning;
}

TEST_F(InstallCheckTest, ADamagedTableIsToldAndTheGamePlaysWithWhatItRead) {
  // Cut after level 15: level 16's row loses its line end and is never read.
  const std::string levels = ReadFile(assets.File("scp/LevelData.csv"));
  WriteFile(assets.File("scp/LevelData.csv"), levels.substr(0, levels.find("16,26600") + 8));
  GameHost host(Headless(data.Path(), assets.Path()));
  std::string error, warning;
  ASSERT_TRUE(host.Launch(error, warning)) << error;
  const std::string told =
      "the game's file " + assets.File("scp/LevelData.csv") +
      " is damaged (1 of its 16 rows cannot be read); the game plays with the rows it could read";
  EXPECT_EQ(host.InstallProblem(), told);
  EXPECT_NE(warning.find(told), std::string::npos) << warning;

  host.ReportLogin();
  CGameDataCenter* center = services::DataCenter();
  ASSERT_NE(center, nullptr);
  // The game's own load saw what the start-up told, and plays on as it always did.
  EXPECT_EQ(center->LevelTable()->GetReport().rows, 16);
  EXPECT_EQ(center->LevelTable()->GetReport().unreadable, 1);
  EXPECT_EQ(center->GetLevelConfLoader()->GetLevelTarget(15), 24200);
  EXPECT_EQ(center->GetLevelConfLoader()->GetLevelTarget(16), 24200 + CLevelConfigLoader::kTargetStep);
}

// A source that fails after its first bytes, as a disk with a bad sector does.
class FailingBuf : public std::streambuf {
 public:
  explicit FailingBuf(std::string first) : first_(std::move(first)) {
    // The stored bytes are served straight from the get area; underflow is called only when they
    // are used up. The pointers lead into first_, so a copy of this object would still read from
    // the original's string.
    setg(&first_[0], &first_[0], &first_[0] + first_.size());
  }

 protected:
  // The stream's own read functions catch this and set badbit, which is how a failed read differs
  // from the end of the file.
  int_type underflow() override { throw std::ios_base::failure("Input/output error"); }

 private:
  std::string first_;
};

TEST(ScriptReaderTest, ReadsStrictly) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
    std::string error;  // "" when the whole text reads
  };
  const std::string longest(ScriptReader::kMaxLine, 'w');
  const Case kCases[] = {
      {"a byte-order mark is skipped", "\xEF\xBB\xBFlogin\nwait 1\n", {"login", "wait 1"}, ""},
      {"only before the first line", "login\n\xEF\xBB\xBFwait 1", {"login", "\xEF\xBB\xBFwait 1"}, ""},
      {"CR LF line ends", "login\r\nwait 1\r\n", {"login", "wait 1"}, ""},
      {"no line end at the end", "login", {"login"}, ""},
      {"a line of exactly 64 KiB", "login\n" + longest + "\nquit", {"login", longest, "quit"}, ""},
      {"a line longer than 64 KiB",
       "login\n" + longest + "w\nquit",
       {"login"},
       "line 2 is longer than 64 KiB"},
      {"tabs separate words", "wait\t1\t# soon\n", {"wait\t1\t# soon"}, ""},
      {"a NUL does not end the line early",
       std::string("login\nwait 1\0junk\nquit", 22),
       {"login"},
       "line 2 holds the control byte \\x00 at column 7: \"wait 1\\x00junk\""},
      {"a CR before the line end",
       "wait 1\r\r\n",
       {},
       "line 1 holds the control byte \\x0d at column 7: \"wait 1\\x0d\""},
      {"a CR inside a line",
       "tap 1\r2\n",
       {},
       "line 1 holds the control byte \\x0d at column 6: \"tap 1\\x0d2\""},
      {"DEL, even in a comment, and a backslash shown as one",
       "# a\\b\x7f\n",
       {},
       "line 1 holds the control byte \\x7f at column 6: \"# a\\\\b\\x7f\""},
      {"an escape, and a long line cut in the message",
       "\x1b" + std::string(200, 'w'),
       {},
       "line 1 holds the control byte \\x1b at column 1: \"\\x1b" + std::string(119, 'w') + "...\""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.text);
    ScriptReader reader(in);
    std::vector<std::string> lines;
    std::string line, error;
    ScriptReader::Result r;
    while ((r = reader.Next(line, error)) == ScriptReader::Result::Line) lines.push_back(line);
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(r, c.error.empty() ? ScriptReader::Result::End : ScriptReader::Result::Error);
    EXPECT_EQ(error, c.error);
  }

  FailingBuf failing("login\nwait");
  std::istream in(&failing);
  ScriptReader reader(in);
  std::string line, error;
  EXPECT_EQ(reader.Next(line, error), ScriptReader::Result::Line);
  EXPECT_EQ(reader.Next(line, error), ScriptReader::Result::Error) << "a read error is not the end";
  EXPECT_EQ(error, "reading the script failed at line 2");
}

TEST(ScriptReaderTest, TheProgramRefusesAScriptItCannotRead) {
  glimmer_test::TempDir dir;
  std::string text;
  EXPECT_EQ(RunProgram("--headless --data-dir '" + dir.File("data") + "' --script '" + dir.Path() + "'", text,
                       dir.Path()),
            1);
  EXPECT_NE(text.find("is a directory"), std::string::npos) << text;
  EXPECT_EQ(RunProgram("--headless --data-dir '" + dir.File("data") + "' --script '" + dir.File("none") + "'",
                       text, dir.Path()),
            1);
  EXPECT_NE(text.find("No such file or directory"), std::string::npos) << text;
  // A long line stops the run with its number, and nothing after it runs.
  std::ofstream(dir.File("long.txt")) << "login\n" << std::string(70000, 'x') << "\nquit\n";
  // 70000 letters are more than the 65536 allowed, so the line is refused for its length and not
  // as an unknown command.
  EXPECT_EQ(
      RunProgram("--headless --data-dir '" + dir.File("data") + "' --script '" + dir.File("long.txt") + "'",
                 text, dir.Path()),
      1);
  EXPECT_NE(text.find("line 2 is longer than 64 KiB"), std::string::npos) << text;
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // program opens it. If the mark were not skipped, the first command would be unknown and the
  // status 1.
  std::ofstream(dir.File("bom.txt")) << "\xEF\xBB\xBFlogin\nwait 0.1\nquit\n";
  EXPECT_EQ(
      RunProgram("--headless --data-dir '" + dir.File("data") + "' --script '" + dir.File("bom.txt") + "'",
                 text, dir.Path()),
      0)
      << text;
}

// The shipped program carries no test scenes: it refuses --test-scene by name, and a
// script's `scene` stops the run as any command it cannot carry out does, even with the
// game logged in. The tests' build of the same program shows them either way.
TEST(TestSceneProgramTest, OnlyTheTestsBuildOfTheProgramShowsTestScenes) {
  struct Case {
    const std::string& program;
    const char* options;
    const char* script;
    int status;
    const char* says;  // in standard error ("" for nothing to find)
  };
  const char* kNone = "this program has no test scenes; they are for the tests";
  const Case kCases[] = {
      {kProgram, "--test-scene board", "wait 0.1\n", 2, kNone},
      {kProgram, "", "login\nscene board\nwait 0.1\n", 1, "script line 2: this program has no test scenes"},
      {kProgramForTests, "--test-scene board --seed 7", "wait 2\n", 0, ""},
      {kProgramForTests, "", "login\nscene board\nwait 2\n", 0, ""},
      {kProgramForTests, "", "login\nscene nothing\n", 1, "script line 2: unknown test scene 'nothing'"},
  };
  for (const Case& c : kCases) {
    glimmer_test::TempDir dir;
    std::ofstream(dir.File("script.txt")) << c.script;
    std::string text;
    const std::string args = "--headless --data-dir '" + dir.File("data") + "' " + c.options + " --script '" +
                             dir.File("script.txt") + "'";
    EXPECT_EQ(RunProgram(args, text, dir.Path(), c.program), c.status)
        << c.program << " " << args << ": " << text;
    EXPECT_NE(text.find(c.says), std::string::npos) << c.program << " " << args << ": " << text;
  }
}

TEST(ScreenshotTest, OnlyRegularFilesAreWritten) {
  glimmer_test::TempDir dir;
  // 64 bytes: 4 by 4 pixels of four bytes each.
  const std::vector<uint8_t> pixels(4 * 4 * 4, 200);
  std::string error;
  // A link is written through: the link stays and its target gets the picture.
  std::ofstream(dir.File("target.png")) << "old";
  // A relative target is resolved from the link's own folder, whatever the working directory is.
  ASSERT_EQ(::symlink("target.png", dir.File("link.png").c_str()), 0);
  ASSERT_TRUE(WritePng(dir.File("link.png"), pixels, 4, 4, error)) << error;
  struct stat st;
  // lstat looks at the link itself, where stat would follow it and report on the target.
  ASSERT_EQ(::lstat(dir.File("link.png").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  // A PNG file starts with the byte 0x89 and then these three letters; the old content would give
  // "ld".
  EXPECT_EQ(ReadFile(dir.File("target.png")).substr(1, 3), "PNG");
  // A device or a folder is refused and left alone.
  EXPECT_FALSE(WritePng("/dev/null", pixels, 4, 4, error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  // Still a character device: a writer that swapped in a new file under this name would have left
  // a regular one.
  ASSERT_EQ(::lstat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  ASSERT_EQ(::mkdir(dir.File("folder.png").c_str(), 0755), 0);
  EXPECT_FALSE(WritePng(dir.File("folder.png"), pixels, 4, 4, error));
  EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
  // What the link leads to decides, so this one is refused although the link to target.png was
  // accepted.
  ASSERT_EQ(::symlink("/dev/null", dir.File("null.png").c_str()), 0);
  EXPECT_FALSE(WritePng(dir.File("null.png"), pixels, 4, 4, error)) << "nor through a link";
}

}  // namespace
