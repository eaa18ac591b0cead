/*
 * Turns a tilt reading into a goal and a position into its next step; both functions keep no
 * state, so the caller stores the position.
 */
#include "effects/TiltMotion.h"

#include <algorithm>
#include <cmath>

ge::Vec2 TiltTarget(const ge::Vec2& base, const ge::Size& shake, double x, double y) {
  const double sideways = std::clamp(x, -0.5, 0.5);
  const double tipped = std::min(y, 0.0);
  // At y = -0.5 the bracket is 0 and the point is at base height; at -1 it is half a shake height
  // below.
  return ge::Vec2(static_cast<float>(base.x + shake.width * sideways),
                  static_cast<float>(base.y + shake.height * 0.5 * (2 * tipped + 1)));
}

ge::Vec2 StepQuarterToward(const ge::Vec2& from, const ge::Vec2& to) {
  const ge::Vec2 delta = to - from;
  const float distance = delta.length();
  // The negated test also catches a NaN distance.
  if (!(distance > 0)) return from;
  const float step = std::trunc(distance / 4);
  if (step <= 0) return from;
  return from + delta * (step / distance);
}
