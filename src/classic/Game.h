// One board played to its end for the best score, with the game's scoring (5 n n a group,
// the end bonus once no move is left), undo and redo, and the bot's hint and review. The
// model of the one-board mode without anything of the engine: a screen shows its board and
// plays the turns Tap answers.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "classic/Number.h"

namespace classic {

class Game {
 public:
  // The board a number deals, from its start.
  Game(const Number& number, const Board& start);
  // The game of a number, its board from DealSeed (for a solvable number, one that can be
  // cleared). False, with the reason, when the options or the seed are out of bounds.
  static bool FromNumber(const Number& number, Game& out, std::string& error);

  const Number& GetNumber() const { return number_; }
  const Board& GetBoard() const { return boards_.back(); }
  const Board& Start() const { return boards_.front(); }
  // The groups' points, plus the end bonus once the game is over.
  int Score() const { return points_.back() + Bonus(); }
  int Bonus() const { return IsOver() ? rules::EndBonus(GetBoard().Stars()) : 0; }
  int StarsLeft() const { return GetBoard().Stars(); }
  bool IsOver() const { return !GetBoard().HasMove(); }
  // The taps made, in order, and the taps undone, the next to redo first.
  const std::vector<Cell>& Taps() const { return taps_; }
  const std::vector<Cell>& RedoList() const { return redo_; }

  // Taps a cell: the turn (removed cells, shifts, points), or nothing for a lone star, an
  // empty cell or a cell off the board. A tap that removes a group drops the redo list.
  std::optional<rules::Turn> Tap(Cell cell);
  bool CanUndo() const { return !taps_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  // One tap back, or forward again; false when there is none.
  bool Undo();
  bool Redo();
  // The same board from its start, its history emptied.
  void Restart();

 private:
  Number number_;
  std::vector<Board> boards_;  // the start, then the board after each tap
  std::vector<int> points_;    // the groups' points at each of those boards
  std::vector<Cell> taps_;
  std::vector<Cell> redo_;
};

// A game in progress as text, to leave a board and come back to it:
//   glimmer-classic 1
//   number 15x10-4-8K3F9Q2
//   taps 3,0 4,2
//   redo 1,1
// taps in order, the redo list the next to redo first, each cell "x,y" from the bottom
// left. Save writes it; Load reads only that, every tap and redo legal on its board.
std::string Save(const Game& game);
bool Load(const std::string& text, Game& out, std::string& error);

// The bot's tap budgets: a hint, and a review of a finished game. Fixed, so that the same
// board always gives the same answer.
constexpr uint64_t kHintBudget = 20000;
constexpr uint64_t kReviewBudget = 200000;

// The bot's next tap on the board as it stands (the lowest cell of the group's leftmost
// column), or nothing once the game is over.
std::optional<Cell> Hint(const Game& game, uint64_t budget = kHintBudget);

// The bot's score on the game's board from its start, and, at each of the player's
// positions, whether the bot's chosen tap (with the hint budget) removes the same group
// as the player's tap. About 2 s for a 20 x 15 game of 70 taps: a screen runs it away from
// its frames.
struct Review {
  int botScore = 0;
  int playerScore = 0;
  int taps = 0;    // the player's taps
  int agreed = 0;  // of those, the ones the bot would have played too
};
Review ReviewGame(const Game& game, uint64_t botBudget = kReviewBudget, uint64_t hintBudget = kHintBudget);

}  // namespace classic
