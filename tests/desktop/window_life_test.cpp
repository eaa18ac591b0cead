// The window's rule for trips to the background: out of sight is the background, in sight
// or touched is the foreground, and the focus or the pointer coming and going is neither
// (without a window manager the focus follows the pointer). A window hidden and shown again
// before the events are handled (SDL does so as it makes the renderer) stays.
#include <gtest/gtest.h>

#include "sdl/SdlWindow.h"

namespace {

struct LifeCase {
  WindowChange change;
  LifeStep step;   // for a window out of sight when the event is handled
  LifeStep shown;  // for one in sight again by then
};

constexpr LifeCase kCases[] = {
    {WindowChange::kHidden, LifeStep::kBackground, LifeStep::kStay},
    {WindowChange::kMinimised, LifeStep::kBackground, LifeStep::kStay},
    {WindowChange::kShown, LifeStep::kForeground, LifeStep::kForeground},
    {WindowChange::kExposed, LifeStep::kForeground, LifeStep::kForeground},
    {WindowChange::kMaximised, LifeStep::kForeground, LifeStep::kForeground},
    {WindowChange::kRestored, LifeStep::kForeground, LifeStep::kForeground},
    {WindowChange::kClicked, LifeStep::kForeground, LifeStep::kForeground},
    {WindowChange::kKeyPressed, LifeStep::kForeground, LifeStep::kForeground},
    {WindowChange::kFocusLost, LifeStep::kStay, LifeStep::kStay},
    {WindowChange::kFocusGained, LifeStep::kStay, LifeStep::kStay},
    {WindowChange::kPointerLeft, LifeStep::kStay, LifeStep::kStay},
    {WindowChange::kPointerEntered, LifeStep::kStay, LifeStep::kStay},
};

TEST(WindowLifeTest, OutOfSightIsTheBackgroundAndInSightOrTouchedTheForeground) {
  for (const LifeCase& c : kCases) {
    EXPECT_EQ(LifeStepFor(c.change, true), c.step) << WindowChangeName(c.change);
    EXPECT_EQ(LifeStepFor(c.change, false), c.shown) << WindowChangeName(c.change) << ", in sight again";
  }
}

}  // namespace
