// The desktop's stand-in for the app's Java side, behind the same calls (host/HostBridge.h)
// and answering through the same native callbacks (host/HostCallback.h):
//
// - a rewarded video (coin or revive kind) is a short countdown drawn over the running
//   scene on the engine clock; when it ends the ad result comes back with the code the
//   game started it with, on the engine thread, as the Java side's would;
// - transition, dialog and banner ads are recorded and not drawn (no screen space is
//   taken from the game);
// - analytics events are appended to analytics.log in the data directory;
// - a notification goes, from a window, to the desktop's notification service over the
//   session bus (DesktopNotifier.h), when there is one, and nowhere otherwise; with
//   --verbose it is also a line on standard error;
// - the store's rating page and the more-games page open in the browser, from the
//   addresses "SERVER_IP_RATE" and "SERVER_IP_MOREGAMES" of section "SYSTEM" of
//   config.ini (no address, nothing opened); without the more-games address the host
//   says it has no such page, and the menu shows no button for it;
// - a page the game ships (the privacy page) opens in the browser as a file:// address
//   of the installed file, and only a file of the shipped list.
//
// Helper programs run without a shell: an argument vector for posix_spawnp, so no text of
// the game is ever read as a command. Owns the countdown overlay while it shows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Ref.h"
#include "port/Host.h"

namespace ge {
class Label;
class Node;
class Sprite;
}  // namespace ge

class DesktopNotifier;

struct DesktopHostOptions {
  // Where analytics.log is written; empty writes none.
  std::string dataDir;
  // A window is open: the notification service and the browser may be used. Headless
  // runs never use them, so that a test run never pops anything up.
  bool interactive = false;
  // Notifications are also told on standard error (--verbose).
  bool verbose = false;
  // How long a simulated video plays, in seconds of the engine clock.
  double videoSeconds = 3.0;
};

class DesktopHost : public IHostBridge {
 public:
  // Runs a helper program: argv[0] is looked up in PATH. True when it started.
  using Spawner = std::function<bool(const std::vector<std::string>& argv)>;

  static constexpr const char* kAnalyticsLog = "analytics.log";
  static constexpr const char* kRateUrlKey = "SERVER_IP_RATE";
  static constexpr const char* kMoreGamesUrlKey = "SERVER_IP_MOREGAMES";
  // The overlay sits above everything the game draws.
  static constexpr int kOverlayZOrder = 100000;
  // How the notifications name the program, and its icon in the desktop's icon theme
  // (installed as glimmer.png in hicolor).
  static constexpr const char* kAppName = "Glimmer";
  static constexpr const char* kIconName = "glimmer";

  explicit DesktopHost(DesktopHostOptions options);
  ~DesktopHost() override;
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  void OssEvent(const char* pszEventId, const char* pszLabel, const char* pszValue) override;
  void OssLevel(int32_t nA, int32_t nB) override;
  void PlayAd(int32_t nAdType, int32_t nCode) override;
  void HideAd(int32_t nAdType, int32_t nCode) override;
  void NotifyBack(const char* pszTitle, const char* pszText) override;
  void GoDdiscuss() override;
  bool HasMoreGamesPage() override;
  bool OpensShippedPages() override { return true; }
  bool OpenShippedPage(const char* pszAssetPath) override;

  // A simulated video is counting down.
  bool VideoPlaying() const { return videoKind_ != 0; }
  // Seconds left of it (0 when none plays).
  double VideoSecondsLeft() const;
  // The overlay of the video playing, or null.
  ge::Node* VideoOverlay() const { return overlay_.get(); }
  // Every ad asked for, as (kind, code), oldest first; hides are not counted.
  const std::vector<std::pair<int32_t, int32_t>>& AdRequests() const { return adRequests_; }

  // The browser opener for ge::Application: http and https addresses only, handed to
  // xdg-open as its one argument.
  static bool OpenInBrowser(const std::string& url);
  // The file:// address of a file (an absolute path): every byte but letters, digits and
  // "-._~/" written as %XX, so the address is one plain argument whatever the path holds.
  static std::string FileUrl(const std::string& absolutePath);
  // Replaces the program runner (tests); an empty function restores posix_spawnp.
  static void SetSpawnerForTesting(Spawner spawner);
  // Who carries out the host's helper programs instead of starting them: the browser,
  // which starts no program, opens the pages in a tab itself (desktop/web/).
  static void SetProgramStandIn(Spawner standIn) { SetSpawnerForTesting(std::move(standIn)); }
  // Where terminal messages go (tests); an empty function restores standard error.
  static void SetTerminalForTesting(std::function<void(const std::string&)> terminal);

  // A text made safe for one line of a log or a terminal: control characters (which could
  // forge lines or drive the terminal) are shown as \n, \t, \\ or \xHH.
  static std::string Escape(const std::string& text);

 private:
  void StartVideo(int32_t nAdType, int32_t nCode);
  void TickVideo(float dt);
  void EndVideo();
  void OpenPage(const char* key, const char* what);
  void AppendLog(const std::string& line);

  DesktopHostOptions options_;
  int32_t videoKind_ = 0, videoCode_ = 0;
  double videoElapsed_ = 0;
  ge::RefPtr<ge::Node> overlay_;
  ge::Label* countdown_ = nullptr;  // in the overlay
  ge::Sprite* bar_ = nullptr;       // in the overlay
  std::vector<std::pair<int32_t, int32_t>> adRequests_;
  std::unique_ptr<DesktopNotifier> notifier_;  // made with the first notification of a window
};
