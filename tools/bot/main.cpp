// glimmer-bot: plays one board as well as it can in a budget of time or of taps. The board comes on
// standard input as ten lines of ten digits (the top row first; 0 empty, 1 red, 2 yellow,
// 3 pink, 4 blue, 5 green); the taps go to standard output, one "x y" a line (the column
// from the left and the row from the bottom of the cell tapped), then "score N".
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Arguments.h"
#include "BoardInput.h"
#include "bot/Board.h"
#include "bot/Search.h"

namespace {

const char kUsage[] =
    "Usage: glimmer-bot [options] < board.txt\n"
    "\n"
    "Reads a board as ten lines of ten digits on standard input (the top row first; 0 an\n"
    "empty cell, 1 red, 2 yellow, 3 pink, 4 blue, 5 green) and prints the taps it plays,\n"
    "one 'x y' a line (x the column from the left, y the row from the bottom, both from 0),\n"
    "then 'score N': the points of those taps (5 n n a group) and the end bonus\n"
    "(2000 - 20 n n for fewer than ten stars left). Lines may end in CR LF; up to ten\n"
    "blank lines may follow the board. An error names the line that is wrong.\n"
    "\n"
    "Options:\n"
    "  --time-ms T   the budget for the board in milliseconds (default 1000). How far the\n"
    "                search gets in that time depends on the machine's speed and load, so\n"
    "                the same board and seed may give other taps and another score\n"
    "  --taps N      the budget as N taps played in the search's playouts, 1 to 1000000000,\n"
    "                instead of a time: the same board, seed and threads always give the\n"
    "                same taps and score, on any machine (200000 taps take about a tenth\n"
    "                of a second on one core)\n"
    "  --seed N      seed of the search (default 1)\n"
    "  --threads N   independent searches on N threads, the best one wins (default 1)\n"
    "  --version     print the version and exit\n"
    "  --help        print this text and exit\n"
    "\n"
    "Exit status: 0 played, 1 an error writing the answer, 2 a bad command line or board.\n";

using bot::ParseNumber;

int Fail(const std::string& message) {
  std::fprintf(stderr, "glimmer-bot: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bot::SearchOptions options;
  bool tapsGiven = false, timeGiven = false;
  // Every option but --help and --version takes a value: two words at a time.
  for (int i = 1; i < argc; i += 2) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("glimmer-bot %s\n", GLIMMER_VERSION);
      return 0;
    }
    long long v = 0;
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    if (arg == "--time-ms") {
      if (!ParseNumber(value, 1, 3600 * 1000, v))
        return Fail("--time-ms needs milliseconds from 1 to 3600000");
      options.timeMs = static_cast<int>(v);
      timeGiven = true;
    } else if (arg == "--taps") {
      if (!ParseNumber(value, 1, 1000000000, v))
        return Fail("--taps needs a count of taps from 1 to 1000000000");
      options.moveBudget = static_cast<uint64_t>(v);
      tapsGiven = true;
    } else if (arg == "--seed") {
      if (!ParseNumber(value, 0, INT64_MAX, v)) return Fail("--seed needs a whole number from 0");
      options.seed = static_cast<uint64_t>(v);
    } else if (arg == "--threads") {
      const long long most = std::max(1u, std::thread::hardware_concurrency()) * 4ll;
      if (!ParseNumber(value, 1, most, v))
        return Fail("--threads needs a count from 1 to " + std::to_string(most));
      options.threads = static_cast<int>(v);
    } else {
      return Fail("unknown option '" + arg + "' (try --help)");
    }
  }

  if (tapsGiven && timeGiven) return Fail("--taps and --time-ms are two budgets: give one");
  // A budget of taps alone, so that the answer does not depend on the machine.
  if (tapsGiven) options.timeMs = 0;

  bot::Board board;
  std::string error;
  if (!bot::ReadBoard(stdin, board, error)) return Fail(error);

  const bot::Game game = bot::Search(board, options);
  std::string out;
  for (const bot::Cell& c : game.taps) out += std::to_string(c.x) + " " + std::to_string(c.y) + "\n";
  out += "score " + std::to_string(game.Total()) + "\n";
  if (std::fputs(out.c_str(), stdout) < 0 || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "glimmer-bot: cannot write the answer\n");
    return 1;
  }
  return 0;
}
