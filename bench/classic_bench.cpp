// The one-board game: how long a board takes to deal from its number, plain and solvable
// (the bot's attempts to clear it with its fixed budget, seed after seed), a tap of the
// bot's search on the largest board, and a hint.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bot/Search.h"
#include "classic/Game.h"

namespace {

// A plain deal of 20 x 15 in five colours.
void BM_ClassicDealPlain20x15(benchmark::State& state) {
  uint64_t seed = 0;
  for (auto _ : state) benchmark::DoNotOptimize(classic::DealSeed(classic::kLarge, seed++));
}
BENCHMARK(BM_ClassicDealPlain20x15)->Unit(benchmark::kMicrosecond);

// A solvable deal from numbers 0, 1000, 2000, ...: the search for the first seed the bot
// clears. Counters: the seeds tried a deal, and the share of deals that found one.
void BM_ClassicDealSolvable(benchmark::State& state) {
  const classic::Options options{static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                                 static_cast<int>(state.range(2)), true};
  uint64_t start = 0;
  int64_t tries = 0, found = 0, deals = 0;
  for (auto _ : state) {
    classic::Number number;
    int n = 0;
    found += classic::FindSolvable({options, start}, number, &n) ? 1 : 0;
    tries += n;
    ++deals;
    start += 1000;
  }
  state.counters["seeds"] = static_cast<double>(tries) / static_cast<double>(deals);
  state.counters["found"] = static_cast<double>(found) / static_cast<double>(deals);
}
BENCHMARK(BM_ClassicDealSolvable)
    ->Args({10, 10, 5})
    ->Args({15, 10, 5})
    ->Args({20, 15, 3})
    ->Args({20, 15, 4})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
// Five colours at 20 x 15 take tens of seeds: fewer deals.
BENCHMARK(BM_ClassicDealSolvable)->Args({20, 15, 5})->Unit(benchmark::kMillisecond)->Iterations(3);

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
