// The one clock of the engine. Production reads the wall clock; tests and the headless
// runner install a manual clock that moves only when told, so a 10-second fallback is
// tested in microseconds. Everything that asks for the time asks here, the game's
// wall-clock helpers included.
#pragma once

#include <cstdint>
#include <memory>

namespace ge {

class Clock {
 public:
  virtual ~Clock() = default;
  // Microseconds since 1970-01-01 00:00:00 UTC; false when the clock cannot be read.
  virtual bool nowMicros(int64_t& micros) const = 0;
};

class WallClock : public Clock {
 public:
  bool nowMicros(int64_t& micros) const override;
};

// A clock that stands still until advanced. It starts at a given wall time
// (by default the real time when it was made) so that calendar logic sees a real date.
class ManualClock : public Clock {
 public:
  ManualClock();
  explicit ManualClock(int64_t startMicros);
  bool nowMicros(int64_t& micros) const override;
  void advanceMicros(int64_t micros) { now_ += micros; }
  void advanceSeconds(double seconds);
  void setMicros(int64_t micros) { now_ = micros; }
  // Makes reads fail, to test what callers do without a clock.
  void setBroken(bool broken) { broken_ = broken; }

 private:
  int64_t now_ = 0;
  bool broken_ = false;
};

// The clock in force. Never null: a wall clock until another is installed.
Clock& clock();
// Installs a clock (the engine keeps it alive); null puts the wall clock back.
void setClock(std::shared_ptr<Clock> clock);

// Seconds since the epoch as a double; 0 when the clock cannot be read.
double nowSeconds();

}  // namespace ge
