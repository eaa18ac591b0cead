// The wall-clock helpers read the engine's clock: exact values on a manual clock, the
// 32-bit wrap of the millisecond counter, and a clock that cannot be read.
#include "core/TimerUtil.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Clock.h"

namespace {

class TimerUtilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clock = std::make_shared<ge::ManualClock>(0);
    ge::setClock(clock);
  }
  void TearDown() override { ge::setClock(nullptr); }

  std::shared_ptr<ge::ManualClock> clock;
};

TEST_F(TimerUtilTest, ReadsTheEngineClock) {
  struct Case {
    int64_t micros;
    uint32_t ms;
    int32_t days;
  };
  const Case kCases[] = {
      {0, 0, 0},
      {999, 0, 0},                             // microseconds below a millisecond are dropped
      {86399999999, 86399999, 0},              // the last moment of the first day
      {86400000000, 86400000, 1},              // midnight starts the next day
      {1704067200123456, 3260150907u, 19723},  // 2024-01-01 00:00:00.123456 UTC
      {4294967296000, 0, 49},                  // the millisecond counter wraps
      {4294967297500, 1, 49},
  };
  for (const Case& c : kCases) {
    clock->setMicros(c.micros);
    EXPECT_EQ(CTimerUtil::GetMsSince1900(), c.ms) << c.micros;
    EXPECT_EQ(CTimerUtil::GetDaysSince1900(), c.days) << c.micros;
  }
}

TEST_F(TimerUtilTest, DifferencesSurviveTheWrap) {
  clock->setMicros(4294967296000 - 700000);
  uint32_t before = CTimerUtil::GetMsSince1900();
  clock->advanceMicros(1500000);
  EXPECT_EQ(CTimerUtil::GetMsSince1900() - before, 1500u);
}

TEST_F(TimerUtilTest, UnreadableClockAnswersZero) {
  clock->setMicros(1704067200123456);
  clock->setBroken(true);
  EXPECT_EQ(CTimerUtil::GetMsSince1900(), 0u);
  EXPECT_EQ(CTimerUtil::GetDaysSince1900(), 0);
}

}  // namespace
