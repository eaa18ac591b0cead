#include "Players.h"

#include <algorithm>
#include <vector>

#include "bot/Search.h"

namespace targets {
namespace {

const char* const kNames[kPlayers] = {
    "largest first", "casual", "colour keeper", "look-ahead 1", "look-ahead 2", "bot (quick)", "bot"};
const char* const kKeys[kPlayers] = {
    "largest-first", "casual", "colour-keeper", "look-ahead-1", "look-ahead-2", "quick-bot", "bot"};

// The most the taps of `depth` more taps can score on `board`, the end bonus counted when
// the board ends within them; at depth 0, the largest group's points.
int BestAhead(const bot::Board& board, int depth, std::vector<std::vector<bot::Move>>& scratch) {
  std::vector<bot::Move>& legal = scratch[static_cast<size_t>(depth)];
  if (board.Moves(legal) == 0) return bot::EndBonus(board.Stars());
  int best = 0;
  if (depth == 0) {
    for (const bot::Move& m : legal) best = std::max(best, bot::GroupScore(m.size));
    return best;
  }
  for (const bot::Move& m : legal) {
    bot::Board next = board;
    const int gained = next.Play(m.cell);
    best = std::max(best, gained + BestAhead(next, depth - 1, scratch));
  }
  return best;
}

// Plays to the end, each time the tap with the most points over itself and `ahead` taps
// after it (the first in move order of equal ones).
int PlayLookAhead(const bot::Board& start, int ahead) {
  bot::Board board = start;
  std::vector<std::vector<bot::Move>> scratch(static_cast<size_t>(ahead) + 1);
  std::vector<bot::Move> legal;
  int total = 0;
  while (board.Moves(legal) > 0) {
    int best = -1;
    bot::Cell pick = legal.front().cell;
    for (const bot::Move& m : legal) {
      bot::Board next = board;
      const int value = next.Play(m.cell) + BestAhead(next, ahead - 1, scratch);
      if (value > best) {
        best = value;
        pick = m.cell;
      }
    }
    total += board.Play(pick);
  }
  return total + bot::EndBonus(board.Stars());
}

// Plays to the end, each time the largest group not of the colour with the most stars on
// the board as it stands, and the largest of that colour once no other is left.
int PlayColourKeeper(const bot::Board& start) {
  bot::Board board = start;
  std::vector<bot::Move> legal;
  int total = 0;
  while (board.Moves(legal) > 0) {
    const int kept = board.MostCommonColour();
    const bot::Move* best = nullptr;
    const bot::Move* bestKept = nullptr;
    for (const bot::Move& m : legal) {
      const bot::Move*& slot = m.colour == kept ? bestKept : best;
      if (slot == nullptr || m.size > slot->size) slot = &m;
    }
    total += board.Play((best != nullptr ? best : bestKept)->cell);
  }
  return total + bot::EndBonus(board.Stars());
}

int PlayBot(const bot::Board& board, uint64_t seed, uint64_t taps) {
  bot::SearchOptions search;
  search.timeMs = 0;
  search.moveBudget = taps;
  search.seed = seed;
  return bot::Search(board, search).Total();
}

}  // namespace

const char* Name(Player player) {
  return kNames[player];
}

const char* Key(Player player) {
  return kKeys[player];
}

int Play(Player player, const bot::Board& board, uint64_t seed, const PlayBudget& budget) {
  switch (player) {
    case kLargestFirst:
      return bot::PlayLargestFirst(board).Total();
    case kCasual:
      return bot::PlayCasual(board, seed).Total();
    case kColourKeeper:
      return PlayColourKeeper(board);
    case kLookAhead1:
      return PlayLookAhead(board, 1);
    case kLookAhead2:
      return PlayLookAhead(board, 2);
    case kQuickBot:
      return PlayBot(board, seed, budget.quickBotTaps);
    case kBot:
    case kPlayers:
      break;
  }
  return PlayBot(board, seed, budget.botTaps);
}

}  // namespace targets
