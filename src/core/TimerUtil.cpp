#include "core/TimerUtil.h"

#include "engine/Clock.h"

namespace {

constexpr int64_t kMicrosPerSecond = 1000000;
constexpr int64_t kSecondsPerDay = 86400;

// Whole seconds of a clock reading, rounded toward the past so that the fraction is
// never negative.
int64_t FloorDiv(int64_t value, int64_t divisor) {
  int64_t quotient = value / divisor;
  if (value % divisor != 0 && value < 0) --quotient;
  return quotient;
}

}  // namespace

uint32_t CTimerUtil::GetMsSince1900() {
  int64_t micros = 0;
  if (!ge::clock().nowMicros(micros)) return 0;
  int64_t seconds = FloorDiv(micros, kMicrosPerSecond);
  int64_t fraction = micros - seconds * kMicrosPerSecond;
  // Unsigned arithmetic keeps the wrap well defined.
  return static_cast<uint32_t>(static_cast<uint64_t>(seconds) * 1000u +
                               static_cast<uint64_t>(fraction / 1000));
}

int32_t CTimerUtil::GetDaysSince1900() {
  int64_t micros = 0;
  if (!ge::clock().nowMicros(micros)) return 0;
  return static_cast<int32_t>(FloorDiv(FloorDiv(micros, kMicrosPerSecond), kSecondsPerDay));
}
