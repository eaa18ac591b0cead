// The glimmer program: the game in a window on a Linux desktop, or headless for tests
// and demos.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "GameHost.h"
#include "HeadlessRunner.h"
#include "Options.h"
#include "ScriptReader.h"
#include "TestScenes.h"
#include "SdlAudio.h"
#include "SdlWindow.h"
#include "engine/FileUtils.h"
#include "engine/SimpleAudio.h"

namespace {

// The desktop's sound for as long as this lives; the silent back end comes back after,
// before SDL goes away. A machine without sound plays silently and says so once.
class SoundScope {
 public:
  explicit SoundScope(bool wanted) {
    if (!wanted) return;
    std::string why;
    std::unique_ptr<SdlAudio> audio = SdlAudio::Create(why);
    if (!audio) {
      fprintf(stderr, "glimmer: %s; playing silently\n", why.c_str());
      return;
    }
    ge::SimpleAudioEngine::getInstance()->setBackend(std::move(audio));
    active_ = true;
  }
  ~SoundScope() {
    if (active_) ge::SimpleAudioEngine::getInstance()->setBackend(nullptr);
  }
  SoundScope(const SoundScope&) = delete;
  SoundScope& operator=(const SoundScope&) = delete;

 private:
  bool active_ = false;
};

// Where the demo leaves its last frame: the data directory, beside the save.
std::string DemoScreenshotPath() {
  std::string dir = ge::FileUtils::getInstance().getWritablePath();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + "demo.png";
}

// `noDisplay` is the reason a window could not be opened, when that is why we are here.
int RunHeadless(RunOptions options, const std::string& noDisplay) {
  options.headless = true;
  SoundScope sound(options.sound);
  GameHost host(options);
  std::string error, warning;
  if (!host.Launch(error, warning)) {
    fprintf(stderr, "glimmer: %s\n", error.c_str());
    return 1;
  }
  if (!warning.empty()) fprintf(stderr, "glimmer: %s\n", warning.c_str());
  if (!options.testScene.empty()) {
    // A test scene shows the game's own board, which needs the game logged in.
    host.ReportLogin();
    if (!host.ShowTestScene(options.testScene, error)) {
      fprintf(stderr, "glimmer: %s\n", error.c_str());
      return 1;
    }
  }

  HeadlessRunner runner(host);
  int status = 0;
  if (options.script.empty()) {
    const std::string shot = DemoScreenshotPath();
    if (!noDisplay.empty())
      fprintf(stderr, "glimmer: %s; playing a short demo headless instead (screenshot: %s)\n",
              noDisplay.c_str(), shot.c_str());
    std::istringstream demo(DemoScript());
    status = runner.Run(demo, error);
    if (status == 0 && !runner.WriteScreenshot(shot, error)) status = 1;
    if (status == 0 && noDisplay.empty()) fprintf(stderr, "glimmer: demo screenshot: %s\n", shot.c_str());
  } else {
    std::unique_ptr<std::istream> script = OpenScript(options.script, error);
    if (!script) {
      fprintf(stderr, "glimmer: %s\n", error.c_str());
      return 1;
    }
    status = runner.Run(*script, error);
  }
  if (status != 0) fprintf(stderr, "glimmer: %s\n", error.c_str());
  return status;
}

int RunWindow(const RunOptions& given) {
  RunOptions options = given;
  // The window goes last, after the game it shows (declared first, destroyed last).
  SdlWindow window;
  window.SetVerbose(options.verbose);
  std::string error, warning;
  if (!window.Open(options, options.hasSize, error)) return RunHeadless(options, error);
  options.width = window.Width();
  options.height = window.Height();

  SoundScope sound(true);
  GameHost host(options);
  if (!host.Launch(error, warning)) {
    fprintf(stderr, "glimmer: %s\n", error.c_str());
    window.ShowMessage(error, true);
    return 1;
  }
  if (!warning.empty()) fprintf(stderr, "glimmer: %s\n", warning.c_str());
  // A broken install is shown before the game starts: it would otherwise be a board that
  // never opens.
  if (!host.InstallProblem().empty()) window.ShowMessage(host.InstallProblem(), false);
  if (!window.Attach(host, error)) {
    fprintf(stderr, "glimmer: %s\n", error.c_str());
    return 1;
  }
  // The desktop has no account to sign in to: its login is done at once, so nobody
  // waits for the fallback.
  host.ReportLogin();
  SetTestSceneVerbose(options.verbose);
  if (!options.testScene.empty() && !host.ShowTestScene(options.testScene, error)) {
    fprintf(stderr, "glimmer: %s\n", error.c_str());
    return 1;
  }
  return window.Run(host);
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
  if (options.headless) return RunHeadless(options, "");
  if (!options.script.empty()) {
    fprintf(stderr, "glimmer: --script needs --headless\n");
    return 2;
  }
  return RunWindow(options);
}
