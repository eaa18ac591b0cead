/*
 * Answers the game's host calls on a desktop: events go to a log file, a rewarded video becomes a
 * timed countdown, and pages and notifications are handed to the desktop. PlayAd records the
 * request, then starts a video or opens a page. StartVideo sets the video state, draws the overlay
 * and schedules TickVideo, which adds up the time and calls EndVideo at the configured length;
 * EndVideo clears that state and posts the result. A kind of 0 means that no video plays. The
 * spawner and terminal overrides belong to the whole process, not to one host.
 */
#include "DesktopHost.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "DesktopNotifier.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "port/Language.h"

extern char** environ;

namespace {

constexpr const char* kVideoKey = "desktop-host-video";
constexpr const char* kFont = "font.fnt";
constexpr float kBarWidth = 400, kBarHeight = 14;

DesktopHost::Spawner& SpawnerOverride() {
  static DesktopHost::Spawner spawner;
  return spawner;
}

std::function<void(const std::string&)>& TerminalOverride() {
  static std::function<void(const std::string&)> terminal;
  return terminal;
}

void Terminal(const std::string& line) {
  if (TerminalOverride()) {
    TerminalOverride()(line);
    return;
  }
  fprintf(stderr, "glimmer: %s\n", line.c_str());
}

// Starts a program from an argument vector, without a shell, its input and output on
// /dev/null. A thread of its own waits for it, so that it leaves no zombie behind.
bool SpawnProgram(const std::vector<std::string>& argv) {
  if (SpawnerOverride()) return SpawnerOverride()(argv);
  if (argv.empty()) return false;
#ifdef __EMSCRIPTEN__
  // A browser page starts no programs (its pages open in a tab: desktop/web/).
  return false;
#else
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // The error comes back as the return value, not in errno. Zero says only that the child was
  // started: its exit status is collected below and dropped.
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
#endif
}

bool IsWebAddress(const std::string& url) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) return false;
  for (unsigned char c : url)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

std::string UtcStamp() {
  double now = ge::nowSeconds();
  time_t seconds = static_cast<time_t>(std::floor(now));
  struct tm parts;
  char text[32] = "";
  if (gmtime_r(&seconds, &parts)) strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

ge::Sprite* Rectangle(float w, float h, const ge::Color3B& colour, uint8_t opacity) {
  ge::Sprite* s = ge::Sprite::create();
  s->setTextureRect(ge::Rect(0, 0, w, h));
  s->setColor(colour);
  s->setOpacity(opacity);
  return s;
}

}  // namespace

DesktopHost::DesktopHost(DesktopHostOptions options) : options_(std::move(options)) {}

// The timer's callback holds a bare `this`, so it has to be unscheduled before the host goes. A
// video cut short here posts no result. The bridge is cleared only while it still points here, so
// another host installed since stays in place.
DesktopHost::~DesktopHost() {
  if (ge::Director* director = ge::Director::peekInstance())
    director->getScheduler()->unschedule(kVideoKey, this);
  if (overlay_) overlay_->removeFromParent();
  if (GetHostBridge() == this) SetHostBridge(nullptr);
}

// Bytes are read as unsigned, so those from 0x80 up, as in UTF-8 letters, pass unchanged instead
// of counting as control characters. The backslash is doubled so that a backslash and an n in the
// text can be told from a real newline. Byte 0x1B comes out as the four characters \x1B.
std::string DesktopHost::Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The file is opened and closed for each line, so a line written does not wait in a buffer that a
// crash would lose. When the file cannot be opened the line is dropped and the game goes on.
void DesktopHost::AppendLog(const std::string& line) {
  if (options_.dataDir.empty()) return;
  std::string path = options_.dataDir;
  if (path.back() != '/') path += '/';
  path += kAnalyticsLog;
  FILE* f = fopen(path.c_str(), "a");
  if (!f) return;
  fprintf(f, "%s\t%s\n", UtcStamp().c_str(), line.c_str());
  fclose(f);
}

void DesktopHost::OssEvent(const char* pszEventId, const char* pszLabel, const char* pszValue) {
  // Each field is escaped on its own before the tabs are added, so a real tab in the line is a
  // separator and one inside a label shows as \t.
  AppendLog("ossEvent\t" + Escape(pszEventId) + "\t" + Escape(pszLabel) + "\t" + Escape(pszValue));
}

void DesktopHost::OssLevel(int32_t nA, int32_t nB) {
  AppendLog("ossLevel\t" + std::to_string(nA) + "\t" + std::to_string(nB));
}

void DesktopHost::PlayAd(int32_t nAdType, int32_t nCode) {
  // Recorded before the kind is looked at, so ads that show nothing and videos turned down while
  // another plays are listed too.
  adRequests_.emplace_back(nAdType, nCode);
  switch (nAdType) {
    case AD_COIN_VIDEO:
    case AD_REVIVE_VIDEO:
      StartVideo(nAdType, nCode);
      break;
    case AD_MORE_GAMES:
      OpenPage(kMoreGamesUrlKey, "more-games page");
      break;
    default:
      // Transition, dialog and banner ads: a desktop shows none, and the game expects
      // no answer for them.
      break;
  }
}

void DesktopHost::HideAd(int32_t nAdType, int32_t nCode) {
  (void)nAdType;
  (void)nCode;
}

void DesktopHost::NotifyBack(const char* pszTitle, const char* pszText) {
  const std::string title = pszTitle ? pszTitle : "", text = pszText ? pszText : "";
  if (options_.verbose) Terminal("notification: " + Escape(title) + ": " + Escape(text));
  // The texts go as the game gave them; a desktop without the service shows nothing.
  if (!options_.interactive) return;
  if (!notifier_) notifier_ = std::make_unique<DesktopNotifier>(kAppName, kIconName);
  notifier_->Post(title, text);
}

void DesktopHost::GoDdiscuss() {
  OpenPage(kRateUrlKey, "rating page");
}

void DesktopHost::OpenPage(const char* key, const char* what) {
  const char* url = port::SystemSetting(key);
  if (!url || !*url) {
    Terminal(std::string("no ") + what + " is set (config.ini, section SYSTEM, key " + key + ")");
    return;
  }
  if (!options_.interactive) {
    Terminal(std::string(what) + ": " + Escape(url) + " (not opened without a window)");
    return;
  }
  ge::Application* app = ge::Application::getInstance();
  if (!app || !app->openURL(url)) Terminal(std::string("cannot open the ") + what + " " + Escape(url));
}

bool DesktopHost::HasMoreGamesPage() {
  // The page PlayAd(AD_MORE_GAMES) would open: a web address, or nothing.
  const char* url = port::SystemSetting(kMoreGamesUrlKey);
  return url && IsWebAddress(url);
}

bool DesktopHost::OpenShippedPage(const char* pszAssetPath) {
  const std::string page = pszAssetPath ? pszAssetPath : "";
  // Only a file of the shipped list, found in the assets folder: never a path from
  // anywhere else, whatever the caller names.
  if (!port::IsShippedFile(page.c_str())) {
    Terminal("not a page the game ships: " + Escape(page));
    return false;
  }
  const std::string path = ge::FileUtils::getInstance().getDefaultResourceRootPath() + page;
  if (path.empty() || path[0] != '/' || ge::FileUtils::pathKind(path) != ge::FileUtils::PathKind::Regular) {
    Terminal("the page " + Escape(page) + " is missing from the install");
    return false;
  }
  const std::string url = FileUrl(path);
  if (!options_.interactive) {
    Terminal("page: " + Escape(url) + " (not opened without a window)");
    return true;
  }
  if (SpawnProgram({"xdg-open", url})) return true;
  Terminal("cannot open the page " + Escape(url));
  return false;
}

// The high four bits of a byte pick the first hex digit and the low four the second, so a space
// (0x20) gives %20. A '%' in the path becomes %25 and cannot be mistaken for the start of an
// escape.
std::string DesktopHost::FileUrl(const std::string& absolutePath) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (unsigned char c : absolutePath) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 0x0F];
    }
  }
  return url;
}

bool DesktopHost::OpenInBrowser(const std::string& url) {
  if (!IsWebAddress(url)) return false;
  return SpawnProgram({"xdg-open", url});
}

void DesktopHost::SetSpawnerForTesting(Spawner spawner) {
  SpawnerOverride() = std::move(spawner);
}

void DesktopHost::SetTerminalForTesting(std::function<void(const std::string&)> terminal) {
  TerminalOverride() = std::move(terminal);
}

double DesktopHost::VideoSecondsLeft() const {
  if (!VideoPlaying()) return 0;
  return std::max(0.0, options_.videoSeconds - videoElapsed_);
}

void DesktopHost::StartVideo(int32_t nAdType, int32_t nCode) {
  // One video at a time, as an ad network serves them: a second request while one plays
  // is turned down and gets no result.
  if (VideoPlaying()) return;
  ge::Director* director = ge::Director::peekInstance();
  if (!director) return;
  // Set before TickVideo(0) below, which does nothing while the kind is 0. They do not depend on
  // the overlay: without a running scene the video still counts down and gives its result, only
  // undrawn.
  videoKind_ = nAdType;
  videoCode_ = nCode;
  videoElapsed_ = 0;

  if (ge::Scene* scene = director->getRunningScene()) {
    const ge::Size visible = director->getVisibleSize();
    const ge::Vec2 origin = director->getVisibleOrigin();
    const float cx = visible.width / 2, cy = visible.height / 2;
    ge::Node* overlay = ge::Node::create();
    overlay->setContentSize(visible);
    overlay->setPosition(origin);
    ge::Sprite* shade = Rectangle(visible.width, visible.height, ge::Color3B(14, 10, 36), 220);
    shade->setAnchorPoint(ge::Vec2(0, 0));
    overlay->addChild(shade);
    const std::string title =
        nAdType == AD_REVIVE_VIDEO ? Tr("Video: a second chance") : Tr("Video: free coins");
    if (ge::Label* label = ge::Label::createWithBMFont(kFont, title, ge::TextHAlignment::CENTER)) {
      label->setPosition(cx, cy + 90);
      overlay->addChild(label);
    }
    countdown_ = ge::Label::createWithBMFont(kFont, "", ge::TextHAlignment::CENTER);
    if (countdown_) {
      countdown_->setPosition(cx, cy + 10);
      countdown_->setScale(2.0f);
      overlay->addChild(countdown_);
    }
    ge::Sprite* track = Rectangle(kBarWidth, kBarHeight, ge::Color3B(60, 52, 110), 255);
    track->setPosition(cx, cy - 70);
    overlay->addChild(track);
    // Anchored at its left edge and placed where the centred track begins, so that scaling it in x
    // pulls in the right end: with 1.5 of 3 seconds left it covers the left half of the track.
    bar_ = Rectangle(kBarWidth, kBarHeight, ge::Color3B(255, 210, 74), 255);
    bar_->setAnchorPoint(ge::Vec2(0, 0.5f));
    bar_->setPosition(cx - kBarWidth / 2, cy - 70);
    overlay->addChild(bar_);
    // While the video plays nothing under it can be touched.
    auto* block = ge::EventListenerTouchOneByOne::create();
    block->setSwallowTouches(true);
    block->onTouchBegan = [](ge::Touch*, ge::Event*) { return true; };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(block, overlay);
    scene->addChild(overlay, kOverlayZOrder);
    // Holding the overlay also keeps its children alive, so the plain pointers countdown_ and bar_
    // stay valid even if the scene is replaced while the video plays.
    overlay_ = overlay;
  }
  TickVideo(0);
  director->getScheduler()->schedule([this](float dt) { TickVideo(dt); }, this, 0, false, kVideoKey);
}

void DesktopHost::TickVideo(float dt) {
  if (!VideoPlaying()) return;
  videoElapsed_ += dt;
  const double left = VideoSecondsLeft();
  // A frame's worth of rounding must not leave the video a frame too long.
  if (left <= 1e-6) {
    EndVideo();
    return;
  }
  // Rounded up, so the last second shows 1 and not 0. The small amount taken off absorbs rounding:
  // 2.0000005 seconds left shows 2, where a plain ceil would show 3.
  if (countdown_) countdown_->setString(std::to_string(static_cast<int>(std::ceil(left - 1e-6))));
  if (bar_) bar_->setScaleX(static_cast<float>(left / options_.videoSeconds));
}

void DesktopHost::EndVideo() {
  // Copied because the members are cleared before the result is posted. In that order, a game that
  // answers the result by asking for another video finds none playing, and StartVideo accepts it.
  const int32_t kind = videoKind_, code = videoCode_;
  videoKind_ = videoCode_ = 0;
  videoElapsed_ = 0;
  if (ge::Director* director = ge::Director::peekInstance())
    director->getScheduler()->unschedule(kVideoKey, this);
  if (overlay_) overlay_->removeFromParent();
  overlay_.reset();
  countdown_ = nullptr;
  bar_ = nullptr;
  // Watched to the end: the result goes back the way the Java side's does.
  port::PostAdResult(code, kind);
}
