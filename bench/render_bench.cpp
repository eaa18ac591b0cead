// What drawing costs: one full-board frame through SDL's software renderer at the design
// resolution (640 × 1136), the per-frame cost a headless run pays, the read-back and PNG
// of a screenshot, the time from starting the program to its first drawn frame, and what
// finding a picture's opaque rectangle adds to making its texture.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameHost.h"
#include "Presentation.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "headless/Screenshot.h"
#include "sdl/SdlRenderer.h"

extern char** environ;

namespace {

const char* const kStars[5] = {"Element_red.png", "Element_yellow.png", "Element_pink.png",
                               "Element_Blue.png", "Element_green.png"};

// A full board as the game draws it: the fight background and 10 × 10 stars, 60 × 60
// units each (`starSize`) at a 64-unit pitch, optionally all turned (a reshuffle in flight).
struct BoardFrame {
  std::unique_ptr<SdlRenderer> renderer;
  ge::GLView* view = nullptr;

  // In a window of windowW x windowH the board's frame is placed as the desktop places it
  // (centred, the backdrop round it).
  bool Build(float starSize, float rotation, int windowW = 640, int windowH = 1136) {
    ge::Director::reset();
    ge::FileUtils& files = ge::FileUtils::getInstance();
    files.reset();
    files.setDefaultResourceRootPath(std::string(GLIMMER_SOURCE_DIR) + "/assets");
    files.addSearchPath("res");
    files.addSearchPath("UIImage");
    ge::Director* director = ge::Director::getInstance();
    view = ge::GLView::createWithRect("bench", ge::Rect(0, 0, 640, 1136));
    view->setDesignResolutionSize(640, 1136, ge::ResolutionPolicy::SHOW_ALL);
    if (windowW != 640 || windowH != 1136)
      presentation::Apply(view, windowW, windowH, presentation::TallnessFor(windowW, windowH));
    director->setOpenGLView(view);
    std::string error;
    renderer = SdlRenderer::CreateOffscreen(windowW, windowH, view, error);
    if (!renderer) return false;
    view->setBackend(renderer.get());
    ge::Scene* scene = ge::Scene::create();
    ge::Sprite* bg = ge::Sprite::create("bg_fight.png");
    if (!bg) return false;
    bg->setAnchorPoint(ge::Vec2(0, 0));
    scene->addChild(bg);
    for (int i = 0; i < 100; ++i) {
      ge::Sprite* star = ge::Sprite::create(kStars[(i * 7 + i / 10) % 5]);
      if (!star) return false;
      star->setScale(starSize / star->getContentSize().width);
      star->setRotation(rotation);
      star->setPosition(32 + 64 * (i % 10), 192 + 64 * (i / 10));
      scene->addChild(star);
    }
    director->runWithScene(scene);
    director->mainLoop(1.0f / 60);  // visits the scene and hands the frame over
    return true;
  }

  ~BoardFrame() {
    if (view) view->setBackend(nullptr);
    ge::Director::reset();
    ge::FileUtils::getInstance().reset();
  }
};

// Rasterising one kept full-board frame: clear, background, 100 stars.
// Arg 0: stars 60 × 60 (scaled from their 64 × 64 pictures); 1: 64 × 64 (unscaled);
// 2: 60 × 60 and turned 15° (SDL draws them as triangles instead of rectangle copies).
void BM_DrawFullBoard(benchmark::State& state) {
  const float sizes[] = {60, 64, 60};
  const float turns[] = {0, 0, 15};
  BoardFrame frame;
  if (!frame.Build(sizes[state.range(0)], turns[state.range(0)])) {
    state.SkipWithError("the board could not be set up (assets missing?)");
    return;
  }
  for (auto _ : state) frame.renderer->DrawLastFrame();
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawFullBoard)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same board drawn for a window of another shape: the frame, the backdrop made from it
// (shrunk, folded out, blurred, dimmed) and both put together, as every screenshot of a
// landscape window does. Args: the window's width and height.
void BM_DrawFullBoardInAWindow(benchmark::State& state) {
  BoardFrame frame;
  if (!frame.Build(60, 0, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) {
    state.SkipWithError("the board could not be set up (assets missing?)");
    return;
  }
  for (auto _ : state) frame.renderer->DrawLastFrame();
  state.counters["frames_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawFullBoardInAWindow)
    ->Args({640, 1136})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Args({2560, 1080})
    ->Args({480, 360})
    ->Unit(benchmark::kMillisecond);

// A headless frame of the same board: the visit, the draw list, and the renderer keeping
// it (nothing is rasterised until a screenshot).
void BM_HeadlessFrameFullBoard(benchmark::State& state) {
  BoardFrame frame;
  if (!frame.Build(60, 0)) {
    state.SkipWithError("the board could not be set up (assets missing?)");
    return;
  }
  ge::Director* director = ge::Director::getInstance();
  for (auto _ : state) director->mainLoop(1.0f / 60);
}
BENCHMARK(BM_HeadlessFrameFullBoard)->Unit(benchmark::kMicrosecond);

// A screenshot of a drawn full board: the read-back (arg 0) and the PNG file (arg 1).
void BM_ScreenshotFullBoard(benchmark::State& state) {
  BoardFrame frame;
  if (!frame.Build(60, 0)) {
    state.SkipWithError("the board could not be set up (assets missing?)");
    return;
  }
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  frame.view->readPixels(rgba, w, h);
  char path[] = "/tmp/glimmer-bench-XXXXXX.png";
  int fd = mkstemps(path, 4);
  if (fd >= 0) close(fd);
  std::string error;
  for (auto _ : state) {
    if (state.range(0) == 0) {
      frame.view->readPixels(rgba, w, h);
    } else if (!WritePng(path, rgba, w, h, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  std::remove(path);
}
BENCHMARK(BM_ScreenshotFullBoard)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Inside the process: boot the game headless with the real assets, run one frame and
// draw it (what the first frame costs once the program is loaded).
void BM_LaunchToFirstFrame(benchmark::State& state) {
  RunOptions options;
  options.headless = true;
  options.assetDir = std::string(GLIMMER_SOURCE_DIR) + "/assets";
  char dir[] = "/tmp/glimmer-bench-XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary directory");
    return;
  }
  options.dataDir = dir;
  for (auto _ : state) {
    GameHost host(options);
    std::string error, warning;
    if (!host.Launch(error, warning)) {
      state.SkipWithError(error.c_str());
      break;
    }
    host.StepFrame();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    benchmark::DoNotOptimize(host.View()->readPixels(rgba, w, h));
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_LaunchToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

// The whole program: from starting `glimmer --headless` to its first frame drawn and
// written as a screenshot (the PNG is part of the figure), then its exit.
void BM_ProcessStartToFirstFrame(benchmark::State& state) {
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) {
    state.SkipWithError("cannot find this program");
    return;
  }
  exe[n] = '\0';
  std::string glimmer(exe);
  glimmer = glimmer.substr(0, glimmer.rfind('/')) + "/../desktop/glimmer";
  char dir[] = "/tmp/glimmer-bench-XXXXXX";
  if (access(glimmer.c_str(), X_OK) != 0 || !mkdtemp(dir)) {
    state.SkipWithError("build the glimmer program first");
    return;
  }
  const std::string script = std::string(dir) + "/first.txt";
  const std::string shot = std::string(dir) + "/first.png";
  if (FILE* f = std::fopen(script.c_str(), "w")) {
    std::fprintf(f, "wait 0.0167\nscreenshot %s\n", shot.c_str());
    std::fclose(f);
  }
  std::vector<std::string> args = {
      glimmer,      "--headless", "--script", script,
      "--data-dir", dir,          "--assets", std::string(GLIMMER_SOURCE_DIR) + "/assets"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, glimmer.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("cannot start glimmer");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("glimmer failed");
      break;
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_ProcessStartToFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// A picture's largest rectangle of opaque texels, found when its texture is made, against
// the decoding of its file that comes before: 0 the help page's panel (600 × 800, a soft
// border round an opaque middle: the search), 1 the menu's background (640 × 1136, opaque
// throughout: one look at every alpha), 2 a star (64 × 64, see-through corners).
bool ReadPicture(int which, std::string& bytes) {
  const char* const files[] = {"/assets/UIImage/panel_large.png", "/assets/UIImage/bg_main.png",
                               "/assets/res/Element_red.png"};
  return ge::FileUtils::readFileAtPath(std::string(GLIMMER_SOURCE_DIR) + files[which], bytes);
}

void BM_FindOpaqueRect(benchmark::State& state) {
  std::string bytes, error;
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadPicture(static_cast<int>(state.range(0)), bytes) ||
      !ge::Texture2D::decodePNG(bytes, rgba, w, h, error)) {
    state.SkipWithError("the picture is missing or broken");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ge::Texture2D::findOpaqueRect(rgba, w, h));
}
BENCHMARK(BM_FindOpaqueRect)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_DecodePicture(benchmark::State& state) {
  std::string bytes, error;
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadPicture(static_cast<int>(state.range(0)), bytes)) {
    state.SkipWithError("the picture is missing");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(ge::Texture2D::decodePNG(bytes, rgba, w, h, error));
}
BENCHMARK(BM_DecodePicture)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
