// The one-board game: how long a board takes to deal from its number, plain and solvable,
// how hard solvable boards are beside plain ones, the bot's attempt to clear a board, a tap
// of the bot's search on the largest board, a hint and a review.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bot/Search.h"
#include "classic/Construct.h"
#include "classic/Game.h"

namespace {

// A plain deal of 20 x 15 in five colours.
void BM_ClassicDealPlain20x15(benchmark::State& state) {
  uint64_t seed = 0;
  for (auto _ : state) benchmark::DoNotOptimize(classic::DealSeed(classic::kLarge, seed++));
}
BENCHMARK(BM_ClassicDealPlain20x15)->Unit(benchmark::kMicrosecond);

// A solvable deal from numbers 0, 1000, 2000, ...: in two and three colours a plain deal
// the bot clears, in four and five a board built backwards and checked by its solution.
// Counter: the attempts a deal took.
void BM_ClassicDealSolvable(benchmark::State& state) {
  const classic::Options options{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                 static_cast<int>(state.range(2)), true};
  uint64_t seed = 0;
  int64_t attempts = 0, deals = 0;
  for (auto _ : state) {
    const classic::Solvable s = classic::Construct(options, seed);
    benchmark::DoNotOptimize(s.board);
    attempts += s.attempts;
    ++deals;
    seed += 1000;
  }
  state.counters["attempts"] = static_cast<double>(attempts) / static_cast<double>(deals);
}
BENCHMARK(BM_ClassicDealSolvable)
    ->Args({10, 10, 5})
    ->Args({15, 10, 5})
    ->Args({20, 15, 2})
    ->Args({20, 15, 3})
    ->Args({20, 15, 4})
    ->Args({20, 15, 5})
    ->Args({30, 20, 2})
    ->Args({30, 20, 3})
    ->Args({30, 20, 4})
    ->Args({30, 20, 5})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

// How hard boards are, 20 boards of numbers 0, 1000, ...: solvable ones (range 3 = 1) or
// plain deals of the same seeds (0). Counters a board: the share the bot clears with its
// budget of kClearBudget taps, the bot's best score with that budget, the groups at the
// start, the largest of them and the share of the stars that are in one.
void BM_ClassicDifficulty(benchmark::State& state) {
  const classic::Options options{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                 static_cast<int>(state.range(2)), state.range(3) != 0};
  uint64_t seed = 0;
  double cleared = 0, score = 0, groups = 0, largest = 0, inGroups = 0, boards = 0;
  std::vector<rules::Move> moves;
  for (auto _ : state) {
    const classic::Board board = classic::DealSeed(options, seed);
    seed += 1000;
    bot::SearchOptions search;
    search.timeMs = 0;
    search.moveBudget = classic::kClearBudget;
    score += bot::Search(board, search).Total();
    cleared += classic::BotClears(board) ? 1 : 0;
    board.Moves(moves);
    int most = 0, stars = 0;
    for (const rules::Move& m : moves) {
      most = std::max<int>(most, m.size);
      stars += m.size;
    }
    groups += static_cast<double>(moves.size());
    largest += most;
    inGroups += static_cast<double>(stars) / board.Stars();
    ++boards;
  }
  state.counters["cleared"] = cleared / boards;
  state.counters["score"] = score / boards;
  state.counters["groups"] = groups / boards;
  state.counters["largest"] = largest / boards;
  state.counters["in_groups"] = inGroups / boards;
}
BENCHMARK(BM_ClassicDifficulty)
    ->Args({20, 15, 4, 1})
    ->Args({20, 15, 4, 0})
    ->Args({20, 15, 5, 1})
    ->Args({20, 15, 5, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// One attempt to clear a 20 x 15 board in five colours, and how often it succeeds.
void BM_ClassicBotClears20x15(benchmark::State& state) {
  uint64_t seed = 0;
  int64_t cleared = 0, boards = 0;
  for (auto _ : state) {
    cleared += classic::BotClears(classic::DealSeed(classic::kLarge, seed++)) ? 1 : 0;
    ++boards;
  }
  state.counters["cleared"] = static_cast<double>(cleared) / static_cast<double>(boards);
}
BENCHMARK(BM_ClassicBotClears20x15)->Unit(benchmark::kMillisecond)->Iterations(20);

// One tap of a group on a full 30 x 20 board (the copy of the board included), beside the
// level's board's BM_BotTapFullBoard.
void BM_ClassicBotTapLargestBoard(benchmark::State& state) {
  std::vector<classic::Board> boards;
  std::vector<rules::Cell> cells;
  std::vector<rules::Move> moves;
  for (uint64_t i = 0; i < 64; ++i) {
    boards.push_back(classic::DealSeed({30, 20, 5, false}, i));
    boards.back().Moves(moves);
    cells.push_back(moves.front().cell);
  }
  size_t i = 0;
  for (auto _ : state) {
    classic::Board b = boards[i & 63];
    benchmark::DoNotOptimize(b.Play(cells[i & 63]));
    ++i;
  }
}
BENCHMARK(BM_ClassicBotTapLargestBoard);

// A hint on a fresh 20 x 15 board, with the hint's fixed budget.
void BM_ClassicHint20x15(benchmark::State& state) {
  const classic::Game game(classic::Number{classic::kLarge, 1}, classic::DealSeed(classic::kLarge, 1));
  for (auto _ : state) benchmark::DoNotOptimize(classic::Hint(game));
}
BENCHMARK(BM_ClassicHint20x15)->Unit(benchmark::kMillisecond);

// The review of a 20 x 15 game the largest-first player played: the bot's own game from the
// start and a hint at each of the player's positions. Counter: the player's taps.
void BM_ClassicReview20x15(benchmark::State& state) {
  const classic::Board start = classic::DealSeed(classic::kLarge, 1);
  classic::Game game(classic::Number{classic::kLarge, 1}, start);
  std::vector<rules::Move> moves;
  while (game.GetBoard().Moves(moves) > 0) {
    const auto largest =
        std::max_element(moves.begin(), moves.end(),
                         [](const rules::Move& a, const rules::Move& b) { return a.size < b.size; });
    game.Tap(largest->cell);
  }
  for (auto _ : state) benchmark::DoNotOptimize(classic::ReviewGame(game));
  state.counters["taps"] = static_cast<double>(game.Taps().size());
}
BENCHMARK(BM_ClassicReview20x15)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
