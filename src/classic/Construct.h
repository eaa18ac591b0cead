// Solvable boards. In two or three colours nearly every dealt board can be cleared and the
// bot finds a way within milliseconds, so a solvable board there is a plain deal the bot
// has cleared: the seed's own when it can. In four or five colours few dealt boards can be
// cleared (the bot clears one in twenty at 20 x 15 in five), so the board is built
// backwards from the empty board instead. Each step puts one group of a
// colour into the board by the exact inverse of a tap: its stars go into columns (raising
// the stars above them) or make new columns, and it touches no star of its colour, so that
// tapping it removes exactly those stars and the board settles back to what it was. Taken
// in the reverse order of building, the groups clear the board under the real rules; the
// board is checked by replaying them on the rules core before it is handed out.
//
// Only the bot's generator and integer arithmetic decide, so a number gives the same board
// on every machine and compiler.
#pragma once

#include <cstdint>
#include <vector>

#include "classic/Number.h"

namespace classic {

// Up to this many colours a solvable board is a dealt one the bot clears, with this tap
// budget (its search stops at the first game that clears the board).
constexpr int kDealtColours = 3;
constexpr uint64_t kDealtClearBudget = 20000;

// How many boards one number may try to build (an attempt that cannot be finished or fails
// the replay is followed by the next, the generator going on where it stands). An attempt
// almost always succeeds; should every one fail, the board is one of one-colour columns in
// turn, which clears column by column, so a solvable number always deals a solvable board.
constexpr int kMaxConstructAttempts = 64;

struct Solvable {
  Board board;
  // Taps that clear the board, in order, each a cell of the group it removes.
  std::vector<Cell> solution;
  // The attempts it took, from 1; maxAttempts + 1 for the board of one-colour columns.
  int attempts = 0;
};

// The solvable board of `options` (whatever its solvable flag) and `seed`, its stars all
// in place and every colour present. Milliseconds at 30 x 20 (see bench/README.md).
Solvable Construct(const Options& options, uint64_t seed, int maxAttempts = kMaxConstructAttempts);

}  // namespace classic
