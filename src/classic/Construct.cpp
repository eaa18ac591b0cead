#include "classic/Construct.h"

#include <algorithm>
#include <array>

#include "bot/Search.h"

namespace classic {
namespace {

constexpr int kCols = 30, kRows = 20;
static_assert(Board::kCells == kCols * kRows, "the construction works at the large board's capacity");

// How often each group size is put in (out of the sum), sizes from 2: small groups
// mostly, as a dealt board holds them.
constexpr std::array<int, 6> kSizeWeights{38, 28, 17, 9, 5, 3};
// Columns a group may span.
constexpr int kMaxSpan = 3;
// Shapes tried for one group before the attempt is given up.
constexpr int kShapeTries = 300;
// How many groups that fit are weighed against each other at each step.
constexpr int kCandidates = 2;
// How often an attempt may take groups out again, and at most how many each time.
constexpr int kBacktracks = 40;
constexpr int kBacktrackDepth = 8;

// The board being built, column by column from the bottom.
struct Columns {
  std::array<std::array<uint8_t, kRows>, kCols> cells{};
  std::array<int, kCols> heights{};
  int width = 0;
};

// One column's share of a group: a run of `size` stars from row `at` (in the board with
// the group in it), in an existing column or in a new one (then from the floor).
struct Part {
  bool fresh = false;
  int at = 0;
  int size = 0;
};

int PickSize(bot::Rng& rng) {
  int total = 0;
  for (int w : kSizeWeights) total += w;
  int r = rng.Below(total);
  for (size_t i = 0; i < kSizeWeights.size(); ++i) {
    if (r < kSizeWeights[i]) return static_cast<int>(i) + 2;
    r -= kSizeWeights[i];
  }
  return 2;
}

// False when some run of neighbouring columns below the full height lacks exactly one star
// in all: no group, of two stars or more, could fill it.
bool Fillable(const Columns& c, int rows) {
  int run = 0;
  for (int x = 0; x <= c.width; ++x) {
    const int missing = x < c.width ? rows - c.heights[static_cast<size_t>(x)] : 0;
    if (missing > 0) {
      run += missing;
    } else {
      if (run == 1) return false;
      run = 0;
    }
  }
  return true;
}

int Stars(const Columns& c) {
  int n = 0;
  for (int x = 0; x < c.width; ++x) n += c.heights[static_cast<size_t>(x)];
  return n;
}

// Pairs of neighbouring stars of one colour.
int SameNeighbours(const Columns& c) {
  int n = 0;
  for (int x = 0; x < c.width; ++x) {
    const auto& col = c.cells[static_cast<size_t>(x)];
    const int h = c.heights[static_cast<size_t>(x)];
    for (int y = 0; y < h; ++y) {
      if (y + 1 < h && col[static_cast<size_t>(y)] == col[static_cast<size_t>(y + 1)]) ++n;
      if (x + 1 < c.width && y < c.heights[static_cast<size_t>(x + 1)] &&
          col[static_cast<size_t>(y)] == c.cells[static_cast<size_t>(x + 1)][static_cast<size_t>(y)])
        ++n;
    }
  }
  return n;
}

std::array<uint8_t, Board::kCells> Cells(const Columns& c) {
  std::array<uint8_t, Board::kCells> out{};
  for (int x = 0; x < c.width; ++x)
    for (int y = 0; y < c.heights[static_cast<size_t>(x)]; ++y)
      out[Board::Index(x, y)] = c.cells[static_cast<size_t>(x)][static_cast<size_t>(y)];
  return out;
}

class Builder {
 public:
  Builder(const Options& o, bot::Rng& rng) : o_(o), rng_(rng) {}

  // One attempt: fills the board group by group. When no shape fits, the last few groups
  // are taken out again and tried anew, a bounded number of times; false past that.
  bool Fill(Columns& board, std::vector<Cell>& built) {
    board = Columns{};
    built.clear();
    history_.clear();
    int missing = o_.width * o_.height;
    int backs = 0;
    while (missing > 0) {
      history_.push_back(board);
      // Of the first few groups that fit, the one that leaves the fewest neighbours of one
      // colour: a board built of groups kept whole would hold more and larger groups than a
      // dealt one.
      int found = 0, best = 0, bestSize = 0;
      Cell bestTap;
      for (int t = 0; t < kShapeTries && found < kCandidates; ++t) {
        Cell tap;
        int n = 0;
        if (!TryGroup(board, missing, candidate_, tap, n)) continue;
        const int alike = SameNeighbours(candidate_);
        if (found == 0 || alike < best) {
          best = alike;
          bestSize = n;
          bestTap = tap;
          chosen_ = candidate_;
        }
        ++found;
      }
      if (found > 0) {
        board = chosen_;
        missing -= bestSize;
        built.push_back(bestTap);
        continue;
      }
      history_.pop_back();
      if (++backs > kBacktracks || built.empty()) return false;
      const size_t back = std::min(built.size(), static_cast<size_t>(1 + rng_.Below(kBacktrackDepth)));
      board = history_[history_.size() - back];
      history_.resize(history_.size() - back);
      built.resize(built.size() - back);
      missing = o_.width * o_.height - Stars(board);
    }
    return true;
  }

 private:
  // Draws a group's size, shape and place, and answers the board with the group in it in
  // the first colour (from a random one) that leaves it a group of its own.
  bool TryGroup(const Columns& board, int missing, Columns& next, Cell& tap, int& n) {
    n = PickSize(rng_);
    if (n > missing) n = missing;
    if (missing - n == 1) n = n + 1 <= missing ? n + 1 : n - 1;
    if (n < 2) return false;
    const int span = 1 + rng_.Below(n < kMaxSpan ? n : kMaxSpan);
    std::array<Part, kMaxSpan> parts{};
    for (int i = 0; i < span; ++i) parts[static_cast<size_t>(i)].size = 1;
    for (int extra = n - span; extra > 0; --extra) ++parts[static_cast<size_t>(rng_.Below(span))].size;

    // Where the group starts: a column drawn by how many stars it lacks, the columns not
    // yet made counting a full height each.
    const int w = board.width;
    const int newColumns = o_.width - w;
    int first = -1;  // the existing column the group starts in, or -1 for a new one
    int r = rng_.Below(missing);
    for (int x = 0; x < w && first < 0; ++x) {
      const int lack = o_.height - board.heights[static_cast<size_t>(x)];
      if (r < lack) first = x;
      r -= lack;
    }
    int column = first >= 0 ? first : rng_.Below(w + 1);  // the next existing column
    const int startColumn = column;
    int fresh = 0;
    for (int i = 0; i < span; ++i) {
      Part& p = parts[static_cast<size_t>(i)];
      const bool canUse = column < w && board.heights[static_cast<size_t>(column)] + p.size <= o_.height;
      const bool canMake = fresh < newColumns && p.size <= o_.height;
      if (i == 0)
        p.fresh = first < 0;
      else if (canUse && canMake)
        p.fresh = rng_.Below(4) == 0;
      else
        p.fresh = canMake;
      if (p.fresh ? !canMake : !canUse) return false;
      int lo = 0, hi = 0;
      if (!p.fresh) hi = board.heights[static_cast<size_t>(column)];
      if (i > 0) {
        // The run must share a row with the previous one.
        const Part& q = parts[static_cast<size_t>(i - 1)];
        if (lo < q.at - p.size + 1) lo = q.at - p.size + 1;
        if (hi > q.at + q.size - 1) hi = q.at + q.size - 1;
        if (lo > hi) return false;
      }
      p.at = lo + rng_.Below(hi - lo + 1);
      if (p.fresh)
        ++fresh;
      else
        ++column;
    }

    // The board with the group in it; 0 marks the group's cells until a colour is drawn.
    next = Columns{};
    next.width = w + fresh;
    int x = 0;
    for (int i = 0; i < startColumn; ++i, ++x) {
      next.cells[static_cast<size_t>(x)] = board.cells[static_cast<size_t>(i)];
      next.heights[static_cast<size_t>(x)] = board.heights[static_cast<size_t>(i)];
    }
    const int x0 = x;
    int from = startColumn;
    for (int i = 0; i < span; ++i, ++x) {
      const Part& p = parts[static_cast<size_t>(i)];
      auto& out = next.cells[static_cast<size_t>(x)];
      if (p.fresh) {
        next.heights[static_cast<size_t>(x)] = p.size;
        continue;
      }
      const auto& in = board.cells[static_cast<size_t>(from)];
      const int h = board.heights[static_cast<size_t>(from)];
      for (int y = 0; y < p.at; ++y) out[static_cast<size_t>(y)] = in[static_cast<size_t>(y)];
      for (int y = p.at; y < h; ++y) out[static_cast<size_t>(y + p.size)] = in[static_cast<size_t>(y)];
      next.heights[static_cast<size_t>(x)] = h + p.size;
      ++from;
    }
    for (int i = from; i < w; ++i, ++x) {
      next.cells[static_cast<size_t>(x)] = board.cells[static_cast<size_t>(i)];
      next.heights[static_cast<size_t>(x)] = board.heights[static_cast<size_t>(i)];
    }
    if (!Fillable(next, o_.height)) return false;

    std::array<uint8_t, Board::kCells> cells = Cells(next);
    tap = Cell{static_cast<int8_t>(x0), static_cast<int8_t>(parts[0].at)};
    const int start = rng_.Below(o_.colours);
    for (int k = 0; k < o_.colours; ++k) {
      const uint8_t colour = static_cast<uint8_t>(1 + (start + k) % o_.colours);
      for (int i = 0; i < span; ++i) {
        const Part& p = parts[static_cast<size_t>(i)];
        for (int y = p.at; y < p.at + p.size; ++y) cells[Board::Index(x0 + i, y)] = colour;
      }
      Board check(o_.width, o_.height);
      check.SetAll(cells);
      if (check.GroupSize(tap) != n) continue;
      for (int i = 0; i < span; ++i) {
        const Part& p = parts[static_cast<size_t>(i)];
        for (int y = p.at; y < p.at + p.size; ++y)
          next.cells[static_cast<size_t>(x0 + i)][static_cast<size_t>(y)] = colour;
      }
      return true;
    }
    return false;
  }

  const Options& o_;
  bot::Rng& rng_;
  std::vector<Columns> history_;  // the board before each group
  Columns candidate_, chosen_;
};

// True when the taps clear the board, each removing a group, and every colour is there.
bool Verify(const Options& o, const Board& start, const std::vector<Cell>& taps) {
  if (start.Stars() != o.width * o.height) return false;
  for (int c = 1; c <= o.colours; ++c)
    if (start.CountOf(c) == 0) return false;
  Board board = start;
  for (const Cell& tap : taps)
    if (board.Play(tap) == 0) return false;
  return board.Stars() == 0;
}

// Columns of one colour each, the colours in turn: every column is a group of its own, and
// tapping the leftmost one again and again clears the board.
Solvable Stripes(const Options& o) {
  Solvable s;
  s.board = Board(o.width, o.height);
  for (int x = 0; x < o.width; ++x) {
    for (int y = 0; y < o.height; ++y) s.board.Set(x, y, 1 + x % o.colours);
    s.solution.push_back(Cell{0, 0});
  }
  return s;
}

}  // namespace

Solvable Construct(const Options& options, uint64_t seed, int maxAttempts) {
  Options o = options;
  o.solvable = true;
  Options plain = o;
  plain.solvable = false;
  bot::Rng rng(seed);
  Builder builder(o, rng);
  Columns columns;
  std::vector<Cell> built;
  for (int attempt = 1; attempt <= maxAttempts; ++attempt) {
    Solvable s;
    s.attempts = attempt;
    if (o.colours <= kDealtColours) {
      // The seed's own plain board first, then boards of seeds the generator draws.
      s.board = DealSeed(plain, attempt == 1 ? seed : rng.Next());
      bot::SearchOptions search;
      search.timeMs = 0;
      search.moveBudget = kDealtClearBudget;
      search.seed = 1;
      search.threads = 1;
      search.stopWhenCleared = true;
      s.solution = bot::Search(s.board, search).taps;
    } else {
      if (!builder.Fill(columns, built)) continue;
      s.board = Board(o.width, o.height);
      s.board.SetAll(Cells(columns));
      s.solution.assign(built.rbegin(), built.rend());
    }
    if (Verify(o, s.board, s.solution)) return s;
  }
  Solvable s = Stripes(o);
  s.attempts = maxAttempts + 1;
  return s;
}

}  // namespace classic
