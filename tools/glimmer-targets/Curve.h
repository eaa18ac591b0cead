// The level curve: how the measured players fare with a table of targets (games of many
// levels, revives as a player uses them), the written rule the table must meet, and the
// search for a table that meets it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Players.h"

namespace targets {

// The game's growth of the target per level beyond its table.
constexpr int kStepBeyondTable = 4500;
constexpr int kRound = 50;

// points[player][game][board]: the points of each board a game deals, in order. A game
// plays board k as its k-th attempt at any level, so a revive takes the next board.
// A player may have fewer games than another (the bot's are dear); none is no data.
struct Scores {
  int levels = 0;
  int revives = 0;
  std::vector<std::vector<std::vector<int>>> points;  // [kPlayers]
  bool Has(Player p) const { return !points[p].empty(); }
};

// How one player fares with one table.
struct Outcome {
  std::vector<int> reach;      // per game: the level it ends at, levels + 1 when it passes them all
  std::vector<int> reached;    // per level: the games that play it
  std::vector<int> passed;     // per level: the games that pass it (revives counted)
  double firstThreeClean = 0;  // share of games that pass levels 1 to 3 without a revive
  double meanRevives = 0;
  double median = 0;      // the median game's reach
  double allPassed = 0;   // share of games that pass every level
  double meanPoints = 0;  // points a board, over every board measured
  double PassRate(size_t l) const { return reached[l] > 0 ? double(passed[l]) / reached[l] : 0; }
  double ReachShare(size_t l) const { return reach.empty() ? 0 : double(reached[l]) / reach.size(); }
};

Outcome Simulate(const Scores& scores, Player player, const std::vector<int64_t>& targets);

// The rule the table meets, clause by clause.
struct Rule {
  double firstLevelsShare = 0.95;  // casual games that pass levels 1-3 without a revive
  int firstLevels = 3;
  double maxDrop = 0.08;        // per-level pass rate, from one level to the next
  double minReachShare = 0.03;  // ... judged where at least this share of games plays both levels
  int minReachGames = 50;       // ... and at least this many games
  // When true, a drop counts only by what it exceeds two standard errors of the
  // measured difference (each share taken as (passed + 1) / (played + 2), so that a share
  // of 0 or 1 from a few games is not taken as certain): for small runs, whose shares
  // wobble.
  bool samplingAllowance = false;
  double casualMedian = 15, casualBand = 1;  // the casual median game's reach: 14 to 16
  double middleMedian = 25, middleBand = 3;  // colour keeper and look-ahead players: 22 to 28
  double clearlyBetter = 1.10;               // a player scoring this many times more points a board ...
  double margin = 2;                         // ... reaches at least this many levels further (median)
};

struct Clause {
  std::string text;      // the clause as the rule states it
  std::string measured;  // what was measured
  bool measuredAtAll = true;
  bool holds = false;
};

std::vector<Clause> CheckRule(const Scores& scores, const std::vector<Outcome>& outcomes,
                              const std::vector<int64_t>& targets, const Rule& rule);

// Targets from steps (level 1's step is its target).
std::vector<int64_t> FromSteps(const std::vector<int>& steps);
std::vector<int> ToSteps(const std::vector<int64_t>& targets);

// Searches a table of `levels` whose steps never shrink, rounded to 50, the last one the
// growth beyond the table, that meets the rule on these scores (or comes as near as it
// can); seeded, so the same scores give the same table.
std::vector<int64_t> FitTable(const Scores& scores, const Rule& rule, uint64_t seed);

}  // namespace targets
