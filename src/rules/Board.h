// The rules of the board as a plain value: cells in one flat array, the group search in the
// game's own order, a tap and what it did (the stars removed in order, the falls and the
// column shifts, the points), the moves left, the end bonus and the pass rule. Nothing of
// the engine is involved, so the board screen plays its taps on it and animates what it
// answers, and a search copies and plays boards by the million.
//
// [SECTION] Scores and the pass rule
// [SECTION] Cells, moves and the result of a tap
// [SECTION] BasicBoard: a board of up to kMaxCols x kMaxRows cells
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace rules {

// [SECTION] Scores and the pass rule

constexpr int kColours = 5;
// The smallest group a tap removes.
constexpr int kMinGroup = 2;

// The i-th star of a group in search order (from 0) is worth 10 i + 5, so a group of n
// stars is worth 5 n n: the order of the search decides which star carries which points.
constexpr int StarPoints(int i) {
  return 10 * i + 5;
}
constexpr int GroupScore(int n) {
  return 5 * n * n;
}
// The bonus when no move is left with n stars on the board: 2000 - 20 n n below ten stars.
constexpr int EndBonus(int n) {
  return n >= 0 && n < 10 ? 2000 - 20 * n * n : 0;
}
// A level is passed once the total score has reached its target.
constexpr bool IsPassed(int64_t total, int64_t target) {
  return total >= target;
}

// [SECTION] Cells, moves and the result of a tap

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
  int16_t size = 0;  // up to the 600 stars of the largest board
  int8_t colour = 0;
};

// A star that moved when the board settled: it fell in its column, or its column closed
// to the left (or both).
struct Shift {
  Cell from;
  Cell to;
  // True when the star's column moved left; false when it only fell.
  bool Shifted() const { return to.x != from.x; }
};

// What a tap did, in the order the board screen shows it.
struct Turn {
  int points = 0;
  // The group in search order: the i-th is worth StarPoints(i).
  std::vector<Cell> removed;
  // Every star that moved, listed column by column from the left, each from the bottom:
  // in that order each one lands on a cell that is already free.
  std::vector<Shift> shifts;
};

// [SECTION] BasicBoard: a board of up to kMaxCols x kMaxRows cells

template <int kMaxCols, int kMaxRows>
class BasicBoard {
 public:
  static constexpr int kCells = kMaxCols * kMaxRows;

  // An empty board of cols x rows cells (the whole capacity unless smaller).
  explicit BasicBoard(int cols = kMaxCols, int rows = kMaxRows);

  // A board dealt colour by colour, column by column from the left, each column from the
  // bottom: `draw(1, kColours)` answers each colour (the game's seeded generator).
  template <class Draw>
  static BasicBoard Deal(int cols, int rows, Draw&& draw) {
    BasicBoard board(cols, rows);
    for (int x = 0; x < board.cols_; ++x)
      for (int y = 0; y < board.rows_; ++y)
        board.cells_[Index(x, y)] = static_cast<uint8_t>(Clamp(draw(1, kColours)));
    board.Recount();
    return board;
  }

  // Reads a full-size board from rows, the top row first, each a string of digits (0 empty,
  // 1 to 5 a colour). Answers false with a message naming the line (1 = the top row) for a
  // short or long line, a character that is no colour and a board that is not settled.
  static bool Parse(const std::vector<std::string>& rows, BasicBoard& out, std::string& error);
  // The board as lines of digits, the top row first.
  std::string ToText() const;

  int Cols() const { return cols_; }
  int Rows() const { return rows_; }
  // Colour of a cell, 0 for empty or outside the board.
  int At(int x, int y) const { return InBoard(x, y) ? cells_[Index(x, y)] : 0; }
  int At(Cell c) const { return At(c.x, c.y); }
  bool InBoard(int x, int y) const { return x >= 0 && x < cols_ && y >= 0 && y < rows_; }
  // Puts a colour (0 empties the cell). Nothing settles by itself: Settle does.
  void Set(int x, int y, int colour);
  // Puts every cell at once, the colour of (x, y) at Index(x, y) (values outside 0 to 5,
  // and cells outside the board, become 0).
  void SetAll(const std::array<uint8_t, kCells>& colours);
  // True when no star sits above an empty cell and no empty column is left of a star.
  bool IsSettled() const;

  int Stars() const { return stars_; }
  // The columns up to the last one holding a star.
  int Width() const { return width_; }
  // The rows of a column up to its top star.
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
  // The group at a cell in the game's search order: depth first from the tapped star,
  // trying the cell above, then the left, below and right. The tapped star comes first.
  std::vector<Cell> SearchGroup(Cell cell) const;

  // Taps a cell: removes its group when it has two or more stars, lets the stars fall and
  // closes empty columns. Answers the points (0 and nothing changes for a lone star or an
  // empty cell). The fast form, for a search.
  int Play(Cell cell);
  // The same, saying what happened; false (and `turn` empty) when nothing was removed.
  bool Play(Cell cell, Turn& turn);
  // Lets every star fall onto the star or the floor below it and closes empty columns to
  // the left, appending each star that moved; answers how many did.
  int Settle(std::vector<Shift>* shifts = nullptr);
  // The bonus for the board as it stands, when no move is left (else 0).
  int Bonus() const { return HasMove() ? 0 : EndBonus(stars_); }

  bool operator==(const BasicBoard& o) const {
    return cells_ == o.cells_ && cols_ == o.cols_ && rows_ == o.rows_;
  }
  bool operator!=(const BasicBoard& o) const { return !(*this == o); }

  // Where a cell lies in the flat arrays SetAll takes: column by column, each column's
  // rows from the bottom, the capacity's rows to a column.
  static constexpr size_t Index(int x, int y) { return static_cast<size_t>(x * kMaxRows + y); }

 private:
  static int Clamp(int colour) { return colour >= 0 && colour <= kColours ? colour : 0; }
  // Marks the group of cell `start` (flat index) in `mark` with `tag`; answers its size.
  int Flood(int start, std::array<uint8_t, kCells>& mark, uint8_t tag) const;
  void Recount();

  std::array<uint8_t, kCells> cells_{};  // column-major: x * kMaxRows + y
  std::array<uint8_t, kMaxCols> heights_{};
  // A byte a colour while a board holds fewer than 256 cells (the level's board stays small
  // to copy); two bytes on larger ones.
  using ColourCount = std::conditional_t<(kCells < 256), uint8_t, uint16_t>;
  std::array<ColourCount, kColours + 1> counts_{};
  int width_ = 0;
  int stars_ = 0;
  int cols_ = kMaxCols;
  int rows_ = kMaxRows;
};

// The board of a level: ten columns of ten rows.
using Board = BasicBoard<10, 10>;
extern template class BasicBoard<10, 10>;
// The largest board of the one-board game: thirty columns of twenty rows, played at any
// size up to that.
using LargeBoard = BasicBoard<30, 20>;
extern template class BasicBoard<30, 20>;

}  // namespace rules
