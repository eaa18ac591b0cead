// The desktop host: simulated videos on the engine clock, the analytics log, notifications
// on the session bus's notification service, the browser run without a shell, the pages
// read from config.ini, and the pages the game ships, opened only from the install.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "../host/HostTestSupport.h"
#include "DesktopHost.h"
#include "DesktopNotifier.h"
#include "Guards.h"
#include "engine/Application.h"
#include "engine/Event.h"
#include "engine/Label.h"
#include "host/OssEngine.h"

// Runs DesktopHost and DesktopNotifier against substitutes for the outside world: Outside replaces
// the program spawner and the terminal with recorders, EnvVar changes the environment for a scope,
// and HostHub supplies the game's hub, settings and clock. The fixture registers a headless host
// as the host bridge; tests of a window's behaviour build a second host with `interactive` set.
// Both hosts report to the same recorder, because the hooks are static. The delivery test for
// notifications differs: it starts a real bus and service through Child and reads what the service
// prints.
extern char** environ;

namespace {

using host_test::AdResultRecorder;
using host_test::HostHub;

using Argv = std::vector<std::string>;

// Captures the programs the host would start and what it tells the terminal.
class Outside {
 public:
  // Both lambdas keep this object's address, so it must outlive every call made through the hooks;
  // the destructor clears them before the vectors go.
  Outside() {
    DesktopHost::SetSpawnerForTesting([this](const Argv& argv) {
      // Recorded before the answer is given, so a start that fails is in the list too.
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
  // Read at each call, so a test can make later starts fail.
  bool spawnWorks = true;
};

// An environment variable set for the scope.
class EnvVar {
 public:
  EnvVar(const char* name, const std::string& value) : name_(name) {
    // The old value is copied before setenv, which may invalidate the pointer from getenv. `had_`
    // tells a variable set to an empty string from one that was not set, so that the destructor
    // can bring back either state.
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
  // Only the pointer is kept, so the name must outlive the object; a string literal does.
  const char* name_;
  std::string old_;
  bool had_ = false;
};

struct TestApp : ge::Application {
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override {}
  void applicationWillEnterForeground() override {}
};

// A file that cannot be opened gives an empty string, so the caller's comparison is what fails.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The coin test is paid the 5 of the first section. GoDdiscuss opens the SERVER_IP_RATE page and
// the AD_MORE_GAMES kind the SERVER_IP_MOREGAMES one.
constexpr const char* kConfig =
    "[FIGHT]\r\nFIGHT_GOOD_AD_COIN=5\r\n[SYSTEM]\r\nSERVER_IP_RATE=https://store.example/rate?id=7\r\n"
    "SERVER_IP_MOREGAMES=http://games.example/more\r\n";

// Members are destroyed in reverse order, so `host` goes first, while the recorder, the hub and
// the data folder still exist. Keep it declared last.
class DesktopHostTest : public ::testing::Test {
 protected:
  DesktopHostTest() {
    ge::FileUtils::getInstance().addSearchPath(glimmer_test::SourcePath("assets/res"));  // the font
    DesktopHostOptions o;
    o.dataDir = data.Path();
    host = std::make_unique<DesktopHost>(o);
    // The bridge is how a PlayAd on the hub's OssEngine reaches this host.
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
  // The countdown is the label with a one-character text, which tells it from longer captions. "?"
  // stands for no such label, so the comparison fails readably.
  auto countdown = [&] {
    for (ge::Node* n : overlay->getChildren())
      if (auto* label = dynamic_cast<ge::Label*>(n))
        if (label->getString().size() == 1) return label->getString();
    return std::string("?");
  };
  EXPECT_EQ(countdown(), "3");
  // The label shows the seconds left of a 3 s video, rounded up: after 1.5 s there are 1.5 left,
  // shown as 2, and after 2.9 s there is 0.1 left, shown as 1.
  hub.Run(1.5);
  EXPECT_EQ(countdown(), "2");
  hub.Run(1.4);
  EXPECT_EQ(countdown(), "1");
  EXPECT_TRUE(results.results.empty()) << "nothing before the end";
  EXPECT_EQ(hub.Coins(), 0);
  // Takes the clock to 3.1 s, just past the end, when the result and the coins arrive together.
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
  // Still the full 3 s: the second request neither restarts nor lengthens the first video.
  EXPECT_NEAR(host->VideoSecondsLeft(), 3.0, 1e-9);
  hub.Run(3.2);
  EXPECT_EQ(results.results, (std::vector<std::pair<int32_t, int32_t>>{{3, 2}}));
  // Requests are kept as (kind, code), while results arrive as (code, kind). The refused video is
  // in the request log but has no result.
  EXPECT_EQ(host->AdRequests(), (std::vector<std::pair<int32_t, int32_t>>{{2, 3}, {1, 10}}));
}

TEST_F(DesktopHostTest, TheVideoTakesTheTouchesOfTheScreenBelow) {
  int touches = 0;
  auto* below = ge::EventListenerTouchOneByOne::create();
  // `++touches > 0` counts the touch and also claims it, as the result is true each time.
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
  // The listener's lambda refers to the local counter, so it must leave the dispatcher before the
  // test returns.
  d->removeEventListener(below);
}

TEST_F(DesktopHostTest, OtherAdsDrawNothingAndAnswerNothing) {
  AdResultRecorder results(&hub.Events());
  for (int kind : {AD_TRANSITION, AD_DIALOG, AD_BANNER}) host->PlayAd(kind, 9);
  host->HideAd(AD_DIALOG, 9);
  // Longer than the 3 s of a video, so an answer that came at a video's end would be noticed.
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
  // Cuts off the time stamp, which ends at the first tab and is checked separately below. A line
  // without a tab stays whole, since npos + 1 wraps to 0.
  for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find('\t') + 1));
  // A raw newline would start a second record and a raw tab would add a field. They become \n and
  // \t, another control byte becomes \xHH, and a backslash is doubled so that an escape can be
  // told from the text itself.
  EXPECT_EQ(lines, (std::vector<std::string>{"ossEvent\tLevel_Enter\tLevel_Enter\tLevel_3",
                                             "ossEvent\tevil\\nforged\\tline\t\\x1B[31mred\tback\\\\slash",
                                             "ossLevel\t4\t2"}));
  // The stamp is 20 characters long, in UTC to the second. It equals Unix time 1700000000, so it
  // cannot have come from the wall clock.
  EXPECT_EQ(log.substr(0, 20), "2023-11-14T22:13:20Z") << "stamped with the engine clock";
}

// No session bus at all: a socket path where nothing listens.
std::string NoBus(const glimmer_test::TempDir& dir) {
  // Nothing creates this file, so connecting fails and the test never reaches the session bus of
  // whoever runs it.
  return "unix:path=" + dir.File("no-bus-here");
}

TEST_F(DesktopHostTest, NotificationsReachTheTerminalOnlyWhenVerboseAndEscaped) {
  glimmer_test::TempDir nowhere;
  EnvVar bus("DBUS_SESSION_BUS_ADDRESS", NoBus(nowhere));
  const std::string text = "line\nbreak \x1b]0;title\x07";
  struct Case {
    bool interactive, verbose;
    std::vector<std::string> told;
  };
  // The four combinations of the two flags: with no bus to reach, the terminal line depends on
  // `verbose` alone.
  const Case cases[] = {
      {false, false, {}},  // headless: silent
      {true, false, {}},   // a window without a service: silent too
      {false, true, {"notification: Good News: line\\nbreak \\x1B]0;title\\x07"}},
      {true, true, {"notification: Good News: line\\nbreak \\x1B]0;title\\x07"}},
  };
  for (const Case& c : cases) {
    // The recorder is shared by the cases, so the lines of the one before must go.
    outside.terminal.clear();
    DesktopHostOptions o;
    o.interactive = c.interactive;
    o.verbose = c.verbose;
    DesktopHost h(o);
    h.NotifyBack("Good News", text.c_str());
    EXPECT_EQ(outside.terminal, c.told) << "interactive " << c.interactive << ", verbose " << c.verbose;
  }
  EXPECT_TRUE(outside.spawned.empty()) << "no helper program is started for a notification";
}

TEST(DesktopNotifierTest, TheSessionBusIsTheNamedOneLessAutolaunchElseTheUserBus) {
  glimmer_test::TempDir runtime, other;
  // The user bus's socket.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un where{};
  where.sun_family = AF_UNIX;
  const std::string socketPath = runtime.File("bus");
  // Strictly smaller, to leave room for the ending zero: copy() writes none, and the zeroed struct
  // supplies it.
  ASSERT_LT(socketPath.size(), sizeof where.sun_path);
  socketPath.copy(where.sun_path, socketPath.size());
  // Binding is enough to create the socket file. Nothing listens on it, so the expected address
  // rests on the file being there and not on a connection.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
  struct Case {
    const char* named;  // null: DBUS_SESSION_BUS_ADDRESS unset
    std::string runtimeDir;
    std::string address;
  };
  // A variable that is set decides even when nothing usable is left: "autolaunch:" alone gives "",
  // not the user bus. In a list only that entry is dropped and the others keep their order. The
  // runtime folder counts only when the variable is unset, and then only if the socket is found
  // there.
  const Case cases[] = {
      {"unix:path=/run/user/1000/bus", runtime.Path(), "unix:path=/run/user/1000/bus"},
      {"autolaunch:", runtime.Path(), ""},  // named, though only to be started: nothing
      {"unix:abstract=/tmp/dbus-x;autolaunch:;tcp:host=localhost,port=1", "",
       "unix:abstract=/tmp/dbus-x;tcp:host=localhost,port=1"},
      {nullptr, runtime.Path(), "unix:path=" + socketPath},
      {nullptr, other.Path(), ""},  // no socket there
      {nullptr, "relative/dir", ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    EnvVar runtimeDir("XDG_RUNTIME_DIR", c.runtimeDir);
    // EnvVar can only set, so for a null case the variable is set and then removed. Its destructor
    // still restores the value from before the case.
    EnvVar named("DBUS_SESSION_BUS_ADDRESS", c.named ? c.named : "");
    if (!c.named) unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_EQ(DesktopNotifier::SessionBusAddress(), c.address) << (c.named ? c.named : c.runtimeDir);
  }
  ::close(fd);
}

TEST(DesktopNotifierTest, TextsAreMadeValidUtf8ByteByByte) {
  struct Case {
    std::string given, sent;
  };
  // Each byte that belongs to no valid character becomes its own U+FFFD (EF BF BD), so the marks
  // count the bad bytes: the cut-short E2 98 gives two, the surrogate ED A0 80 three. Valid
  // characters of two to four bytes pass unchanged.
  const Case cases[] = {
      {"Your Pig money have full,hunry up to get!", "Your Pig money have full,hunry up to get!"},
      {"Caf\xC3\xA9 \xE2\x98\x85 \xF0\x9F\x8E\x89", "Caf\xC3\xA9 \xE2\x98\x85 \xF0\x9F\x8E\x89"},
      {"a\xFFz", "a\xEF\xBF\xBDz"},                                              // never a UTF-8 byte
      {"\x80x", "\xEF\xBF\xBDx"},                                                // a continuation alone
      {"end \xE2\x98", "end \xEF\xBF\xBD\xEF\xBF\xBD"},                          // cut short
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                  // an overlong slash
      {"\xE0\x80\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong in three
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // a surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},                                  // the last character
      {"", ""},
  };
  // The failure message is escaped because the given bytes may not be printable.
  for (const Case& c : cases)
    EXPECT_EQ(DesktopNotifier::ValidUtf8(c.given), c.sent) << DesktopHost::Escape(c.given);
}

// A program started without a shell, its standard output read line by line through a pipe
// (its standard error dropped when `quiet`); ended (SIGTERM, then waited for) when it goes.
class Child {
 public:
  explicit Child(std::vector<std::string> argv, bool quiet = false) {
    int fds[2];
    // Close-on-exec keeps both pipe ends out of the started programs; only the copy made by dup2
    // as standard output survives, without the flag. If the pipe fails, both members stay -1, so
    // Started() is false and Line() gives "".
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    // The pointers lead into `argv`, which is taken by value and so lives through the spawn. The
    // array must end with a null pointer.
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    // posix_spawnp returns its error instead of setting errno, and after a failure the pid is
    // unspecified, hence the reset to the value that Started() and the destructor test.
    if (posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent's write end has just been closed; left open, it would keep Line() from seeing end
    // of file when the child exits.
    out_ = fds[0];
  }
  ~Child() {
    // The check matters: kill with a pid of -1 would signal every process this user may signal.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      // A signal can interrupt the wait, which is then repeated, so the child does not stay a
      // zombie. There is no time limit, so a program run here must end on SIGTERM.
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
    }
    if (out_ >= 0) ::close(out_);
  }
  // A copy would signal the same pid and close the same descriptor a second time.
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Started() const { return pid_ > 0; }
  // The next line it prints (without its line end); "" when none comes within 10 s.
  std::string Line() {
    for (;;) {
      // The buffer is searched before polling: one read may bring several lines, and poll knows
      // nothing of bytes already taken from the pipe.
      const size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      pollfd p{out_, POLLIN, 0};
      // Each round waits up to 10 s afresh, so the limit applies to silence, not to the whole
      // call.
      if (out_ < 0 || ::poll(&p, 1, 10000) <= 0) return "";
      char chunk[512];
      const ssize_t n = ::read(out_, chunk, sizeof chunk);
      // At end of file an unfinished last line is not returned; it stays in the buffer.
      if (n <= 0) return "";
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffer_;
};

bool InPath(const std::string& name) {
  const char* path = getenv("PATH");
  // An unset PATH is read as an empty one, which has no folders, so the answer is false.
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) return true;
  return false;
}

// A private session bus (dbus-daemon) with the stand-in notification service on it.
TEST(DesktopNotificationsTest, TheTitleAndTextArriveOnceAtTheNotificationService) {
  if (!InPath("dbus-daemon"))
    GTEST_SKIP() << "dbus-daemon is not installed (scripts/install-deps.sh test installs it)";
  // Its remarks (a root without the right to raise its file limit) are no part of the test.
  Child daemon({"dbus-daemon", "--session", "--nofork", "--print-address"}, true);
  ASSERT_TRUE(daemon.Started());
  // The daemon chooses its address and prints it as its first line. With --nofork it stays the
  // direct child, so the pid that Child ends is the daemon itself.
  const std::string address = daemon.Line();
  ASSERT_FALSE(address.empty()) << "the bus said no address";
  // Declared after the daemon, so it is ended first, while its bus still runs.
  Child service({GLIMMER_BINARY_DIR "/tests/fake_notification_service", address});
  ASSERT_TRUE(service.Started());
  // Waits for the service's own word; a notification sent earlier might find nobody to take it.
  ASSERT_EQ(service.Line(), "ready");

  EnvVar bus("DBUS_SESSION_BUS_ADDRESS", address);
  Outside outside;
  DesktopHostOptions o;
  o.interactive = true;
  DesktopHost window(o);
  // Texts a shell or an option parser would read otherwise arrive as they are.
  const std::string title = "-u critical",
                    text = "$(rm -rf ~); `id` 'quoted' \"too\" \\ Caf\xC3\xA9 \xE2\x98\x85";
  window.NotifyBack(title.c_str(), text.c_str());
  // The service prints one line for each notification, its fields parted by tabs. The doubled
  // backslash, and the \x0A further down, belong to that printed form; DesktopHost::Escape would
  // write a newline as \n.
  EXPECT_EQ(service.Line(),
            "Notify\tGlimmer\t0\tglimmer\t-u critical\t$(rm -rf ~); `id` 'quoted' \"too\" \\\\ "
            "Caf\xC3\xA9 \xE2\x98\x85\t0\t0\t-1\tno reply");
  // The next line is the next notification's: the first came once.
  window.NotifyBack("Good News", "line\nand a bad \xFF byte");
  // The byte FF arrives as U+FFFD, because D-Bus strings must be valid UTF-8.
  EXPECT_EQ(
      service.Line(),
      "Notify\tGlimmer\t0\tglimmer\tGood News\tline\\x0Aand a bad \xEF\xBF\xBD byte\t0\t0\t-1\tno reply");
  EXPECT_TRUE(outside.terminal.empty()) << "not verbose: nothing on the terminal";
  EXPECT_TRUE(outside.spawned.empty());
}

TEST_F(DesktopHostTest, TheStorePagesOpenInTheBrowserFromTheSettings) {
  TestApp app;
  glimmer_test::UrlOpenerGuard opener(&DesktopHost::OpenInBrowser);
  DesktopHostOptions o;
  o.interactive = true;
  DesktopHost window(o);
  window.GoDdiscuss();
  window.PlayAd(AD_MORE_GAMES, 0);
  // The address is a single argument and no shell reads it, so its "?" needs no quoting.
  EXPECT_EQ(outside.spawned, (std::vector<Argv>{{"xdg-open", "https://store.example/rate?id=7"},
                                                {"xdg-open", "http://games.example/more"}}));
  host->GoDdiscuss();  // headless: said, not opened
  EXPECT_EQ(outside.spawned.size(), 2u);
  ASSERT_EQ(outside.terminal.size(), 1u);
  EXPECT_NE(outside.terminal[0].find("https://store.example/rate?id=7"), std::string::npos);
}

TEST_F(DesktopHostTest, OnlyWebAddressesReachTheBrowser) {
  // Besides other schemes, the list has a text that xdg-open would read as an option, and a web
  // address with a line break: the right beginning alone is not enough.
  const char* kRefused[] = {"file:///etc/passwd",         "javascript:alert(1)", "-h",
                            "https://x.example/\n--help", "ftp://x.example/",    ""};
  for (const char* url : kRefused) EXPECT_FALSE(DesktopHost::OpenInBrowser(url)) << url;
  EXPECT_TRUE(outside.spawned.empty());
  // A space is accepted and passed on unencoded, as the address stays one argument.
  EXPECT_TRUE(DesktopHost::OpenInBrowser("https://x.example/a b"));
  EXPECT_EQ(outside.spawned, (std::vector<Argv>{{"xdg-open", "https://x.example/a b"}}));
}

TEST(DesktopHostSettingsTest, WithoutAnAddressNothingIsOpened) {
  // The section exists but holds neither page's key, so both lookups come back without an address.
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
  // One line for each page asked for, so neither request is dropped silently.
  EXPECT_EQ(outside.terminal.size(), 2u);
}

// ---- the host's pages: the more-games page it has, the pages the game ships ----

TEST(DesktopHostPagesTest, AMoreGamesPageOnlyWithAWebAddress) {
  struct Case {
    const char* ini;
    bool has;
  };
  // A missing key, an empty value and an address that is not a web one all count as having no
  // page.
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
  // FileUrl encodes special characters, so with a space in the source path the plain joins
  // expected below would not match. This stops the test with the reason instead.
  ASSERT_EQ(DesktopHost::FileUrl(assets), "file://" + assets) << "the test wants a plain source path";
  ge::FileUtils::getInstance().setDefaultResourceRootPath(assets);
  DesktopHostOptions o;
  o.interactive = true;
  DesktopHost window(o);
  EXPECT_TRUE(window.OpenShippedPage("res/privacy.html"));
  EXPECT_EQ(outside.spawned, (std::vector<Argv>{{"xdg-open", "file://" + assets + "/res/privacy.html"}}));

  // Headless: said, not opened.
  outside.spawned.clear();
  // Headless, telling the address counts as success, so the answer is true although nothing was
  // started.
  EXPECT_TRUE(host->OpenShippedPage("res/privacy.html"));
  EXPECT_TRUE(outside.spawned.empty());
  // One line in all, so the window's successful opening above printed nothing.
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
  // The name must match the list, not merely lead to a file: "res/../scp/config.ini" stays inside
  // the assets and "privacy.html" lacks only its folder, yet both are refused.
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
  // The data folder has no pages, so the name passes the list and fails on the file. The message
  // says "missing" in this case.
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
  // Letters, digits, "-", "_", ".", "~" and the slash stay; other bytes become %HH one at a time.
  // A space gives %20, "%" itself %25, and the two UTF-8 bytes of the last case %C3%AB. An
  // absolute path brings the third slash.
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
