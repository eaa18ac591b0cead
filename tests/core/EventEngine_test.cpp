// The event engine: calling order, source ids, nesting limits, changes made by handlers
// during a fire, the vote channel and failing handlers.
#include "core/EventEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/EventDefine.h"

namespace {

struct Call {
  std::string who;
  uint16_t eventId;
  uint8_t srcType;
  uint32_t srcId;
  const char* data;
  int len;
};

using CallLog = std::vector<Call>;

// The names of the sinks called, in order, as "B,A".
std::string Names(const CallLog& log) {
  std::string out;
  for (const Call& call : log) {
    if (!out.empty()) out += ",";
    out += call.who;
  }
  return out;
}

// An execute sink that records its calls in a shared log and then runs an optional action.
class Recorder final : public IEventExecuteSink {
 public:
  Recorder(std::string name, CallLog* log) : m_Name(std::move(name)), m_Log(log) {}
  std::function<void(const Call&)> onCall;

  void OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                 int nLen) override {
    Call call{m_Name, wEventID, bSrcType, dwSrcID, pszContext, nLen};
    m_Log->push_back(call);
    if (onCall) onCall(call);
  }

 private:
  std::string m_Name;
  CallLog* m_Log;
};

// A vote sink that records its calls and answers a fixed vote.
class Voter final : public IEventVoteSink {
 public:
  Voter(std::string name, CallLog* log, bool answer)
      : m_Name(std::move(name)), m_Log(log), m_Answer(answer) {}

  bool OnVote(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
              int nLen) override {
    m_Log->push_back(Call{m_Name, wEventID, bSrcType, dwSrcID, pszContext, nLen});
    return m_Answer;
  }

 private:
  std::string m_Name;
  CallLog* m_Log;
  bool m_Answer;
};

constexpr uint16_t kEvent = EVENT_PACK_CHANGED;
constexpr uint8_t kType = EVENT_SRC_GAME;

class EventEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine = new CEventEngine();
    ASSERT_TRUE(engine->Create());
  }
  void TearDown() override { engine->Release(); }

  bool Sub(IEventExecuteSink* sink, uint32_t srcId = 0, uint16_t eventId = kEvent) {
    return engine->Subscribe(sink, eventId, kType, srcId, "test");
  }
  bool Unsub(IEventExecuteSink* sink, uint32_t srcId = 0, uint16_t eventId = kEvent) {
    return engine->UnSubscribe(sink, eventId, kType, srcId);
  }
  bool Fire(uint32_t srcId = 0, uint16_t eventId = kEvent) {
    return engine->FireExecute(eventId, kType, srcId, nullptr, 0);
  }
  std::size_t Listed(uint32_t srcId = 0, uint16_t eventId = kEvent) {
    return engine->GetExecuteChannel().GetSubscribeCount(SEventKey{srcId, kType, eventId});
  }
  int32_t Depth() const { return engine->GetExecuteChannel().GetDepth(); }

  CEventEngine* engine = nullptr;
  CallLog log;
};

TEST_F(EventEngineTest, CallsNewestFirstAndListsASinkOncePerKey) {
  Recorder a("A", &log), b("B", &log);
  EXPECT_TRUE(Sub(&a));
  EXPECT_TRUE(Sub(&b));
  EXPECT_FALSE(Sub(&a));
  // The same sink under another key is another subscription.
  EXPECT_TRUE(Sub(&a, 0, EVENT_GRADE_CHANGED));

  EXPECT_TRUE(Fire());
  EXPECT_TRUE(Fire());
  EXPECT_EQ(Names(log), "B,A,B,A");
}

TEST_F(EventEngineTest, ExactSourceFirstThenWildcardWithTheSendersId) {
  Recorder exact7("E7", &log), exact8("E8", &log), any("W", &log);
  ASSERT_TRUE(Sub(&exact7, 7));
  ASSERT_TRUE(Sub(&exact8, 8));
  ASSERT_TRUE(Sub(&any, 0));

  struct Case {
    uint16_t eventId;
    uint8_t srcType;
    uint32_t srcId;
    const char* called;
  };
  const Case kCases[] = {
      {kEvent, kType, 7, "E7,W"},
      {kEvent, kType, 8, "E8,W"},
      {kEvent, kType, 9, "W"},
      {kEvent, kType, 0, "W"},             // a fire from source 0 reaches only the wildcard
      {kEvent, EVENT_SRC_SYSTEM, 7, ""},   // the source type is part of the key
      {EVENT_PROP_CHANGED, kType, 7, ""},  // and so is the event id
  };
  for (const Case& c : kCases) {
    log.clear();
    EXPECT_TRUE(engine->FireExecute(c.eventId, c.srcType, c.srcId, nullptr, 0));
    EXPECT_EQ(Names(log), c.called) << "source " << c.srcId;
    for (const Call& call : log) {
      EXPECT_EQ(call.srcId, c.srcId) << call.who << " learns the sender's own source id";
      EXPECT_EQ(call.eventId, c.eventId);
      EXPECT_EQ(call.srcType, c.srcType);
    }
  }
}

TEST_F(EventEngineTest, PayloadIsHandedOnUnchanged) {
  Recorder a("A", &log), b("B", &log);
  ASSERT_TRUE(Sub(&a));
  ASSERT_TRUE(Sub(&b));

  EXPECT_TRUE(engine->FireExecute(kEvent, kType, 0, nullptr, 0));
  sEventPackChanged change{0, 1000, 3, 5};
  EXPECT_TRUE(engine->FireExecute(kEvent, kType, 0, reinterpret_cast<const char*>(&change), sizeof(change)));

  ASSERT_EQ(log.size(), 4u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(log[i].data, nullptr);
    EXPECT_EQ(log[i].len, 0);
  }
  for (int i = 2; i < 4; ++i) {
    EXPECT_EQ(log[i].data, reinterpret_cast<const char*>(&change)) << "no copy is made";
    ASSERT_EQ(log[i].len, 16);
    const auto* seen = reinterpret_cast<const sEventPackChanged*>(log[i].data);
    EXPECT_EQ(seen->goodId, 1000);
    EXPECT_EQ(seen->countAfter, 5);
  }
}

TEST_F(EventEngineTest, TwentiethNestedFireCallsNobody) {
  // One sink on a chain of keys; the handler of event e fires event e + 1.
  constexpr uint16_t kChain = 30;
  std::vector<bool> innerResult(kChain, true);
  Recorder chain("C", &log);
  bool voteSeenAtBottom = false;
  CallLog votes;
  Voter voter("V", &votes, true);
  ASSERT_TRUE(engine->Subscribe(&voter, kEvent, kType, 0, ""));
  chain.onCall = [&](const Call& call) {
    uint16_t next = call.eventId + 1;
    if (next >= kChain) return;
    innerResult[call.eventId] = Fire(0, next);
    // The vote channel keeps its own depth: it still works at the bottom of the chain.
    if (!innerResult[call.eventId]) voteSeenAtBottom = engine->FireVote(kEvent, kType, 0, nullptr, 0);
  };
  for (uint16_t e = 0; e < kChain; ++e) ASSERT_TRUE(Sub(&chain, 0, e));

  EXPECT_TRUE(Fire(0, 0));
  // Fires of events 0..18 are on the stack at once and call the handler; the fire of 19 is refused.
  ASSERT_EQ(log.size(), 19u);
  EXPECT_EQ(log.back().eventId, 18);
  for (uint16_t e = 0; e < 18; ++e) EXPECT_TRUE(innerResult[e]) << e;
  EXPECT_FALSE(innerResult[18]);
  EXPECT_TRUE(voteSeenAtBottom);
  EXPECT_EQ(votes.size(), 1u);

  // Everything is back where it was: a fresh fire of a deep key is delivered.
  EXPECT_EQ(Depth(), 0);
  log.clear();
  chain.onCall = nullptr;
  EXPECT_TRUE(Fire(0, 25));
  EXPECT_EQ(Names(log), "C");
}

TEST_F(EventEngineTest, SixthNestedEntryOfOneSubscriptionAnswersFalse) {
  Recorder older("Z", &log), recursive("A", &log);
  ASSERT_TRUE(Sub(&older));
  ASSERT_TRUE(Sub(&recursive));
  std::vector<bool> results;
  bool recurse = true;
  recursive.onCall = [&](const Call&) {
    if (recurse) results.push_back(Fire());
  };

  EXPECT_TRUE(Fire());
  // A is entered five times; the sixth fire stops at it, before the older sink, and every
  // fire that is let through goes on to the older sink.
  EXPECT_EQ(Names(log), "A,A,A,A,A,Z,Z,Z,Z,Z");
  // Results arrive innermost first.
  ASSERT_EQ(results.size(), 5u);
  EXPECT_FALSE(results[0]);
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(results[i]);

  // The call counts are back to 0.
  recurse = false;
  log.clear();
  EXPECT_TRUE(Fire());
  EXPECT_EQ(Names(log), "A,Z");
  EXPECT_EQ(Depth(), 0);
}

TEST_F(EventEngineTest, HandlerCancelsItsOwnSubscription) {
  Recorder a("A", &log), self("S", &log), b("B", &log);
  ASSERT_TRUE(Sub(&a));
  ASSERT_TRUE(Sub(&self));
  ASSERT_TRUE(Sub(&b));
  bool resubscribed = true;
  self.onCall = [&](const Call&) {
    EXPECT_TRUE(Unsub(&self));
    // Still listed, flagged, while its call is on the stack: it cannot come back yet.
    EXPECT_EQ(Listed(), 3u);
    resubscribed = Sub(&self);
  };

  EXPECT_TRUE(Fire());
  EXPECT_EQ(Names(log), "B,S,A") << "the running fire goes on with the next subscriber";
  EXPECT_FALSE(resubscribed);
  EXPECT_EQ(Listed(), 2u) << "freed as soon as its call returned";

  log.clear();
  EXPECT_TRUE(Fire());
  EXPECT_EQ(Names(log), "B,A");
  EXPECT_TRUE(Sub(&self));
}

TEST_F(EventEngineTest, CancellingALaterSubscriptionDuringAFire) {
  Recorder later("L", &log), canceller("C", &log);
  ASSERT_TRUE(Sub(&later));
  ASSERT_TRUE(Sub(&canceller));
  canceller.onCall = [&](const Call&) {
    EXPECT_TRUE(Unsub(&later));
    EXPECT_EQ(Listed(), 1u) << "not on the stack, so freed at once";
  };

  EXPECT_TRUE(Fire());
  EXPECT_EQ(Names(log), "C");
  EXPECT_TRUE(Sub(&later));
}

TEST_F(EventEngineTest, SubscriptionOnTheStackOfAnOuterFireIsSkippedThenFreed) {
  // A (newest) fires the key again once; in that inner fire B cancels A, whose outer call
  // is still running, and fires once more.
  Recorder b("B", &log), a("A", &log);
  ASSERT_TRUE(Sub(&b));
  ASSERT_TRUE(Sub(&a));
  int aCalls = 0, bCalls = 0;
  a.onCall = [&](const Call&) {
    if (++aCalls == 1) Fire();
  };
  b.onCall = [&](const Call&) {
    if (++bCalls == 1) {
      EXPECT_TRUE(Unsub(&a));
      EXPECT_EQ(Listed(), 2u) << "flagged, not freed: its outer call is on the stack";
      Fire();
    }
  };

  EXPECT_TRUE(Fire());
  // Outer A -> inner A, inner B -> innermost fire skips flagged A and calls B; then the
  // outer walk goes on to B.
  EXPECT_EQ(Names(log), "A,A,B,B,B");
  EXPECT_EQ(Listed(), 1u);

  log.clear();
  EXPECT_TRUE(Fire());
  EXPECT_EQ(Names(log), "B");
}

TEST_F(EventEngineTest, SubscriptionMadeDuringAFireWaitsForTheNextFire) {
  Recorder a("A", &log), added("N", &log);
  ASSERT_TRUE(Sub(&a));
  a.onCall = [&](const Call&) { Sub(&added); };

  EXPECT_TRUE(Fire());
  EXPECT_EQ(Names(log), "A");
  log.clear();
  EXPECT_TRUE(Fire());
  EXPECT_EQ(Names(log), "N,A");
}

TEST_F(EventEngineTest, NullSinksAndUnknownKeys) {
  EXPECT_FALSE(engine->Subscribe(static_cast<IEventExecuteSink*>(nullptr), kEvent, kType, 0, ""));
  EXPECT_FALSE(engine->Subscribe(static_cast<IEventVoteSink*>(nullptr), kEvent, kType, 0, ""));
  EXPECT_FALSE(engine->UnSubscribe(static_cast<IEventExecuteSink*>(nullptr), kEvent, kType, 0));
  EXPECT_FALSE(engine->UnSubscribe(static_cast<IEventVoteSink*>(nullptr), kEvent, kType, 0));

  Recorder a("A", &log), stranger("X", &log);
  EXPECT_TRUE(Unsub(&a, 0, EVENT_LEVEL_PASSED));
  EXPECT_EQ(engine->GetExecuteChannel().GetKeyCount(), 0u) << "cancelling makes no entry";

  ASSERT_TRUE(Sub(&a));
  EXPECT_TRUE(Unsub(&stranger));
  EXPECT_EQ(Listed(), 1u);
  EXPECT_TRUE(Fire(0, EVENT_LEVEL_PASSED));
  EXPECT_TRUE(Fire());
  EXPECT_EQ(Names(log), "A");

  // An entry stays, empty, once made.
  EXPECT_TRUE(Unsub(&a));
  EXPECT_EQ(engine->GetExecuteChannel().GetKeyCount(), 1u);
  EXPECT_TRUE(Fire());
  EXPECT_EQ(Names(log), "A");
}

TEST_F(EventEngineTest, VoteStopsAtTheFirstNo) {
  struct Case {
    const char* name;
    bool exact7, wildOld, wildNew;  // the answers
    uint32_t srcId;
    bool result;
    const char* asked;
  };
  const Case kCases[] = {
      {"all agree", true, true, true, 7, true, "E7,WN,WO"},
      {"newest wildcard says no", true, true, false, 7, false, "E7,WN"},
      {"oldest wildcard says no", true, false, true, 7, false, "E7,WN,WO"},
      {"exact says no before any wildcard", false, true, true, 7, false, "E7"},
      {"source 0 asks only the wildcard", false, true, true, 0, true, "WN,WO"},
  };
  for (const Case& c : kCases) {
    CEventEngine* votes = new CEventEngine();
    ASSERT_TRUE(votes->Create());
    CallLog asked;
    Voter exact("E7", &asked, c.exact7), wildOld("WO", &asked, c.wildOld), wildNew("WN", &asked, c.wildNew);
    ASSERT_TRUE(votes->Subscribe(&exact, kEvent, kType, 7, ""));
    ASSERT_TRUE(votes->Subscribe(&wildOld, kEvent, kType, 0, ""));
    ASSERT_TRUE(votes->Subscribe(&wildNew, kEvent, kType, 0, ""));
    // The execute channel is separate: its subscribers are not asked.
    Recorder bystander("R", &asked);
    ASSERT_TRUE(votes->Subscribe(&bystander, kEvent, kType, 0, ""));

    EXPECT_EQ(votes->FireVote(kEvent, kType, c.srcId, nullptr, 0), c.result) << c.name;
    EXPECT_EQ(Names(asked), c.asked) << c.name;
    for (const Call& call : asked) EXPECT_EQ(call.srcId, c.srcId) << c.name;
    votes->Release();
  }
}

TEST_F(EventEngineTest, ThrowingHandlerEndsTheFireAndLeavesNoTrace) {
  Recorder a("A", &log), thrower("T", &log), c("C", &log);
  ASSERT_TRUE(Sub(&a));
  ASSERT_TRUE(Sub(&thrower));
  ASSERT_TRUE(Sub(&c));
  bool fail = true;
  thrower.onCall = [&](const Call&) {
    if (fail) throw std::runtime_error("handler failed");
  };

  EXPECT_FALSE(Fire());
  EXPECT_EQ(Names(log), "C,T") << "later subscribers are not called";
  EXPECT_EQ(Depth(), 0);

  // An exact-key pass that fails keeps the wildcard subscribers out.
  Recorder exact("E", &log);
  ASSERT_TRUE(Sub(&exact, 7));
  exact.onCall = [&](const Call&) {
    if (fail) throw std::logic_error("exact failed");
  };
  log.clear();
  EXPECT_FALSE(Fire(7));
  EXPECT_EQ(Names(log), "E");

  // The call counts were restored: with nothing failing, everyone is called again.
  fail = false;
  log.clear();
  EXPECT_TRUE(Fire(7));
  EXPECT_EQ(Names(log), "E,C,T,A");
}

TEST_F(EventEngineTest, ThrowInANestedFireStaysInside) {
  Recorder outerOld("O", &log), outer("P", &log), inner("I", &log);
  ASSERT_TRUE(Sub(&outerOld));
  ASSERT_TRUE(Sub(&outer));
  ASSERT_TRUE(Sub(&inner, 0, EVENT_GRADE_CHANGED));
  bool innerResult = true;
  outer.onCall = [&](const Call&) { innerResult = Fire(0, EVENT_GRADE_CHANGED); };
  inner.onCall = [&](const Call&) {
    // A handler that cancels itself and then fails is still freed when its call ends.
    Unsub(&inner, 0, EVENT_GRADE_CHANGED);
    throw 42;
  };

  EXPECT_TRUE(Fire());
  EXPECT_FALSE(innerResult);
  EXPECT_EQ(Names(log), "P,I,O");
  EXPECT_EQ(Listed(0, EVENT_GRADE_CHANGED), 0u);
  EXPECT_TRUE(Sub(&inner, 0, EVENT_GRADE_CHANGED));
  EXPECT_EQ(Depth(), 0);
}

TEST(EventEngineRelease, DropsSubscriptionsWithoutCallingAnySink) {
  CallLog log;
  Recorder a("A", &log);
  Voter v("V", &log, true);
  CEventEngine* engine = new CEventEngine();
  ASSERT_TRUE(engine->Create());
  ASSERT_TRUE(engine->Subscribe(&a, kEvent, kType, 0, ""));
  ASSERT_TRUE(engine->Subscribe(&v, kEvent, kType, 3, ""));
  IEventEngine* asService = engine;
  asService->Release();
  EXPECT_TRUE(log.empty());
}

}  // namespace
