// The window's rule for trips to the background: out of sight is the background, in sight
// or touched is the foreground, and the focus or the pointer coming and going is neither
// (without a window manager the focus follows the pointer).
#include <gtest/gtest.h>

#include "sdl/SdlWindow.h"

namespace {

struct LifeCase {
  WindowChange change;
  LifeStep step;
};

constexpr LifeCase kCases[] = {
    {WindowChange::kHidden, LifeStep::kBackground},
    {WindowChange::kMinimised, LifeStep::kBackground},
    {WindowChange::kShown, LifeStep::kForeground},
    {WindowChange::kExposed, LifeStep::kForeground},
    {WindowChange::kMaximised, LifeStep::kForeground},
    {WindowChange::kRestored, LifeStep::kForeground},
    {WindowChange::kClicked, LifeStep::kForeground},
    {WindowChange::kKeyPressed, LifeStep::kForeground},
    {WindowChange::kFocusLost, LifeStep::kStay},
    {WindowChange::kFocusGained, LifeStep::kStay},
    {WindowChange::kPointerLeft, LifeStep::kStay},
    {WindowChange::kPointerEntered, LifeStep::kStay},
};

TEST(WindowLifeTest, OutOfSightIsTheBackgroundAndInSightOrTouchedTheForeground) {
  for (const LifeCase& c : kCases)
    EXPECT_EQ(LifeStepFor(c.change), c.step) << WindowChangeName(c.change);
}

}  // namespace
