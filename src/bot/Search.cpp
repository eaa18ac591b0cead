/*
 * Plays a board to its end by a search over random playouts, and holds a replay and two simple
 * players that use the same board moves. Search hands the board to SearchAny, which runs one
 * SearchOne per thread and keeps the game with the highest total. SearchOne goes tap by tap: it
 * tries the legal moves, lets Playout finish each, remembers the best whole game and plays that
 * game's next tap. Playouts and Budget share one tap counter, so the tap limit covers all the work
 * of one thread's search.
 */
#include "bot/Search.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace bot {
namespace {

using Clock = std::chrono::steady_clock;

// Plays random taps to the end, avoiding the most common colour of the board as the
// playout starts while another colour has a group. Appends the taps to `taps` when given;
// answers the points plus the bonus.
template <class B>
int Playout(B& board, Rng& rng, std::vector<Cell>* taps, uint64_t& moves) {
  const int tabu = board.MostCommonColour();
  std::vector<Move> legal;
  legal.reserve(B::kCells / 2);
  int total = 0;
  // A group holds at least two stars, so half the cells is room enough: a board of 100 cells has
  // at most 50 moves.
  Move others[B::kCells / 2];
  for (;;) {
    const int n = board.Moves(legal);
    if (n == 0) break;
    int k = 0;
    for (const Move& m : legal)
      if (m.colour != tabu) others[k++] = m;
    const Move& pick = k > 0 ? others[rng.Below(k)] : legal[static_cast<size_t>(rng.Below(n))];
    if (taps != nullptr) taps->push_back(pick.cell);
    total += board.Play(pick.cell);
    ++moves;
  }
  return total + EndBonus(board.Stars());
}

struct Budget {
  Clock::time_point start;
  Clock::time_point deadline;
  bool timed = false;
  uint64_t maxMoves = 0;
  const uint64_t* moves = nullptr;

  bool Spent() const {
    if (maxMoves != 0 && *moves >= maxMoves) return true;
    return timed && Clock::now() >= deadline;
  }
  // The share of what is left for one of `steps` steps: a deadline and a move count.
  void Slice(int steps, Clock::time_point& sliceEnd, uint64_t& sliceMoves) const {
    steps = std::max(1, steps);
    if (timed) {
      const auto now = Clock::now();
      sliceEnd = now + (deadline - now) / steps;
    }
    // The slice ends at an absolute count: with 200000 taps allowed, 2000 played and 40 steps left
    // it is 2000 + 198000 / 40 = 6950. A result of 0 means no tap limit.
    sliceMoves = maxMoves != 0
                     ? *moves + (maxMoves > *moves ? (maxMoves - *moves) / static_cast<uint64_t>(steps) : 0)
                     : 0;
  }
};

template <class B>
Game SearchOne(const B& root, const SearchOptions& options, uint64_t seed, SearchStats& stats) {
  Rng rng(seed);
  uint64_t moves = 0;
  Budget budget;
  budget.start = Clock::now();
  budget.timed = options.timeMs > 0;
  budget.deadline = budget.start + std::chrono::milliseconds(options.timeMs);
  budget.maxMoves = options.moveBudget;
  budget.moves = &moves;
  // Neither limit given: a modest fixed effort rather than a search without end.
  if (!budget.timed && budget.maxMoves == 0) budget.maxMoves = 200000;

  // The best whole game seen so far, from the root.
  std::vector<Cell> best;
  int bestTotal = 0;
  bool cleared = false;
  {
    // This first playout gives `best` a complete game, so there is a tap to play at every step
    // even when the budget runs out at once.
    B b = root;
    bestTotal = Playout(b, rng, &best, moves);
    cleared = options.stopWhenCleared && b.Stars() == 0;
  }

  // `position` is the root after the first `depth` taps of `best`, and `prefixPoints` is what
  // those taps scored; the loop below keeps the three in step.
  B position = root;
  int prefixPoints = 0;
  size_t depth = 0;
  std::vector<Move> legal;
  std::vector<Cell> tail;
  tail.reserve(B::kCells / 2);
  while (position.Moves(legal) > 0) {
    // A single legal move needs no search, and once the budget is spent or a clearing game is
    // found the rest of `best` is simply played out.
    if (legal.size() > 1 && !budget.Spent() && !cleared) {
      Clock::time_point sliceEnd;
      uint64_t sliceMoves = 0;
      budget.Slice(static_cast<int>(best.size() - depth), sliceEnd, sliceMoves);
      bool done = false;
      uint64_t rounds = 0;
      while (!done) {
        // Unless a clearing game ends it, a round gives every legal move one playout before the
        // limits are looked at, so the last round may run past them.
        for (const Move& m : legal) {
          B child = position;
          const int gained = child.Play(m.cell);
          tail.clear();
          // Playout adds the end bonus itself, so this is the total of a whole game from the root
          // and can be compared with `bestTotal`.
          const int total = prefixPoints + gained + Playout(child, rng, &tail, moves);
          ++stats.playouts;
          const bool clears = options.stopWhenCleared && child.Stars() == 0;
          if (total > bestTotal || clears) {
            bestTotal = total;
            best.resize(depth);
            best.push_back(m.cell);
            best.insert(best.end(), tail.begin(), tail.end());
          }
          if (clears) {
            cleared = true;
            break;
          }
        }
        if (cleared) done = true;
        ++rounds;
        // The clock is read once a round; the tap count is exact.
        if (sliceMoves != 0 && moves >= sliceMoves) done = true;
        if (budget.timed && Clock::now() >= sliceEnd) done = true;
        if (budget.Spent()) done = true;
      }
    }
    const Cell next = best[depth];
    prefixPoints += position.Play(next);
    ++moves;
    ++depth;
  }
  stats.moves += moves;
  Game game;
  game.taps.assign(best.begin(), best.begin() + static_cast<long>(depth));
  // These are the groups' points alone; `bestTotal` already has the bonus in it and would count it
  // twice.
  game.points = prefixPoints;
  game.bonus = EndBonus(position.Stars());
  return game;
}

}  // namespace

Board RandomBoard(Rng& rng) {
  std::array<uint8_t, kCells> colours;
  for (uint8_t& c : colours) c = static_cast<uint8_t>(1 + rng.Below(kColours));
  Board board;
  board.SetAll(colours);
  return board;
}

namespace {

template <class B>
Game SearchAny(const B& board, const SearchOptions& options, SearchStats* stats) {
  const auto start = Clock::now();
  const int threads = std::max(1, options.threads);
  std::vector<Game> games(static_cast<size_t>(threads));
  std::vector<SearchStats> each(static_cast<size_t>(threads));
  if (threads == 1) {
    games[0] = SearchOne(board, options, options.seed, each[0]);
  } else {
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
      pool.emplace_back([&, t] {
        // Each thread writes only its own slot of vectors sized beforehand, so no lock is needed
        // and the join below is enough before reading.
        games[static_cast<size_t>(t)] =
            SearchOne(board, options, options.seed + static_cast<uint64_t>(t), each[static_cast<size_t>(t)]);
      });
    for (std::thread& th : pool) th.join();
  }
  size_t bestIndex = 0;
  // Only a strictly higher total replaces the leader, so a tie goes to the lowest seed whichever
  // thread finished first.
  for (size_t i = 1; i < games.size(); ++i)
    if (games[i].Total() > games[bestIndex].Total()) bestIndex = i;
  if (stats != nullptr) {
    *stats = SearchStats();
    for (const SearchStats& s : each) {
      stats->moves += s.moves;
      stats->playouts += s.playouts;
    }
    stats->seconds = std::chrono::duration<double>(Clock::now() - start).count();
  }
  return games[bestIndex];
}

template <class B>
Game ReplayAny(const B& board, const std::vector<Cell>& taps, B* end) {
  B b = board;
  Game game;
  for (const Cell& c : taps) {
    game.points += b.Play(c);
    game.taps.push_back(c);
  }
  // The bonus belongs to a finished board: a replay that stops with a group left gets 0.
  game.bonus = b.HasMove() ? 0 : EndBonus(b.Stars());
  if (end != nullptr) *end = b;
  return game;
}

}  // namespace

Game Search(const Board& board, const SearchOptions& options, SearchStats* stats) {
  return SearchAny(board, options, stats);
}

Game Search(const LargeBoard& board, const SearchOptions& options, SearchStats* stats) {
  return SearchAny(board, options, stats);
}

Game Replay(const Board& board, const std::vector<Cell>& taps, Board* end) {
  return ReplayAny(board, taps, end);
}

Game Replay(const LargeBoard& board, const std::vector<Cell>& taps, LargeBoard* end) {
  return ReplayAny(board, taps, end);
}

namespace {

// Plays to the end, each time taking the move `choose` picks from the moves sorted by
// size, largest first (a stable sort: equal groups stay in move order).
template <typename Choose>
Game PlaySorted(const Board& board, Choose choose) {
  Board b = board;
  Game game;
  std::vector<Move> legal;
  while (b.Moves(legal) > 0) {
    std::stable_sort(legal.begin(), legal.end(),
                     [](const Move& a, const Move& c) { return a.size > c.size; });
    const Move& m = legal[static_cast<size_t>(choose(static_cast<int>(legal.size())))];
    game.taps.push_back(m.cell);
    game.points += b.Play(m.cell);
  }
  game.bonus = EndBonus(b.Stars());
  return game;
}

}  // namespace

Game PlayLargestFirst(const Board& board) {
  return PlaySorted(board, [](int) { return 0; });
}

Game PlayCasual(const Board& board, uint64_t seed) {
  Rng rng(seed);
  // With two groups left the draw is between 0 and 1; the minimum keeps the index inside the list.
  return PlaySorted(board, [&rng](int n) { return rng.Below(std::min(n, 3)); });
}

}  // namespace bot
