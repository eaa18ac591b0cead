// What a platform needs to know of the game besides what it asks through the port: the
// design size the game lays itself out for, and how far ahead of its clock the game sets
// times it saves (so that a platform that lets the clock be chosen keeps it in range).
#pragma once

#include <cstdint>

#include "app/AppDelegate.h"
#include "screens/UI_Main.h"

namespace port {

// The design size: an upright phone screen of 640 × 1136 units.
constexpr float kDesignWidth = AppDelegate::kDesignWidth;
constexpr float kDesignHeight = AppDelegate::kDesignHeight;

// The longest time the game sets ahead of its clock: the piggy bank's refill.
constexpr int64_t kLongestTimeAheadSeconds = CUI_Main::kBankFillSeconds;

}  // namespace port
