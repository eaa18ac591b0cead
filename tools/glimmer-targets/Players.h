// The players glimmer-targets measures the level table with, from a careless tapper to the
// bot, all on the game's own rules. Each plays one board to its end and answers its points
// with the end bonus; the same board and seed always give the same game.
#pragma once

#include <cstdint>
#include <string>

#include "bot/Board.h"

namespace targets {

enum Player {
  kLargestFirst,  // always the largest group
  kCasual,        // a random choice among the three largest groups
  kColourKeeper,  // the largest group not of the board's most common colour
  kLookAhead1,    // the tap that scores most with the best tap after it
  kLookAhead2,    // the same, two taps ahead
  kQuickBot,      // the bot with a budget of a few milliseconds a board
  kBot,           // the bot with its measuring budget
  kPlayers
};

// The player's name as the report and the page print it ("colour keeper").
const char* Name(Player player);
// The name as --players takes it ("colour-keeper").
const char* Key(Player player);

struct PlayBudget {
  uint64_t quickBotTaps = 5000;
  uint64_t botTaps = 200000;
};

// Plays `board` out as `player` would; answers the points and the end bonus.
int Play(Player player, const bot::Board& board, uint64_t seed, const PlayBudget& budget);

}  // namespace targets
