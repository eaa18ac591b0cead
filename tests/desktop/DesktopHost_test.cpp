// The desktop host: simulated videos on the engine clock, the analytics log, the notifier
// and the browser run without a shell, the pages read from config.ini, and the pages the
// game ships, opened only from the install.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "../host/HostTestSupport.h"
#include "DesktopHost.h"
#include "Guards.h"
#include "engine/Application.h"
#include "engine/Event.h"
#include "engine/Label.h"
#include "host/OssEngine.h"

namespace {

using host_test::AdResultRecorder;
using host_test::HostHub;

using Argv = std::vector<std::string>;

// Captures the programs the host would start and what it tells the terminal.
class Outside {
 public:
  Outside() {
    DesktopHost::SetSpawnerForTesting([this](const Argv& argv) {
      spawned.push_back(argv);
      return spawnWorks;
    });
    DesktopHost::SetTerminalForTesting([this](const std::string& line) { terminal.push_back(line); });
  }
  ~Outside() {
    DesktopHost::SetSpawnerForTesting(nullptr);
    DesktopHost::SetTerminalForTesting(nullptr);
  }
  std::vector<Argv> spawned;
  std::vector<std::string> terminal;
  bool spawnWorks = true;
};

// An environment variable set for the scope.
class EnvVar {
 public:
  EnvVar(const char* name, const std::string& value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~EnvVar() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

struct TestApp : ge::Application {
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr const char* kConfig =
    "[FIGHT]\r\nFIGHT_GOOD_AD_COIN=5\r\n[SYSTEM]\r\nSERVER_IP_RATE=https://store.example/rate?id=7\r\n"
    "SERVER_IP_MOREGAMES=http://games.example/more\r\n";

class DesktopHostTest : public ::testing::Test {
 protected:
  DesktopHostTest() {
    ge::FileUtils::getInstance().addSearchPath(glimmer_test::SourcePath("assets/res"));  // the font
    DesktopHostOptions o;
    o.dataDir = data.Path();
    host = std::make_unique<DesktopHost>(o);
    SetHostBridge(host.get());
  }
  glimmer_test::TempDir data;
  HostHub hub{kConfig};
  Outside outside;
  std::unique_ptr<DesktopHost> host;
};

TEST_F(DesktopHostTest, ACoinVideoCountsDownThenPaysThroughTheNativeCallback) {
  ASSERT_TRUE(hub.MakePlayer());
  AdResultRecorder results(&hub.Events());
  hub.Platform()->GetOssEngine()->PlayAd(AD_COIN_VIDEO, 5);
  ASSERT_TRUE(host->VideoPlaying());
  ge::RefPtr<ge::Node> overlay(host->VideoOverlay());  // held, to see it leave the scene
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->getParent(), hub.Scene());
  auto countdown = [&] {
    for (ge::Node* n : overlay->getChildren())
      if (auto* label = dynamic_cast<ge::Label*>(n))
        if (label->getString().size() == 1) return label->getString();
    return std::string("?");
  };
  EXPECT_EQ(countdown(), "3");
  hub.Run(1.5);
  EXPECT_EQ(countdown(), "2");
  hub.Run(1.4);
  EXPECT_EQ(countdown(), "1");
  EXPECT_TRUE(results.results.empty()) << "nothing before the end";
  EXPECT_EQ(hub.Coins(), 0);
  hub.Run(0.2);
  EXPECT_FALSE(host->VideoPlaying());
  EXPECT_EQ(overlay->getParent(), nullptr) << "the overlay is gone";
  EXPECT_EQ(results.results, (std::vector<std::pair<int32_t, int32_t>>{{5, 1}}));
  EXPECT_EQ(hub.Coins(), 5);
}

TEST_F(DesktopHostTest, OneVideoAtATimeAndTheReviveKindEchoesItsCode) {
  AdResultRecorder results(&hub.Events());
  host->PlayAd(AD_REVIVE_VIDEO, 3);
  host->PlayAd(AD_COIN_VIDEO, 10);  // turned down while the first plays
  EXPECT_NEAR(host->VideoSecondsLeft(), 3.0, 1e-9);
  hub.Run(3.2);
  EXPECT_EQ(results.results, (std::vector<std::pair<int32_t, int32_t>>{{3, 2}}));
  EXPECT_EQ(host->AdRequests(), (std::vector<std::pair<int32_t, int32_t>>{{2, 3}, {1, 10}}));
}

TEST_F(DesktopHostTest, TheVideoTakesTheTouchesOfTheScreenBelow) {
  int touches = 0;
  auto* below = ge::EventListenerTouchOneByOne::create();
  below->onTouchBegan = [&](ge::Touch*, ge::Event*) { return ++touches > 0; };
  ge::EventDispatcher* d = ge::Director::getInstance()->getEventDispatcher();
  d->addEventListenerWithFixedPriority(below, 5);
  host->PlayAd(AD_COIN_VIDEO, 5);
  hub.Frame();  // drawn once, so it is known to be in front
  d->dispatchTouchBegan(1, ge::Vec2(320, 568));
  d->dispatchTouchEnded(1, ge::Vec2(320, 568));
  EXPECT_EQ(touches, 0);
  hub.Run(3.2);
  d->dispatchTouchBegan(2, ge::Vec2(320, 568));
  d->dispatchTouchEnded(2, ge::Vec2(320, 568));
  EXPECT_EQ(touches, 1);
  d->removeEventListener(below);
}

TEST_F(DesktopHostTest, OtherAdsDrawNothingAndAnswerNothing) {
  AdResultRecorder results(&hub.Events());
  for (int kind : {AD_TRANSITION, AD_DIALOG, AD_BANNER}) host->PlayAd(kind, 9);
  host->HideAd(AD_DIALOG, 9);
  hub.Run(4);
  EXPECT_EQ(host->VideoOverlay(), nullptr);
  EXPECT_TRUE(results.results.empty());
  EXPECT_TRUE(outside.spawned.empty());
}

TEST_F(DesktopHostTest, AnalyticsAreAppendedOneSafeLineEach) {
  host->OssEvent("Level_Enter", "Level_Enter", "Level_3");
  host->OssEvent("evil\nforged\tline", "\x1b[31mred", "back\\slash");
  host->OssLevel(4, 2);
  std::string log = ReadFile(data.File(DesktopHost::kAnalyticsLog));
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find('\t') + 1));
  EXPECT_EQ(lines, (std::vector<std::string>{"ossEvent\tLevel_Enter\tLevel_Enter\tLevel_3",
                                             "ossEvent\tevil\\nforged\\tline\t\\x1B[31mred\tback\\\\slash",
                                             "ossLevel\t4\t2"}));
  EXPECT_EQ(log.substr(0, 20), "2023-11-14T22:13:20Z") << "stamped with the engine clock";
}

TEST_F(DesktopHostTest, NotificationsGoToTheNotifierAsPlainArguments) {
  // A notifier on the PATH of a desktop session.
  glimmer_test::TempDir bin;
  std::ofstream(bin.File("notify-send")) << "#!/bin/sh\n";
  chmod(bin.File("notify-send").c_str(), 0755);
  EnvVar path("PATH", bin.Path());
  EnvVar display("DISPLAY", ":99");
  DesktopHostOptions o;
  o.interactive = true;
  DesktopHost window(o);
  const std::string title = "-u critical", text = "$(rm -rf ~); `id` 'quoted' \"too\"";
  window.NotifyBack(title.c_str(), text.c_str());
  ASSERT_EQ(outside.spawned.size(), 1u);
  EXPECT_EQ(outside.spawned[0], (Argv{"notify-send", "--app-name=Glimmer", "--", title, text}));
  EXPECT_TRUE(outside.terminal.empty());

  outside.spawnWorks = false;  // a notifier that will not start: the terminal after all
  window.NotifyBack("Good News", "x");
  EXPECT_EQ(outside.terminal, (std::vector<std::string>{"notification: Good News: x"}));
}

TEST_F(DesktopHostTest, WithoutANotifierOrAWindowNotificationsGoToTheTerminal) {
  EnvVar path("PATH", "/nonexistent");
  EnvVar display("DISPLAY", ":99");
  DesktopHostOptions o;
  o.interactive = true;
  DesktopHost window(o);
  window.NotifyBack("Good News", "line\nbreak \x1b]0;title\x07");
  host->NotifyBack("Headless", "run");  // no window: never the notifier
  EXPECT_TRUE(outside.spawned.empty());
  EXPECT_EQ(outside.terminal,
            (std::vector<std::string>{"notification: Good News: line\\nbreak \\x1B]0;title\\x07",
                                      "notification: Headless: run"}));
}

TEST_F(DesktopHostTest, TheStorePagesOpenInTheBrowserFromTheSettings) {
  TestApp app;
  glimmer_test::UrlOpenerGuard opener(&DesktopHost::OpenInBrowser);
  DesktopHostOptions o;
  o.interactive = true;
  DesktopHost window(o);
  window.GoDdiscuss();
  window.PlayAd(AD_MORE_GAMES, 0);
  EXPECT_EQ(outside.spawned, (std::vector<Argv>{{"xdg-open", "https://store.example/rate?id=7"},
                                                {"xdg-open", "http://games.example/more"}}));
  host->GoDdiscuss();  // headless: said, not opened
  EXPECT_EQ(outside.spawned.size(), 2u);
  ASSERT_EQ(outside.terminal.size(), 1u);
  EXPECT_NE(outside.terminal[0].find("https://store.example/rate?id=7"), std::string::npos);
}

TEST_F(DesktopHostTest, OnlyWebAddressesReachTheBrowser) {
  const char* kRefused[] = {"file:///etc/passwd",         "javascript:alert(1)", "-h",
                            "https://x.example/\n--help", "ftp://x.example/",    ""};
  for (const char* url : kRefused) EXPECT_FALSE(DesktopHost::OpenInBrowser(url)) << url;
  EXPECT_TRUE(outside.spawned.empty());
  EXPECT_TRUE(DesktopHost::OpenInBrowser("https://x.example/a b"));
  EXPECT_EQ(outside.spawned, (std::vector<Argv>{{"xdg-open", "https://x.example/a b"}}));
}

TEST(DesktopHostSettingsTest, WithoutAnAddressNothingIsOpened) {
  HostHub hub("[SYSTEM]\r\nSERVER_IP_TIME=http://127.0.0.1:1/\r\n");
  Outside outside;
  TestApp app;
  glimmer_test::UrlOpenerGuard opener(&DesktopHost::OpenInBrowser);
  DesktopHostOptions o;
  o.interactive = true;
  DesktopHost window(o);
  window.GoDdiscuss();
  window.PlayAd(AD_MORE_GAMES, 0);
  EXPECT_TRUE(outside.spawned.empty());
  EXPECT_EQ(outside.terminal.size(), 2u);
}

// ---- the host's pages: the more-games page it has, the pages the game ships ----

TEST(DesktopHostPagesTest, AMoreGamesPageOnlyWithAWebAddress) {
  struct Case {
    const char* ini;
    bool has;
  };
  const Case kCases[] = {
      {kConfig, true},
      {"[SYSTEM]\r\nSERVER_IP_RATE=https://store.example/rate\r\n", false},
      {"[SYSTEM]\r\nSERVER_IP_MOREGAMES=\r\n", false},
      {"[SYSTEM]\r\nSERVER_IP_MOREGAMES=file:///etc/passwd\r\n", false},
  };
  for (const Case& c : kCases) {
    HostHub hub(c.ini);
    DesktopHost host(DesktopHostOptions{});
    EXPECT_EQ(host.HasMoreGamesPage(), c.has) << c.ini;
    EXPECT_TRUE(host.OpensShippedPages());
  }
}

TEST_F(DesktopHostTest, AShippedPageOpensAsAFileAddressOfTheInstall) {
  const std::string assets = glimmer_test::SourcePath("assets");
  ASSERT_EQ(DesktopHost::FileUrl(assets), "file://" + assets) << "the test wants a plain source path";
  ge::FileUtils::getInstance().setDefaultResourceRootPath(assets);
  DesktopHostOptions o;
  o.interactive = true;
  DesktopHost window(o);
  EXPECT_TRUE(window.OpenShippedPage("res/privacy.html"));
  EXPECT_EQ(outside.spawned, (std::vector<Argv>{{"xdg-open", "file://" + assets + "/res/privacy.html"}}));

  // Headless: said, not opened.
  outside.spawned.clear();
  EXPECT_TRUE(host->OpenShippedPage("res/privacy.html"));
  EXPECT_TRUE(outside.spawned.empty());
  ASSERT_EQ(outside.terminal.size(), 1u);
  EXPECT_NE(outside.terminal[0].find("file://" + assets + "/res/privacy.html"), std::string::npos);

  // A viewer that does not start is said too.
  outside.terminal.clear();
  outside.spawnWorks = false;
  EXPECT_FALSE(window.OpenShippedPage("res/privacy.html"));
  EXPECT_EQ(outside.terminal.size(), 1u);
}

TEST_F(DesktopHostTest, OnlyAFileOfTheShippedListIsOpened) {
  ge::FileUtils::getInstance().setDefaultResourceRootPath(glimmer_test::SourcePath("assets"));
  DesktopHostOptions o;
  o.interactive = true;
  DesktopHost window(o);
  const char* kRefused[] = {"",
                            "/etc/passwd",
                            "../../../etc/passwd",
                            "res/../scp/config.ini",
                            "res/privacy.html\n--help",
                            "res/nothing.html",
                            "privacy.html",
                            "res"};
  for (const char* page : kRefused) EXPECT_FALSE(window.OpenShippedPage(page)) << page;
  EXPECT_TRUE(outside.spawned.empty());
  EXPECT_EQ(outside.terminal.size(), std::size(kRefused));
  // A shipped name the install lacks (an assets folder without the page) opens nothing.
  outside.terminal.clear();
  ge::FileUtils::getInstance().setDefaultResourceRootPath(data.Path());
  EXPECT_FALSE(window.OpenShippedPage("res/privacy.html"));
  EXPECT_TRUE(outside.spawned.empty());
  ASSERT_EQ(outside.terminal.size(), 1u);
  EXPECT_NE(outside.terminal[0].find("missing"), std::string::npos);
}

TEST(DesktopHostPagesTest, AFileAddressIsOneArgumentWhateverThePathHolds) {
  struct Case {
    const char* path;
    const char* url;
  };
  const Case kCases[] = {
      {"/usr/share/glimmer/assets/res/privacy.html", "file:///usr/share/glimmer/assets/res/privacy.html"},
      {"/home/a b/Glimmer~1/x-y_z.html", "file:///home/a%20b/Glimmer~1/x-y_z.html"},
      {"/opt/100%/#?&;$'\"", "file:///opt/100%25/%23%3F%26%3B%24%27%22"},
      {"/tmp/line\nbreak\t", "file:///tmp/line%0Abreak%09"},
      {"/home/zo\xC3\xAB", "file:///home/zo%C3%AB"},
  };
  for (const Case& c : kCases) EXPECT_EQ(DesktopHost::FileUrl(c.path), c.url) << c.path;
}

}  // namespace
