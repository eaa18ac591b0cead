// How glimmer-bot reads a board: ten lines of ten digits, read with a bound. A line is
// read up to what ten characters can be in UTF-8 and a CR; after the board at most a few
// blank lines are read; so neither a huge line nor endless blank lines are ever read
// whole. Every error names the line that is wrong, and lengths are counted in
// characters, not bytes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "bot/Board.h"

namespace bot {

// A character of UTF-8 takes at most four bytes; a line may end in CR LF.
constexpr size_t kMostLineBytes = static_cast<size_t>(kSize) * 4 + 1;
// Blank lines (empty, or a lone CR) allowed after the board's ten.
constexpr int kMostBlankLinesAfter = 10;

// Reads a board from `in`; false with `error` naming the line for anything that is not a
// board. Stops reading at the first error.
bool ReadBoard(std::FILE* in, Board& board, std::string& error);

}  // namespace bot
