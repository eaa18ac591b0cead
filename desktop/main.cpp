// The glimmer program: the game in a window on a Linux desktop, or headless for tests
// and demos.
#include <stdlib.h>  // mkdtemp

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "GameHost.h"
#include "Language.h"
#include "Options.h"
#include "ProgramScenes.h"
#include "engine/FileUtils.h"
#include "engine/SimpleAudio.h"
#include "headless/HeadlessRunner.h"
#include "headless/ScriptReader.h"
#include "port/DemoPlayer.h"
#include "port/Language.h"
#include "sdl/SdlAudio.h"
#include "sdl/SdlWindow.h"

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

// Where the demo leaves its screenshot: the data directory, beside the save.
std::string DemoScreenshotPath() {
  std::string dir = ge::FileUtils::getInstance().getWritablePath();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir + "demo.png";
}

// A demo without --data-dir keeps its files in a new private temporary folder, so that it
// never plays on (or over) the player's own game.
bool UseDemoDataDir(RunOptions& options, std::string& error) {
  if (!options.dataDir.empty()) return true;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/glimmer-demo-XXXXXX";
  std::vector<char> path(pattern.begin(), pattern.end());
  path.push_back('\0');
  if (::mkdtemp(path.data()) == nullptr) {
    error = "cannot make a temporary folder for the demo from '" + pattern + "'";
    return false;
  }
  options.dataDir = path.data();
  return true;
}

// The demo's choices, headless or in a window.
DemoPlayer::Config DemoConfig(const RunOptions& options, bool window) {
  const uint64_t seed = options.hasSeed ? static_cast<uint64_t>(options.seed) : 1;
  DemoPlayer::Config config = window ? DemoPlayer::ForWindow(seed) : DemoPlayer::ForHeadless(seed);
  config.onLine = [](const std::string& line) {
    printf("%s\n", line.c_str());
    fflush(stdout);
  };
  return config;
}

// The bot plays two levels through the game's screens; a line per level, then where the
// screenshot is. Answers the exit status.
int RunHeadlessDemo(GameHost& host, HeadlessRunner& runner, const RunOptions& options) {
  DemoPlayer::Config config = DemoConfig(options, false);
  bool shoot = false;
  config.onScreenshot = [&shoot] { shoot = true; };
  printf(
      "glimmer demo: the bot plays %d levels through the game's screens (%llu taps of search a board, "
      "seed %llu); files in %s\n",
      config.levels, static_cast<unsigned long long>(config.botTaps),
      static_cast<unsigned long long>(config.seed), options.dataDir.c_str());
  fflush(stdout);
  host.ReportLogin();
  DemoPlayer demo(config);
  demo.Start();
  const std::string shot = DemoScreenshotPath();
  std::string error;
  bool shotTaken = false;
  const long lastFrame =
      host.Frames() + static_cast<long>((config.giveUpAfter + 60) / GameHost::kFrameSeconds);
  while (!demo.Done() && host.Frames() < lastFrame) {
    host.StepFrame();
    if (shoot) {
      shoot = false;
      if (!runner.WriteScreenshot(shot, error)) break;
      shotTaken = true;
    }
  }
  if (error.empty() && !demo.Done()) error = "the demo did not finish";
  if (error.empty()) error = demo.Error();
  if (error.empty() && !shotTaken && !runner.WriteScreenshot(shot, error)) shotTaken = false;
  if (!error.empty()) {
    fprintf(stderr, "glimmer: demo: %s\n", error.c_str());
    return 1;
  }
  printf("glimmer demo: screenshot %s\n", shot.c_str());
  return 0;
}

// `noDisplay` is the reason a window could not be opened, when that is why we are here.
int RunHeadless(RunOptions options, const std::string& noDisplay) {
  options.headless = true;
  std::string error, warning;
  const bool demo = options.script.empty();
  if (demo && !UseDemoDataDir(options, error)) {
    fprintf(stderr, "glimmer: %s\n", error.c_str());
    return 1;
  }
  SoundScope sound(options.sound);
  GameHost host(options);
  host.SetTestSceneFactory(ProgramTestScenes(options));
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
  if (demo) {
    if (!noDisplay.empty())
      fprintf(stderr, "glimmer: %s\n",
              port::TrFormat(TrNoop("%s; playing the demo headless instead"), noDisplay.c_str()).c_str());
    return RunHeadlessDemo(host, runner, options);
  }
  std::unique_ptr<std::istream> script = OpenScript(options.script, error);
  if (!script) {
    fprintf(stderr, "glimmer: %s\n", error.c_str());
    return 1;
  }
  int status = runner.Run(*script, error);
  if (status != 0) fprintf(stderr, "glimmer: %s\n", error.c_str());
  return status;
}

// Milliseconds since the program started (the first call), for the verbose start-up report.
double MsSinceStart() {
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int RunWindow(const RunOptions& given) {
  RunOptions options = given;
  MsSinceStart();
  // The window goes last, after the game it shows (declared first, destroyed last).
  SdlWindow window;
  window.SetVerbose(options.verbose);
  std::string error, warning;
  if (!window.Open(options, options.hasSize, error)) return RunHeadless(options, error);
  const double opened = MsSinceStart();
  options.width = window.Width();
  options.height = window.Height();
  if (options.demo && !UseDemoDataDir(options, error)) {
    fprintf(stderr, "glimmer: %s\n", error.c_str());
    return 1;
  }

  // Sound starts after the first picture: opening the device (or finding there is none,
  // which with ALSA waits up to a tenth of a second for SDL's device watcher to stop)
  // would otherwise hold the window blank. Declared first, it outlives the game.
  std::optional<SoundScope> sound;
  GameHost host(options);
  host.SetTestSceneFactory(ProgramTestScenes(options));
  if (!host.Launch(error, warning)) {
    fprintf(stderr, "glimmer: %s\n", error.c_str());
    window.ShowMessage(error, true);
    return 1;
  }
  if (!warning.empty()) fprintf(stderr, "glimmer: %s\n", warning.c_str());
  // A broken install is shown before the game starts: it would otherwise be a board that
  // never opens.
  if (!host.InstallProblem().empty()) window.ShowMessage(host.InstallProblem(), false);
  const double launched = MsSinceStart();
  if (!window.Attach(host, error)) {
    fprintf(stderr, "glimmer: %s\n", error.c_str());
    return 1;
  }
  const double attached = MsSinceStart();
  // The login screen shows at once, before the game behind it starts loading.
  window.ShowFirstFrame();
  const double shown = MsSinceStart();
  sound.emplace(true);
  if (options.verbose)
    fprintf(stderr,
            "glimmer: window open at %.1f ms, game launched at %.1f, renderer at %.1f, first frame at %.1f, "
            "sound at %.1f\n",
            opened, launched, attached, shown, MsSinceStart());
  // The desktop has no account to sign in to: its login is done at once, so nobody
  // waits for the fallback.
  host.ReportLogin();
  if (!options.testScene.empty() && !host.ShowTestScene(options.testScene, error)) {
    fprintf(stderr, "glimmer: %s\n", error.c_str());
    return 1;
  }
  // The demo lives inside the window's run and goes before the game it plays.
  std::unique_ptr<DemoPlayer> demo;
  if (options.demo) {
    printf("glimmer demo: the bot plays in the window until a level is lost; files in %s\n",
           options.dataDir.c_str());
    fflush(stdout);
    demo = std::make_unique<DemoPlayer>(DemoConfig(options, true));
    demo->OnStopped([](const std::string& why) { fprintf(stderr, "glimmer: demo: %s\n", why.c_str()); });
    demo->Start();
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
  // The program shows the game in the language its environment chooses (--lang aside),
  // from its first message on; the game's host reads it again at its launch and says so
  // when its catalogue is damaged.
  options.environmentLanguage = true;
  {
    std::string language, problem;
    i18n::SetCurrent(LoadLanguage(options, language, problem));
  }
  if (options.help) {
    fputs(UsageText().c_str(), stdout);
    printf("\n%s\n",
           port::TrFormat(TrNoop("The game's assets are read from %s."), DefaultAssetDir(argv[0]).c_str())
               .c_str());
    return 0;
  }
  if (options.version) {
    printf("glimmer %s\n", GLIMMER_VERSION);
    return 0;
  }
  // The option is read everywhere, so that the shipped program refuses it by name.
  if (!options.testScene.empty() && !ProgramTestScenes(options)) {
    fprintf(stderr, "glimmer: --test-scene: this program has no test scenes; they are for the tests\n");
    return 2;
  }
  if (options.demo && (!options.script.empty() || !options.testScene.empty())) {
    fprintf(stderr, "glimmer: --demo plays the game by itself; it takes no %s\n",
            options.script.empty() ? "--test-scene" : "--script");
    return 2;
  }
  if (options.headless) return RunHeadless(options, "");
  if (!options.script.empty()) {
    fprintf(stderr, "glimmer: --script needs --headless\n");
    return 2;
  }
  return RunWindow(options);
}
