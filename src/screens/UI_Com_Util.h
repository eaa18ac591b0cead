// What the game's screen windows do alike: answer a button's tap, read the clock and the coins, open the
// reward window, switch to the board, and fit a layout made for the 640 × 1136 design area to the visible
// area. Every helper does nothing (or answers 0 or null) where the service it needs is missing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace ge {
namespace ui {
class Widget;
}
}  // namespace ge

// Makes `fn` run when a touch on the widget ends inside it (a tap); nothing for a null
// widget. Answers whether a handler was attached.
bool OnWidgetTapped(ge::ui::Widget* pWidget, std::function<void()> fn);

// Seconds since the epoch on the engine's clock, held within 0 … 2147483647.
int32_t ScreenNowSeconds();

// The main player's coins (goods 1000 in container 0), 0 without a pack.
int32_t ScreenCoins();

// "x12": how counts are written beside an icon.
std::string CountText(int32_t nCount);

// Shows the reward window with a goods map; false when the window does not exist.
bool ShowRewardTips(const std::map<int32_t, int32_t>& goods, int32_t nPresentation);

// Shows the board layout with a start request {mode, level}; false without the layout.
bool ShowFightLayout(int32_t nMode, int32_t nLevel);

// A layout file is drawn for the 640 × 1136 design area. When the visible area is wider
// or taller (a tablet, a desktop window), the root is stretched to cover the whole
// visible area and its children move so that the design area sits in the middle; a
// direct child named "Panel_Shade" (the dimming behind a dialog) is stretched with the
// root instead.
void FitRootToVisibleArea(ge::ui::Widget* pRoot);
