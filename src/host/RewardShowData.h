// The show payload of the reward window ("UI_CommonRewardTips"): what to show and how.
// The caller builds it, passes its address to Show with size 0 and destroys it after;
// the window copies what it keeps.
#pragma once

#include <cstdint>
#include <map>

// How the reward is introduced.
constexpr int32_t REWARD_SHOW_PLAIN = 0;    // a plain burst
constexpr int32_t REWARD_SHOW_GIFTBOX = 1;  // a gift box that bursts open

struct sRewardShowData {
  // Goods id → count, shown when nBundleId is 0.
  std::map<int32_t, int32_t> goods;
  // Not 0: show the entries of this reward bundle instead of the map.
  int32_t nBundleId = 0;
  // REWARD_SHOW_PLAIN or REWARD_SHOW_GIFTBOX; any other value shows no effect.
  int32_t nPresentation = REWARD_SHOW_PLAIN;
};
