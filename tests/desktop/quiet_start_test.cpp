// A start on a fresh data folder, whose piggy bank is full at once so that the game asks
// for a notification, prints nothing on standard error; --verbose tells the notification
// there, once, as the game gave it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

TEST(QuietStartTest, AFreshStartIsSilentOnStandardErrorUnlessVerbose) {
  struct Case {
    std::vector<std::string> more;
    std::string err;
  };
  const Case cases[] = {
      {{}, ""},
      {{"--verbose"}, "glimmer: notification: Good News: Your Pig money have full,hunry up to get!\n"},
  };
  for (const Case& c : cases) {
    glimmer_test::TempDir dir;
    std::ofstream(dir.File("script.txt")) << "login\nwait 2\nquit\n";
    // No display, and a session bus where nothing listens.
    const std::vector<std::string> env = {"HOME=" + dir.Path(),
                                          "GLIMMER_ASSETS=" + glimmer_test::SourcePath("assets"),
                                          "DBUS_SESSION_BUS_ADDRESS=unix:path=" + dir.File("no-bus")};
    std::vector<std::string> args = {"--headless", "--data-dir", dir.File("data"), "--script",
                                     dir.File("script.txt")};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const glimmer_test::ProgramRun run = glimmer_test::RunProgram(
        std::string(GLIMMER_BINARY_DIR) + "/desktop/glimmer", args, dir, "/dev/null", &env);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, c.err) << (c.more.empty() ? "plain" : c.more[0]);
  }
}

}  // namespace
