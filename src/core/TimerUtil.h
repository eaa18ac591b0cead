// Wall-clock helpers of the game. They read the engine's clock, so tests and the headless
// runner, which install a manual clock, decide what time it is.
#pragma once

#include <cstdint>

// Stateless; the two readings every timer and calendar rule of the game are built on.
class CTimerUtil {
 public:
  // Milliseconds since 1970-01-01 00:00:00 UTC, modulo 2^32 (it wraps about every 49.7
  // days, which unsigned differences of two readings do not mind); 0 when the clock
  // cannot be read.
  static uint32_t GetMsSince1900();
  // Whole days since 1970-01-01 00:00:00 UTC; 0 when the clock cannot be read.
  static int32_t GetDaysSince1900();
};
