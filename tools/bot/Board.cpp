/*
 * Keeps the cells of a star board together with tallies derived from them (column heights, colour
 * counts, stars, width) and plays taps on it. Parsing and the setters write cells and then rebuild
 * the tallies by a full recount, while a tap adjusts them as it drops stars and closes columns. A
 * flood fill that marks one group underlies listing moves, measuring groups and playing. The fill
 * and the move scans use heights and width as their bounds, so they depend on a settled board and
 * up-to-date tallies.
 */
#include "Board.h"

namespace bot {

Board::Board() = default;

// Works on a local board and copies it out at the end, so `out` is unchanged on failure.
bool Board::Parse(const std::vector<std::string>& rows, Board& out, std::string& error) {
  Board board;
  if (rows.size() != static_cast<size_t>(kSize)) {
    error = rows.size() < static_cast<size_t>(kSize)
                ? "line " + std::to_string(rows.size() + 1) + ": missing (a board is ten lines of ten digits)"
                : "line " + std::to_string(kSize + 1) + ": a board has only ten lines";
    return false;
  }
  for (int r = 0; r < kSize; ++r) {
    std::string row = rows[static_cast<size_t>(r)];
    // Accepts lines from a text file with CRLF endings; just one carriage return is dropped.
    if (!row.empty() && row.back() == '\r') row.pop_back();
    const std::string line = "line " + std::to_string(r + 1) + ": ";
    if (row.size() != static_cast<size_t>(kSize)) {
      error = line + "expected ten digits, found " + std::to_string(row.size()) + " characters";
      return false;
    }
    for (int x = 0; x < kSize; ++x) {
      const char c = row[static_cast<size_t>(x)];
      if (c < '0' || c > '0' + kColours) {
        error = line + "column " + std::to_string(x + 1) + ": '" + std::string(1, c) +
                "' is not a colour (0 empty, 1 to 5 the colours)";
        return false;
      }
      // Rows come from the top but y counts from the bottom, hence the flip: the third digit of
      // the first line (x = 2, r = 0) lands at 2 * 10 + 9 = 29.
      board.cells_[static_cast<size_t>(x * kSize + (kSize - 1 - r))] = static_cast<uint8_t>(c - '0');
    }
  }
  // A star over an empty cell: reported on the star's line.
  for (int x = 0; x < kSize; ++x) {
    for (int y = 1; y < kSize; ++y) {
      if (board.At(x, y) != 0 && board.At(x, y - 1) == 0) {
        error = "line " + std::to_string(kSize - y) + ": column " + std::to_string(x + 1) +
                " has a star above an empty cell (the board is not settled)";
        return false;
      }
    }
  }
  // An empty column left of a full one shows on the bottom line.
  for (int x = 0; x + 1 < kSize; ++x) {
    // The loop above has ruled out gaps, so an empty bottom cell means the whole column is empty.
    if (board.At(x, 0) == 0) {
      for (int r = x + 1; r < kSize; ++r) {
        if (board.At(r, 0) != 0) {
          error = "line " + std::to_string(kSize) + ": column " + std::to_string(x + 1) +
                  " is empty but column " + std::to_string(r + 1) +
                  " is not (empty columns close to the left)";
          return false;
        }
      }
    }
  }
  // The checks above read cells only; the tallies are still zero until this call.
  board.Recount();
  out = board;
  return true;
}

std::string Board::ToText() const {
  std::string text;
  text.reserve(kCells + kSize);
  for (int y = kSize - 1; y >= 0; --y) {
    for (int x = 0; x < kSize; ++x) text += static_cast<char>('0' + At(x, y));
    text += '\n';
  }
  return text;
}

// Out-of-range arguments are ignored silently. Each call recounts the whole board, so SetAll suits
// filling many cells.
void Board::Set(int x, int y, int colour) {
  if (x < 0 || x >= kSize || y < 0 || y >= kSize || colour < 0 || colour > kColours) return;
  cells_[static_cast<size_t>(x * kSize + y)] = static_cast<uint8_t>(colour);
  Recount();
}

void Board::SetAll(const std::array<uint8_t, kCells>& colours) {
  for (int i = 0; i < kCells; ++i) {
    const uint8_t c = colours[static_cast<size_t>(i)];
    cells_[static_cast<size_t>(i)] = c <= kColours ? c : 0;
  }
  Recount();
}

void Board::Recount() {
  counts_.fill(0);
  stars_ = 0;
  width_ = 0;
  for (int x = 0; x < kSize; ++x) {
    int h = 0;
    for (int y = 0; y < kSize; ++y) {
      const int c = cells_[static_cast<size_t>(x * kSize + y)];
      if (c == 0) continue;
      ++counts_[static_cast<size_t>(c)];
      ++stars_;
      // The height is the topmost star plus one, gaps included: stars at y = 0 and y = 3 give 4.
      h = y + 1;
    }
    heights_[static_cast<size_t>(x)] = static_cast<uint8_t>(h);
    if (h > 0) width_ = x + 1;
  }
}

bool Board::IsSettled() const {
  bool emptyColumn = false;
  for (int x = 0; x < kSize; ++x) {
    for (int y = 1; y < kSize; ++y)
      if (At(x, y) != 0 && At(x, y - 1) == 0) return false;
    if (At(x, 0) == 0) {
      emptyColumn = true;
    } else if (emptyColumn) {
      return false;
    }
  }
  return true;
}

int Board::MostCommonColour() const {
  int best = 0;
  // The strict comparison leaves a tie with the lower colour.
  for (int c = 1; c <= kColours; ++c)
    if (counts_[static_cast<size_t>(c)] > (best == 0 ? 0 : counts_[static_cast<size_t>(best)])) best = c;
  return best;
}

// Expects `mark` to be zero wherever the fill may go, and a nonzero `tag`, since zero means
// unvisited. Cells are marked when pushed, so each enters the stack at most once and kCells slots
// suffice.
int Board::Flood(int start, std::array<uint8_t, kCells>& mark, uint8_t tag) const {
  const uint8_t colour = cells_[static_cast<size_t>(start)];
  if (colour == 0) return 0;
  int stack[kCells];
  int top = 0;
  int n = 0;
  stack[top++] = start;
  mark[static_cast<size_t>(start)] = tag;
  while (top > 0) {
    const int i = stack[--top];
    ++n;
    const int x = i / kSize, y = i % kSize;
    auto visit = [&](int j) {
      if (mark[static_cast<size_t>(j)] == 0 && cells_[static_cast<size_t>(j)] == colour) {
        mark[static_cast<size_t>(j)] = tag;
        stack[top++] = j;
      }
    };
    // The bounds also stop flat indices from wrapping into another column: from cell 19, the top
    // of column 1, adding one would reach the bottom of column 2.
    if (y + 1 < heights_[static_cast<size_t>(x)]) visit(i + 1);
    if (y > 0) visit(i - 1);
    if (x > 0 && y < heights_[static_cast<size_t>(x - 1)]) visit(i - kSize);
    if (x + 1 < width_ && y < heights_[static_cast<size_t>(x + 1)]) visit(i + kSize);
  }
  return n;
}

int Board::Moves(std::vector<Move>& out) const {
  out.clear();
  std::array<uint8_t, kCells> mark{};
  for (int x = 0; x < width_; ++x) {
    const int h = heights_[static_cast<size_t>(x)];
    for (int y = 0; y < h; ++y) {
      const int i = x * kSize + y;
      // One mark array serves the whole scan, so a group is flooded once, from its first cell met:
      // the lowest in its leftmost column. Lone stars are marked too, but not listed.
      if (mark[static_cast<size_t>(i)] != 0) continue;
      const int n = Flood(i, mark, 1);
      if (n < 2) continue;
      Move m;
      m.cell = Cell{static_cast<int8_t>(x), static_cast<int8_t>(y)};
      m.size = static_cast<int8_t>(n);
      m.colour = static_cast<int8_t>(cells_[static_cast<size_t>(i)]);
      out.push_back(m);
    }
  }
  return static_cast<int>(out.size());
}

// Looking up and right is enough, because each neighbouring pair is met from its lower or left
// star. No marking is needed, and the first pair ends the search.
bool Board::HasMove() const {
  // A group of two has two neighbouring stars of one colour: above or to the right.
  for (int x = 0; x < width_; ++x) {
    const int h = heights_[static_cast<size_t>(x)];
    for (int y = 0; y < h; ++y) {
      const uint8_t c = cells_[static_cast<size_t>(x * kSize + y)];
      if (y + 1 < h && cells_[static_cast<size_t>(x * kSize + y + 1)] == c) return true;
      if (x + 1 < width_ && y < heights_[static_cast<size_t>(x + 1)] &&
          cells_[static_cast<size_t>((x + 1) * kSize + y)] == c)
        return true;
    }
  }
  return false;
}

int Board::GroupSize(Cell cell) const {
  // At answers 0 outside the board, so bad coordinates never become a flat index.
  if (At(cell.x, cell.y) == 0) return 0;
  std::array<uint8_t, kCells> mark{};
  return Flood(cell.x * kSize + cell.y, mark, 1);
}

std::vector<Cell> Board::GroupCells(Cell cell) const {
  std::vector<Cell> cells;
  if (At(cell.x, cell.y) == 0) return cells;
  std::array<uint8_t, kCells> mark{};
  Flood(cell.x * kSize + cell.y, mark, 1);
  for (int i = 0; i < kCells; ++i)
    if (mark[static_cast<size_t>(i)] != 0)
      cells.push_back(Cell{static_cast<int8_t>(i / kSize), static_cast<int8_t>(i % kSize)});
  return cells;
}

int Board::Play(Cell cell) {
  if (At(cell.x, cell.y) == 0) return 0;
  std::array<uint8_t, kCells> mark{};
  const int n = Flood(cell.x * kSize + cell.y, mark, 1);
  if (n < 2) return 0;
  // The colour must be read here, before the compaction below overwrites the cell.
  counts_[cells_[static_cast<size_t>(cell.x * kSize + cell.y)]] -= static_cast<uint8_t>(n);
  stars_ -= n;
  // Each column keeps its unmarked stars in order from the bottom; non-empty columns move
  // left over the empty ones.
  int to = 0;
  // Columns are compacted in place. `to` never passes x, so no column is overwritten before it is
  // read. If column 1 of four is emptied, column 2 moves to 1 and 3 to 2, and `to` ends at 3.
  const int width = width_;
  for (int x = 0; x < width; ++x) {
    const int h = heights_[static_cast<size_t>(x)];
    uint8_t column[kSize];
    int k = 0;
    for (int y = 0; y < h; ++y) {
      const size_t i = static_cast<size_t>(x * kSize + y);
      if (mark[i] == 0) column[k++] = cells_[i];
    }
    if (k == 0) continue;
    for (int y = 0; y < k; ++y) cells_[static_cast<size_t>(to * kSize + y)] = column[y];
    for (int y = k; y < kSize; ++y) cells_[static_cast<size_t>(to * kSize + y)] = 0;
    heights_[static_cast<size_t>(to)] = static_cast<uint8_t>(k);
    ++to;
  }
  // The columns past the last one written still hold their old stars after the shift and must be
  // cleared, along with their heights.
  for (int x = to; x < width; ++x) {
    for (int y = 0; y < kSize; ++y) cells_[static_cast<size_t>(x * kSize + y)] = 0;
    heights_[static_cast<size_t>(x)] = 0;
  }
  width_ = to;
  return GroupScore(n);
}

}  // namespace bot
