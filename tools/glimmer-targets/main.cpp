// glimmer-targets: measures how often three kinds of player pass each level and sets the
// level targets from it. Every game deals a fresh random board per level, as the game
// does; the three players play the same boards: largest-group-first, a casual player (a
// random choice among the three largest groups) and the bot with a budget of taps per
// board (much less than its default second, so that thousands of boards take minutes; the
// bot plays better still with its full budget). A level is passed when the running total
// reaches the level's target, and a game ends at its first failed level.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bot/Arguments.h"
#include "bot/Board.h"
#include "bot/Search.h"

namespace {

const char kUsage[] =
    "Usage: glimmer-targets [options]\n"
    "\n"
    "Plays seeded games of many levels with three players (largest group first, a casual\n"
    "player choosing at random among the three largest groups, and the bot) and sets the\n"
    "level targets from their scores: a first step that the casual player passes on the\n"
    "first three levels in 95 % of games, then steps growing evenly to the growth of 4500\n"
    "a level the game uses beyond its table. Writes the pass shares as a Markdown table and\n"
    "an SVG plot.\n"
    "\n"
    "The shipped table comes from:\n"
    "  glimmer-targets --games 300 --table assets/scp/LevelData.csv \\\n"
    "      --markdown docs/level-targets.md --svg docs/level-targets.svg\n"
    "\n"
    "Options:\n"
    "  --games N        games per player (default 300)\n"
    "  --levels N       levels per game (default 40)\n"
    "  --seed N         seed of the first game's boards (default 1)\n"
    "  --bot-taps N     the bot's budget per board in taps played (default 200000, under a\n"
    "                   tenth of a second on one core)\n"
    "  --threads N      games played side by side (default: the processor count)\n"
    "  --table FILE     rewrite the level rows of this LevelData.csv with the targets (its\n"
    "                   three header lines are kept as they are)\n"
    "  --markdown FILE  write the pass-share table here (default: standard output)\n"
    "  --svg FILE       write the plot here\n"
    "  --version, --help\n";

// The game's growth of the target per level beyond its table.
constexpr int kStepBeyondTable = 4500;
// The casual player passes the first levels in this share of games.
constexpr double kCasualFirstLevels = 0.95;
constexpr int kFirstLevels = 3;
constexpr int kRound = 50;

enum Player { kLargest = 0, kCasual = 1, kBot = 2, kPlayers = 3 };
const char* const kNames[kPlayers] = {"largest first", "casual", "bot"};

struct Options {
  int games = 300;
  int levels = 40;
  uint64_t seed = 1;
  uint64_t botTaps = 200000;
  int threads = 0;
  std::string table, markdown, svg;
};

using bot::ParseNumber;

// scores[player][game][level]: the points of that level's board.
using Scores = std::vector<std::vector<std::vector<int>>>;

void PlayGames(const Options& o, Scores& scores) {
  scores.assign(kPlayers, std::vector<std::vector<int>>(static_cast<size_t>(o.games),
                                                        std::vector<int>(static_cast<size_t>(o.levels))));
  const int threads = o.threads > 0 ? o.threads : std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    pool.emplace_back([&, t] {
      for (int g = t; g < o.games; g += threads) {
        // Each game's boards and choices depend on its own seed only.
        bot::Rng deal(o.seed * 1000003ull + static_cast<uint64_t>(g));
        for (int l = 0; l < o.levels; ++l) {
          const bot::Board board = bot::RandomBoard(deal);
          const uint64_t boardSeed = deal.Next();
          bot::SearchOptions search;
          search.timeMs = 0;
          search.moveBudget = o.botTaps;
          search.seed = boardSeed;
          const size_t gi = static_cast<size_t>(g), li = static_cast<size_t>(l);
          scores[kLargest][gi][li] = bot::PlayLargestFirst(board).Total();
          scores[kCasual][gi][li] = bot::PlayCasual(board, boardSeed).Total();
          scores[kBot][gi][li] = bot::Search(board, search).Total();
        }
      }
    });
  }
  for (std::thread& th : pool) th.join();
}

// The share of games that pass every level up to each level.
std::vector<double> PassShares(const std::vector<std::vector<int>>& games,
                               const std::vector<int64_t>& targets) {
  std::vector<double> shares(targets.size(), 0.0);
  for (const std::vector<int>& game : games) {
    int64_t total = 0;
    for (size_t l = 0; l < targets.size(); ++l) {
      total += game[l];
      if (total < targets[l]) break;
      shares[l] += 1.0;
    }
  }
  for (double& s : shares) s /= static_cast<double>(games.size());
  return shares;
}

// Targets whose steps grow evenly from `first` at level 1 to the growth beyond the table at
// the last level, each step rounded to 50.
std::vector<int64_t> Targets(int first, int levels) {
  std::vector<int64_t> targets;
  int64_t total = 0;
  for (int l = 0; l < levels; ++l) {
    const double step =
        levels > 1 ? first + (kStepBeyondTable - first) * static_cast<double>(l) / (levels - 1) : first;
    total += static_cast<int64_t>(std::lround(step / kRound)) * kRound;
    targets.push_back(total);
  }
  return targets;
}

std::string Percent(double share) {
  char text[16];
  std::snprintf(text, sizeof text, "%.0f %%", share * 100.0);
  return text;
}

std::string Svg(const std::vector<std::vector<double>>& shares, const std::vector<int64_t>& targets) {
  const int w = 720, h = 420, left = 60, right = 20, top = 40, bottom = 50;
  const int levels = static_cast<int>(targets.size());
  auto px = [&](int level) { return left + (w - left - right) * (level - 1) / std::max(1, levels - 1); };
  auto py = [&](double share) { return top + static_cast<int>((h - top - bottom) * (1.0 - share)); };
  const char* const colours[kPlayers] = {"#d9822b", "#2b7bd9", "#2ba34a"};
  std::ostringstream s;
  s << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << w << "\" height=\"" << h << "\" viewBox=\"0 0 "
    << w << " " << h << "\" font-family=\"sans-serif\" font-size=\"12\">\n";
  s << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
  s << "<text x=\"" << w / 2
    << "\" y=\"22\" text-anchor=\"middle\" font-size=\"15\">Share of games that reach "
       "and pass each level</text>\n";
  for (int p = 0; p <= 10; p += 2) {
    const int y = py(p / 10.0);
    s << "<line x1=\"" << left << "\" y1=\"" << y << "\" x2=\"" << w - right << "\" y2=\"" << y
      << "\" stroke=\"#ddd\"/>\n";
    s << "<text x=\"" << left - 8 << "\" y=\"" << y + 4 << "\" text-anchor=\"end\">" << p * 10
      << " %</text>\n";
  }
  for (int l = 1; l <= levels; ++l) {
    if (l != 1 && l % 5 != 0) continue;
    s << "<text x=\"" << px(l) << "\" y=\"" << h - bottom + 18 << "\" text-anchor=\"middle\">" << l
      << "</text>\n";
  }
  s << "<text x=\"" << (left + w - right) / 2 << "\" y=\"" << h - 12
    << "\" text-anchor=\"middle\">level</text>\n";
  s << "<line x1=\"" << left << "\" y1=\"" << py(0) << "\" x2=\"" << w - right << "\" y2=\"" << py(0)
    << "\" stroke=\"black\"/>\n";
  s << "<line x1=\"" << left << "\" y1=\"" << top << "\" x2=\"" << left << "\" y2=\"" << py(0)
    << "\" stroke=\"black\"/>\n";
  for (int p = 0; p < kPlayers; ++p) {
    s << "<polyline fill=\"none\" stroke-width=\"2.5\" stroke=\"" << colours[p] << "\" points=\"";
    for (int l = 1; l <= levels; ++l)
      s << px(l) << "," << py(shares[static_cast<size_t>(p)][static_cast<size_t>(l - 1)]) << " ";
    s << "\"/>\n";
    const int ly = top + 20 + 18 * p;
    s << "<line x1=\"" << w - right - 150 << "\" y1=\"" << ly << "\" x2=\"" << w - right - 125 << "\" y2=\""
      << ly << "\" stroke-width=\"2.5\" stroke=\"" << colours[p] << "\"/>\n";
    s << "<text x=\"" << w - right - 118 << "\" y=\"" << ly + 4 << "\">" << kNames[p] << "</text>\n";
  }
  s << "</svg>\n";
  return s.str();
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

// Rewrites the rows of the level table, keeping its three header lines and CR LF ends.
bool WriteTable(const std::string& path, const std::vector<int64_t>& targets, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read '" + path + "'";
    return false;
  }
  const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t end = 0;
  for (int i = 0; i < 3; ++i) {
    end = old.find("\r\n", end);
    if (end == std::string::npos) {
      error = "'" + path + "' has no three header lines";
      return false;
    }
    end += 2;
  }
  std::string text = old.substr(0, end);
  for (size_t l = 0; l < targets.size(); ++l)
    text += std::to_string(l + 1) + "," + std::to_string(targets[l]) + "\r\n";
  if (!WriteFile(path, text)) {
    error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  // Every option but --help and --version takes a value: two words at a time.
  for (int i = 1; i < argc; i += 2) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    long long v = 0;
    auto bad = [&](const char* what) {
      std::fprintf(stderr, "glimmer-targets: %s needs %s\n", arg.c_str(), what);
      return 2;
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("glimmer-targets %s\n", GLIMMER_VERSION);
      return 0;
    } else if (arg == "--games") {
      if (!ParseNumber(value, 1, 100000, v)) return bad("a count from 1 to 100000");
      o.games = static_cast<int>(v);
    } else if (arg == "--levels") {
      if (!ParseNumber(value, 1, 1000, v)) return bad("a count from 1 to 1000");
      o.levels = static_cast<int>(v);
    } else if (arg == "--seed") {
      if (!ParseNumber(value, 0, INT64_MAX, v)) return bad("a whole number from 0");
      o.seed = static_cast<uint64_t>(v);
    } else if (arg == "--bot-taps") {
      if (!ParseNumber(value, 1, INT64_MAX, v)) return bad("a count of taps from 1");
      o.botTaps = static_cast<uint64_t>(v);
    } else if (arg == "--threads") {
      if (!ParseNumber(value, 1, 256, v)) return bad("a count from 1 to 256");
      o.threads = static_cast<int>(v);
    } else if (arg == "--table" || arg == "--markdown" || arg == "--svg") {
      if (value == nullptr || *value == '\0') return bad("a file name");
      (arg == "--table" ? o.table : arg == "--markdown" ? o.markdown : o.svg) = value;
    } else {
      std::fprintf(stderr, "glimmer-targets: unknown option '%s' (try --help)\n", arg.c_str());
      return 2;
    }
  }

  Scores scores;
  PlayGames(o, scores);

  // The largest first step (a multiple of 50) that the casual player passes on the first
  // levels in enough games.
  const int firstLevels = std::min(kFirstLevels, o.levels);
  int first = 0;
  for (int step = kStepBeyondTable; step >= kRound; step -= kRound) {
    const std::vector<int64_t> t = Targets(step, o.levels);
    if (PassShares(scores[kCasual], t)[static_cast<size_t>(firstLevels - 1)] >= kCasualFirstLevels) {
      first = step;
      break;
    }
  }
  if (first == 0) {
    first = kRound;
    std::fprintf(stderr,
                 "glimmer-targets: no first step lets the casual player pass the first levels in %.0f %% of "
                 "games; using %d (play more games or more levels)\n",
                 kCasualFirstLevels * 100, kRound);
  }
  const std::vector<int64_t> targets = Targets(first, o.levels);
  std::vector<std::vector<double>> shares;
  for (int p = 0; p < kPlayers; ++p) shares.push_back(PassShares(scores[static_cast<size_t>(p)], targets));

  std::vector<double> means(kPlayers, 0.0);
  for (int p = 0; p < kPlayers; ++p) {
    for (const auto& game : scores[static_cast<size_t>(p)])
      for (int s : game) means[static_cast<size_t>(p)] += s;
    means[static_cast<size_t>(p)] /= static_cast<double>(o.games) * o.levels;
  }

  std::ostringstream md;
  md << "# Level targets\n\n"
        "How often three kinds of player reach and pass each level with the shipped targets\n"
        "(assets/scp/LevelData.csv), and how the targets were set. This page, its plot and the\n"
        "table's rows are written by `glimmer-targets` (tools/glimmer-targets); see\n"
        "docs/decisions.md for the rule.\n\n"
        "![Share of games that reach and pass each level](level-targets.svg)\n\n";
  md << "Measured with `glimmer-targets --games " << o.games << " --levels " << o.levels << " --seed "
     << o.seed << " --bot-taps " << o.botTaps << "`: " << o.games
     << " games per player, a new random board each level, "
     << "the bot with " << o.botTaps << " taps of search a board. Mean points a board: largest first "
     << std::lround(means[kLargest]) << ", casual " << std::lround(means[kCasual]) << ", bot "
     << std::lround(means[kBot]) << ". First step " << first << ", the steps growing evenly to "
     << kStepBeyondTable << ".\n\n";
  md << "A game ends at its first failed level (no revive), so a share counts the games that passed\n"
        "every level up to it.\n\n";
  md << "| Level | Target | Step | Largest first | Casual | Bot |\n|---:|---:|---:|---:|---:|---:|\n";
  for (size_t l = 0; l < targets.size(); ++l) {
    md << "| " << l + 1 << " | " << targets[l] << " | " << targets[l] - (l > 0 ? targets[l - 1] : 0) << " | "
       << Percent(shares[kLargest][l]) << " | " << Percent(shares[kCasual][l]) << " | "
       << Percent(shares[kBot][l]) << " |\n";
  }
  if (o.markdown.empty()) {
    std::fputs(md.str().c_str(), stdout);
  } else if (!WriteFile(o.markdown, md.str())) {
    std::fprintf(stderr, "glimmer-targets: cannot write '%s'\n", o.markdown.c_str());
    return 1;
  }
  if (!o.svg.empty() && !WriteFile(o.svg, Svg(shares, targets))) {
    std::fprintf(stderr, "glimmer-targets: cannot write '%s'\n", o.svg.c_str());
    return 1;
  }
  std::string error;
  if (!o.table.empty() && !WriteTable(o.table, targets, error)) {
    std::fprintf(stderr, "glimmer-targets: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
