// The tilt motion shared by the blurred backdrop and the tilt sprites: where a tilt
// wants a node to be, and the step that takes it a quarter of the way there.
#pragma once

#include "engine/Types.h"

// The point a tilt of (x, y) (in g) asks for, around `base` within `shake`: sideways
// the tilt counts up to half a g each way (shake × x, x limited to ±0.5); upright, a
// device lying flat (y ≥ 0) lifts the point by half the shake height and every g the
// top tips down lowers it by a whole one.
ge::Vec2 TiltTarget(const ge::Vec2& base, const ge::Size& shake, double x, double y);

// `from` moved toward `to` along the straight line by the whole number of units in a
// quarter of the distance, so repeated steps close in on `to` and stop short of it once
// less than 4 units are left.
ge::Vec2 StepQuarterToward(const ge::Vec2& from, const ge::Vec2& to);
