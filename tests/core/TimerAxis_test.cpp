// The timer axis on the manual clock: never early, no catch-up, one-shot and self-killing
// timers, the wheel's turn, and timers set and killed from inside callbacks.
#include "core/TimerAxis.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/TimerUtil.h"
#include "engine/Clock.h"

namespace {

// 2023-11-14 22:13:20.123456 UTC: an ordinary day, not aligned to a slot.
constexpr int64_t kOrdinaryStart = 1700000000123456;
// Five seconds before the millisecond counter wraps past 2^32 (early June 2024).
constexpr int64_t kBeforeWrapStart = (400LL * 4294967296LL - 5000) * 1000;

// A handler that records when it was called and then runs an optional action.
class RecordingHandler : public TimerHandler {
 public:
  struct Hit {
    uint32_t timerId;
    uint32_t atMs;
  };
  std::vector<Hit> hits;
  std::function<void(uint32_t)> onTimer;
  std::vector<std::string>* sharedLog = nullptr;
  std::string name;

  void OnTimer(uint32_t dwTimerID) override {
    hits.push_back(Hit{dwTimerID, CTimerUtil::GetMsSince1900()});
    if (sharedLog != nullptr) sharedLog->push_back(name);
    if (onTimer) onTimer(dwTimerID);
  }
  bool HasTimerInfo() { return *GetTimerInfoPtr() != nullptr; }
};

class TimerAxisTest : public ::testing::TestWithParam<int64_t> {
 protected:
  void SetUp() override {
    clock = std::make_shared<ge::ManualClock>(StartMicros());
    ge::setClock(clock);
    axis = new TimerAxis();
    ASSERT_TRUE(axis->Create());
    start = Now();
  }
  // The handlers are members, so they outlive the axis, which kills what is left.
  void TearDown() override {
    axis->Release();
    ge::setClock(nullptr);
  }
  virtual int64_t StartMicros() const { return kOrdinaryStart; }

  uint32_t Now() const { return CTimerUtil::GetMsSince1900(); }
  // Milliseconds since the axis was made (unsigned, so a wrap of the counter does no harm).
  uint32_t Since(uint32_t atMs) const { return atMs - start; }
  void Advance(uint32_t ms) { clock->advanceMicros(static_cast<int64_t>(ms) * 1000); }
  void Step(uint32_t ms) {
    Advance(ms);
    axis->CheckTimer();
  }
  // Updates of the hub: a check every stepMs for totalMs.
  void RunFor(uint32_t totalMs, uint32_t stepMs = 16) {
    for (uint32_t t = 0; t < totalMs; t += stepMs) Step(stepMs);
  }

  std::shared_ptr<ge::ManualClock> clock;
  RecordingHandler a, b, c;
  TimerAxis* axis = nullptr;
  uint32_t start = 0;
};

class TimerAxisClockTest : public TimerAxisTest {
 protected:
  int64_t StartMicros() const override { return GetParam(); }
};

TEST_P(TimerAxisClockTest, RepeatingTimerIsNeverCalledEarly) {
  ASSERT_TRUE(axis->SetTimer(1, 20000, &a, TIMER_CALL_FOREVER, "repeat"));
  RunFor(300000);

  ASSERT_GE(a.hits.size(), 14u);
  ASSERT_LE(a.hits.size(), 15u);
  uint32_t previous = start;
  for (const auto& hit : a.hits) {
    uint32_t gap = hit.atMs - previous;
    EXPECT_GE(gap, 20000u) << "called early";
    // Within one slot plus one update of its due time.
    EXPECT_LE(gap, 20000u + TimerAxis::kSlotMs + 16u);
    EXPECT_EQ(hit.timerId, 1u);
    previous = hit.atMs;
  }
}

INSTANTIATE_TEST_SUITE_P(StartTimes, TimerAxisClockTest, ::testing::Values(kOrdinaryStart, kBeforeWrapStart));

TEST_F(TimerAxisTest, TellsHowLongUntilTheSoonestTimer) {
  EXPECT_EQ(axis->GetMsToNextTimer(), ITimerAxis::kNoTimerDue);
  RecordingHandler slow, fast, far;
  ASSERT_TRUE(axis->SetTimer(1, 5000, &slow, TIMER_CALL_FOREVER));
  ASSERT_TRUE(axis->SetTimer(1, 700, &fast, 1));
  // Past a whole turn of the wheel: listed in a slot the walk reaches early.
  ASSERT_TRUE(axis->SetTimer(1, 13 * 60 * 1000, &far, 1));
  EXPECT_EQ(axis->GetMsToNextTimer(), 700u);
  Advance(300);
  EXPECT_EQ(axis->GetMsToNextTimer(), 400u);
  // A loop that slept through the due time (no check ran) hears that it is due now.
  Advance(1000);
  EXPECT_EQ(axis->GetMsToNextTimer(), 0u);
  axis->CheckTimer();
  ASSERT_EQ(fast.hits.size(), 1u);
  // Right after a check nothing can run before the next check's gap.
  EXPECT_EQ(axis->GetMsToNextTimer(), 5000u - 1300u);
  axis->KillTimer(1, &slow);
  EXPECT_EQ(axis->GetMsToNextTimer(), 13u * 60 * 1000 - 1300u);
  axis->KillTimer(1, &far);
  EXPECT_EQ(axis->GetMsToNextTimer(), ITimerAxis::kNoTimerDue);
}

TEST_F(TimerAxisTest, NoCatchUpAfterASuspend) {
  ASSERT_TRUE(axis->SetTimer(1, 3000, &a, TIMER_CALL_FOREVER));
  RunFor(10000);
  ASSERT_EQ(a.hits.size(), 3u);

  // The app was away for a minute: one call at the first check, not twenty.
  Step(60000);
  ASSERT_EQ(a.hits.size(), 4u);
  uint32_t resumed = a.hits.back().atMs;
  EXPECT_EQ(resumed, Now());

  // The next due time counts from that call.
  RunFor(2976);
  EXPECT_EQ(a.hits.size(), 4u);
  RunFor(16 * 6);
  ASSERT_EQ(a.hits.size(), 5u);
  EXPECT_GE(a.hits.back().atMs - resumed, 3000u);
}

TEST_F(TimerAxisTest, TimerWithACallCountIsGoneAfterItsLastCall) {
  struct Case {
    uint32_t calls;
    uint32_t interval;
  };
  const Case kCases[] = {{1, 500}, {3, 100}};
  for (const Case& tc : kCases) {
    RecordingHandler h;
    ASSERT_TRUE(axis->SetTimer(1, tc.interval, &h, tc.calls));
    EXPECT_TRUE(h.HasTimerInfo());
    RunFor(tc.interval * (tc.calls + 3));
    EXPECT_EQ(h.hits.size(), tc.calls);
    EXPECT_FALSE(axis->KillTimer(1, &h));
    EXPECT_FALSE(h.HasTimerInfo()) << "the handler's timer list is freed with its last timer";
    EXPECT_EQ(axis->GetTimerCount(), 0u);
    EXPECT_EQ(axis->GetWheelEntryCount(), 0u);
  }
}

TEST_F(TimerAxisTest, TimerKillingItselfIsPurgedByTheSameWalk) {
  bool killed = false;
  a.onTimer = [&](uint32_t id) { killed = axis->KillTimer(id, &a); };
  ASSERT_TRUE(axis->SetTimer(1, 100, &a, TIMER_CALL_FOREVER));
  ASSERT_TRUE(axis->SetTimer(2, 100, &b, TIMER_CALL_FOREVER));

  while (a.hits.empty()) Step(16);
  EXPECT_TRUE(killed);
  EXPECT_FALSE(a.HasTimerInfo());
  EXPECT_EQ(axis->GetWheelEntryCount(), 1u) << "only b's entry is left";

  RunFor(1000);
  EXPECT_EQ(a.hits.size(), 1u);
  EXPECT_GE(b.hits.size(), 8u);
}

TEST_F(TimerAxisTest, IntervalZeroBehavesAsOneMillisecond) {
  ASSERT_TRUE(axis->SetTimer(1, 0, &a, TIMER_CALL_FOREVER));
  ASSERT_TRUE(axis->SetTimer(1, 1, &b, TIMER_CALL_FOREVER));
  int checks = 0;
  for (; checks < 200; ++checks) {
    size_t before = a.hits.size();
    Step(16);
    EXPECT_LE(a.hits.size(), before + 1) << "called at most once per check";
  }
  ASSERT_GT(a.hits.size(), 150u);
  ASSERT_EQ(a.hits.size(), b.hits.size());
  for (size_t i = 0; i < a.hits.size(); ++i) EXPECT_EQ(a.hits[i].atMs, b.hits[i].atMs);
}

TEST_F(TimerAxisTest, ChecksCloserThan16MsDoNothing) {
  ASSERT_TRUE(axis->SetTimer(1, 20, &a, 1));
  Step(16);
  EXPECT_TRUE(a.hits.empty());
  Step(10);  // due now, but only 10 ms after the last check
  EXPECT_TRUE(a.hits.empty());
  Step(6);
  ASSERT_EQ(a.hits.size(), 1u);
  EXPECT_EQ(Since(a.hits[0].atMs), 32u);
}

TEST_F(TimerAxisTest, TheCheckBoundaryIsSixteenMilliseconds) {
  ASSERT_TRUE(axis->SetTimer(1, 1, &a, TIMER_CALL_FOREVER));
  Step(16);
  ASSERT_EQ(a.hits.size(), 1u);
  Step(15);  // 15 ms after the check that ran: nothing, and that check stays the last one
  EXPECT_EQ(a.hits.size(), 1u);
  Step(1);  // 16 ms after it
  ASSERT_EQ(a.hits.size(), 2u);
  EXPECT_EQ(Since(a.hits[1].atMs), 32u);
  Step(16);
  EXPECT_EQ(a.hits.size(), 3u);
}

TEST_F(TimerAxisTest, ATimerSetBetweenTwoChecksCountsFromTheLastCheck) {
  Step(16);
  const uint32_t lastCheck = Now();
  Advance(10);  // set 10 ms after the last check, before the next
  ASSERT_TRUE(axis->SetTimer(1, 90, &a, 1));
  // Checks every 16 ms from the last one: 16, 32, ... The first at or past 90 ms after the
  // last check (not after the set) is at 96 ms; counted from the set it would be at 112.
  Advance(6);
  axis->CheckTimer();
  for (int i = 0; i < 10 && a.hits.empty(); ++i) Step(16);
  ASSERT_EQ(a.hits.size(), 1u);
  EXPECT_EQ(a.hits[0].atMs - lastCheck, 96u);
}

TEST_F(TimerAxisTest, IdsAreUniquePerHandler) {
  ASSERT_TRUE(axis->SetTimer(1, 100, &a, TIMER_CALL_FOREVER));
  EXPECT_FALSE(axis->SetTimer(1, 50, &a, TIMER_CALL_FOREVER)) << "the first timer is kept";
  EXPECT_TRUE(axis->SetTimer(1, 100, &b, TIMER_CALL_FOREVER));
  EXPECT_TRUE(axis->SetTimer(2, 300, &a, TIMER_CALL_FOREVER));

  RunFor(1000);
  size_t ones = 0, twos = 0;
  for (const auto& hit : a.hits) (hit.timerId == 1 ? ones : twos)++;
  EXPECT_GE(ones, 7u);
  EXPECT_LE(ones, 10u) << "still every 100 ms, not every 50";
  EXPECT_EQ(twos, 3u);
  EXPECT_GE(b.hits.size(), 7u);

  EXPECT_TRUE(axis->KillTimer(1, &a));
  EXPECT_TRUE(a.HasTimerInfo()) << "timer 2 is still set";
  EXPECT_TRUE(axis->KillTimer(2, &a));
  EXPECT_FALSE(a.HasTimerInfo());
}

TEST_F(TimerAxisTest, RefusesNullHandlersAndUnknownTimers) {
  EXPECT_FALSE(axis->SetTimer(1, 100, nullptr, 1));
  EXPECT_FALSE(axis->KillTimer(1, nullptr));
  EXPECT_FALSE(axis->KillTimer(1, &a));
  ASSERT_TRUE(axis->SetTimer(1, 100, &a, 1));
  EXPECT_FALSE(axis->KillTimer(2, &a));
  EXPECT_TRUE(axis->KillTimer(1, &a));
  EXPECT_FALSE(axis->KillTimer(1, &a));
}

TEST_F(TimerAxisTest, SlotOrderThenSetOrder) {
  std::vector<std::string> order;
  for (auto* h : {&a, &b, &c}) h->sharedLog = &order;
  a.name = "a";
  b.name = "b";
  c.name = "c";
  ASSERT_TRUE(axis->SetTimer(1, 300, &c, 1));
  ASSERT_TRUE(axis->SetTimer(1, 200, &b, 1));
  ASSERT_TRUE(axis->SetTimer(1, 200, &a, 1));
  // One late check walks the slots of 200 and 300 ms in wheel order.
  Step(1000);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(TimerAxisTest, CallbacksSetAndKillOtherTimers) {
  // a and b share a slot; a kills b's timer before the walk reaches it and sets another
  // on c, which is not called in the same walk.
  ASSERT_TRUE(axis->SetTimer(1, 100, &a, 1));
  ASSERT_TRUE(axis->SetTimer(1, 100, &b, 1));
  uint32_t setAt = 0;
  a.onTimer = [&](uint32_t) {
    EXPECT_TRUE(axis->KillTimer(1, &b));
    EXPECT_TRUE(axis->SetTimer(7, 1, &c, 1));
    setAt = Now();
  };
  while (a.hits.empty()) Step(16);
  EXPECT_TRUE(b.hits.empty());
  EXPECT_FALSE(b.HasTimerInfo());
  EXPECT_TRUE(c.hits.empty());

  RunFor(200);
  EXPECT_TRUE(b.hits.empty());
  ASSERT_EQ(c.hits.size(), 1u);
  EXPECT_EQ(c.hits[0].timerId, 7u);
  EXPECT_GT(c.hits[0].atMs - setAt, 0u);
  EXPECT_EQ(axis->GetTimerCount(), 0u);
}

TEST_F(TimerAxisTest, IntervalLongerThanTheWheelsTurn) {
  ASSERT_TRUE(axis->SetTimer(1, 800000, &a, 1));
  RunFor(799950, 50);
  EXPECT_TRUE(a.hits.empty()) << "its slot came round at 80 s and again, but it was not due";
  RunFor(200, 50);
  ASSERT_EQ(a.hits.size(), 1u);
  EXPECT_GE(Since(a.hits[0].atMs), 800000u);
}

TEST_F(TimerAxisTest, CheckMoreThanOneTurnLateVisitsOnlyThePassedSlots) {
  ASSERT_TRUE(axis->SetTimer(1, 1000, &a, 1));   // slot 15
  ASSERT_TRUE(axis->SetTimer(1, 12810, &b, 1));  // slot 200
  // 730000 ms later the wheel stands at slot 156: the check walks slots 0 to 155.
  Step(730000);
  EXPECT_EQ(a.hits.size(), 1u);
  EXPECT_TRUE(b.hits.empty());
  // b is called when the wheel reaches its slot again, not lost.
  RunFor(4000);
  // The check at 732800 ms ends at slot 200 without visiting it; the next one, still
  // within the slot, visits it.
  ASSERT_EQ(b.hits.size(), 1u);
  EXPECT_EQ(Since(b.hits[0].atMs), 720000u + 200u * TimerAxis::kSlotMs + 16u);
}

TEST_F(TimerAxisTest, CheckStartedFromACallbackDoesNothing) {
  int nested = 0;
  a.onTimer = [&](uint32_t) {
    Advance(100);
    axis->CheckTimer();
    ++nested;
  };
  ASSERT_TRUE(axis->SetTimer(1, 16, &a, TIMER_CALL_FOREVER));
  ASSERT_TRUE(axis->SetTimer(1, 16, &b, TIMER_CALL_FOREVER));
  Step(16);
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(a.hits.size(), 1u);
  EXPECT_EQ(b.hits.size(), 1u);
}

TEST_F(TimerAxisTest, ReleaseKillsEveryTimer) {
  TimerAxis* other = new TimerAxis();
  ASSERT_TRUE(other->Create());
  ASSERT_TRUE(other->SetTimer(1, 100, &a, TIMER_CALL_FOREVER));
  ASSERT_TRUE(other->SetTimer(2, 5000, &a, 1));
  ASSERT_TRUE(other->SetTimer(1, 100, &b, TIMER_CALL_FOREVER));
  // A timer of the same id on another axis is another timer.
  ASSERT_TRUE(axis->SetTimer(1, 100, &b, TIMER_CALL_FOREVER));
  static_cast<ITimerAxis*>(other)->Release();

  EXPECT_FALSE(a.HasTimerInfo());
  EXPECT_TRUE(b.HasTimerInfo());
  RunFor(200);
  EXPECT_TRUE(a.hits.empty());
  EXPECT_FALSE(b.hits.empty());
}

TEST(TimerHandlerCopy, StartsWithoutTimers) {
  auto clock = std::make_shared<ge::ManualClock>(kOrdinaryStart);
  ge::setClock(clock);
  TimerAxis* axis = new TimerAxis();
  ASSERT_TRUE(axis->Create());
  RecordingHandler original;
  ASSERT_TRUE(axis->SetTimer(1, 100, &original, 1));
  RecordingHandler copy = original;
  EXPECT_FALSE(copy.HasTimerInfo());
  EXPECT_TRUE(axis->SetTimer(1, 100, &copy, 1));
  axis->Release();
  EXPECT_FALSE(original.HasTimerInfo());
  EXPECT_FALSE(copy.HasTimerInfo());
  ge::setClock(nullptr);
}

}  // namespace
