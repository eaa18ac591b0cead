// The data tool, run as a program: enciphered tables load exactly like plain ones, the plain
// bytes come back, and missing files and bad input give clear failures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../config/ConfigTestSupport.h"
#include "TestSupport.h"
#include "config/GameDataCenter.h"
#include "config/LevelConfigLoader.h"

// Each test lays small files in a temporary directory, runs glimmer-data there as a child process
// through Tool, and judges it by exit status, combined output and the files it leaves. The round
// trip also loads the tables through the game's own data center in LevelsIn, which points the
// process-wide FileUtils at one directory at a time. The child inherits this process's environment
// through environ.
extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  // Stays -1 when the program could not be started or was ended by a signal, so it matches none of
  // the statuses 0, 1 and 2 that the tests expect.
  int status = -1;
  std::string out;  // stdout and stderr together
};

std::string ToolPath() {
  return std::string(GLIMMER_BINARY_DIR) + "/tools/glimmer-data";
}

// Runs the tool with `args` in `dir`, without a shell.
ToolRun Tool(const std::string& dir, std::vector<std::string> args) {
  ToolRun run;
  std::string log = dir + "/.tool-output";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child applies these actions in the order they are added. Descriptor 2 is copied from 1
  // after the log is opened, so both share one file offset and neither stream overwrites the
  // other. The log is opened before the change of directory, so its path is resolved from the
  // test's own working directory.
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::string path = ToolPath();
  std::vector<char*> argv = {path.data()};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  // posix_spawn returns an error number, not -1, on failure; then there is no child to wait for.
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  std::ifstream in(log, std::ios::binary);
  run.out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The log lies in the directory under test, so it must go before a test lists what the tool left
  // there.
  fs::remove(log);
  return run;
}

// A file that cannot be opened reads as an empty string, so callers that need content check for
// it.
std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class GlimmerDataTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so a tool that was not built shows up
  // as one clear message.
  void SetUp() override { ASSERT_TRUE(fs::exists(ToolPath())) << ToolPath() << " is built with the tools"; }
  // Every level and its target, as the data center loads them from `dir`.
  std::vector<std::pair<int, int>> LevelsIn(const std::string& dir) {
    // FileUtils is shared by the whole process: it is reset before and after, so that a second
    // call cannot resolve files from the first directory.
    ge::FileUtils::getInstance().reset();
    ge::FileUtils::getInstance().setDefaultResourceRootPath(dir);
    // Declared before the center is created and destroyed only on return, after Release, so the
    // hub outlasts the center.
    config_test::FakeHub hub;
    CGameDataCenter* center = CreateGameDataCenter();
    std::vector<std::pair<int, int>> out;
    std::vector<int> levels;
    center->LevelTable()->GetAllLevels(levels);
    for (int l : levels) out.emplace_back(l, center->GetLevelConfLoader()->GetLevelTarget(l));
    center->Release();
    ge::FileUtils::getInstance().reset();
    return out;
  }
  glimmer_test::TempDir plainDir, sealedDir;
};

TEST_F(GlimmerDataTest, EncipheredLevelTableLoadsLikeThePlainOneAndDeciphersBack) {
  const std::string original = Bytes(glimmer_test::SourcePath("assets/scp/LevelData.csv"));
  ASSERT_FALSE(original.empty());
  std::ofstream(sealedDir.File("LevelData.csv"), std::ios::binary) << original;
  std::ofstream(plainDir.File("LevelData.csv"), std::ios::binary) << original;

  ToolRun enc = Tool(sealedDir.Path(), {"encipher", "LevelData.csv"});
  ASSERT_EQ(enc.status, 0) << enc.out;
  std::string sealed = Bytes(sealedDir.File("LevelData.cse"));
  // The cipher keeps the length and only the five-byte marker is added: 1000 plain bytes would
  // give 1005.
  EXPECT_EQ(sealed.size(), original.size() + 5);
  EXPECT_EQ(sealed.substr(0, 5), "%$@3^");

  // Only the enciphered file ships: the game falls back to it and reads the same levels.
  fs::remove(sealedDir.File("LevelData.csv"));
  std::vector<std::pair<int, int>> plain = LevelsIn(plainDir.Path());
  // Without a minimum, two loads that both failed and gave no levels would compare equal below.
  EXPECT_GE(plain.size(), 30u);
  EXPECT_EQ(LevelsIn(sealedDir.Path()), plain);

  // The plain file was removed above, so the bytes compared next can only come from the tool, and
  // no --force is needed.
  ToolRun dec = Tool(sealedDir.Path(), {"decipher", "LevelData.cse"});
  ASSERT_EQ(dec.status, 0) << dec.out;
  EXPECT_EQ(Bytes(sealedDir.File("LevelData.csv")), original);
}

TEST_F(GlimmerDataTest, ExitStatusesAndMessages) {
  const std::string dir = plainDir.Path();
  std::ofstream(plainDir.File("GoodConfig.csv"), std::ios::binary)
      << Bytes(glimmer_test::SourcePath("assets/scp/GoodConfig.csv"));
  // Three header lines come before the levels. Level 2 has a target that is not a number, and the
  // last row has no line end; the check must report both.
  std::ofstream(plainDir.File("LevelData.csv"), std::ios::binary)
      << "Level,Grade\r\nd\r\nt\r\n1,1000\r\n2,lots\r\n3,6000";
  std::ofstream(plainDir.File("notes.txt"), std::ios::binary) << "hello";
  std::ofstream(plainDir.File("marker.cse"), std::ios::binary) << "%$@3^";
  std::ofstream(plainDir.File("empty.csv"), std::ios::binary);
  std::ofstream(plainDir.File("comments.csv"), std::ios::binary) << "#a\r\n#b\r\n";
  std::ofstream(plainDir.File("config.ini"), std::ios::binary)
      << "[FIGHT]\r\nFIGHT_COORD_WIDTH=16\r\nFIGHT_COORD_HEIGHT=10\r\n";
  // The byte FC cannot occur in UTF-8, and the file stops without a line end, so one file serves
  // two of the cases below.
  std::ofstream(plainDir.File("cut.ini"), std::ios::binary)
      << "# M\xFCnzen\r\n[FIGHT]\r\nFIGHT_COORD_WIDTH=1";

  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  };
  // Status 2 is for a wrong command line, 1 for a file that is refused or has problems. Remarks on
  // the ini files still leave 0, even for a width of 16 held to 10.
  const Case kCases[] = {
      {{"--help"}, 0, "Usage:"},
      {{"--version"}, 0, "glimmer-data "},
      {{}, 2, "no command given"},
      {{"frob", "x"}, 2, "unknown command frob"},
      {{"encipher"}, 2, "needs a file"},
      {{"show", "a.csv", "b.csv"}, 2, "takes one file"},
      {{"check", "GoodConfig.csv", "--as", "weird"}, 2, "unknown kind weird"},
      {{"check", "--bogus", "GoodConfig.csv"}, 2, "unknown option --bogus"},
      {{"encipher", "missing.csv"}, 1, "no such file"},
      {{"encipher", "notes.txt"}, 1, "has no enciphered sister"},
      {{"encipher", "empty.csv"}, 1, "is empty"},
      {{"decipher", "GoodConfig.csv"}, 1, "is not enciphered"},
      {{"decipher", "marker.cse"}, 1, "holds the marker and nothing else"},
      {{"check", "GoodConfig.csv"}, 0, "OK: 0 problems"},
      {{"check", "LevelData.csv"}, 1, "\"lots\" is not a number, reads as 0"},
      {{"check", "LevelData.csv", "-q"}, 1, "the last row is never read but holds data"},
      {{"check", "comments.csv", "--as", "level"}, 1, "has no header line"},
      {{"check", "notes.txt"}, 1, "cannot tell which table this is"},
      {{"check", "config.ini"},
       0,
       "FIGHT_COORD_WIDTH = 16 is larger than the board: the game holds it to 10"},
      {{"check", "cut.ini", "-q"}, 0, "the game's start-up names the file as one cut short"},
      {{"check", "cut.ini", "-q"}, 0, "the file is not text"},
      {{"show", "GoodConfig.csv"}, 0, "icon_diamond.png"},
      {{"show", "LevelData.csv", "--json"}, 0, "\"target\": 1000"},
  };
  for (const Case& c : kCases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    ToolRun run = Tool(dir, c.args);
    EXPECT_EQ(run.status, c.status) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
  }
}

TEST_F(GlimmerDataTest, WritesOnlyTheOutputItNamesAndNeverReplacesUnasked) {
  const std::string dir = plainDir.Path();
  std::ofstream(plainDir.File("config.ini"), std::ios::binary) << "[FIGHT]\r\nFIGHT_COORD_WIDTH=9\r\n";
  // Occupies the name that enciphering config.ini writes to by default, with content that shows at
  // once if it was replaced.
  std::ofstream(plainDir.File("config.ine"), std::ios::binary) << "keep me";

  ToolRun refused = Tool(dir, {"encipher", "config.ini"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find("already exists"), std::string::npos) << refused.out;
  EXPECT_EQ(Bytes(plainDir.File("config.ine")), "keep me");

  ToolRun forced = Tool(dir, {"encipher", "config.ini", "--force"});
  ASSERT_EQ(forced.status, 0) << forced.out;
  EXPECT_EQ(Bytes(plainDir.File("config.ine")).substr(0, 5), "%$@3^");

  fs::create_directory(plainDir.File("out"));
  ToolRun named = Tool(dir, {"encipher", "config.ini", "-o", "out/settings.bin"});
  ASSERT_EQ(named.status, 0) << named.out;
  // The same input gives the same bytes whatever the output is called, so nothing in the result
  // depends on the name or the run.
  EXPECT_EQ(Bytes(plainDir.File("out/settings.bin")), Bytes(plainDir.File("config.ine")));

  // Even --force does not allow the output to be the input itself.
  ToolRun self = Tool(dir, {"decipher", "config.ine", "-o", "config.ine", "--force"});
  EXPECT_EQ(self.status, 1);
  EXPECT_NE(self.out.find("would replace the input"), std::string::npos) << self.out;

  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted before comparing. The exact
  // list also catches temporary files left behind and a plain file written by the refused
  // decipher.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"config.ine", "config.ini", "out"}));
}

}  // namespace
