/*
 * Plays lists of board scores against a table of level targets, judges the results by a rule and
 * searches for a table that suits the rule. Simulate turns one player's games into an Outcome, and
 * CheckRule puts the outcomes of the players into clauses with a verdict and a measured text.
 * FitTable moves a few knots at random, turns them into a table and keeps the moves that do not
 * raise Penalty, which runs Simulate again for each trial. Targets are running totals and steps
 * are the differences between them; FromSteps and ToSteps convert. Nothing is kept between calls.
 */
#include "Curve.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bot/Search.h"

namespace targets {
namespace {

// The values are all passed as doubles, so a format may use %f or %g but not %d; whole numbers are
// written with %.0f. Arguments the format does not use are ignored, and text beyond 511 characters
// is cut.
std::string Format(const char* format, double a, double b = 0, double c = 0) {
  char text[512];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// Takes a copy because it sorts. An even count gives the mean of the middle two, so levels 3 and 6
// give 4.5, and no values give 0.
double Median(std::vector<int> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Whether the fall to level l (from 0) is judged: enough games play it.
bool Judged(const Outcome& o, size_t l, const Rule& rule, double games) {
  // The level before needs no test of its own: Simulate lets a game play a level only after
  // passing the one before, so at least as many games played that. The test against 0 holds even
  // if the rule's minimums are 0.
  return o.reached[l] > 0 && o.reached[l] >= rule.minReachShare * games && o.reached[l] >= rule.minReachGames;
}

// The largest fall of the per-level pass rate from a level to the next, where both levels
// are played by enough games; `level` the level it falls to (0 for none). With the
// allowance, each fall is first reduced by two standard errors of the difference.
double WorstDrop(const Outcome& o, const Rule& rule, int& level) {
  level = 0;
  // A result of -1 with level 0 is what remains when no level is judged. Penalty then adds nothing
  // for it, and CheckRule writes "never falls".
  double worst = -1;
  const double games = static_cast<double>(o.reach.size());
  for (size_t l = 1; l < o.reached.size(); ++l) {
    if (!Judged(o, l, rule, games)) continue;
    double drop = o.PassRate(l - 1) - o.PassRate(l);
    if (rule.samplingAllowance) {
      // One pass and one failure are added to each count, so that a rate of 0 or 1 does not give
      // an error of zero. With 10 of 10 passing and then 8 of 10, the rates become 11/12 and 9/12,
      // two standard errors are about 0.297, and the fall of 0.2 counts as about -0.097.
      const double n0 = o.reached[l - 1] + 2.0, n1 = o.reached[l] + 2.0;
      const double p0 = (o.passed[l - 1] + 1) / n0, p1 = (o.passed[l] + 1) / n1;
      drop -= 2 * std::sqrt(p0 * (1 - p0) / n0 + p1 * (1 - p1) / n1);
    }
    if (drop > worst) {
      worst = drop;
      // Levels are numbered from 1 for the reader, while l counts from 0. Of equal falls the
      // earliest is kept.
      level = static_cast<int>(l) + 1;
    }
  }
  return worst;
}

// The players the rule sets about level 25: the two-move look-ahead scores a fifth more
// than the one-move one, so the margin clause sends it further.
bool IsMiddle(Player p) {
  // CheckRule names the same two players in its own list, so a change here needs the same change
  // there.
  return p == kColourKeeper || p == kLookAhead1;
}

// The players present, in order of their points a board, fewest first.
std::vector<Player> ByPoints(const Scores& scores, const std::vector<Outcome>& outcomes) {
  std::vector<Player> order;
  for (int p = 0; p < kPlayers; ++p)
    if (scores.Has(static_cast<Player>(p))) order.push_back(static_cast<Player>(p));
  // The sort is stable, so players with equal points stay in the order of their numbers and the
  // result is repeatable.
  std::stable_sort(order.begin(), order.end(),
                   [&](Player a, Player b) { return outcomes[a].meanPoints < outcomes[b].meanPoints; });
  return order;
}

// How far a table is from meeting the rule: 0 when every clause holds.
double Penalty(const Scores& scores, const std::vector<int64_t>& targets, const Rule& rule) {
  // Indexed by player number. An absent player keeps an untouched Outcome, which is not read later
  // because ByPoints lists only those present.
  std::vector<Outcome> o(kPlayers);
  double penalty = 0;
  for (int p = 0; p < kPlayers; ++p) {
    const Player player = static_cast<Player>(p);
    if (!scores.Has(player)) continue;
    o[p] = Simulate(scores, player, targets);
    int level = 0;
    // A point short of the limit, so that the figure holds on other boards too.
    penalty += 1000 * std::max(0.0, WorstDrop(o[p], rule, level) - (rule.maxDrop - 0.01));
    // Every fall beyond the limit counts, not only the worst.
    const double games = static_cast<double>(o[p].reach.size());
    // This counts from three quarters of the limit and without the sampling allowance, so the
    // search feels a slope before the limit is reached. With maxDrop 0.2, a fall of 0.18 adds 10 *
    // (0.18 - 0.15) = 0.3.
    for (size_t l = 1; l < o[p].reached.size(); ++l)
      if (Judged(o[p], l, rule, games))
        penalty += 10 * std::max(0.0, o[p].PassRate(l - 1) - o[p].PassRate(l) - rule.maxDrop * 0.75);
    if (player == kCasual) {
      penalty += 100 * std::max(0.0, rule.firstLevelsShare + 0.01 - o[p].firstThreeClean);
      // Outside the band the cost is steep; the next line adds a weak pull to the centre even
      // inside it. With a wanted median of 10 and a band of 2, a median of 13 costs 10 * 1 + 0.5 *
      // 3 = 11.5, and 11 costs 0.5.
      penalty += 10 * std::max(0.0, std::fabs(o[p].median - rule.casualMedian) - rule.casualBand);
      penalty += 0.5 * std::fabs(o[p].median - rule.casualMedian);
    }
    if (IsMiddle(player)) {
      penalty += 10 * std::max(0.0, std::fabs(o[p].median - rule.middleMedian) - rule.middleBand);
      penalty += 0.2 * std::fabs(o[p].median - rule.middleMedian);
    }
    if (player == kBot) penalty += 1000 * (1 - o[p].allPassed);
  }
  const std::vector<Player> order = ByPoints(scores, o);
  for (size_t i = 0; i < order.size(); ++i)
    for (size_t j = i + 1; j < order.size(); ++j) {
      const Outcome &a = o[order[i]], &b = o[order[j]];
      if (b.meanPoints < rule.clearlyBetter * a.meanPoints) continue;
      // A median above the number of levels means the whole table was passed. Two such players
      // cannot be told apart by level, so the pair is left out.
      if (a.median > scores.levels && b.median > scores.levels) continue;
      // Half a level more than the rule asks for is wanted here. With a margin of 3 and medians of
      // 8 and 10, the cost is 10 * (3.5 - 2) = 15.
      penalty += 10 * std::max(0.0, rule.margin + 0.5 - (b.median - a.median));
    }
  return penalty;
}

// Steps from knots: linear between them, rounded to 50.
std::vector<int> StepsFromKnots(const std::vector<int>& at, const std::vector<double>& value, int levels) {
  std::vector<int> steps(static_cast<size_t>(levels));
  // k is the knot at the start of the current stretch and only moves forward as the level rises.
  // The code reads knot k + 1 as well, so at least two knots are needed.
  size_t k = 0;
  for (int l = 1; l <= levels; ++l) {
    while (k + 2 < at.size() && l > at[k + 1]) ++k;
    // With knots at levels 1 and 4 worth 1000 and 1600, level 2 has t = 1/3 and gets 1200. Knots
    // at the same level give 0 instead of a division by zero.
    const double t = at[k + 1] > at[k] ? double(l - at[k]) / (at[k + 1] - at[k]) : 0;
    const double v = value[k] + (value[k + 1] - value[k]) * std::min(1.0, std::max(0.0, t));
    steps[static_cast<size_t>(l - 1)] = static_cast<int>(std::lround(v / kRound)) * kRound;
  }
  return steps;
}

}  // namespace

// A board that misses the target adds nothing to the total; it costs a revive and the next board
// is tried at the same level. With targets 1000 and 2500, one revive and boards of 1200, 900 and
// 1400, level 1 passes at 1200, 900 falls short at 2100, and 1400 passes level 2 at 2600, so reach
// is 3.
Outcome Simulate(const Scores& scores, Player player, const std::vector<int64_t>& targets) {
  Outcome o;
  const auto& games = scores.points[player];
  const size_t levels = targets.size();
  o.reached.assign(levels, 0);
  o.passed.assign(levels, 0);
  double points = 0, boards = 0, revives = 0, clean = 0;
  for (const std::vector<int>& game : games) {
    // The average takes in each board of the game, played against the table or not. It therefore
    // does not depend on the targets, and the order of the players stays the same while a table is
    // being fitted.
    for (int s : game) points += s;
    boards += static_cast<double>(game.size());
    int64_t total = 0;
    size_t board = 0;
    int left = scores.revives;
    // One more than the last level stands for a game that passes the whole table. The loop below
    // also uses it as its sign that the game has not ended yet.
    int reach = static_cast<int>(levels) + 1;
    bool cleanStart = true;
    for (size_t l = 0; l < levels && reach > static_cast<int>(levels); ++l) {
      ++o.reached[l];
      for (;;) {
        // A game that has run out of boards scores 0, yet it can still pass a level if its total
        // is already high enough.
        const int s = board < game.size() ? game[board] : 0;
        ++board;
        if (total + s >= targets[l]) {
          total += s;
          ++o.passed[l];
          break;
        }
        // Set at the first miss in levels 1 to 3, even if a revive then saves the level.
        if (l < 3) cleanStart = false;
        // The game also ends when no board is left to try; a revive still in hand then is not
        // counted as used.
        if (left == 0 || board >= game.size()) {
          reach = static_cast<int>(l) + 1;
          break;
        }
        --left;
      }
    }
    if (cleanStart && levels >= 3) clean += 1;
    revives += scores.revives - left;
    o.reach.push_back(reach);
  }
  // At least 1, so that a player without games gets zeros instead of a division by zero.
  const double n = std::max<double>(1, static_cast<double>(games.size()));
  o.firstThreeClean = clean / n;
  o.meanRevives = revives / n;
  o.median = Median(o.reach);
  o.allPassed = levels > 0 && !games.empty() ? double(o.passed[levels - 1]) / n : 0;
  o.meanPoints = boards > 0 ? points / boards : 0;
  return o;
}

// `o` is indexed by player number and must come from Simulate with these same targets, with an
// entry for each player that has games. The limits here are the rule's own, without the small
// extra margins that Penalty asks for.
std::vector<Clause> CheckRule(const Scores& scores, const std::vector<Outcome>& o,
                              const std::vector<int64_t>& targets, const Rule& rule) {
  std::vector<Clause> clauses;
  const int levels = static_cast<int>(targets.size());
  // A clause without data counts as holding, so missing games do not fail the table; measuredAtAll
  // is what tells it from a real pass.
  auto absent = [&](Clause c, const char* who) {
    c.measuredAtAll = false;
    c.holds = true;
    c.measured = std::string("not measured (no ") + who + " games)";
    return c;
  };

  {
    Clause c;
    c.text = Format("levels 1 to 3 are passed without a revive by at least %.0f %% of casual games",
                    rule.firstLevelsShare * 100);
    // A table with fewer levels than the rule's first levels is treated like missing games.
    if (!scores.Has(kCasual) || levels < rule.firstLevels) {
      clauses.push_back(absent(c, "casual"));
    } else {
      c.holds = o[kCasual].firstThreeClean >= rule.firstLevelsShare;
      c.measured = Format("casual %.1f %%", o[kCasual].firstThreeClean * 100);
      clauses.push_back(c);
    }
  }
  {
    Clause c;
    c.text = Format(
        "for every player, the share of the games that play a level which pass it falls by at most %.0f "
        "points from one level to the next (at levels at least %.0f %% of its games and %.0f games play)",
        rule.maxDrop * 100, rule.minReachShare * 100, rule.minReachGames);
    if (rule.samplingAllowance) c.text += ", less two standard errors of each fall";
    c.holds = true;
    for (int p = 0; p < kPlayers; ++p) {
      if (!scores.Has(static_cast<Player>(p))) continue;
      int level = 0;
      const double worst = WorstDrop(o[p], rule, level);
      if (!c.measured.empty()) c.measured += "; ";
      c.measured += std::string(Name(static_cast<Player>(p))) + " ";
      // The sign is turned so that a fall reads as a loss: a worst drop of 0.12 to level 7 prints
      // as "-12.0 at level 7". With the sampling allowance on, this is the reduced figure.
      c.measured +=
          level == 0 || worst <= 0 ? "never falls" : Format("%+.1f at level %.0f", -worst * 100, level);
      if (worst > rule.maxDrop) c.holds = false;
    }
    clauses.push_back(c);
  }
  {
    Clause c;
    c.text = Format("the casual median game reaches level %.0f to %.0f", rule.casualMedian - rule.casualBand,
                    rule.casualMedian + rule.casualBand);
    if (!scores.Has(kCasual)) {
      clauses.push_back(absent(c, "casual"));
    } else {
      c.holds = std::fabs(o[kCasual].median - rule.casualMedian) <= rule.casualBand;
      c.measured = Format("casual %g", o[kCasual].median);
      clauses.push_back(c);
    }
  }
  {
    Clause c;
    c.text = Format(
        "the median games of the colour keeper and of the one-move look-ahead reach level %.0f to %.0f",
        rule.middleMedian - rule.middleBand, rule.middleMedian + rule.middleBand);
    c.holds = true;
    for (Player p : {kColourKeeper, kLookAhead1}) {
      if (!scores.Has(p)) continue;
      if (!c.measured.empty()) c.measured += ", ";
      c.measured += std::string(Name(p)) + Format(" %g", o[p].median);
      if (std::fabs(o[p].median - rule.middleMedian) > rule.middleBand) c.holds = false;
    }
    // An empty text means that neither player has games. If only one has, the clause is judged on
    // that one.
    clauses.push_back(c.measured.empty() ? absent(c, "colour keeper or look-ahead 1") : c);
  }
  {
    Clause c;
    c.text = Format("the bot passes all %.0f levels in every game", levels);
    if (!scores.Has(kBot)) {
      clauses.push_back(absent(c, "bot"));
    } else {
      // A single failed game breaks this: 999 of 1000 gives 0.999.
      c.holds = o[kBot].allPassed >= 1.0;
      c.measured = Format("bot %.1f %% of %.0f games", o[kBot].allPassed * 100,
                          static_cast<double>(o[kBot].reach.size()));
      clauses.push_back(c);
    }
  }
  {
    Clause c;
    c.text = Format(
        "a player who scores at least %.0f %% more points a board reaches at least %.0f levels further "
        "(median game), unless both median games pass the whole table",
        (rule.clearlyBetter - 1) * 100, rule.margin);
    c.holds = true;
    const std::vector<Player> order = ByPoints(scores, o);
    for (size_t i = 0; i < order.size(); ++i) {
      if (!c.measured.empty()) c.measured += " < ";
      c.measured += std::string(Name(order[i])) + Format(" %.0f a board, ", o[order[i]].meanPoints) +
                    (o[order[i]].median > levels ? Format("all %.0f passed", levels)
                                                 : Format("level %g", o[order[i]].median));
      // Each player is compared with all those who score more, not only the next one, since
      // neighbours may be too close to count as clearly better while players further apart are
      // not.
      for (size_t j = i + 1; j < order.size(); ++j) {
        const Outcome &a = o[order[i]], &b = o[order[j]];
        if (b.meanPoints < rule.clearlyBetter * a.meanPoints) continue;
        if (a.median > levels && b.median > levels) continue;
        if (b.median - a.median < rule.margin) c.holds = false;
      }
    }
    clauses.push_back(c);
  }
  {
    Clause c;
    c.text = Format("revives are used as a player uses them, at most %.0f a game", 3);
    c.holds = scores.revives <= 3;
    c.measured = Format("up to %.0f a game", scores.revives);
    for (int p = 0; p < kPlayers; ++p)
      if (scores.Has(static_cast<Player>(p)))
        c.measured += std::string("; ") + Name(static_cast<Player>(p)) + Format(" %.2f", o[p].meanRevives);
    clauses.push_back(c);
  }
  {
    Clause c;
    c.text = Format(
        "the table joins the growth of %.0f a level beyond it without a step: its steps never shrink, "
        "and its last step is at most %.0f and differs from it by no more than the table's largest "
        "growth of a step",
        kStepBeyondTable, kStepBeyondTable);
    const std::vector<int> steps = ToSteps(targets);
    int growth = 0;
    bool grows = true;
    // Growth starts at 0, so a shrinking step does not lower it and is caught by `grows` instead.
    for (size_t l = 1; l < steps.size(); ++l) {
      growth = std::max(growth, steps[l] - steps[l - 1]);
      if (steps[l] < steps[l - 1]) grows = false;
    }
    const int last = steps.empty() ? 0 : steps.back();
    // If the growth beyond the table were 2000, steps of 1000, 1500 and 1900 would hold: the gap
    // of 100 is within the largest growth of 500. With a single step the growth is 0, so that step
    // must equal the constant.
    c.holds = grows && last <= kStepBeyondTable && kStepBeyondTable - last <= growth;
    c.measured =
        Format("last step %.0f, largest growth %.0f", last, growth) + (grows ? "" : ", a step shrinks");
    clauses.push_back(c);
  }
  return clauses;
}

// Steps of 1000 and 1200 become targets of 1000 and 2200; the total is 64-bit so that a long table
// does not overflow an int.
std::vector<int64_t> FromSteps(const std::vector<int>& steps) {
  std::vector<int64_t> targets;
  int64_t total = 0;
  for (int s : steps) targets.push_back(total += s);
  return targets;
}

// The inverse of FromSteps, with the first target as the first step. Each difference must fit an
// int.
std::vector<int> ToSteps(const std::vector<int64_t>& targets) {
  std::vector<int> steps;
  for (size_t l = 0; l < targets.size(); ++l)
    steps.push_back(static_cast<int>(targets[l] - (l > 0 ? targets[l - 1] : 0)));
  return steps;
}

// A random search that starts from a straight rise and ends at a penalty of 0 or after kRounds.
// The seed fixes the draws, so the same scores and rule give the same table. The best table found
// is returned even if it misses the rule; CheckRule tells whether it holds.
std::vector<int64_t> FitTable(const Scores& scores, const Rule& rule, uint64_t seed) {
  const int levels = scores.levels;
  // Knots every three levels and at the last, whose step is the growth beyond the table.
  constexpr int kRounds = 20000;
  std::vector<int> at;
  // Ten levels give knots at 1, 4, 7 and 10, and eleven give 1, 4, 7, 10 and 11. The last level is
  // left to the line after, so it is not added twice.
  for (int l = 1; l < levels; l += 3) at.push_back(l);
  at.push_back(levels);
  std::vector<double> value(at.size());
  for (size_t k = 0; k < at.size(); ++k)
    value[k] = 1000 + (kStepBeyondTable - 1000) * (at.size() > 1 ? double(k) / (at.size() - 1) : 1.0);
  value.back() = kStepBeyondTable;
  // A single level has only one knot, while StepsFromKnots reads two, so this must return before
  // the first evaluation.
  if (levels == 1) return {kStepBeyondTable};

  // The rounded table is what gets scored, the same one that is returned at the end, so rounding
  // cannot spoil a result afterwards.
  auto evaluate = [&](const std::vector<double>& v) {
    return Penalty(scores, FromSteps(StepsFromKnots(at, v, levels)), rule);
  };
  double best = evaluate(value);
  bot::Rng rng(seed);
  for (int round = 0; round < kRounds && best > 0; ++round) {
    std::vector<double> trial = value;
    // The range leaves out the last knot, which stays at the growth beyond the table.
    const size_t k = static_cast<size_t>(rng.Below(static_cast<int>(at.size()) - 1));
    // Wide moves in the first half find the region, and narrower ones then refine it.
    const double size = round < kRounds / 2 ? 400 : 150;
    trial[k] += (rng.Below(2001) - 1000) / 1000.0 * size;
    // Now and then the knots after it move with it, so that a whole stretch shifts.
    if (rng.Below(3) == 0)
      for (size_t j = k + 1; j + 1 < trial.size(); ++j) trial[j] += trial[k] - value[k];
    // The steps never shrink and end at the growth beyond the table.
    trial[0] = std::max<double>(kRound, trial[0]);
    // The pass forward lifts a knot that lies below the one before it, and the pass backward cuts
    // whatever exceeds the last knot. Knots of 1400 and 1200 become 1400 and 1400. The last knot
    // must be reset between the passes, or a lifted value would stay there.
    for (size_t j = 1; j < trial.size(); ++j) trial[j] = std::max(trial[j], trial[j - 1]);
    trial.back() = kStepBeyondTable;
    for (size_t j = trial.size() - 1; j-- > 0;) trial[j] = std::min(trial[j], trial[j + 1]);
    const double p = evaluate(trial);
    // Equal results are accepted too, because small moves often vanish in the rounding; this lets
    // the search drift over flat stretches.
    if (p <= best) {
      best = p;
      value = trial;
    }
  }
  return FromSteps(StepsFromKnots(at, value, levels));
}

}  // namespace targets
