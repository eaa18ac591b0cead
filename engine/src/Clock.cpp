/*
 * Supplies the engine's time in microseconds through one replaceable clock, which clock and
 * nowSeconds read. The wall clock asks the system for the time, while the manual one moves by the
 * amounts it is told to.
 */
#include "engine/Clock.h"

#include <sys/time.h>

#include <ctime>

namespace ge {
namespace {

std::shared_ptr<Clock>& installed() {
  static std::shared_ptr<Clock> c = std::make_shared<WallClock>();
  return c;
}

int64_t wallMicros() {
  struct timeval tv;
  if (gettimeofday(&tv, nullptr) != 0) return 0;
  return static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

}  // namespace

bool WallClock::nowMicros(int64_t& micros) const {
  struct timeval tv;
  if (gettimeofday(&tv, nullptr) != 0) return false;
  micros = static_cast<int64_t>(tv.tv_sec) * 1000000 + tv.tv_usec;
  return true;
}

ManualClock::ManualClock() : now_(wallMicros()) {}
ManualClock::ManualClock(int64_t startMicros) : now_(startMicros) {}

bool ManualClock::nowMicros(int64_t& micros) const {
  if (broken_) return false;
  micros = now_;
  return true;
}

void ManualClock::advanceSeconds(double seconds) {
  // Adding a half rounds forward steps to the nearest microsecond: 1/60 of a second gives 16667,
  // not 16666.
  now_ += static_cast<int64_t>(seconds * 1e6 + 0.5);
}

Clock& clock() {
  return *installed();
}

void setClock(std::shared_ptr<Clock> c) {
  // Passing null brings the wall clock back.
  installed() = c ? std::move(c) : std::make_shared<WallClock>();
}

double nowSeconds() {
  int64_t us = 0;
  if (!clock().nowMicros(us)) return 0;
  return static_cast<double>(us) / 1e6;
}

}  // namespace ge
