// A save file written by glimmer-save is read by the game with every field as written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "GameHost.h"
#include "TestSupport.h"
#include "headless/HeadlessRunner.h"

namespace {

TEST(SaveToolRoundTrip, TheGameReadsAFileMadeByTheTool) {
  glimmer_test::TempDir dir;
  // The numbers within each entry differ, so two fields swapped on the way, such as grade 120 and
  // carried grade 4000, fail a check below.
  const nlohmann::json made = {
      {"version", 1},
      {"props", {{{"id", 5}, {"value", 7777}}, {{"id", 10}, {"value", 1}}}},
      {"current", {{"level", 3}, {"grade", 120}, {"carried_grade", 4000}}},
      {"snapshot", {{{"x", 0}, {"y", 0}, {"value", 4}}, {{"x", 1}, {"y", 0}, {"value", 2}}}},
      {"history", {{{"level", 2}, {"carried_grade", 1000}}}},
      {"goods", {{"0", {{{"id", 1000}, {"count", 250}}}}}},
  };
  // The temporary stream closes at the end of this statement, so the whole JSON is on disk before
  // the tool opens it.
  std::ofstream(dir.File("made.json")) << made.dump();
  std::string tool = std::string(GLIMMER_BINARY_DIR) + "/tools/glimmer-save";
  std::string command =
      "'" + tool + "' make '" + dir.File("made.json") + "' '" + dir.File("PlayerData.db") + "'";
  // system() gives a wait status, not the exit code: on Linux an exit with 1 arrives as 256, hence
  // the macros.
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;

  RunOptions options;
  options.headless = true;
  // The folder the tool wrote PlayerData.db into, so the launch finds that file.
  options.dataDir = dir.Path();
  options.assetDir = glimmer_test::SourcePath("assets");
  GameHost host(options);
  std::string error, warning;
  ASSERT_TRUE(host.Launch(error, warning)) << error;
  HeadlessRunner runner(host);
  std::istringstream script("login\nwait 0.5\n");
  ASSERT_EQ(runner.Run(script, error), 0) << error;

  nlohmann::json player = nlohmann::json::parse(runner.DumpState())["player"];
  ASSERT_TRUE(player.is_object());
  // The dump lists props by id: the entry with id 5 is element 5.
  EXPECT_EQ(player["props"][5], 7777);
  EXPECT_EQ(player["props"][10], 1);
  EXPECT_EQ(player["level"], 3);
  EXPECT_EQ(player["cur_grade"], 120);
  EXPECT_EQ(player["carried_grade"], 4000);
  // The count of goods 1000 in container "0".
  EXPECT_EQ(player["coins"], 250);
  EXPECT_EQ(player["history"], nlohmann::json::parse("[[2, 1000]]"));
  // The dump drops the keys: each star is [x, y, value], as each history entry is [level, carried
  // grade].
  EXPECT_EQ(player["snapshot"], nlohmann::json::parse("[[0, 0, 4], [1, 0, 2]]"));
}

}  // namespace
