// The bot's own board: ten columns of ten cells in one flat array, with the rules of a tap
// (the group of edge-connected stars of one colour, 5 n n points, stars falling, empty
// columns closing to the left) and of the end (2000 - 20 n n for fewer than ten stars
// left). No engine object is involved, so a search can copy and play boards by the
// million.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace bot {

constexpr int kSize = 10;
constexpr int kCells = kSize * kSize;
constexpr int kColours = 5;

// A cell: x the column from the left, y the row from the bottom.
struct Cell {
  int8_t x = 0;
  int8_t y = 0;
  bool operator==(const Cell& o) const { return x == o.x && y == o.y; }
  bool operator!=(const Cell& o) const { return !(*this == o); }
};

// One legal tap: a cell of a group of two or more stars, the group's size and colour.
// The cell is the group's lowest cell of its leftmost column.
struct Move {
  Cell cell;
  int8_t size = 0;
  int8_t colour = 0;
};

// Points for a group of n stars.
constexpr int GroupScore(int n) {
  return 5 * n * n;
}
// The bonus when the board has no move left with n stars on it.
constexpr int EndBonus(int n) {
  return n >= 0 && n < 10 ? 2000 - 20 * n * n : 0;
}

class Board {
 public:
  // An empty board.
  Board();

  // Reads the board from rows, the top row first, each a string of ten digits (0 empty,
  // 1 to 5 a colour). Answers false with a message naming the line (1 = the top row) for a
  // short or long line, a character that is no colour and a board that is not settled.
  static bool Parse(const std::vector<std::string>& rows, Board& out, std::string& error);
  // The board as ten lines of ten digits, the top row first.
  std::string ToText() const;

  // Colour of a cell, 0 for empty or outside the board.
  int At(int x, int y) const {
    return x >= 0 && x < kSize && y >= 0 && y < kSize ? cells_[static_cast<size_t>(x * kSize + y)] : 0;
  }
  // Puts a colour (0 empties the cell); the caller keeps the board settled.
  void Set(int x, int y, int colour);
  // Puts every cell at once, column by column from the left, each column from the bottom
  // (values outside 0 to 5 become 0); the caller keeps the board settled.
  void SetAll(const std::array<uint8_t, kCells>& colours);
  // True when no star sits above an empty cell and no empty column is left of a star.
  bool IsSettled() const;

  int Stars() const { return stars_; }
  int Width() const { return width_; }
  int Height(int x) const { return heights_[static_cast<size_t>(x)]; }
  // Stars of each colour, index 1 to 5.
  int CountOf(int colour) const { return counts_[static_cast<size_t>(colour)]; }
  // The colour with the most stars (the lowest colour of a tie); 0 on an empty board.
  int MostCommonColour() const;

  // Every legal tap, one per group, groups in the order their cells are met column by
  // column from the left, each column from the bottom. Answers their number.
  int Moves(std::vector<Move>& out) const;
  // True when some group of two or more is left.
  bool HasMove() const;
  // The stars of the group at a cell (0 for an empty cell).
  int GroupSize(Cell cell) const;
  // The cells of the group at a cell, column by column from the left, each from the bottom
  // (a lone star is a group of one; an empty cell has none).
  std::vector<Cell> GroupCells(Cell cell) const;
  // Taps a cell: removes its group when it has two or more stars, lets the stars fall and
  // closes empty columns. Answers the points (0 and nothing changes for a lone star or an
  // empty cell).
  int Play(Cell cell);
  // The bonus for the board as it stands, when no move is left (else 0).
  int Bonus() const { return HasMove() ? 0 : EndBonus(stars_); }

  bool operator==(const Board& o) const { return cells_ == o.cells_; }
  bool operator!=(const Board& o) const { return !(*this == o); }

 private:
  // Marks the group of cell `start` (flat index) in `mark` with `tag`; answers its size.
  int Flood(int start, std::array<uint8_t, kCells>& mark, uint8_t tag) const;
  void Recount();

  std::array<uint8_t, kCells> cells_{};  // column-major: x * 10 + y
  std::array<uint8_t, kSize> heights_{};
  std::array<uint8_t, kColours + 1> counts_{};
  int width_ = 0;
  int stars_ = 0;
};

}  // namespace bot
