/*
 * Holds a star board column by column from the bottom up: reads and writes it as text, finds
 * groups of touching stars of one colour, and pops them so that columns fall and close to the
 * left. Next to the cells it keeps star counts, column heights and a width, which the group
 * searches use as bounds, so every change to cells must bring them up to date. Recount derives
 * them afresh; the scoring-only Play adjusts them in place. The Play that fills a Turn finds the
 * same group by a slower walk with a fixed order and lets Settle record each star's move.
 */
#include "rules/Board.h"

namespace rules {

namespace {

// "ten" for the level's board, the digits for any other size.
std::string Count(int n) {
  return n == 10 ? std::string("ten") : std::to_string(n);
}

}  // namespace

// A size out of range becomes the full capacity, not the nearest bound: on a 10 by 10 board, 0
// columns gives 10, not 1.
template <int kMaxCols, int kMaxRows>
BasicBoard<kMaxCols, kMaxRows>::BasicBoard(int cols, int rows)
    : cols_(cols<1 || cols> kMaxCols ? kMaxCols : cols), rows_(rows<1 || rows> kMaxRows ? kMaxRows : rows) {}

// Takes exactly the full capacity of lines, top row first, and stops at the first error. The work
// is done on a local board, so `out` is untouched on failure.
template <int kMaxCols, int kMaxRows>
bool BasicBoard<kMaxCols, kMaxRows>::Parse(const std::vector<std::string>& rows, BasicBoard& out,
                                           std::string& error) {
  BasicBoard board;
  const size_t wanted = static_cast<size_t>(kMaxRows);
  if (rows.size() != wanted) {
    error = rows.size() < wanted
                ? "line " + std::to_string(rows.size() + 1) + ": missing (a board is " + Count(kMaxRows) +
                      " lines of " + Count(kMaxCols) + " digits)"
                : "line " + std::to_string(kMaxRows + 1) + ": a board has only " + Count(kMaxRows) + " lines";
    return false;
  }
  for (int r = 0; r < kMaxRows; ++r) {
    std::string row = rows[static_cast<size_t>(r)];
    // Lines split from a text with CRLF endings still carry the carriage return, which would fail
    // the length check below.
    if (!row.empty() && row.back() == '\r') row.pop_back();
    const std::string line = "line " + std::to_string(r + 1) + ": ";
    if (row.size() != static_cast<size_t>(kMaxCols)) {
      error = line + "expected " + Count(kMaxCols) + " digits, found " + std::to_string(row.size()) +
              " characters";
      return false;
    }
    for (int x = 0; x < kMaxCols; ++x) {
      const char c = row[static_cast<size_t>(x)];
      if (c < '0' || c > '0' + kColours) {
        error = line + "column " + std::to_string(x + 1) + ": '" + std::string(1, c) +
                "' is not a colour (0 empty, 1 to 5 the colours)";
        return false;
      }
      board.cells_[Index(x, kMaxRows - 1 - r)] = static_cast<uint8_t>(c - '0');
    }
  }
  // A star over an empty cell: reported on the star's line.
  for (int x = 0; x < kMaxCols; ++x) {
    for (int y = 1; y < kMaxRows; ++y) {
      if (board.At(x, y) != 0 && board.At(x, y - 1) == 0) {
        error = "line " + std::to_string(kMaxRows - y) + ": column " + std::to_string(x + 1) +
                " has a star above an empty cell (the board is not settled)";
        return false;
      }
    }
  }
  // An empty column left of a full one shows on the bottom line.
  for (int x = 0; x + 1 < kMaxCols; ++x) {
    if (board.At(x, 0) == 0) {
      for (int r = x + 1; r < kMaxCols; ++r) {
        if (board.At(r, 0) != 0) {
          error = "line " + std::to_string(kMaxRows) + ": column " + std::to_string(x + 1) +
                  " is empty but column " + std::to_string(r + 1) +
                  " is not (empty columns close to the left)";
          return false;
        }
      }
    }
  }
  // The cells were written directly, so the counts, heights and width must be derived before the
  // board is handed out.
  board.Recount();
  out = board;
  return true;
}

// Writes the board's own size, top row first, each row ended by a newline. Parse takes these lines
// back only from a board of full capacity.
template <int kMaxCols, int kMaxRows>
std::string BasicBoard<kMaxCols, kMaxRows>::ToText() const {
  std::string text;
  text.reserve(static_cast<size_t>((cols_ + 1) * rows_));
  for (int y = rows_ - 1; y >= 0; --y) {
    for (int x = 0; x < cols_; ++x) text += static_cast<char>('0' + At(x, y));
    text += '\n';
  }
  return text;
}

// Ignores a cell off the board or an unknown colour. Nothing falls afterwards, so this can leave a
// hole; the caller settles the board if it needs to be.
template <int kMaxCols, int kMaxRows>
void BasicBoard<kMaxCols, kMaxRows>::Set(int x, int y, int colour) {
  if (!InBoard(x, y) || colour < 0 || colour > kColours) return;
  cells_[Index(x, y)] = static_cast<uint8_t>(colour);
  Recount();
}

// Walks the whole capacity, not just the board's size, so that cells beyond the size become empty.
// Play relies on that when it checks a cell against the capacity alone.
template <int kMaxCols, int kMaxRows>
void BasicBoard<kMaxCols, kMaxRows>::SetAll(const std::array<uint8_t, kCells>& colours) {
  for (int x = 0; x < kMaxCols; ++x)
    for (int y = 0; y < kMaxRows; ++y)
      cells_[Index(x, y)] = InBoard(x, y) ? static_cast<uint8_t>(Clamp(colours[Index(x, y)])) : 0;
  Recount();
}

// A height is the top star's y plus one, not the number of stars: stars at y = 0 and y = 3 give 4.
// Likewise the width reaches to the last column with a star, so both remain valid bounds on a
// board with holes.
template <int kMaxCols, int kMaxRows>
void BasicBoard<kMaxCols, kMaxRows>::Recount() {
  counts_.fill(0);
  stars_ = 0;
  width_ = 0;
  for (int x = 0; x < kMaxCols; ++x) {
    int h = 0;
    for (int y = 0; y < kMaxRows; ++y) {
      const int c = cells_[Index(x, y)];
      if (c == 0) continue;
      ++counts_[static_cast<size_t>(c)];
      ++stars_;
      h = y + 1;
    }
    heights_[static_cast<size_t>(x)] = static_cast<uint8_t>(h);
    if (h > 0) width_ = x + 1;
  }
}

template <int kMaxCols, int kMaxRows>
bool BasicBoard<kMaxCols, kMaxRows>::IsSettled() const {
  bool emptyColumn = false;
  for (int x = 0; x < cols_; ++x) {
    for (int y = 1; y < rows_; ++y)
      if (At(x, y) != 0 && At(x, y - 1) == 0) return false;
    if (At(x, 0) == 0) {
      emptyColumn = true;
    } else if (emptyColumn) {
      return false;
    }
  }
  return true;
}

// A tie goes to the lower colour number, since only a larger count replaces the best: counts of 4,
// 7 and 7 for colours 1 to 3 give 2. An empty board gives 0.
template <int kMaxCols, int kMaxRows>
int BasicBoard<kMaxCols, kMaxRows>::MostCommonColour() const {
  int best = 0;
  for (int c = 1; c <= kColours; ++c)
    if (counts_[static_cast<size_t>(c)] > (best == 0 ? 0 : counts_[static_cast<size_t>(best)])) best = c;
  return best;
}

// Marks the group around `start` with `tag` and returns its size, 1 for a lone star. The tag must
// not be 0, which means unvisited, and the heights and width must be current. Marks already set
// are kept and block the search, which lets Moves share one array between groups.
template <int kMaxCols, int kMaxRows>
int BasicBoard<kMaxCols, kMaxRows>::Flood(int start, std::array<uint8_t, kCells>& mark, uint8_t tag) const {
  const uint8_t colour = cells_[static_cast<size_t>(start)];
  if (colour == 0) return 0;
  // A cell is marked when it is pushed, so it enters the stack at most once and the capacity is
  // room enough.
  int stack[kCells];
  int top = 0;
  int n = 0;
  stack[top++] = start;
  mark[static_cast<size_t>(start)] = tag;
  while (top > 0) {
    const int i = stack[--top];
    ++n;
    // Undoes Index: with 10 rows, cell 37 is column 3, y = 7, its neighbour above is 38 and its
    // right one 47.
    const int x = i / kMaxRows, y = i % kMaxRows;
    auto visit = [&](int j) {
      if (mark[static_cast<size_t>(j)] == 0 && cells_[static_cast<size_t>(j)] == colour) {
        mark[static_cast<size_t>(j)] = tag;
        stack[top++] = j;
      }
    };
    // The bounds also keep i + 1 from running on into the bottom of the next column, as cells lie
    // one column after another.
    if (y + 1 < heights_[static_cast<size_t>(x)]) visit(i + 1);
    if (y > 0) visit(i - 1);
    if (x > 0 && y < heights_[static_cast<size_t>(x - 1)]) visit(i - kMaxRows);
    if (x + 1 < width_ && y < heights_[static_cast<size_t>(x + 1)]) visit(i + kMaxRows);
  }
  return n;
}

// Lists each playable group once, in column order from the left and bottom up. A move's cell is
// the first one met: the lowest star of the group in its leftmost column.
template <int kMaxCols, int kMaxRows>
int BasicBoard<kMaxCols, kMaxRows>::Moves(std::vector<Move>& out) const {
  out.clear();
  std::array<uint8_t, kCells> mark{};
  for (int x = 0; x < width_; ++x) {
    const int h = heights_[static_cast<size_t>(x)];
    for (int y = 0; y < h; ++y) {
      const size_t i = Index(x, y);
      if (mark[i] != 0) continue;
      const int n = Flood(static_cast<int>(i), mark, 1);
      if (n < kMinGroup) continue;
      Move m;
      m.cell = Cell{static_cast<int8_t>(x), static_cast<int8_t>(y)};
      m.size = static_cast<int16_t>(n);
      m.colour = static_cast<int8_t>(cells_[i]);
      out.push_back(m);
    }
  }
  return static_cast<int>(out.size());
}

template <int kMaxCols, int kMaxRows>
bool BasicBoard<kMaxCols, kMaxRows>::HasMove() const {
  // A group of two has two neighbouring stars of one colour: above or to the right.
  for (int x = 0; x < width_; ++x) {
    const int h = heights_[static_cast<size_t>(x)];
    for (int y = 0; y < h; ++y) {
      const uint8_t c = cells_[Index(x, y)];
      if (c == 0) continue;  // a hole of a board that has not settled
      if (y + 1 < h && cells_[Index(x, y + 1)] == c) return true;
      if (x + 1 < width_ && y < heights_[static_cast<size_t>(x + 1)] && cells_[Index(x + 1, y)] == c)
        return true;
    }
  }
  return false;
}

// A lone star counts as 1, below what Play accepts, and an empty cell as 0.
template <int kMaxCols, int kMaxRows>
int BasicBoard<kMaxCols, kMaxRows>::GroupSize(Cell cell) const {
  if (At(cell) == 0) return 0;
  std::array<uint8_t, kCells> mark{};
  return Flood(static_cast<int>(Index(cell.x, cell.y)), mark, 1);
}

// The same cells as SearchGroup, but sorted by column and then upwards. A lone star is returned
// too.
template <int kMaxCols, int kMaxRows>
std::vector<Cell> BasicBoard<kMaxCols, kMaxRows>::GroupCells(Cell cell) const {
  std::vector<Cell> cells;
  if (At(cell) == 0) return cells;
  std::array<uint8_t, kCells> mark{};
  Flood(static_cast<int>(Index(cell.x, cell.y)), mark, 1);
  for (int x = 0; x < kMaxCols; ++x)
    for (int y = 0; y < kMaxRows; ++y)
      if (mark[Index(x, y)] != 0) cells.push_back(Cell{static_cast<int8_t>(x), static_cast<int8_t>(y)});
  return cells;
}

template <int kMaxCols, int kMaxRows>
std::vector<Cell> BasicBoard<kMaxCols, kMaxRows>::SearchGroup(Cell cell) const {
  std::vector<Cell> group;
  const int colour = At(cell);
  if (colour == 0) return group;
  // Depth first, each star taken when it is reached: the stack holds the cells still to
  // try, the next one to try on top, so the order is that of a recursive walk trying
  // above, left, below and right of every star.
  std::array<bool, kCells> seen{};
  std::vector<Cell> todo = {cell};
  while (!todo.empty()) {
    const Cell c = todo.back();
    todo.pop_back();
    // A cell can be pushed by several neighbours before it is taken, so repeats are dropped here.
    // The colour test must come first: the pushed neighbours may lie off the board, where they
    // have no place in `seen`.
    if (At(c) != colour || seen[Index(c.x, c.y)]) continue;
    seen[Index(c.x, c.y)] = true;
    group.push_back(c);
    const int8_t x = c.x, y = c.y;
    todo.push_back(Cell{static_cast<int8_t>(x + 1), y});
    todo.push_back(Cell{x, static_cast<int8_t>(y - 1)});
    todo.push_back(Cell{static_cast<int8_t>(x - 1), y});
    todo.push_back(Cell{x, static_cast<int8_t>(y + 1)});
  }
  return group;
}

// Pops a group and returns its score, or 0 with the board unchanged when there is no group to pop.
// It expects a settled board: only the popped cells are squeezed out, and a hole below a column's
// height would be kept like a star.
template <int kMaxCols, int kMaxRows>
int BasicBoard<kMaxCols, kMaxRows>::Play(Cell cell) {
  // Cells beyond the board's size are always empty, so the capacity bounds the search's
  // hot path as well as the board's own size would.
  if (cell.x < 0 || cell.x >= kMaxCols || cell.y < 0 || cell.y >= kMaxRows ||
      cells_[Index(cell.x, cell.y)] == 0)
    return 0;
  std::array<uint8_t, kCells> mark{};
  const int n = Flood(static_cast<int>(Index(cell.x, cell.y)), mark, 1);
  if (n < kMinGroup) return 0;
  // The colour must be read before the columns are rewritten below, as this cell may then hold
  // another star.
  counts_[cells_[Index(cell.x, cell.y)]] -= static_cast<ColourCount>(n);
  stars_ -= n;
  // Each column keeps its unmarked stars in order from the bottom; non-empty columns move
  // left over the empty ones.
  int to = 0;
  const int width = width_;
  for (int x = 0; x < width; ++x) {
    const int h = heights_[static_cast<size_t>(x)];
    // The column is gathered here first because its target may be the column itself. The target is
    // never to the right of x, so no unread column is overwritten.
    uint8_t column[kMaxRows];
    int k = 0;
    for (int y = 0; y < h; ++y) {
      const size_t i = Index(x, y);
      if (mark[i] == 0) column[k++] = cells_[i];
    }
    if (k == 0) continue;
    for (int y = 0; y < k; ++y) cells_[Index(to, y)] = column[y];
    for (int y = k; y < kMaxRows; ++y) cells_[Index(to, y)] = 0;
    heights_[static_cast<size_t>(to)] = static_cast<uint8_t>(k);
    ++to;
  }
  // Columns that moved left leave their old contents behind. If column 0 of three is popped whole,
  // columns 1 and 2 go to 0 and 1, and column 2 is cleared here.
  for (int x = to; x < width; ++x) {
    for (int y = 0; y < kMaxRows; ++y) cells_[Index(x, y)] = 0;
    heights_[static_cast<size_t>(x)] = 0;
  }
  width_ = to;
  return GroupScore(n);
}

// `turn` is reset even when the move is refused. The removed cells keep SearchGroup's order, and
// the shifts are those Settle makes.
template <int kMaxCols, int kMaxRows>
bool BasicBoard<kMaxCols, kMaxRows>::Play(Cell cell, Turn& turn) {
  turn = Turn();
  std::vector<Cell> group = SearchGroup(cell);
  if (static_cast<int>(group.size()) < kMinGroup) return false;
  for (const Cell& c : group) cells_[Index(c.x, c.y)] = 0;
  turn.points = GroupScore(static_cast<int>(group.size()));
  turn.removed = std::move(group);
  Settle(&turn.shifts);
  return true;
}

// Drops stars and closes empty columns in one pass, returning how many stars moved. The target
// never lies ahead of the cell being read, so no unread star is lost. With stars at y = 0 and y =
// 2 of column 0, the second moves to y = 1. Moves are appended to `shifts` unless it is null.
template <int kMaxCols, int kMaxRows>
int BasicBoard<kMaxCols, kMaxRows>::Settle(std::vector<Shift>* shifts) {
  int moved = 0;
  int to = 0;
  for (int x = 0; x < cols_; ++x) {
    int k = 0;
    for (int y = 0; y < rows_; ++y) {
      const uint8_t c = cells_[Index(x, y)];
      if (c == 0) continue;
      if (to != x || k != y) {
        cells_[Index(x, y)] = 0;
        cells_[Index(to, k)] = c;
        ++moved;
        if (shifts != nullptr)
          shifts->push_back(Shift{Cell{static_cast<int8_t>(x), static_cast<int8_t>(y)},
                                  Cell{static_cast<int8_t>(to), static_cast<int8_t>(k)}});
      }
      ++k;
    }
    if (k > 0) ++to;
  }
  Recount();
  return moved;
}

// The templates are defined in this source file, so a board of another capacity needs its own line
// here to link.
template class BasicBoard<10, 10>;
template class BasicBoard<30, 20>;

}  // namespace rules
