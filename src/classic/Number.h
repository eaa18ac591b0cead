// The one-board game's options and the number that names each of its boards. A number is a
// short text a player copies and types, "15x10-4-8K3F9Q2": the size, the colour count (an
// "S" after it for a board that can be cleared), and the deal's seed in base 32 without the
// letters I, L, O and U. The deal from a number is the same on every machine and compiler:
// the bot's own generator and integer arithmetic, no standard distribution.
#pragma once

#include <cstdint>
#include <string>

#include "rules/Board.h"

namespace classic {

using Board = rules::LargeBoard;
using rules::Cell;

constexpr int kMinWidth = 5, kMaxWidth = 30;
constexpr int kMinHeight = 5, kMaxHeight = 20;
constexpr int kMinColours = 2, kMaxColours = 5;
// Seeds take at most eight digits of base 32.
constexpr uint64_t kSeedLimit = uint64_t{1} << 40;

struct Options {
  int width = 10;
  int height = 10;
  int colours = 5;
  // Deal only boards that can be cleared completely (built backwards: classic/Construct.h).
  bool solvable = false;
  bool operator==(const Options& o) const {
    return width == o.width && height == o.height && colours == o.colours && solvable == o.solvable;
  }
  bool operator!=(const Options& o) const { return !(*this == o); }
};

// The sizes the player picks from; any other size within the limits is a custom one.
constexpr Options kSmall{10, 10, 5, false};
constexpr Options kMedium{15, 10, 5, false};
constexpr Options kLarge{20, 15, 5, false};

// An empty text when the options are within the limits, else what is wrong.
std::string Check(const Options& options);

struct Number {
  Options options;
  uint64_t seed = 0;  // below kSeedLimit
  bool operator==(const Number& o) const { return options == o.options && seed == o.seed; }
  bool operator!=(const Number& o) const { return !(*this == o); }
};

// The number as the player sees it: "20x15-5S-3F9Q2".
std::string Format(const Number& number);
// Reads a number; lower-case letters are taken for capitals. False, with a message for the
// player in `error`, for anything else than a number Format writes.
bool Parse(const std::string& text, Number& out, std::string& error);

// The board a number's seed deals, at its size and in its colours. A plain deal draws every
// cell at random, column by column from the left, each from the bottom; with the solvable
// flag the seed names a board that can be cleared (Construct, which answers its solution
// too), in milliseconds.
Board DealSeed(const Options& options, uint64_t seed);

// The solvable number to deal for `number`: the number itself with its solvable flag set,
// since every seed names a solvable board. Answers true; `tries` gets the attempts the
// board's construction took (1 almost always). Kept for callers that ask before dealing.
bool FindSolvable(const Number& number, Number& found, int* tries = nullptr);

// The tap budget of the bot's attempt to clear a board, fixed so that the answer is the
// same on every machine.
constexpr uint64_t kClearBudget = 150000;
// True when the bot, with kClearBudget taps, finds a game that removes every star (its
// search stops at the first). Up to a quarter of a second at 20 x 15, half at 30 x 20: a
// measure of how hard a board is, no part of dealing it.
bool BotClears(const Board& board);

}  // namespace classic
