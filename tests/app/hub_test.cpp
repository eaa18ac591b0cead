// Start-up and the service hub, booted the way the desktop program boots the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "GameHost.h"
#include "HeadlessOptions.h"
#include "TestSupport.h"
#include "app/AppDelegate.h"
#include "app/BaseCore.h"
#include "app/ClientGlobal.h"
#include "core/AsyncManage.h"
#include "core/EventDefine.h"
#include "core/EventEngine.h"
#include "core/FrameListener.h"
#include "core/TimerAxis.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/GLView.h"
#include "engine/Scheduler.h"
#include "engine/SimpleAudio.h"
#include "player/PlayerAccess.h"

namespace {

// Records every fire it hears.
struct Recorder final : IEventExecuteSink {
  struct Fire {
    uint16_t id;
    uint8_t type;
    std::vector<char> payload;
  };
  std::vector<Fire> fires;
  // The payload is copied, so it can be examined after the call has returned. Null data gives an
  // empty payload whatever the length, and the source id is not kept.
  void OnExecute(uint16_t id, uint8_t type, uint32_t, const char* data, int len) override {
    fires.push_back({id, type, data ? std::vector<char>(data, data + len) : std::vector<char>()});
  }
};

// The temporary data folder is a fixture member while the hosts are locals of the tests, so the
// folder outlasts the game that writes into it.
class HubTest : public ::testing::Test {
 protected:
  RunOptions Options(int w = 640, int h = 1136) {
    RunOptions o = glimmer_test::HeadlessOptions(data.Path(), 7);
    o.width = w;
    o.height = h;
    o.phoneScreen = true;  // the launch on phones of these shapes, not in a desktop window
    return o;
  }
  // Launch failure is reported with EXPECT because a fatal ASSERT cannot be used in a function
  // that returns a value. The host comes back even then, so tests check the hub themselves before
  // using it.
  std::unique_ptr<GameHost> Boot(int w = 640, int h = 1136) {
    auto host = std::make_unique<GameHost>(Options(w, h));
    std::string error, warning;
    EXPECT_TRUE(host->Launch(error, warning)) << error;
    return host;
  }
  glimmer_test::TempDir data;
};

TEST(PolicyTest, AspectRatioChoosesTheFitPolicy) {
  EXPECT_EQ(AppDelegate::PolicyForFrame(720, 1280), ge::ResolutionPolicy::FIXED_WIDTH);
  EXPECT_EQ(AppDelegate::PolicyForFrame(768, 1024), ge::ResolutionPolicy::FIXED_HEIGHT);
  EXPECT_EQ(AppDelegate::PolicyForFrame(640, 1136), ge::ResolutionPolicy::SHOW_ALL);
}

TEST_F(HubTest, LaunchConfiguresTheViewForEachScreen) {
  struct Case {
    int w, h;
    float visW, visH;
  };
  // The fitted side keeps its design size and the other follows the screen. At fixed width, 1280 *
  // 640 / 720 = 1137.78; at fixed height, 768 * 1136 / 1024 = 852; the design's own shape stays
  // 640 by 1136.
  const Case kCases[] = {{720, 1280, 640, 1137.78f}, {768, 1024, 852, 1136}, {640, 1136, 640, 1136}};
  for (const Case& c : kCases) {
    auto host = Boot(c.w, c.h);
    ge::Director* d = ge::Director::getInstance();
    ASSERT_NE(d->getOpenGLView(), nullptr);
    EXPECT_EQ(d->getOpenGLView()->getViewName(), "client");
    EXPECT_NEAR(d->getVisibleSize().width, c.visW, 0.01);
    EXPECT_NEAR(d->getVisibleSize().height, c.visH, 0.01);
    EXPECT_DOUBLE_EQ(d->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(d->isDisplayStats());
    EXPECT_NE(d->getRunningScene(), nullptr);
    // Launching shows a scene but makes no hub; that waits for the login signal or the fallback.
    EXPECT_EQ(GetClientGlobal(), nullptr);
  }
}

TEST_F(HubTest, FallbackCreatesTheHubAfterTenSeconds) {
  auto host = Boot();
  // 9.9 s stays under the ten-second fallback, and another 0.3 s carries the game past it to 10.2
  // s.
  host->Advance(9.9);
  EXPECT_EQ(GetClientGlobal(), nullptr);
  host->Advance(0.3);
  IClientGlobal* hub = GetClientGlobal();
  ASSERT_NE(hub, nullptr);
  // A login signal that comes later finds the hub and changes nothing.
  host->ReportLogin();
  host->Advance(1);
  EXPECT_EQ(GetClientGlobal(), hub);
}

TEST_F(HubTest, LoginSignalCreatesTheHubOnceAndTheFallbackDoesNothingMore) {
  auto host = Boot();
  host->Advance(1);
  host->ReportLogin();
  // The hub is read with no frame in between, so the login signal has to create it before
  // returning.
  IClientGlobal* hub = GetClientGlobal();
  ASSERT_NE(hub, nullptr);
  ASSERT_NE(hub->GetEventEngine(), nullptr);
  ASSERT_NE(hub->GetTimerAxis(), nullptr);
  ASSERT_NE(hub->GetFrameListener(), nullptr);
  ASSERT_NE(hub->GetScriptLoader(), nullptr);
  ASSERT_NE(hub->GetAsyncManage(), nullptr);
  ASSERT_NE(hub->GetTrusteeshipEngine(), nullptr);
  ASSERT_NE(hub->GetAudioEngine(), nullptr);
  ASSERT_NE(hub->GetGameDataCenter(), nullptr);
  ASSERT_NE(hub->GetPlatformSystem(), nullptr);
  ASSERT_NE(hub->GetEntitySystem(), nullptr);
  Recorder rec;
  // The recorder joins after the first start-up has fired its login event, so anything it hears
  // would come from a second one.
  hub->GetEventEngine()->Subscribe(&rec, EVENT_SYS_LOGIN, EVENT_SRC_SYSTEM, 0, "");
  host->ReportLogin();
  // With the second before the login this makes 13 s, past the moment at which the fallback would
  // have acted.
  host->Advance(12);
  EXPECT_EQ(GetClientGlobal(), hub);
  EXPECT_TRUE(rec.fires.empty());  // no second start-up
  // The login scene has been replaced by the game scene.
  EXPECT_TRUE(ge::Director::getInstance()->getScheduler()->isScheduled(CClientGlobal::kUpdateKey, hub));
  // The recorder is declared after the host and destroyed before it, so it must leave the event
  // engine while both exist.
  hub->GetEventEngine()->UnSubscribe(&rec, EVENT_SYS_LOGIN, EVENT_SRC_SYSTEM, 0);
}

// A base core that makes the real services and listens to the event engine from the
// moment it is made, so that it hears what the start-up fires before anyone else can.
class ListeningCore : public IBaseCore {
 public:
  // The sink is not owned and must outlive its subscriptions in the event engine.
  explicit ListeningCore(IEventExecuteSink* sink) : sink_(sink) {}
  // The core lives on the test's stack, so Release must not destroy it.
  void Release() override {}
  bool Create() override { return true; }
  bool CreateTimerAxis(ITimerAxis** out) override { return real_.CreateTimerAxis(out); }
  // The sink subscribes between the making of the engine and its return to the caller, which is
  // before the hub can fire anything through it. If the real core fails, the output is left alone
  // and the failure passed on.
  bool CreateEventEngine(IEventEngine** out) override {
    if (!real_.CreateEventEngine(out)) return false;
    for (uint16_t id : {EVENT_SYS_STARTED, EVENT_SYS_LOGIN})
      (*out)->Subscribe(sink_, id, EVENT_SRC_SYSTEM, 0, "");
    return true;
  }
  bool CreateFrameListener(IFrameListener** out) override { return real_.CreateFrameListener(out); }
  bool CreateScriptLoader(IScriptLoader** out) override { return real_.CreateScriptLoader(out); }
  bool CreateTrusteeshipEngine(ITrusteeshipEngine** out) override {
    return real_.CreateTrusteeshipEngine(out);
  }
  bool CreateAsyncManage(IAsyncManage** out) override { return real_.CreateAsyncManage(out); }
  bool CreateAudioEngine(IAudioEngine** out) override { return real_.CreateAudioEngine(out); }

 private:
  IEventExecuteSink* sink_;
  CBaseCore real_;
};

TEST_F(HubTest, StartUpAnnouncesTheStartThenTheLogin) {
  Recorder rec;
  ListeningCore core(&rec);
  // The replacement must be in place before the login, since that is when the hub asks the core
  // for its services.
  IBaseCore* previous = SetBaseCoreForTesting(&core);
  auto host = Boot();
  host->ReportLogin();
  ASSERT_NE(GetClientGlobal(), nullptr);
  // Both events fire during the login signal itself. Their order matters to listeners: the system
  // is announced as started before the login is.
  ASSERT_EQ(rec.fires.size(), 2u);
  EXPECT_EQ(rec.fires[0].id, EVENT_SYS_STARTED);
  EXPECT_EQ(rec.fires[0].type, EVENT_SRC_SYSTEM);
  EXPECT_TRUE(rec.fires[0].payload.empty());
  EXPECT_EQ(rec.fires[1].id, EVENT_SYS_LOGIN);
  host->Advance(12);
  EXPECT_EQ(rec.fires.size(), 2u) << "once per start-up";
  for (uint16_t id : {EVENT_SYS_STARTED, EVENT_SYS_LOGIN})
    GetClientGlobal()->GetEventEngine()->UnSubscribe(&rec, id, EVENT_SRC_SYSTEM, 0);
  // The host goes first, while the core and the recorder are still alive, and then the previous
  // core is put back for the tests that follow.
  host.reset();
  SetBaseCoreForTesting(previous);
}

TEST_F(HubTest, EveryReleasedKeyFiresItsCode) {
  auto host = Boot();
  host->ReportLogin();
  IClientGlobal* hub = GetClientGlobal();
  ASSERT_NE(hub, nullptr);
  Recorder rec;
  ASSERT_TRUE(hub->GetEventEngine()->Subscribe(&rec, EVENT_SYS_KEY_RELEASED, EVENT_SRC_SYSTEM, 0, ""));
  // Key events reach subscribers within the call; no frame is stepped before the fires are
  // counted.
  for (int code : {6, 35, 140}) host->KeyReleased(code);
  ASSERT_EQ(rec.fires.size(), 3u);
  const int expected[] = {6, 35, 140};
  for (size_t i = 0; i < 3; ++i) {
    // The payload is the bare 32-bit code. It is copied out with memcpy because a char buffer
    // cannot properly be read through an integer pointer.
    ASSERT_EQ(rec.fires[i].payload.size(), 4u);
    int32_t code;
    std::memcpy(&code, rec.fires[i].payload.data(), 4);
    EXPECT_EQ(code, expected[i]);
    EXPECT_EQ(rec.fires[i].type, EVENT_SRC_SYSTEM);
  }
  hub->GetEventEngine()->UnSubscribe(&rec, EVENT_SYS_KEY_RELEASED, EVENT_SRC_SYSTEM, 0);
}

TEST_F(HubTest, BackgroundBeforeLoginOnlyStopsTheEngine) {
  auto host = Boot();
  host->EnterBackground();
  EXPECT_FALSE(ge::Director::getInstance()->isAnimating());
  EXPECT_EQ(GetClientGlobal(), nullptr);
  // Nothing saved: the folder holds only the running game's lock.
  for (const auto& entry : std::filesystem::directory_iterator(data.Path()))
    EXPECT_EQ(entry.path().filename(), ".lock");
  // While stopped, the fallback does not run either.
  host->Advance(15);
  EXPECT_EQ(GetClientGlobal(), nullptr);
  host->EnterForeground();
  EXPECT_TRUE(ge::Director::getInstance()->isAnimating());
  // 10.2 s exceeds the full fallback wait, so the hub is due even if none of the stopped time
  // counted.
  host->Advance(10.2);
  EXPECT_NE(GetClientGlobal(), nullptr);
}

TEST_F(HubTest, BackgroundAndForegroundAreAnnouncedAndPauseTheSound) {
  // Ownership of the backend moves to the audio engine, so a raw pointer is kept to read its
  // records. It is not used after the engine is ended below.
  auto recording = std::make_unique<ge::RecordingAudioBackend>();
  ge::RecordingAudioBackend* sound = recording.get();
  ge::SimpleAudioEngine::getInstance()->setBackend(std::move(recording));
  auto host = Boot();
  host->ReportLogin();
  IClientGlobal* hub = GetClientGlobal();
  ASSERT_NE(hub, nullptr);
  Recorder rec;
  hub->GetEventEngine()->Subscribe(&rec, EVENT_SYS_ENTER_BACKGROUND, EVENT_SRC_SYSTEM, 0, "");
  hub->GetEventEngine()->Subscribe(&rec, EVENT_SYS_ENTER_FOREGROUND, EVENT_SRC_SYSTEM, 0, "");
  // Drops what the start-up recorded, so that the checks see just the pause and the resume.
  sound->clearRecords();
  host->EnterBackground();
  EXPECT_FALSE(sound->recordsOf(ge::RecordingAudioBackend::Call::PauseAllEffects).empty());
  // Resuming is checked before the foreground call too, so that a resume sent together with the
  // pause would be noticed.
  EXPECT_TRUE(sound->recordsOf(ge::RecordingAudioBackend::Call::ResumeAllEffects).empty());
  host->EnterForeground();
  EXPECT_FALSE(sound->recordsOf(ge::RecordingAudioBackend::Call::ResumeAllEffects).empty());
  ge::SimpleAudioEngine::end();
  ASSERT_EQ(rec.fires.size(), 2u);
  EXPECT_EQ(rec.fires[0].id, EVENT_SYS_ENTER_BACKGROUND);
  EXPECT_EQ(rec.fires[1].id, EVENT_SYS_ENTER_FOREGROUND);
  hub->GetEventEngine()->UnSubscribe(&rec, EVENT_SYS_ENTER_BACKGROUND, EVENT_SRC_SYSTEM, 0);
  hub->GetEventEngine()->UnSubscribe(&rec, EVENT_SYS_ENTER_FOREGROUND, EVENT_SRC_SYSTEM, 0);
}

TEST_F(HubTest, LoginMakesThePlayerAndTheBackgroundSavesIt) {
  auto host = Boot();
  host->ReportLogin();
  ASSERT_NE(GetClientGlobal(), nullptr);
  ASSERT_NE(GetClientGlobal()->GetEntitySystem(), nullptr);
  ASSERT_NE(GetMainPlayer(), nullptr);
  sPlayerState state;
  ASSERT_TRUE(ReadPlayerState(GetMainPlayer(), state));
  EXPECT_EQ(state.level, 1);  // a brand-new player
  std::string save = data.File("PlayerData.db");
  // The login has already written a save. It is deleted here so that its return proves that
  // entering the background writes one of its own.
  ASSERT_TRUE(std::filesystem::exists(save));
  std::filesystem::remove(save);
  host->EnterBackground();
  EXPECT_TRUE(std::filesystem::exists(save));
  // The exact size pins the save's layout: a change to what is stored that alters the length makes
  // this fail.
  EXPECT_EQ(std::filesystem::file_size(save), 34289u);
}

TEST_F(HubTest, UpdateDrivesFrameListenerThenDeferredTasksEveryFrame) {
  auto host = Boot();
  host->ReportLogin();
  IClientGlobal* hub = GetClientGlobal();
  ASSERT_NE(hub, nullptr);
  host->StepFrame();  // the update's schedule starts counting
  std::vector<std::string> order;
  // A local class cannot use the test's local variables, so the log is reached through a pointer
  // that is set before the handler is subscribed.
  struct Frame final : IEngineHandler {
    std::vector<std::string>* order;
    void OnEngineCallBack(float) override { order->push_back("frame"); }
  } frame;
  frame.order = &order;
  hub->GetFrameListener()->SubEngineCallBack(&frame);
  // The 3 comes back as the callback's argument, which shows as "delayed 3" in the log.
  hub->GetAsyncManage()->DelayOneFrame([&](int n) { order.push_back("delayed " + std::to_string(n)); }, 3);
  host->StepFrame();
  EXPECT_EQ(order, (std::vector<std::string>{"frame", "delayed 3"}));
  host->StepFrame();
  // The listener has run a second time and the deferred task has not: "frame", "delayed 3",
  // "frame".
  EXPECT_EQ(order.size(), 3u);
  // The handler is a local destroyed before the host, so it may not stay subscribed.
  hub->GetFrameListener()->UnSubEngineCallBack(&frame);
}

TEST_F(HubTest, TheUpdateIsDueOnlyWhenItHasWork) {
  auto host = Boot();
  host->ReportLogin();
  IClientGlobal* hub = GetClientGlobal();
  ASSERT_NE(hub, nullptr);
  // The time to the next work is asked of the concrete class, so the interface pointer is cast and
  // checked first.
  auto* global = dynamic_cast<CClientGlobal*>(hub);
  ASSERT_NE(global, nullptr);
  for (int i = 0; i < 120; ++i) host->StepFrame();  // the menu settles
  auto hubDue = [&] { return global->SecondsToNextUpdateWork(); };
  struct Timer : TimerHandler {
    void OnTimer(uint32_t) override {}
  } timer;
  // Taken before the test adds its own timer, because a game timer that is due sooner would lower
  // the answer below.
  const float before = hubDue();  // the game's own timers, if any
  ASSERT_TRUE(hub->GetTimerAxis()->SetTimer(9, 250, &timer, 1));
  EXPECT_LE(hubDue(), 0.25f);
  // The lower bound allows for such a timer. If nothing was due for 5 s, the answer must be at
  // least 0.2 s for the new 250 ms timer; if something was due in 0.1 s, at least 0.1 s.
  EXPECT_GE(hubDue(), std::min(before, 0.2f));
  struct Frame final : IEngineHandler {
    void OnEngineCallBack(float) override {}
  } frame;
  hub->GetFrameListener()->SubEngineCallBack(&frame);
  // A subscribed frame listener needs the update in each frame, so the wait is zero for as long as
  // it stays.
  EXPECT_EQ(hubDue(), 0.0f);
  hub->GetFrameListener()->UnSubEngineCallBack(&frame);
  // A deferred task also makes the update due at once, but just until the next frame has run it;
  // after that the wait is above zero again.
  hub->GetAsyncManage()->DelayOneFrame([](int) {}, 0);
  EXPECT_EQ(hubDue(), 0.0f);
  host->StepFrame();
  EXPECT_GT(hubDue(), 0.0f);
  hub->GetTimerAxis()->KillTimer(9, &timer);
}

TEST_F(HubTest, ReleaseTakesTheHubOutOfTheEngine) {
  auto host = Boot();
  host->ReportLogin();
  IClientGlobal* hub = GetClientGlobal();
  ASSERT_NE(hub, nullptr);
  // Counted just before the release, so the check compares a difference and does not depend on how
  // many listeners the engine has in total.
  size_t listeners = ge::Director::getInstance()->getEventDispatcher()->listenerCount();
  hub->Release();
  EXPECT_EQ(GetClientGlobal(), nullptr);
  // After Release the old pointer serves purely as the scheduler's key and must not be
  // dereferenced.
  EXPECT_FALSE(ge::Director::getInstance()->getScheduler()->isScheduled(CClientGlobal::kUpdateKey, hub));
  // The Back key's listener and the platform system's "adCallback" listener leave with it.
  EXPECT_EQ(ge::Director::getInstance()->getEventDispatcher()->listenerCount(), listeners - 2);
  host->Advance(1);  // frames go on without the hub
}

}  // namespace
