// glimmer-targets: measures how players from a careless tapper to the bot fare with the
// level targets, checks the written rule for the level curve, and sets a table that meets
// it. Every game deals a fresh random board per attempt at a level, as the game does, and
// every player plays the same boards; a failed level is revived (played again on a new
// board with the score carried into it) as long as the game has revives left. A level is
// passed when the running total reaches its target; a game ends at a failed level with no
// revive left.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Curve.h"
#include "Players.h"
#include "bot/Arguments.h"
#include "bot/Board.h"
#include "bot/Search.h"

namespace {

using namespace targets;

// The defaults and ranges in this text are typed by hand. They repeat the initial values in
// Options and the limits main passes to ParseNumber, so a change there has to be made here as
// well.
const char kUsage[] =
    "Usage: glimmer-targets [options]\n"
    "\n"
    "Plays seeded games of many levels with seven players (largest group first; a casual\n"
    "player choosing at random among the three largest groups; a colour keeper, who plays\n"
    "the largest group not of the board's most common colour; players who look one and two\n"
    "taps ahead; the bot with a few milliseconds a board; the bot) and either sets level\n"
    "targets that meet the level curve's rule or, with --check, measures a table against it.\n"
    "Prints every clause of the rule and whether it holds; writes the reach and the pass\n"
    "rate of every player and level as a Markdown page and an SVG plot.\n"
    "\n"
    "The shipped table comes from:\n"
    "  glimmer-targets --table assets/scp/LevelData.csv \\\n"
    "      --markdown docs/level-targets.md --svg docs/level-targets.svg\n"
    "and is checked with:\n"
    "  glimmer-targets --check assets/scp/LevelData.csv\n"
    "\n"
    "Options:\n"
    "  --games N           games per player (default 3000)\n"
    "  --bot-games N       games of the bot, the dearest player (default 200, at most --games)\n"
    "  --levels N          levels per game (default 40)\n"
    "  --revives N         revives a game may use, 0 to 3 (default 3)\n"
    "  --seed N            seed of the first game's boards (default 1)\n"
    "  --bot-taps N        the bot's budget per board in taps played (default 200000, under a\n"
    "                      tenth of a second on one core)\n"
    "  --quick-bot-taps N  the quick bot's budget (default 5000, a few milliseconds)\n"
    "  --players LIST      the players to measure, by comma (default all): largest-first,\n"
    "                      casual, colour-keeper, look-ahead-1, look-ahead-2, quick-bot, bot\n"
    "  --threads N         games played side by side (default: the processor count)\n"
    "  --check FILE        measure the targets of this LevelData.csv instead of setting them\n"
    "  --sampling-allowance  judge each fall of a pass rate less two standard errors (for\n"
    "                      small runs, whose shares wobble)\n"
    "  --table FILE        rewrite the level rows of this LevelData.csv with the targets set\n"
    "                      (its three header lines are kept as they are)\n"
    "  --markdown FILE     write the page of reach and pass rates here\n"
    "  --svg FILE          write the plot here\n"
    "  --keep-scores FILE  write every board's points here, to set or check a table again\n"
    "  --scores FILE       take the points from such a file instead of playing (its levels\n"
    "                      and revives with them; the options that play are then unused)\n"
    "  --version, --help\n"
    "\n"
    "Exit status: 0 every clause holds, 3 some clause does not (the files asked for are\n"
    "written all the same), 1 a file could not be read or written, 2 a bad command line.\n";

// What the command line asks for, and later what the scores were measured with: LoadScores
// overwrites the counts, seed, budgets and players, so that the report describes the run behind
// the points. An empty file name means the option was not given, and 0 threads means the processor
// count.
struct Options {
  int games = 3000;
  int botGames = 200;
  int levels = 40;
  int revives = 3;
  uint64_t seed = 1;
  PlayBudget budget;
  // One value per Player, in the enum's order. A player added to the enum without a value here
  // would start as false and be left out by default.
  bool players[kPlayers] = {true, true, true, true, true, true, true};
  int threads = 0;
  bool samplingAllowance = false;
  std::string check, table, markdown, svg, scoresIn, scoresOut;
};

using bot::ParseNumber;

// Plays every game and fills scores.points by player, game and board. The storage is laid out in
// full before a thread starts. The workers then write to separate ints and share only the counter
// `next`, so no lock is needed.
Scores PlayGames(const Options& o) {
  Scores scores;
  scores.levels = o.levels;
  scores.revives = o.revives;
  scores.points.resize(kPlayers);
  // The most boards a game can use: one for each level it passes and one more for each revive, so
  // 40 levels and 3 revives need 43.
  const size_t boards = static_cast<size_t>(o.levels + o.revives);
  for (int p = 0; p < kPlayers; ++p) {
    if (!o.players[p]) continue;
    // The workers hand out game numbers below o.games only, so the bot's games are capped there;
    // slots beyond would keep their zeros and count as played.
    const int games = p == kBot ? std::min(o.games, o.botGames) : o.games;
    // Sized here once and not resized while the workers run, since a reallocation would pull the
    // storage from under them. A player left out keeps an empty vector, which Scores::Has reads as
    // no data.
    scores.points[static_cast<size_t>(p)].assign(static_cast<size_t>(games), std::vector<int>(boards));
  }
  // hardware_concurrency may answer 0 when the count is not known, so at least one thread is
  // started.
  const int threads =
      o.threads > 0 ? o.threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // Hands each game number to one worker. A thread that gets quick games simply takes more of
  // them, and the order in which games finish does not matter.
  std::atomic<int> next{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&] {
      // The seed's factor keeps the games of neighbouring seeds apart: with at most 100000 games,
      // seed 1 uses 1000003 to 1100002 and seed 2 starts at 2000006. The product is unsigned, so a
      // large seed wraps round without harm.
      for (int g = next++; g < o.games; g = next++) {
        // Each game's boards and choices depend on its own seed only.
        bot::Rng deal(o.seed * 1000003ull + static_cast<uint64_t>(g));
        // The board and its seed are drawn before any player plays and whoever plays. Leaving a
        // player out therefore does not change the boards of the others, and more levels only add
        // boards after the ones already dealt.
        for (size_t b = 0; b < boards; ++b) {
          const bot::Board board = bot::RandomBoard(deal);
          const uint64_t boardSeed = deal.Next();
          for (int p = 0; p < kPlayers; ++p) {
            auto& games = scores.points[static_cast<size_t>(p)];
            // Skips a player who is left out (no games) or has had its share: with 200 bot games,
            // the bot plays games 0 to 199 and sits out from 200 on.
            if (static_cast<size_t>(g) >= games.size()) continue;
            games[static_cast<size_t>(g)][b] = Play(static_cast<Player>(p), board, boardSeed, o.budget);
          }
        }
      }
    });
  }
  // The workers hold references to locals of this function, so they must end before it returns;
  // joining also makes their points visible to this thread.
  for (std::thread& th : pool) th.join();
  return scores;
}

// Replaces the file with `text`. Binary mode keeps the line ends as given, which the CR LF rows of
// WriteTable rely on. The stream is closed before it is tested, because buffered text may fail to
// reach the disk only at the close.
bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

// The measured points as text: a line "levels revives seed bot-taps quick-bot-taps", then
// one line a player and game, "player game points...". Lets a table be set again, or
// checked, without playing again.
bool SaveScores(const std::string& path, const Options& o, const Scores& scores) {
  std::ostringstream out;
  out << scores.levels << " " << scores.revives << " " << o.seed << " " << o.budget.botTaps << " "
      << o.budget.quickBotTaps << "\n";
  // Game numbers rise from 0 within each player, the order LoadScores insists on. The keys have no
  // spaces, so each is read back as one word, which the printed names would not be.
  for (int p = 0; p < kPlayers; ++p)
    for (size_t g = 0; g < scores.points[static_cast<size_t>(p)].size(); ++g) {
      out << Key(static_cast<Player>(p)) << " " << g;
      for (int v : scores.points[static_cast<size_t>(p)][g]) out << " " << v;
      out << "\n";
    }
  return WriteFile(path, out.str());
}

// Reads such a file; the options it was measured with come back into `o`.
bool LoadScores(const std::string& path, Options& o, Scores& scores, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  // The ranges are those of --levels and --revives. They are checked before the two counts are
  // used to size each game's points. `o` and `scores` may already be changed when this fails, so
  // the caller must not use them after a false.
  if (!in ||
      !(in >> scores.levels >> scores.revives >> o.seed >> o.budget.botTaps >> o.budget.quickBotTaps) ||
      scores.levels < 1 || scores.levels > 1000 || scores.revives < 0 || scores.revives > 3) {
    error = "cannot read the scores in '" + path + "'";
    return false;
  }
  scores.points.assign(kPlayers, {});
  const size_t boards = static_cast<size_t>(scores.levels + scores.revives);
  std::string key;
  size_t game = 0;
  while (in >> key >> game) {
    // Ends at kPlayers when no key matches, which the next test takes as an unknown player.
    int p = 0;
    while (p < kPlayers && key != Key(static_cast<Player>(p))) ++p;
    // A game's number must equal the count already read for its player: 0 first, then 1. A
    // repeated or skipped game is refused, while lines of different players may be mixed, as each
    // player has its own count.
    if (p == kPlayers || game != scores.points[static_cast<size_t>(p)].size()) {
      error = "'" + path + "': unknown player or game out of order: " + key;
      return false;
    }
    std::vector<int> points(boards);
    for (int& v : points)
      if (!(in >> v)) {
        error = "'" + path + "': a game's points are cut short";
        return false;
      }
    scores.points[static_cast<size_t>(p)].push_back(points);
  }
  // From here on the options describe the file's run: main reads the table to this many levels,
  // and the page and the printed command line show these values.
  o.levels = scores.levels;
  o.revives = scores.revives;
  // The bot's count is kept apart because it usually has fewer games: 3000 casual games and 200 of
  // the bot give games 3000 and botGames 200, as the two options would.
  o.games = 0;
  for (int p = 0; p < kPlayers; ++p) {
    const int games = static_cast<int>(scores.points[static_cast<size_t>(p)].size());
    o.players[p] = games > 0;
    if (p != kBot) o.games = std::max(o.games, games);
  }
  o.botGames = static_cast<int>(scores.points[kBot].size());
  return true;
}

// A share from 0 to 1 as a whole percentage: 0.046 becomes "5 %".
std::string Percent(double share) {
  char text[16];
  std::snprintf(text, sizeof text, "%.0f %%", share * 100.0);
  return text;
}

// `format` must take exactly one double. The default drops needless zeros, so a median prints as
// "15" or "14.5".
std::string Number(double v, const char* format = "%g") {
  char text[32];
  std::snprintf(text, sizeof text, format, v);
  return text;
}

// Indexed by Player, so the order must follow the enum. Both panels use it, which keeps a player's
// colour the same in each.
const char* const kColours[kPlayers] = {"#d9822b", "#2b7bd9", "#9b4bd1", "#c23b6b",
                                        "#1aa39a", "#7a8a2b", "#2ba34a"};

// One panel of the plot: a share per level for every player, between y0 and y1.
void Panel(std::ostringstream& s, const std::vector<std::vector<double>>& lines,
           const std::vector<bool>& present, int levels, int y0, int y1, const char* title) {
  // The width matches the one Svg gives the picture. The curves run from x 60 to 590, and the 170
  // to their right hold the legend.
  const int w = 760, left = 60, right = 170;
  // Level 1 falls at x 60 and the last level at 590. The multiplication comes before the integer
  // division to keep precision: level 20 of 40 is 60 + 530 * 19 / 39 = 318. The max avoids a
  // division by zero when there is a single level.
  auto px = [&](int level) { return left + (w - left - right) * (level - 1) / std::max(1, levels - 1); };
  // SVG's y grows downwards, so a share of 1 lies at y0 and 0 at y1: between 40 and 330, a share
  // of 0.5 is at 185.
  auto py = [&](double share) { return y0 + static_cast<int>((y1 - y0) * (1.0 - share)); };
  s << "<text x=\"" << (left + w - right) / 2 << "\" y=\"" << y0 - 12
    << "\" text-anchor=\"middle\" font-size=\"14\">" << title << "</text>\n";
  // Here p counts tenths of the share, not players: grid lines at 0, 20 and so on to 100 %.
  for (int p = 0; p <= 10; p += 2) {
    const int y = py(p / 10.0);
    s << "<line x1=\"" << left << "\" y1=\"" << y << "\" x2=\"" << w - right << "\" y2=\"" << y
      << "\" stroke=\"#ddd\"/>\n";
    s << "<text x=\"" << left - 8 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\">" << p * 10
      << " %</text>\n";
  }
  for (int l = 1; l <= levels; ++l) {
    if (l != 1 && l % 5 != 0) continue;
    s << "<text x=\"" << px(l) << "\" y=\"" << y1 + 18 << "\" text-anchor=\"middle\">" << l << "</text>\n";
  }
  s << "<text x=\"" << (left + w - right) / 2 << "\" y=\"" << y1 + 36
    << "\" text-anchor=\"middle\">level</text>\n";
  s << "<line x1=\"" << left << "\" y1=\"" << y1 << "\" x2=\"" << w - right << "\" y2=\"" << y1
    << "\" stroke=\"black\"/>\n";
  s << "<line x1=\"" << left << "\" y1=\"" << y0 << "\" x2=\"" << left << "\" y2=\"" << y1
    << "\" stroke=\"black\"/>\n";
  for (int p = 0; p < kPlayers; ++p) {
    if (!present[static_cast<size_t>(p)]) continue;
    s << "<polyline fill=\"none\" stroke-width=\"2\" stroke=\"" << kColours[p] << "\" points=\"";
    // A negative share is Svg's mark for a level without games. The line stops there instead of
    // being drawn below the axis.
    for (int l = 1; l <= levels; ++l) {
      const double v = lines[static_cast<size_t>(p)][static_cast<size_t>(l - 1)];
      if (v < 0) break;  // no game plays the level
      s << px(l) << "," << py(v) << " ";
    }
    s << "\"/>\n";
    // The row depends on the player's number, not on how many are present, so a player has the
    // same place in both legends and an absent one leaves a gap.
    const int ly = y0 + 10 + 18 * p;
    s << "<line x1=\"" << w - right + 12 << "\" y1=\"" << ly << "\" x2=\"" << w - right + 37 << "\" y2=\""
      << ly << "\" stroke-width=\"2.5\" stroke=\"" << kColours[p] << "\"/>\n";
    s << "<text x=\"" << w - right + 44 << "\" y=\"" << ly + 4 << "\">" << Name(static_cast<Player>(p))
      << "</text>\n";
  }
}

// Turns the outcomes into the two sets of lines Panel draws. Each present player's outcome must
// have an entry for every level up to `levels`; an absent player's has none, so it is skipped here
// and in Panel.
std::string Svg(const std::vector<Outcome>& outcomes, const std::vector<bool>& present, int levels) {
  std::vector<std::vector<double>> reach(kPlayers), pass(kPlayers);
  for (int p = 0; p < kPlayers; ++p) {
    if (!present[static_cast<size_t>(p)]) continue;
    for (size_t l = 0; l < static_cast<size_t>(levels); ++l) {
      const Outcome& o = outcomes[static_cast<size_t>(p)];
      reach[static_cast<size_t>(p)].push_back(o.ReachShare(l));
      // PassRate answers 0 when no game plays the level, which would look like every game failing
      // it; -1 keeps the two cases apart.
      pass[static_cast<size_t>(p)].push_back(o.reached[l] > 0 ? o.PassRate(l) : -1);
    }
  }
  std::ostringstream s;
  s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"760\" height=\"780\" viewBox=\"0 0 760 780\" "
       "font-family=\"sans-serif\" font-size=\"12\">\n";
  s << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  // Both panels are 290 high. The 100 between them takes the upper one's axis label, at y 366, and
  // the lower one's title, at 418.
  Panel(s, reach, present, levels, 40, 330, "Share of games that play each level");
  Panel(s, pass, present, levels, 430, 720, "Share of the games playing a level that pass it");
  s << "</svg>\n";
  return s.str();
}

// Reads in binary mode so that CR LF reaches HeaderEnd unchanged on every platform.
bool ReadFile(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read '" + path + "'";
    return false;
  }
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The end of the three lines before a LevelData.csv's level rows (npos when it has not
// got them).
size_t HeaderEnd(const std::string& text) {
  // Answers the position just after the third CR LF, where the first row starts: 9 for "a", "b"
  // and "c" as header lines. Lines ended by LF alone are not counted. The test for npos must come
  // before the step of 2, which would otherwise wrap it round to a small valid position.
  size_t end = 0;
  for (int i = 0; i < 3; ++i) {
    end = text.find("\r\n", end);
    if (end == std::string::npos) return end;
    end += 2;
  }
  return end;
}

// Reads the targets of the first `levels` levels from a LevelData.csv as the game does:
// its rows after the three header lines, a level missing from them asking 4500 more than
// the row with the greatest target for each level beyond it.
bool ReadTable(const std::string& path, int levels, std::vector<int64_t>& targets, std::string& error) {
  std::string text;
  if (!ReadFile(path, text, error)) return false;
  const size_t start = HeaderEnd(text);
  if (start == std::string::npos) {
    error = "'" + path + "' has no three header lines";
    return false;
  }
  std::vector<std::pair<long long, long long>> rows;
  std::istringstream in(text.substr(start));
  std::string line;
  // Counts from 4 because the three header lines are already cut off. Blank lines are counted too,
  // so an error names the line as an editor shows it.
  for (int number = 4; std::getline(in, line); ++number) {
    // getline leaves the CR of a CR LF in place, and the %c below would take it as something after
    // the target and refuse the row.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    long long level = 0, target = 0;
    char rest = 0;
    // The %c is there to catch leftovers: "5,9000" fills two values and passes, "5,9000x" fills
    // three and "5" only one, and both are refused.
    if (std::sscanf(line.c_str(), "%lld,%lld%c", &level, &target, &rest) != 2) {
      error = "'" + path + "' line " + std::to_string(number) + ": not a level and its target";
      return false;
    }
    // Rows are kept in the file's order, duplicates included. They need not be sorted, since the
    // loops below look through all of them for each level.
    rows.push_back({level, target});
  }
  if (rows.empty()) {
    error = "'" + path + "' has no level rows";
    return false;
  }
  // Greatest target, the lowest level of equal ones.
  std::pair<long long, long long> top = rows.front();
  for (const auto& r : rows)
    if (r.second > top.second || (r.second == top.second && r.first < top.first)) top = r;
  targets.clear();
  for (long long l = 1; l <= levels; ++l) {
    // The value for a level without a row, replaced below when there is one. If the greatest
    // target is 60000 at level 20, level 22 asks 2 * 4500 + 60000 = 69000, and a missing level 18
    // asks 51000.
    long long target = (l - top.first) * kStepBeyondTable + top.second;
    for (const auto& r : rows)
      if (r.first == l) target = r.second;  // a later row replaces an earlier one
    targets.push_back(target);
  }
  return true;
}

// Rewrites the rows of the level table, keeping its three header lines and CR LF ends.
bool WriteTable(const std::string& path, const std::vector<int64_t>& targets, std::string& error) {
  // The old text is read whole first, because WriteFile empties the file on opening it. A file
  // that cannot be read or lacks its header is left untouched.
  std::string old;
  if (!ReadFile(path, old, error)) return false;
  const size_t end = HeaderEnd(old);
  if (end == std::string::npos) {
    error = "'" + path + "' has no three header lines";
    return false;
  }
  std::string text = old.substr(0, end);
  // The old rows are all dropped, also those of levels beyond the new targets; ReadTable then
  // works such levels out from the greatest target.
  for (size_t l = 0; l < targets.size(); ++l)
    text += std::to_string(l + 1) + "," + std::to_string(targets[l]) + "\r\n";
  if (!WriteFile(path, text)) {
    error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

// The options that decide the points, printed so that a run can be repeated. The thread count is
// left out because each game depends on its own seed, not on which thread plays it.
std::string CommandLine(const Options& o) {
  std::ostringstream c;
  c << "glimmer-targets --games " << o.games << " --bot-games " << o.botGames << " --levels " << o.levels
    << " --revives " << o.revives << " --seed " << o.seed << " --bot-taps " << o.budget.botTaps
    << " --quick-bot-taps " << o.budget.quickBotTaps;
  return c.str();
}

// Builds the Markdown page. `outcomes` and `noRevive` are indexed by Player and filled only for
// players with scores, so the tables go through `present` instead of the whole enum.
std::string Page(const Options& o, const Scores& scores, const std::vector<Outcome>& outcomes,
                 const std::vector<Outcome>& noRevive, const std::vector<int64_t>& targets,
                 const std::vector<Clause>& clauses) {
  // Sets the player columns of both level tables. Their heading, alignment row and data rows each
  // loop over this list and must go on doing so, or the columns no longer match.
  std::vector<Player> present;
  for (int p = 0; p < kPlayers; ++p)
    if (scores.Has(static_cast<Player>(p))) present.push_back(static_cast<Player>(p));
  std::ostringstream md;
  md << "# Level targets\n\n"
        "How players from a careless tapper to the bot fare with the shipped targets\n"
        "(assets/scp/LevelData.csv), the rule the targets meet, and how they were set. This page,\n"
        "its plot and the table's rows are written by `glimmer-targets` (tools/glimmer-targets);\n"
        "see [the level curve](decisions.md#level-curve) for the choices behind the rule. An edited\n"
        "table is measured against the rule with `glimmer-targets --check assets/scp/LevelData.csv`.\n\n"
        "![Share of games that play each level, and of those that pass it](level-targets.svg)\n\n";
  md << "Measured with `" << CommandLine(o) << "`: " << o.games << " games of " << o.levels
     << " levels per player (" << std::min(o.games, o.botGames)
     << " for the bot), a new random board for every attempt at a level, every player on the same "
        "boards. A failed level is revived, played again on a new board with the score carried into "
        "it, while the game has revives left (up to "
     << o.revives << " a game); a game ends at a failed level with none left.\n\n";
  md << "## The players\n\n"
        "- **largest first** always taps the largest group.\n"
        "- **casual** taps one of the three largest groups at random.\n"
        "- **colour keeper** taps the largest group not of the colour with the most stars on the board, "
        "keeping that colour for one big group at the end.\n"
        "- **look-ahead 1** taps the group that scores most together with the best tap after it; "
        "**look-ahead 2** looks two taps ahead (the end bonus counts when the board ends within them).\n"
        "- **bot (quick)** is the bot's search with "
     << o.budget.quickBotTaps << " taps a board, a few milliseconds; **bot** has " << o.budget.botTaps
     << ".\n\n";
  md << "| Player | Points a board | Median game reaches level | Without revives | Passes all " << o.levels
     << " | Revives used a game |\n|---|---:|---:|---:|---:|---:|\n";
  for (Player p : present) {
    // A game that passes every level has a reach of levels + 1. With 40 levels a median of 41 is
    // therefore printed as "all passed", not as a level nobody plays.
    const Outcome& r = outcomes[p];
    md << "| " << Name(p) << " | " << std::lround(r.meanPoints) << " | "
       << (r.median > o.levels ? "all passed" : Number(r.median)) << " | "
       << (noRevive[p].median > o.levels ? "all passed" : Number(noRevive[p].median)) << " | "
       << Percent(r.allPassed) << " | " << Number(r.meanRevives, "%.2f") << " |\n";
  }
  md << "\nA game \"reaches\" the level it ends at: the median casual game plays level "
     << Number(outcomes[kCasual].median) << " and fails it.\n\n";
  md << "## The rule\n\n";
  // measuredAtAll is looked at first, so a clause without data is shown as not measured whatever
  // its `holds` says.
  for (const Clause& c : clauses)
    md << "- " << (c.measuredAtAll ? (c.holds ? "**holds**" : "**does not hold**") : "*not measured*") << ": "
       << c.text << ". Measured: " << c.measured << ".\n";
  md << "\n## The table and the share of games that play each level\n\n| Level | Target | Step |";
  for (Player p : present) md << " " << Name(p) << " |";
  md << "\n|---:|---:|---:|";
  for (size_t i = 0; i < present.size(); ++i) md << "---:|";
  md << "\n";
  for (size_t l = 0; l < targets.size(); ++l) {
    // The step is the rise from the level before, and level 1's is its whole target: targets 1000
    // and 3000 give steps 1000 and 2000.
    md << "| " << l + 1 << " | " << targets[l] << " | " << targets[l] - (l > 0 ? targets[l - 1] : 0) << " |";
    for (Player p : present) md << " " << Percent(outcomes[p].ReachShare(l)) << " |";
    md << "\n";
  }
  md << "\n## The share of the games playing a level that pass it\n\n"
        "Revives counted: a game that fails a level and passes it on a revive passes it. A dash: no game "
        "plays the level.\n\n| Level |";
  for (Player p : present) md << " " << Name(p) << " |";
  md << "\n|---:|";
  for (size_t i = 0; i < present.size(); ++i) md << "---:|";
  md << "\n";
  for (size_t l = 0; l < targets.size(); ++l) {
    md << "| " << l + 1 << " |";
    // The test on `reached` keeps a level nobody plays, shown as a dash, apart from one that is
    // played and always failed, shown as 0 %.
    for (Player p : present)
      md << " " << (outcomes[p].reached[l] > 0 ? Percent(outcomes[p].PassRate(l)) : std::string("–")) << " |";
    md << "\n";
  }
  return md.str();
}

// Replaces the default choice with exactly the players listed. The flags are cleared before the
// names are checked, so after a false they hold only part of the list.
bool ParsePlayers(const char* value, bool (&players)[kPlayers]) {
  if (value == nullptr || *value == '\0') return false;
  for (bool& p : players) p = false;
  std::string list = value;
  size_t start = 0;
  // The bound is <= so that an empty name after a last comma is seen and refused: in "casual," the
  // second round starts at 7, the length, and finds no key. In "casual,bot" the second round ends
  // at 10 and sets start to 11, which stops the loop.
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    const std::string name = list.substr(start, comma - start);
    bool found = false;
    for (int p = 0; p < kPlayers; ++p)
      if (name == Key(static_cast<Player>(p))) found = players[p] = true;
    if (!found) return false;
    start = comma + 1;
  }
  return true;
}

}  // namespace

// Works in a fixed order: parse, get the points by playing or loading, set or read the targets,
// simulate each player, check the rule, print, then write the files. The targets must be known
// before Simulate, and the outcomes before CheckRule.
int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("glimmer-targets %s\n", GLIMMER_VERSION);
      return 0;
    }
    if (arg == "--sampling-allowance") {
      o.samplingAllowance = true;
      continue;
    }
    // Every other option takes a value.
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    // Steps over the value, so the options that take none are handled above with `continue`. When
    // an option is the last word `value` is null, which ParsePlayers and the file options test for
    // themselves.
    ++i;
    long long v = 0;
    // Prints the message and answers 2, the status of a bad command line, so a branch can report
    // and leave in one statement.
    auto bad = [&](const char* what) {
      std::fprintf(stderr, "glimmer-targets: %s needs %s\n", arg.c_str(), what);
      return 2;
    };
    if (arg == "--games") {
      if (!ParseNumber(value, 1, 100000, v)) return bad("a count from 1 to 100000");
      o.games = static_cast<int>(v);
    } else if (arg == "--bot-games") {
      if (!ParseNumber(value, 1, 100000, v)) return bad("a count from 1 to 100000");
      o.botGames = static_cast<int>(v);
    } else if (arg == "--levels") {
      if (!ParseNumber(value, 1, 1000, v)) return bad("a count from 1 to 1000");
      o.levels = static_cast<int>(v);
    } else if (arg == "--revives") {
      if (!ParseNumber(value, 0, 3, v)) return bad("a count from 0 to 3");
      o.revives = static_cast<int>(v);
    } else if (arg == "--seed") {
      // The limit is the signed maximum because the number is parsed into a long long before it
      // becomes unsigned.
      if (!ParseNumber(value, 0, INT64_MAX, v)) return bad("a whole number from 0");
      o.seed = static_cast<uint64_t>(v);
    } else if (arg == "--bot-taps" || arg == "--quick-bot-taps") {
      if (!ParseNumber(value, 1, 1000000000, v)) return bad("a count of taps from 1 to 1000000000");
      (arg == "--bot-taps" ? o.budget.botTaps : o.budget.quickBotTaps) = static_cast<uint64_t>(v);
    } else if (arg == "--players") {
      if (!ParsePlayers(value, o.players)) return bad("a comma list of players (see --help)");
    } else if (arg == "--threads") {
      if (!ParseNumber(value, 1, 256, v)) return bad("a count from 1 to 256");
      o.threads = static_cast<int>(v);
    } else if (arg == "--check" || arg == "--table" || arg == "--markdown" || arg == "--svg" ||
               arg == "--scores" || arg == "--keep-scores") {
      // An empty name is refused because the rest of main takes an empty string to mean that the
      // option was not given.
      if (value == nullptr || *value == '\0') return bad("a file name");
      (arg == "--check"      ? o.check
       : arg == "--table"    ? o.table
       : arg == "--markdown" ? o.markdown
       : arg == "--svg"      ? o.svg
       : arg == "--scores"   ? o.scoresIn
                             : o.scoresOut) = value;
    } else {
      std::fprintf(stderr, "glimmer-targets: unknown option '%s' (try --help)\n", arg.c_str());
      return 2;
    }
  }
  if (!o.check.empty() && !o.table.empty()) {
    std::fprintf(stderr, "glimmer-targets: --check measures a table and --table writes one: not both\n");
    return 2;
  }

  std::string error;
  std::vector<int64_t> targets;
  // Read before the games are played, so a wrong file name or a bad row shows at once and not
  // after the whole measurement.
  if (!o.check.empty() && !ReadTable(o.check, o.levels, targets, error)) {
    std::fprintf(stderr, "glimmer-targets: %s\n", error.c_str());
    return 1;
  }

  Rule rule;
  rule.samplingAllowance = o.samplingAllowance;
  Scores scores;
  if (!o.scoresIn.empty()) {
    if (!LoadScores(o.scoresIn, o, scores, error)) {
      std::fprintf(stderr, "glimmer-targets: %s\n", error.c_str());
      return 1;
    }
    // Read a second time because the score file may have changed o.levels: a table read for 40
    // levels is too short for scores of 60. ReadTable clears the targets first, so nothing is
    // doubled.
    if (!o.check.empty() && !ReadTable(o.check, o.levels, targets, error)) {
      std::fprintf(stderr, "glimmer-targets: %s\n", error.c_str());
      return 1;
    }
  } else {
    scores = PlayGames(o);
  }
  // Saved before a table is set or a report written, so a failure later on does not cost the games
  // already played.
  if (!o.scoresOut.empty() && !SaveScores(o.scoresOut, o, scores)) {
    std::fprintf(stderr, "glimmer-targets: cannot write '%s'\n", o.scoresOut.c_str());
    return 1;
  }
  // After loading, o.seed is the seed from the score file, so the same file leads to the same
  // table without --seed being given again.
  if (o.check.empty()) targets = FitTable(scores, rule, o.seed);

  std::vector<Outcome> outcomes(kPlayers), noRevive(kPlayers);
  // The same boards with no revives allowed, so any difference between the two outcomes comes from
  // the revives and not from other luck.
  Scores once = scores;
  once.revives = 0;
  std::vector<bool> present(kPlayers, false);
  // Players without scores keep a default Outcome in their place, so both vectors can still be
  // indexed by Player; `present` tells which entries may be used.
  for (int p = 0; p < kPlayers; ++p) {
    const Player player = static_cast<Player>(p);
    if (!scores.Has(player)) continue;
    present[static_cast<size_t>(p)] = true;
    outcomes[static_cast<size_t>(p)] = Simulate(scores, player, targets);
    noRevive[static_cast<size_t>(p)] = Simulate(once, player, targets);
  }
  const std::vector<Clause> clauses = CheckRule(scores, outcomes, targets, rule);

  // The joined string is a temporary that lives until the end of the whole call, so its c_str
  // stays valid while printf reads it.
  std::printf("%s%s\n", CommandLine(o).c_str(), o.check.empty() ? "" : (" --check " + o.check).c_str());
  for (int p = 0; p < kPlayers; ++p) {
    if (!present[static_cast<size_t>(p)]) continue;
    const Outcome& r = outcomes[static_cast<size_t>(p)];
    std::printf("%-14s %5ld a board, median game reaches %s (%s without revives), %.1f %% pass all %d\n",
                Name(static_cast<Player>(p)), std::lround(r.meanPoints),
                r.median > o.levels ? "the end" : Number(r.median).c_str(),
                noRevive[static_cast<size_t>(p)].median > o.levels
                    ? "the end"
                    : Number(noRevive[static_cast<size_t>(p)].median).c_str(),
                r.allPassed * 100, o.levels);
  }
  bool all = true;
  for (const Clause& c : clauses) {
    std::printf("%s: %s (%s)\n", c.measuredAtAll ? (c.holds ? "holds" : "DOES NOT HOLD") : "not measured",
                c.text.c_str(), c.measured.c_str());
    // Goes by `holds` alone, so a clause that was not measured affects the exit status through
    // whatever CheckRule set there.
    all = all && c.holds;
  }
  std::printf("steps:");
  for (int s : ToSteps(targets)) std::printf(" %d", s);
  std::printf("\n");

  // The files are written even when a clause does not hold. The first failure ends the run with 1,
  // and the level table comes last, so a page or plot that cannot be written leaves the table as
  // it was.
  if (!o.markdown.empty() && !WriteFile(o.markdown, Page(o, scores, outcomes, noRevive, targets, clauses))) {
    std::fprintf(stderr, "glimmer-targets: cannot write '%s'\n", o.markdown.c_str());
    return 1;
  }
  if (!o.svg.empty() && !WriteFile(o.svg, Svg(outcomes, present, o.levels))) {
    std::fprintf(stderr, "glimmer-targets: cannot write '%s'\n", o.svg.c_str());
    return 1;
  }
  if (!o.table.empty() && !WriteTable(o.table, targets, error)) {
    std::fprintf(stderr, "glimmer-targets: %s\n", error.c_str());
    return 1;
  }
  // Reached only when each file asked for was read and written, so 3 speaks of the rule alone.
  return all ? 0 : 3;
}
