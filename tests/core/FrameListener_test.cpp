// The frame listener: calling order and handlers that change the list during a frame.
#include "core/FrameListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A handler that logs its name in a shared log and then runs an optional action.
class LoggingHandler final : public IEngineHandler {
 public:
  LoggingHandler(std::string name, std::vector<std::string>* log) : m_Name(std::move(name)), m_Log(log) {}
  std::function<void()> onFrame;
  // The frames here pass positive times, so -1 marks a handler that was never called.
  float lastElapsed = -1.0f;

  void OnEngineCallBack(float fElapsed) override {
    lastElapsed = fElapsed;
    m_Log->push_back(m_Name);
    // The name is logged before the action runs, so a handler that unsubscribes itself or throws
    // still appears among the frame's names.
    if (onFrame) onFrame();
  }

 private:
  std::string m_Name;
  std::vector<std::string>* m_Log;
};

using Names = std::vector<std::string>;

class FrameListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    listener = new CFrameListener();
    ASSERT_TRUE(listener->Create());
  }
  // Handlers are locals of the test body and are already destroyed here, so Release must not call
  // one that is still subscribed.
  void TearDown() override { listener->Release(); }

  // One frame; answers the names called in it.
  Names Frame(float elapsed = 0.016f) {
    // Handlers hold a pointer to this log, so it is emptied in place; the caller gets a copy that
    // later frames leave alone.
    log.clear();
    listener->OnFrame(elapsed);
    return log;
  }

  CFrameListener* listener = nullptr;
  Names log;
};

TEST_F(FrameListenerTest, CallsNewestFirstWithTheElapsedTime) {
  LoggingHandler a("a", &log), b("b", &log);
  EXPECT_TRUE(listener->SubEngineCallBack(&a));
  EXPECT_TRUE(listener->SubEngineCallBack(&b));
  // A refused duplicate also keeps its old place: had it moved to the front, the frame below would
  // give a, b.
  EXPECT_FALSE(listener->SubEngineCallBack(&a));
  EXPECT_FALSE(listener->SubEngineCallBack(nullptr));

  EXPECT_EQ(Frame(0.25f), (Names{"b", "a"}));
  EXPECT_FLOAT_EQ(a.lastElapsed, 0.25f);

  listener->UnSubEngineCallBack(&b);
  LoggingHandler stranger("x", &log);
  listener->UnSubEngineCallBack(&stranger);
  EXPECT_EQ(Frame(), (Names{"a"}));
}

TEST_F(FrameListenerTest, HandlerUnsubscribingItselfIsFreedAfterItsCall) {
  LoggingHandler older("old", &log), self("self", &log), newer("new", &log);
  listener->SubEngineCallBack(&older);
  listener->SubEngineCallBack(&self);
  listener->SubEngineCallBack(&newer);
  bool resubscribed = true;
  self.onFrame = [&] {
    listener->UnSubEngineCallBack(&self);
    EXPECT_EQ(listener->GetHandlerCount(), 3u) << "flagged while its call is on the stack";
    // The flagged entry still counts as subscribed, so the same handler is refused until the frame
    // has dropped it.
    resubscribed = listener->SubEngineCallBack(&self);
  };

  EXPECT_EQ(Frame(), (Names{"new", "self", "old"}));
  EXPECT_FALSE(resubscribed);
  EXPECT_EQ(listener->GetHandlerCount(), 2u);
  EXPECT_EQ(Frame(), (Names{"new", "old"}));
  EXPECT_TRUE(listener->SubEngineCallBack(&self));
}

TEST_F(FrameListenerTest, ChangesMadeDuringAFrame) {
  // The handler to be removed is subscribed first: with newest first, the frame reaches the actor
  // before it.
  LoggingHandler later("later", &log), actor("actor", &log), added("added", &log);
  listener->SubEngineCallBack(&later);
  listener->SubEngineCallBack(&actor);
  int frames = 0;
  actor.onFrame = [&] {
    // Without this guard the second frame would subscribe the added handler again, and that call
    // would be refused.
    if (++frames > 1) return;
    listener->UnSubEngineCallBack(&later);  // not reached yet: freed at once
    EXPECT_EQ(listener->GetHandlerCount(), 1u);
    EXPECT_TRUE(listener->SubEngineCallBack(&added));
  };

  EXPECT_EQ(Frame(), (Names{"actor"})) << "the new handler waits for the next frame";
  // Being the newest, the added handler now comes before the one that subscribed it.
  EXPECT_EQ(Frame(), (Names{"added", "actor"}));
}

TEST_F(FrameListenerTest, ThrowingHandlerEndsOnlyThisFrame) {
  LoggingHandler older("old", &log), thrower("thrower", &log), newer("new", &log);
  listener->SubEngineCallBack(&older);
  listener->SubEngineCallBack(&thrower);
  listener->SubEngineCallBack(&newer);
  bool fail = true;
  thrower.onFrame = [&] {
    if (fail) throw std::runtime_error("frame failed");
  };

  // The exception stays inside OnFrame, or these names would never be returned; the older handler,
  // next in line, is skipped for this frame.
  EXPECT_EQ(Frame(), (Names{"new", "thrower"}));
  fail = false;
  EXPECT_EQ(Frame(), (Names{"new", "thrower", "old"}));

  // Its call count was restored, so an unsubscribe frees it at once.
  listener->UnSubEngineCallBack(&thrower);
  // Three were subscribed and one is gone. A call count left above zero would only flag the entry
  // and leave three.
  EXPECT_EQ(listener->GetHandlerCount(), 2u);
}

TEST_F(FrameListenerTest, CreateStartsEmpty) {
  LoggingHandler a("a", &log);
  listener->SubEngineCallBack(&a);
  // SetUp already ran Create once, so this second call has to drop the subscription made above.
  EXPECT_TRUE(listener->Create());
  EXPECT_EQ(listener->GetHandlerCount(), 0u);
  EXPECT_TRUE(Frame().empty());
  // A handler still on the list would be refused as a duplicate, so this success shows that it was
  // forgotten.
  EXPECT_TRUE(listener->SubEngineCallBack(&a));
}

}  // namespace
