#include "GameHost.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "DesktopHost.h"
#include "Language.h"
#include "Presentation.h"
#include "port/Host.h"
#include "port/KeyTable.h"
#include "port/Language.h"
#include "port/Port.h"
#include "port/Screen.h"
#include "sdl/SdlRenderer.h"

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Node.h"

namespace {

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (!::getcwd(cwd, sizeof cwd)) return path;
  std::string p = path;
  while (p.size() >= 2 && p.compare(0, 2, "./") == 0) p.erase(0, 2);
  if (p == ".") return cwd;
  return std::string(cwd) + "/" + p;
}

}  // namespace

GameHost::GameHost(const RunOptions& options) : options_(options) {}

GameHost::~GameHost() {
  // The view may outlive this host (a launch that failed half-way); it must not keep
  // pointing at a back end that goes with it.
  if (ge::GLView* view = View())
    if (offscreen_ && view->getBackend() == offscreen_.get()) view->setBackend(nullptr);
  if (host_) {
    if (!options_.headless) ge::Application::setUrlOpener(nullptr);
    host_.reset();  // uninstalls itself and takes its overlay away
  }
  // The game goes with its screens, its hub and the engine's director (a launched one).
  game_.reset();
  if (catalogueSet_) i18n::SetCurrent(previousCatalogue_);
}

namespace {

// The login name of the user running the game: the password database's, else $USER; "" when
// neither says.
std::string LoginName() {
  if (const passwd* entry = getpwuid(getuid()))
    if (entry->pw_name != nullptr && *entry->pw_name != '\0') return entry->pw_name;
  const char* user = getenv("USER");
  return user != nullptr ? user : "";
}

}  // namespace

bool GameHost::Launch(std::string& error, std::string& warning) {
  if (options_.headless) {
    clock_ = options_.hasClock ? std::make_shared<ge::ManualClock>(options_.clockSeconds * 1000000)
                               : std::make_shared<ge::ManualClock>();
    ge::setClock(clock_);
  }

  // The language first: every message from here on is in it.
  std::string language, languageProblem;
  std::shared_ptr<const i18n::Catalogue> catalogue = LoadLanguage(options_, language, languageProblem);
  if (!catalogueSet_) previousCatalogue_ = i18n::Current();
  catalogueSet_ = true;
  i18n::SetCurrent(catalogue);
  if (!languageProblem.empty()) warning = languageProblem;

  ge::FileUtils& files = ge::FileUtils::getInstance();
  files.reset();
  // Both folders are made absolute now: every later read and write uses the same folder,
  // whatever the working directory is by then.
  std::string assets = AbsolutePath(options_.assetDir.empty() ? DefaultAssetDir(nullptr) : options_.assetDir);
  if (!files.isDirectoryExist(assets)) {
    error =
        port::TrFormat(TrNoop("the assets folder '%s' does not exist (use --assets DIR)"), assets.c_str());
    return false;
  }
  files.setDefaultResourceRootPath(assets);
  if (!options_.dataDir.empty()) files.setWritablePath(options_.dataDir);
  std::string why;
  if (!files.checkWritablePath(&why)) {
    // The game still runs; it only cannot keep the player's progress.
    warning += (warning.empty() ? "" : "; ") +
               port::TrFormat(TrNoop("the writable directory is not usable: %s (progress will not be saved)"),
                              why.c_str());
  }
  // One game per data folder, taken before anything reads or writes the save.
  std::string lockMessage;
  switch (lock_.Acquire(files.getWritablePath(), lockMessage)) {
    case DataFolderLock::Result::Busy:
    case DataFolderLock::Result::Refused:
      error = lockMessage;
      return false;
    case DataFolderLock::Result::Unavailable:
      if (warning.empty()) warning = lockMessage;
      break;
    case DataFolderLock::Result::Locked:
      break;
  }
  std::string installProblem = port::Game::CheckInstall(assets);
  if (!installProblem.empty()) {
    // The game runs as it would without the file, but never without saying so.
    warning += (warning.empty() ? "" : "; ") + installProblem;
    installProblem_ = installProblem;
  }
  port::Game::Setup setup;
  setup.folderClaimer = [this](const std::string& folder, std::string& whyNot) {
    return ClaimFolder(folder, whyNot);
  };
  // What the player is told about the save file goes to standard error too, with its path
  // and reason.
  setup.noticeSink = [](const std::string& text) { fprintf(stderr, "glimmer: %s\n", text.c_str()); };
  setup.fixedSeed = options_.hasSeed;
  setup.seed = options_.seed;
  // This is the desktop: the help page lists its keys.
  setup.keyboard = true;
  setup.catalogue = catalogue;
  // The game cleans the name (it is outside input) before any table keeps it.
  setup.playerName = options_.hasPlayerName ? options_.playerName : options_.headless ? "" : LoginName();
  game_->Prepare(setup);
  ge::Director* director = ge::Director::getInstance();
  ge::GLView* view = ge::GLView::createWithRect(
      "client", ge::Rect(0, 0, static_cast<float>(options_.width), static_cast<float>(options_.height)));
  director->setOpenGLView(view);
  if (options_.headless) {
    std::string drawWhy;
    offscreen_ = SdlRenderer::CreateOffscreen(options_.width, options_.height, view, drawWhy);
    if (offscreen_) {
      view->setBackend(offscreen_.get());
    } else {
      warning += (warning.empty() ? "" : "; ") + std::string("nothing can be drawn: ") + drawWhy;
    }
  }
  DesktopHostOptions hostOptions;
  hostOptions.dataDir = files.getWritablePath();
  hostOptions.interactive = !options_.headless;
  hostOptions.verbose = options_.verbose;
  host_ = std::make_unique<DesktopHost>(hostOptions);
  SetHostBridge(host_.get());
  // A window may open the store's pages and the privacy page in the browser.
  if (!options_.headless) ge::Application::setUrlOpener(&DesktopHost::OpenInBrowser);
  // The frame goes into its place in the window before the game starts, so the game
  // sees the frame's shape from its first scene on.
  windowWidth_ = options_.width;
  windowHeight_ = options_.height;
  if (!options_.phoneScreen) {
    tallness_ = presentation::TallnessFor(options_.width, options_.height);
    presentation::Apply(view, options_.width, options_.height, tallness_);
  }
  if (!game_->Launch()) {
    error = Tr("the game could not start");
    return false;
  }
  // The game picks the fit policy of a phone of the frame's shape; a frame a fraction of
  // a pixel off the design's shape still shows the design area whole.
  if (!options_.phoneScreen) presentation::Apply(view, options_.width, options_.height, tallness_);
  return true;
}

// Before every save: the lock must still be on the folder's lock file. A folder removed (the
// save has just made it again) or replaced while the game runs is locked again before the
// save writes in it; one that another game took meanwhile is left to that game.
eSaveFolderClaim GameHost::ClaimFolder(const std::string& folder, std::string& why) {
  if (lock_.Holds(folder)) return eSaveFolderClaim::Ours;
  const bool had = lock_.Held();
  std::string message;
  switch (lock_.Acquire(folder, message)) {
    case DataFolderLock::Result::Locked:
      return had ? eSaveFolderClaim::Reclaimed : eSaveFolderClaim::Ours;
    case DataFolderLock::Result::Unavailable:
      // Nothing can be written there: the save fails by itself and says why.
      return eSaveFolderClaim::Ours;
    case DataFolderLock::Result::Busy:
      why = "the data folder was removed or replaced while the game was running, and another game" +
            (lock_.Holder().empty() ? std::string() : " (process " + lock_.Holder() + ")") +
            " now plays on it";
      return eSaveFolderClaim::Taken;
    case DataFolderLock::Result::Refused:
      break;
  }
  why = message;
  return eSaveFolderClaim::Taken;
}

bool GameHost::PresentIn(int width, int height) {
  ge::GLView* view = View();
  if (!game_->Launched() || !view || width <= 0 || height <= 0) return false;
  // Headless, the picture takes the new size too.
  if (offscreen_) {
    std::string why;
    if (!offscreen_->ResizeOffscreen(width, height, why)) return false;
  }
  if (options_.phoneScreen) {
    view->setFrameSize(static_cast<float>(width), static_cast<float>(height));
    view->setDesignResolutionSize(
        port::kDesignWidth, port::kDesignHeight,
        port::Game::PolicyForFrame(static_cast<float>(width), static_cast<float>(height)));
    return true;
  }
  windowWidth_ = width;
  windowHeight_ = height;
  return presentation::Apply(view, width, height, CurrentTallness());
}

float GameHost::CurrentTallness() const {
  return wholeWindow_ ? presentation::WholeWindowTallness(windowWidth_, windowHeight_) : tallness_;
}

void GameHost::FollowWholeWindow() {
  if (options_.phoneScreen) return;
  const bool whole = port::WantsWholeWindow();
  if (whole == wholeWindow_) return;
  wholeWindow_ = whole;
  presentation::Apply(View(), windowWidth_, windowHeight_, CurrentTallness());
}

ge::GLView* GameHost::View() const {
  ge::Director* director = ge::Director::peekInstance();
  return director ? director->getOpenGLView() : nullptr;
}

void GameHost::BeforeFrame() {
  if (!game_->Launched()) return;
  FollowWholeWindow();
  port::FollowVisibleArea();
  desktop_keys::BeforeFrame(host_ && host_->VideoPlaying());
}

void GameHost::StepFrame() {
  // On the manual clock the frames wait for the game's work away from them, so that a run
  // plays alike on a fast machine and a slow one.
  if (clock_) port::Game::WaitForBackgroundWork();
  BeforeFrame();
  if (clock_) clock_->advanceMicros(static_cast<int64_t>(kFrameSeconds * 1e6 + 0.5));
  ge::Director::getInstance()->mainLoop(static_cast<float>(kFrameSeconds));
  ++frames_;
}

void GameHost::Advance(double seconds) {
  long frames = static_cast<long>(seconds / kFrameSeconds + 0.5);
  for (long i = 0; i < frames; ++i) StepFrame();
}

bool GameHost::ShowTestScene(const std::string& name, std::string& error) {
  if (!testScenes_) {
    error = "this program has no test scenes; they are for the tests";
    return false;
  }
  ge::Scene* scene = testScenes_(name, error);
  if (!scene) return false;
  ge::Director::getInstance()->replaceScene(scene);
  return true;
}

void GameHost::EnterBackground() {
  game_->EnterBackground();
}

void GameHost::EnterForeground() {
  game_->EnterForeground();
}

// What the app's Java side does when its login completes, or an ad paid out: its native
// callback, whose engine-thread half runs here at once (this is the engine thread).
void GameHost::ReportLogin() {
  port::DispatchLoginDone();
}

void GameHost::ReportAd(int32_t code, int32_t adType) {
  port::DispatchAdResult(code, adType);
}

void GameHost::KeyReleased(int keyCode) {
  ge::EventDispatcher* d = ge::Director::getInstance()->getEventDispatcher();
  ge::EventKeyboard pressed(static_cast<ge::KeyCode>(keyCode), true);
  d->dispatchEvent(&pressed);
  ge::EventKeyboard released(static_cast<ge::KeyCode>(keyCode), false);
  d->dispatchEvent(&released);
}
