// A plain snapshot of the player's state for the headless dump and the tools. The short
// ways to the main player and its parts are declared with the other services.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/Services.h"

// An extra save moment for the main player (a level ended): saved at most once a second.
void RequestMainPlayerSave();

// Everything the player would save, in plain numbers.
struct sPlayerState {
  std::array<int32_t, 16> props{};
  int32_t level = 0;
  int32_t levelGrade = 0;    // score gained in the current level
  int32_t carriedGrade = 0;  // score carried into it
  int32_t total = 0;         // the score the screens show
  int32_t target = 0;        // the current level's target, 0 without a level table
  int32_t coins = 0;
  std::vector<std::pair<int32_t, int32_t>> history;  // {level, carried grade}, ascending
  std::vector<std::array<int32_t, 3>> snapshot;      // {x, y, value} in key order
  std::map<int32_t, int32_t> goods[4];               // by container: goods id to count
};

// Fills `state` from the player; false (state untouched) for a null player or one
// without its parts.
bool ReadPlayerState(ISL_Player* player, sPlayerState& state);
