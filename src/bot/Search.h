// The bot's search and the simple players it is measured against. The search is a
// nested Monte Carlo search of level one that remembers the best whole game it has seen:
// at every step each legal tap is followed by random playouts, the step taken is the next
// tap of the best game found so far, and the budget is shared out over the steps still
// expected. Playouts avoid the colour with the most stars while another colour has a
// group: under square scoring that colour pays most when its stars are cleared together,
// late in the game.
#pragma once

#include <cstdint>
#include <vector>

#include "bot/Board.h"

namespace bot {

struct SearchOptions {
  // Wall-clock budget for one board, in milliseconds; 0 for no time limit.
  int timeMs = 1000;
  // Budget as a number of taps played in playouts; 0 for none. With a tap budget and no
  // time limit a search is repeatable: the same board and seed give the same game.
  uint64_t moveBudget = 0;
  uint64_t seed = 1;
  // Independent searches on as many threads (seeds seed, seed + 1, ...); the best wins.
  int threads = 1;
  // Ends the search at the first game found that removes every star, and plays that game,
  // even when a game that leaves a star scores more: for the question whether the bot can
  // clear a board at all.
  bool stopWhenCleared = false;
};

// A whole game on one board: the taps in order and what they score.
struct Game {
  std::vector<Cell> taps;
  int points = 0;  // the groups' points
  int bonus = 0;   // the end bonus
  int Total() const { return points + bonus; }
};

struct SearchStats {
  uint64_t moves = 0;  // taps played in playouts and at the top
  uint64_t playouts = 0;
  double seconds = 0;
};

// Plays the board out with the search; the game's taps are legal on the board in order.
// The same search plays the one-board game's boards of any size up to 30 x 20; the level's
// board keeps a search of its own size, which copies a sixth of the bytes a tap.
Game Search(const Board& board, const SearchOptions& options, SearchStats* stats = nullptr);
Game Search(const LargeBoard& board, const SearchOptions& options, SearchStats* stats = nullptr);

// Replays taps on a board: the game they give (taps of lone stars or empty cells score
// nothing and are kept). Answers the board at the end in `end` when given.
Game Replay(const Board& board, const std::vector<Cell>& taps, Board* end = nullptr);
Game Replay(const LargeBoard& board, const std::vector<Cell>& taps, LargeBoard* end = nullptr);

// The largest-group-first player: always the largest group (the first in move order of
// equal ones).
Game PlayLargestFirst(const Board& board);
// A casual player: each time a random choice among the three largest groups.
Game PlayCasual(const Board& board, uint64_t seed);

// A small fast random generator (xorshift64*), so that searches are repeatable.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
    if (state_ == 0) state_ = 1;
  }
  uint64_t Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  // Uniform in [0, n).
  int Below(int n) { return static_cast<int>((Next() >> 33) % static_cast<uint64_t>(n)); }

 private:
  uint64_t state_;
};

// One random board of the game's kind: every cell one of the five colours.
Board RandomBoard(Rng& rng);

}  // namespace bot
