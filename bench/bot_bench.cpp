// The bot: how fast its compact rules play (a tap, a random game to the end) and how many
// taps a second its search gets through, and what its default budget of one second a
// board buys against the largest-group-first player on 30 random boards.
#include <benchmark/benchmark.h>

#include <vector>

#include "bot/Board.h"
#include "bot/Search.h"

namespace {

// One tap of a group on a full random board (the copy of the board included).
void BM_BotTapFullBoard(benchmark::State& state) {
  bot::Rng rng(1);
  std::vector<bot::Board> boards;
  std::vector<bot::Cell> cells;
  std::vector<bot::Move> moves;
  for (int i = 0; i < 256; ++i) {
    boards.push_back(bot::RandomBoard(rng));
    boards.back().Moves(moves);
    cells.push_back(moves.front().cell);
  }
  size_t i = 0;
  for (auto _ : state) {
    bot::Board b = boards[i & 255];
    benchmark::DoNotOptimize(b.Play(cells[i & 255]));
    ++i;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_BotTapFullBoard);

// The bare rules: a whole game of random taps, every step listing the moves and playing
// one. Items are taps.
void BM_BotRandomGame(benchmark::State& state) {
  bot::Rng rng(2);
  std::vector<bot::Move> moves;
  int64_t taps = 0;
  for (auto _ : state) {
    bot::Board b = bot::RandomBoard(rng);
    int points = 0;
    while (b.Moves(moves) > 0) {
      points += b.Play(moves[static_cast<size_t>(rng.Below(static_cast<int>(moves.size())))].cell);
      ++taps;
    }
    benchmark::DoNotOptimize(points);
  }
  state.SetItemsProcessed(taps);
}
BENCHMARK(BM_BotRandomGame)->Unit(benchmark::kMicrosecond);

// The search on one core with a fixed budget of taps; items are the taps it plays.
void BM_BotSearchTaps(benchmark::State& state) {
  bot::Rng rng(3);
  int64_t taps = 0;
  for (auto _ : state) {
    const bot::Board board = bot::RandomBoard(rng);
    bot::SearchOptions options;
    options.timeMs = 0;
    options.moveBudget = 200000;
    bot::SearchStats stats;
    benchmark::DoNotOptimize(bot::Search(board, options, &stats).Total());
    taps += static_cast<int64_t>(stats.moves);
  }
  state.SetItemsProcessed(taps);
}
BENCHMARK(BM_BotSearchTaps)->Unit(benchmark::kMillisecond);

// 30 random boards, the bot with its default one second a board on one thread against
// the largest-group-first player. Counters: the mean scores and their ratio.
void BM_BotVersusLargestFirst30(benchmark::State& state) {
  double botMean = 0, largestMean = 0, casualMean = 0, worstRatio = 1e9;
  for (auto _ : state) {
    bot::Rng rng(12345);
    int64_t botSum = 0, largestSum = 0, casualSum = 0;
    for (int i = 0; i < 30; ++i) {
      const bot::Board board = bot::RandomBoard(rng);
      bot::SearchOptions options;  // the defaults: 1000 ms, one thread
      options.seed = static_cast<uint64_t>(i + 1);
      const int botScore = bot::Search(board, options).Total();
      const int largest = bot::PlayLargestFirst(board).Total();
      botSum += botScore;
      largestSum += largest;
      casualSum += bot::PlayCasual(board, static_cast<uint64_t>(i)).Total();
      if (largest > 0 && static_cast<double>(botScore) / largest < worstRatio)
        worstRatio = static_cast<double>(botScore) / largest;
    }
    botMean = botSum / 30.0;
    largestMean = largestSum / 30.0;
    casualMean = casualSum / 30.0;
  }
  state.counters["bot"] = botMean;
  state.counters["largest_first"] = largestMean;
  state.counters["casual"] = casualMean;
  state.counters["ratio"] = largestMean > 0 ? botMean / largestMean : 0;
  state.counters["worst_board_ratio"] = worstRatio;
}
BENCHMARK(BM_BotVersusLargestFirst30)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
