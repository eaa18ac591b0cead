// The glimmer program: the game on a Linux desktop, or headless for tests and demos.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "GameHost.h"
#include "HeadlessRunner.h"
#include "Options.h"

namespace {

int RunHeadless(RunOptions options) {
  options.headless = true;
  GameHost host(options);
  std::string error, warning;
  if (!host.Launch(error, warning)) {
    fprintf(stderr, "glimmer: %s\n", error.c_str());
    return 1;
  }
  if (!warning.empty()) fprintf(stderr, "glimmer: %s\n", warning.c_str());

  HeadlessRunner runner(host);
  int status = 0;
  if (options.script.empty()) {
    std::istringstream demo(DemoScript());
    status = runner.Run(demo, error);
  } else if (options.script == "-") {
    status = runner.Run(std::cin, error);
  } else {
    std::ifstream file(options.script);
    if (!file) {
      fprintf(stderr, "glimmer: cannot read the script '%s'\n", options.script.c_str());
      return 1;
    }
    status = runner.Run(file, error);
  }
  if (status != 0) fprintf(stderr, "glimmer: %s\n", error.c_str());
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  RunOptions options;
  std::string error;
  if (!ParseOptions(argc, argv, options, error)) {
    fprintf(stderr, "glimmer: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    fputs(UsageText(), stdout);
    return 0;
  }
  if (options.version) {
    printf("glimmer %s\n", GLIMMER_VERSION);
    return 0;
  }
  if (!options.headless) {
    fprintf(stderr, "glimmer: this build has no window yet; playing the demo headless\n");
  }
  return RunHeadless(options);
}
