// glimmer-targets run as a program on a copy of the level table, the shipped table
// against the measured page it was written with, and the rule checked on the shipped table.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

// Runs the glimmer-targets program as a child process on a temporary copy of the level table, then
// checks the files it leaves behind. RunTargets starts the child with this process's environment
// and answers its exit code, while what it prints goes to a log in the test's directory. Slurp
// reads files back whole, and Rows and PageRows reduce the table and the page to the same (level,
// target) pairs, so the two can be compared directly. The test of the shipped table starts no
// child: it compares two files of the source tree.
extern char** environ;

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Answers the exit code, or -1 if the child could not be started or did not exit normally, so
// neither case passes for an expected 0 or 2.
int RunTargets(const glimmer_test::TempDir& dir, std::vector<std::string> args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string log = dir.File("log");
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must come after the open: it copies whatever descriptor 1 is at that moment, so errors land in
  // the log too.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::string path = std::string(GLIMMER_BINARY_DIR) + "/tools/glimmer-targets";
  std::vector<char*> argv = {path.data()};
  // argv only points into args and path, which stay unchanged until the child has been started.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int status = -1;
  pid_t pid;
  if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
    waitpid(pid, &status, 0);
    status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

// The level rows of a LevelData.csv after its three header lines.
std::vector<std::pair<int, long>> Rows(const std::string& csv) {
  std::vector<std::pair<int, long>> rows;
  std::istringstream in(csv);
  std::string line;
  for (int i = 0; std::getline(in, line); ++i) {
    if (i < 3) continue;
    int level = 0;
    long target = 0;
    // Both numbers must parse or the line is dropped; further columns and the CR are ignored.
    // "3,1500,x" gives {3, 1500}.
    if (std::sscanf(line.c_str(), "%d,%ld", &level, &target) == 2) rows.push_back({level, target});
  }
  return rows;
}

// The (level, target) pairs of the measured page's table: its rows begin with three numbers.
std::vector<std::pair<int, long>> PageRows(const std::string& page) {
  std::vector<std::pair<int, long>> rows;
  const std::regex row("^\\| ([0-9]+) \\| ([0-9]+) \\| ([0-9]+) \\|");
  std::istringstream in(page);
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, row)) rows.push_back({std::stoi(m[1]), std::stol(m[2])});
  return rows;
}

// A small run of the players that cost least; the table cannot meet the rule's reach in
// twelve levels, so the run says so (status 3) and writes what it set all the same.
const std::vector<std::string> kSmallRun = {
    "--games",          "40", "--levels", "12", "--players", "largest-first,casual,colour-keeper,quick-bot",
    "--quick-bot-taps", "300"};

TEST(GlimmerTargetsTest, RewritesOnlyTheRowsOfTheTableAndWritesThePageAndPlot) {
  glimmer_test::TempDir dir;
  const std::string shipped = Slurp(glimmer_test::SourcePath("assets/scp/LevelData.csv"));
  const std::string table = dir.File("LevelData.csv");
  std::ofstream(table, std::ios::binary) << shipped;
  std::vector<std::string> args = kSmallRun;
  for (const char* a : {"--threads", "2", "--table"}) args.push_back(a);
  for (const std::string& a :
       {table, std::string("--markdown"), dir.File("page.md"), std::string("--svg"), dir.File("plot.svg")})
    args.push_back(a);
  ASSERT_EQ(RunTargets(dir, args), 3) << Slurp(dir.File("log"));
  const std::string log = Slurp(dir.File("log"));
  EXPECT_NE(log.find("DOES NOT HOLD: the casual median game reaches level 14 to 16"), std::string::npos)
      << log;
  EXPECT_NE(log.find("not measured: the bot passes all 12 levels"), std::string::npos) << log;
  const std::string written = Slurp(table);
  // The three header lines are kept byte for byte; every line ends in CR LF.
  size_t header = 0;
  for (int i = 0; i < 3; ++i) header = shipped.find("\r\n", header) + 2;
  EXPECT_EQ(written.substr(0, header), shipped.substr(0, header));
  EXPECT_EQ(written.find('\n', 0) - 1, written.find('\r', 0));
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'),
            std::count(written.begin(), written.end(), '\r'));
  const auto rows = Rows(written);
  ASSERT_EQ(rows.size(), 12u);
  long previousStep = 0, previous = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].first, static_cast<int>(i) + 1);
    EXPECT_EQ(rows[i].second % 50, 0);
    EXPECT_GE(rows[i].second - previous, previousStep) << "steps never shrink";
    previousStep = rows[i].second - previous;
    previous = rows[i].second;
  }
  EXPECT_EQ(previousStep, 4500) << "the last step joins the growth beyond the table";
  const std::string page = Slurp(dir.File("page.md"));
  EXPECT_EQ(PageRows(page), rows);
  for (const char* player : {"largest first", "casual", "colour keeper", "bot (quick)"})
    EXPECT_NE(page.find(std::string("| ") + player + " |"), std::string::npos) << player;
  EXPECT_EQ(page.find("look-ahead 2 |"), std::string::npos) << "a player not measured is not shown";
  const std::string svg = Slurp(dir.File("plot.svg"));
  EXPECT_EQ(svg.rfind("<svg", 0), 0u);
  EXPECT_EQ(std::count(svg.begin(), svg.end(), '\n') > 10, true);
  // Two panels, reach and pass rate, a line for each of the four players in each.
  size_t lines = 0;
  for (size_t at = svg.find("<polyline"); at != std::string::npos; at = svg.find("<polyline", at + 1))
    ++lines;
  EXPECT_EQ(lines, 8u);

  // The same seed and budget give the same table, on any number of threads, and the
  // scores kept give it again without playing.
  const std::string again = dir.File("again.csv");
  std::ofstream(again, std::ios::binary) << shipped;
  args = kSmallRun;
  for (const std::string& a : {std::string("--threads"), std::string("3"), std::string("--table"), again,
                               std::string("--keep-scores"), dir.File("scores.txt")})
    args.push_back(a);
  ASSERT_EQ(RunTargets(dir, args), 3);
  EXPECT_EQ(Slurp(again), written);
  std::ofstream(again, std::ios::binary) << shipped;
  ASSERT_EQ(RunTargets(dir, {"--scores", dir.File("scores.txt"), "--table", again}), 3);
  EXPECT_EQ(Slurp(again), written);
}

// The rule on the shipped table, small and fast: every clause measured on 160 games of
// the players that cost least (the look-ahead players, dearer, are left to the full run)
// and 3 of the bot at 1000 taps a board. So few games judge a fall of a pass rate only
// less its sampling error (a cliff still shows); the reach of each player, the first
// levels and the end of the table are judged as measured.
TEST(GlimmerTargetsTest, TheShippedTableMeetsTheRule) {
  glimmer_test::TempDir dir;
  ASSERT_EQ(
      RunTargets(dir, {"--check", glimmer_test::SourcePath("assets/scp/LevelData.csv"), "--games", "160",
                       "--bot-games", "3", "--bot-taps", "1000", "--players",
                       "largest-first,casual,colour-keeper,bot", "--sampling-allowance", "--threads", "4"}),
      0)
      << Slurp(dir.File("log"));
  const std::string log = Slurp(dir.File("log"));
  EXPECT_EQ(log.find("not measured"), std::string::npos) << log;
  EXPECT_EQ(log.find("DOES NOT HOLD"), std::string::npos) << log;
  size_t clauses = 0;
  for (size_t at = log.find("\nholds: "); at != std::string::npos; at = log.find("\nholds: ", at + 1))
    ++clauses;
  EXPECT_EQ(clauses, 8u) << log;
}

TEST(GlimmerTargetsTest, TheShippedTableIsTheMeasuredOne) {
  const auto shipped = Rows(Slurp(glimmer_test::SourcePath("assets/scp/LevelData.csv")));
  // Also keeps two empty lists from comparing as equal below.
  ASSERT_EQ(shipped.size(), 40u);
  EXPECT_EQ(PageRows(Slurp(glimmer_test::SourcePath("docs/level-targets.md"))), shipped);
}

TEST(GlimmerTargetsTest, BadOptionsExitWithTwo) {
  glimmer_test::TempDir dir;
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--games", "0"},
                                             {"--levels"},
                                             {"--bot-taps", "x"},
                                             {"--revives", "4"},
                                             {"--players", "casual,nobody"},
                                             {"--players", ""},
                                             {"--table", ""},
                                             {"--check", "a.csv", "--table", "b.csv"},
                                             {"--what"}})
    EXPECT_EQ(RunTargets(dir, args), 2) << args[0];
}

}  // namespace
