// The action channels: auto actions and numbered channels, the order of callback and
// release, busy channels, actions that survive their end, and callbacks that start more.
#include "core/TrusteeshipEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "action/TyAction.h"
#include "action/TyParallel.h"

namespace {

// An action that ends when the test says so (or at once) and writes its release into a log.
class ScriptedAction : public CTyAction {
 public:
  ScriptedAction(std::string name, std::vector<std::string>* log, bool endAtOnce = false)
      : name_(std::move(name)), log_(log), endAtOnce_(endAtOnce) {}
  void OnExecute(void* pData) override {
    // Kept because End runs later and has to hand back the same pointer that the start was given.
    data_ = pData;
    log_->push_back("start " + name_);
    // The end can lead to Release, which deletes this object, so no member may be touched after
    // this call.
    if (endAtOnce_) OnExecuteEnd(data_);
  }
  // The action may be deleted when this returns, so a test must not use its pointer afterwards
  // unless it was kept.
  void End() { OnExecuteEnd(data_); }
  void Release() override {
    // Logged first, since the name is gone once the object deletes itself.
    log_->push_back("release " + name_);
    delete this;
  }

 private:
  std::string name_;
  std::vector<std::string>* log_;
  bool endAtOnce_;
  void* data_ = nullptr;
};

class TrusteeshipEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = new CTrusteeshipEngine();
    ASSERT_TRUE(engine->Create());
  }
  void TearDown() override {
    // Null when a test has released the engine itself.
    if (engine != nullptr) engine->Release();
  }
  TrustCallback Logged(const std::string& name) {
    // The name is captured by value because the callback runs after the argument is gone; the
    // fixture outlives the engine, so its pointer is enough.
    return [this, name](void* data) {
      log.push_back("callback " + name);
      dataSeen.push_back(data);
    };
  }
  CTrusteeshipEngine* engine = nullptr;
  std::vector<std::string> log;
  std::vector<void*> dataSeen;
  // Only the addresses matter: they tell which action's data reached a callback.
  int a = 0, b = 0;
};

TEST_F(TrusteeshipEngineTest, AutoActionsEndingInReverseOrderEachCallTheirOwnCallback) {
  auto* first = new ScriptedAction("first", &log);
  auto* second = new ScriptedAction("second", &log);
  engine->RunAutoAction(first, Logged("first"), &a);
  engine->RunAutoAction(second, Logged("second"), &b);
  EXPECT_EQ(engine->GetAutoCount(), 2u);
  // Ending the later action first shows that the engine finds the entry by its action, not by its
  // place in the list: the data seen is b's, then a's.
  second->End();
  first->End();
  // In the auto list the callback runs before the release.
  const std::vector<std::string> expected = {"start first",    "start second",   "callback second",
                                             "release second", "callback first", "release first"};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(dataSeen, (std::vector<void*>{&b, &a}));
  EXPECT_EQ(engine->GetAutoCount(), 0u);
}

TEST_F(TrusteeshipEngineTest, AnActionEndingInsideItsStartIsHandledBeforeRunReturns) {
  // No pointer is kept, because the action is already deleted when the call returns.
  engine->RunAutoAction(new ScriptedAction("quick", &log, true), Logged("quick"), &a);
  EXPECT_EQ(log, (std::vector<std::string>{"start quick", "callback quick", "release quick"}));
  EXPECT_EQ(engine->GetAutoCount(), 0u);
  // An empty parallel does the same.
  engine->RunAutoAction(CTyParallel::create(), Logged("empty"), &b);
  EXPECT_EQ(dataSeen.back(), &b);
  engine->RunAutoAction(nullptr, Logged("none"), &a);
  EXPECT_EQ(engine->GetAutoCount(), 0u);
}

TEST_F(TrusteeshipEngineTest, ABusyChannelRefusesASecondAction) {
  auto* running = new ScriptedAction("running", &log);
  EXPECT_TRUE(engine->RunChannelAction(3, running, Logged("running"), &a));
  auto* refused = new ScriptedAction("refused", &log);
  // A refused action is neither started nor taken over, so the test still owns it and releases it
  // below.
  EXPECT_FALSE(engine->RunChannelAction(3, refused, Logged("refused"), &b));
  EXPECT_FALSE(engine->RunChannelAction(4, nullptr, Logged("none"), &b));
  EXPECT_EQ(log, (std::vector<std::string>{"start running"}));
  EXPECT_TRUE(engine->IsChannelUsed(3));
  EXPECT_FALSE(engine->IsChannelUsed(4));
  refused->Release();
  running->End();
  // On a channel the release comes before the callback.
  EXPECT_EQ(log, (std::vector<std::string>{"start running", "release refused", "release running",
                                           "callback running"}));
  EXPECT_FALSE(engine->IsChannelUsed(3));
}

TEST_F(TrusteeshipEngineTest, AChannelActionKeptAtItsEndIsReleasedByClearWithoutACallback) {
  auto* kept = new ScriptedAction("kept", &log);
  // With false as the last argument, the end calls the callback but leaves the action on its
  // channel, which stays in use.
  ASSERT_TRUE(engine->RunChannelAction(7, kept, Logged("kept"), &a, false));
  kept->End();
  EXPECT_EQ(log, (std::vector<std::string>{"start kept", "callback kept"}));
  EXPECT_TRUE(engine->IsChannelUsed(7));
  engine->ClearChannel(7);
  EXPECT_EQ(log.back(), "release kept");
  // Start, callback and release make three entries, so clearing added no second callback.
  EXPECT_EQ(log.size(), 3u);
  EXPECT_FALSE(engine->IsChannelUsed(7));
  // Clearing an empty channel does nothing; a second release here would delete the action twice.
  engine->ClearChannel(7);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(TrusteeshipEngineTest, ACallbackMayStartANewActionOnTheChannelThatJustEnded) {
  auto* first = new ScriptedAction("first", &log);
  ScriptedAction* next = nullptr;
  bool started = false;
  ASSERT_TRUE(engine->RunChannelAction(
      1, first,
      [&](void*) {
        next = new ScriptedAction("next", &log);
        // This succeeds only because the channel is freed before the callback runs; a channel
        // still marked busy would refuse the new action.
        started = engine->RunChannelAction(1, next, Logged("next"), &b);
      },
      &a));
  first->End();
  EXPECT_TRUE(started);
  EXPECT_TRUE(engine->IsChannelUsed(1));
  next->End();
  // The first action's release comes before the new start, and the new action ends on the same
  // channel in the usual order.
  EXPECT_EQ(log, (std::vector<std::string>{"start first", "release first", "start next", "release next",
                                           "callback next"}));
}

TEST_F(TrusteeshipEngineTest, ReleasingTheEngineReleasesWhatItHoldsWithoutCallbacks) {
  engine->RunAutoAction(new ScriptedAction("auto", &log), Logged("auto"), &a);
  engine->RunChannelAction(2, new ScriptedAction("channel", &log), Logged("channel"), &b);
  auto* cancelled = new ScriptedAction("cancelled", &log);
  engine->RunAutoAction(cancelled, Logged("cancelled"), &a);
  EXPECT_TRUE(engine->CancelAutoAction(cancelled));
  // The first cancel has already deleted the action, so the engine may only compare this pointer,
  // not follow it.
  EXPECT_FALSE(engine->CancelAutoAction(cancelled));
  engine->Release();
  // Keeps TearDown from releasing the engine a second time.
  engine = nullptr;
  // The cancelled action is released at once; the engine's own release then empties the auto list
  // before the channels.
  EXPECT_EQ(log, (std::vector<std::string>{"start auto", "start channel", "start cancelled",
                                           "release cancelled", "release auto", "release channel"}));
  EXPECT_TRUE(dataSeen.empty());
}

TEST_F(TrusteeshipEngineTest, AnEndFromAnActionItDoesNotHoldIsIgnored) {
  auto* stranger = new ScriptedAction("stranger", &log);
  // Connects the action to the engine by hand, so its end is reported although no list or channel
  // holds it.
  stranger->SetNoticeHandler(engine);
  stranger->OnExecute(&a);
  stranger->End();
  EXPECT_TRUE(dataSeen.empty());
  // The ignored end left the action alive, so the test has to release it.
  stranger->Release();
}

}  // namespace
