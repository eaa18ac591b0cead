/*
 * Turns board numbers into text and back, and deals the boards they name. Parse undoes Format: it
 * reads size, colour count and flag, has Check hold them to the limits, then reads the seed's
 * digits, and fills its result only once the whole text has passed. DealSeed goes through
 * Construct for a solvable board and the bot's generator for a plain one; BotClears plays a dealt
 * board to judge it.
 */
#include "classic/Number.h"

#include "bot/Search.h"
#include "classic/Construct.h"

namespace classic {
namespace {

// Base 32 without I, L, O and U, which are read for 1, 1, 0 and V too easily.
constexpr char kDigits[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";

int DigitValue(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  for (int i = 0; i < 32; ++i)
    if (kDigits[i] == c) return i;
  return -1;
}

// A decimal count without sign or leading zero, of at most two digits.
bool ReadCount(const std::string& text, size_t& at, int& value) {
  size_t start = at;
  value = 0;
  // Takes up to three digits so that a longer count is noticed: "100" gives n = 3 and fails. With
  // no digit n is 0, and the test below stops before it looks at a first character.
  while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 3) {
    value = value * 10 + (text[at] - '0');
    ++at;
  }
  const size_t n = at - start;
  return n >= 1 && n <= 2 && text[start] != '0';
}

}  // namespace

std::string Check(const Options& o) {
  if (o.width < kMinWidth || o.width > kMaxWidth)
    return "the width is " + std::to_string(kMinWidth) + " to " + std::to_string(kMaxWidth) + " columns";
  if (o.height < kMinHeight || o.height > kMaxHeight)
    return "the height is " + std::to_string(kMinHeight) + " to " + std::to_string(kMaxHeight) + " rows";
  if (o.colours < kMinColours || o.colours > kMaxColours)
    return "a board has " + std::to_string(kMinColours) + " to " + std::to_string(kMaxColours) + " colours";
  return "";
}

std::string Format(const Number& number) {
  const Options& o = number.options;
  std::string code;
  // The remainder stays under 32 to the 8th, so the code fits the eight characters Parse accepts.
  uint64_t seed = number.seed % kSeedLimit;
  // Digits come out lowest first and go in at the front: seed 33 gives "1", then "11". Testing
  // last lets seed 0 still write "0".
  do {
    code.insert(code.begin(), kDigits[seed % 32]);
    seed /= 32;
  } while (seed != 0);
  return std::to_string(o.width) + "x" + std::to_string(o.height) + "-" + std::to_string(o.colours) +
         (o.solvable ? "S" : "") + "-" + code;
}

bool Parse(const std::string& text, Number& out, std::string& error) {
  const std::string shape = "a board number looks like 15x10-4-8K3F9Q2";
  Number n;
  size_t at = 0;
  if (!ReadCount(text, at, n.options.width) || at >= text.size() || (text[at] != 'x' && text[at] != 'X')) {
    error = shape;
    return false;
  }
  ++at;
  if (!ReadCount(text, at, n.options.height) || at >= text.size() || text[at] != '-') {
    error = shape;
    return false;
  }
  ++at;
  if (at >= text.size() || text[at] < '0' || text[at] > '9') {
    error = shape;
    return false;
  }
  n.options.colours = text[at++] - '0';
  if (at < text.size() && (text[at] == 'S' || text[at] == 's')) {
    n.options.solvable = true;
    ++at;
  }
  if (at >= text.size() || text[at] != '-') {
    error = shape;
    return false;
  }
  ++at;
  const std::string problem = Check(n.options);
  if (!problem.empty()) {
    error = problem;
    return false;
  }
  const size_t digits = text.size() - at;
  if (digits == 0 || digits > 8) {
    error = "the code after the last dash has 1 to 8 characters";
    return false;
  }
  // A leading zero would give one seed several spellings; a lone "0" is seed 0 and passes.
  if (digits > 1 && DigitValue(text[at]) == 0) {
    error = "the code starts with no 0";
    return false;
  }
  for (; at < text.size(); ++at) {
    const int d = DigitValue(text[at]);
    if (d < 0) {
      error = std::string("'") + text[at] + "' is no character of a board number (no I, L, O or U)";
      return false;
    }
    n.seed = n.seed * 32 + static_cast<uint64_t>(d);
  }
  out = n;
  return true;
}

Board DealSeed(const Options& options, uint64_t seed) {
  if (options.solvable) return Construct(options, seed).board;
  bot::Rng rng(seed);
  // With 5 colours, top bits of 2^31 give 5 * 2^31 >> 32 = 2, so colour 3. Each cell takes one
  // draw, so the order in which Deal asks for cells shapes the board.
  const uint64_t colours = static_cast<uint64_t>(options.colours);
  // The top 32 bits scaled to the colour count: the same integers everywhere.
  return Board::Deal(options.width, options.height,
                     [&](int, int) { return 1 + static_cast<int>(((rng.Next() >> 32) * colours) >> 32); });
}

bool BotClears(const Board& board) {
  bot::SearchOptions search;
  search.timeMs = 0;
  search.moveBudget = kClearBudget;
  search.seed = 1;
  search.threads = 1;
  search.stopWhenCleared = true;
  Board end;
  const bot::Game game = bot::Search(board, search);
  bot::Replay(board, game.taps, &end);
  return end.Stars() == 0;
}

bool FindSolvable(const Number& number, Number& found, int* tries) {
  found = number;
  found.options.solvable = true;
  found.seed = number.seed % kSeedLimit;
  // The board is built here only to count attempts; without `tries` that work is skipped.
  if (tries != nullptr) *tries = Construct(found.options, found.seed).attempts;
  return true;
}

}  // namespace classic
