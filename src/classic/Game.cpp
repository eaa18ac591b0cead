/*
 * Keeps a played board with its undo and redo history, turns it into text and back, and asks the
 * bot for advice. Tap is the one way forward: it adds a board, a point total and a tap, which Undo
 * takes off again, and Redo and Load go through it too. The saved text holds the number and the
 * taps but no score, so Load deals the board afresh and replays them. Hint and ReviewGame run the
 * bot's search without changing the game.
 */
#include "classic/Game.h"

#include <algorithm>

#include "bot/Search.h"

namespace classic {

// boards_ and points_ start with one entry for the untouched board and gain one per tap, so each
// is always one longer than taps_.
Game::Game(const Number& number, const Board& start) : number_(number), boards_{start}, points_{0} {}

bool Game::FromNumber(const Number& number, Game& out, std::string& error) {
  error = Check(number.options);
  if (!error.empty()) return false;
  if (number.seed >= kSeedLimit) {
    error = "the seed is out of range";
    return false;
  }
  // A solvable number names its board as a plain one does: no search, the number stays.
  out = Game(number, DealSeed(number.options, number.seed));
  return true;
}

std::optional<rules::Turn> Game::Tap(Cell cell) {
  const Board& now = GetBoard();
  if (!now.InBoard(cell.x, cell.y)) return std::nullopt;
  // The tap is played on a copy, so one that removes no group leaves the game and its redo list as
  // they were.
  Board next = now;
  rules::Turn turn;
  if (!next.Play(cell, turn)) return std::nullopt;
  boards_.push_back(next);
  points_.push_back(points_.back() + turn.points);
  taps_.push_back(cell);
  redo_.clear();
  return turn;
}

bool Game::Undo() {
  if (taps_.empty()) return false;
  // The front of redo_ is the next tap to redo: after A, B, C, undoing C and then B leaves B, C.
  redo_.insert(redo_.begin(), taps_.back());
  taps_.pop_back();
  boards_.pop_back();
  points_.pop_back();
  return true;
}

bool Game::Redo() {
  if (redo_.empty()) return false;
  const Cell cell = redo_.front();
  // The remaining taps are set aside first because Tap clears redo_.
  std::vector<Cell> rest(redo_.begin() + 1, redo_.end());
  if (!Tap(cell)) return false;  // cannot happen: the cell removed its group before
  redo_ = std::move(rest);
  return true;
}

void Game::Restart() {
  boards_.resize(1);
  points_.resize(1);
  taps_.clear();
  redo_.clear();
}

namespace {

void WriteCells(std::string& out, const char* name, const std::vector<Cell>& cells) {
  out += name;
  for (const Cell& c : cells) out += " " + std::to_string(c.x) + "," + std::to_string(c.y);
  out += "\n";
}

// "x,y" pairs after `name` and a space or nothing; each coordinate one or two digits.
bool ReadCells(const std::string& line, const std::string& name, std::vector<Cell>& out) {
  out.clear();
  if (line.compare(0, name.size(), name) != 0) return false;
  size_t at = name.size();
  auto number = [&](int& v) {
    const size_t start = at;
    v = 0;
    // Up to three digits are taken so that a number of three is seen and refused, not cut to two;
    // "0" passes and "07" does not.
    while (at < line.size() && line[at] >= '0' && line[at] <= '9' && at - start < 3)
      v = v * 10 + (line[at++] - '0');
    const size_t n = at - start;
    return n >= 1 && n <= 2 && (n == 1 || line[start] != '0');
  };
  while (at < line.size()) {
    if (line[at++] != ' ') return false;
    int x = 0, y = 0;
    if (!number(x) || at >= line.size() || line[at++] != ',' || !number(y)) return false;
    if (x >= kMaxWidth || y >= kMaxHeight) return false;
    out.push_back(Cell{static_cast<int8_t>(x), static_cast<int8_t>(y)});
  }
  return true;
}

}  // namespace

std::string Save(const Game& game) {
  std::string out = "glimmer-classic 1\nnumber " + Format(game.GetNumber()) + "\n";
  WriteCells(out, "taps", game.Taps());
  WriteCells(out, "redo", game.RedoList());
  return out;
}

bool Load(const std::string& text, Game& out, std::string& error) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      error = "the last line has no line end";
      return false;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.empty() || lines[0].rfind("glimmer-classic ", 0) != 0) {
    error = "line 1: not a saved board";
    return false;
  }
  // The version is tested before the number of lines, so a text of another version is named as
  // such whatever its length.
  if (lines[0] != "glimmer-classic 1") {
    error = "line 1: a saved board of an unknown version";
    return false;
  }
  if (lines.size() != 4) {
    error = "a saved board has four lines";
    return false;
  }
  Number number;
  if (lines[1].rfind("number ", 0) != 0 || !Parse(lines[1].substr(7), number, error)) {
    error = "line 2: " + (error.empty() ? std::string("no board number") : error);
    return false;
  }
  std::vector<Cell> taps, redo;
  if (!ReadCells(lines[2], "taps", taps)) {
    error = "line 3: taps are x,y pairs after \"taps\"";
    return false;
  }
  if (!ReadCells(lines[3], "redo", redo)) {
    error = "line 4: redo taps are x,y pairs after \"redo\"";
    return false;
  }
  // The number a game saves is the one its board was dealt from: a solvable one already
  // names its seed, so the board is dealt without a search.
  Game game(number, DealSeed(number.options, number.seed));
  for (size_t i = 0; i < taps.size(); ++i)
    if (!game.Tap(taps[i])) {
      error = "line 3: tap " + std::to_string(i + 1) + " removes no group";
      return false;
    }
  // Playing the redo taps and then undoing them checks each one and fills redo_ in the saved
  // order.
  for (size_t i = 0; i < redo.size(); ++i)
    if (!game.Tap(redo[i])) {
      error = "line 4: redo tap " + std::to_string(i + 1) + " removes no group";
      return false;
    }
  for (size_t i = 0; i < redo.size(); ++i) game.Undo();
  // `out` is written only here, so a failed load leaves the caller's game untouched.
  out = game;
  error.clear();
  return true;
}

namespace {

// With no clock, one thread and a fixed seed, the same board and budget give the same answer; a
// budget of 0 falls back to the search's own 200000 taps.
bot::SearchOptions Budget(uint64_t taps) {
  bot::SearchOptions search;
  search.timeMs = 0;
  search.moveBudget = taps;
  search.seed = 1;
  search.threads = 1;
  return search;
}

std::optional<Cell> BotTap(const Board& board, uint64_t budget) {
  if (!board.HasMove()) return std::nullopt;
  const bot::Game plan = bot::Search(board, Budget(budget));
  if (plan.taps.empty()) return std::nullopt;
  return plan.taps.front();
}

}  // namespace

std::optional<Cell> Hint(const Game& game, uint64_t budget) {
  return BotTap(game.GetBoard(), budget);
}

Review ReviewGame(const Game& game, uint64_t botBudget, uint64_t hintBudget) {
  Review review;
  review.botScore = bot::Search(game.Start(), Budget(botBudget)).Total();
  review.playerScore = game.Score();
  Board board = game.Start();
  for (const Cell& tap : game.Taps()) {
    ++review.taps;
    const std::optional<Cell> bot = BotTap(board, hintBudget);
    if (bot && board.GroupCells(*bot) == board.GroupCells(tap)) ++review.agreed;
    // The tap is played only after the comparison, so the bot was asked about the position the
    // player faced.
    board.Play(tap);
  }
  return review;
}

}  // namespace classic
