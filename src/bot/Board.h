// The bot plays on the game's own rules: the board of a level from the rules core, under
// the names the search has always used.
#pragma once

#include "rules/Board.h"

namespace bot {

constexpr int kSize = 10;
constexpr int kCells = kSize * kSize;
constexpr int kColours = rules::kColours;

using rules::Cell;
using rules::EndBonus;
using rules::GroupScore;
using rules::Move;
using Board = rules::Board;
using LargeBoard = rules::LargeBoard;

}  // namespace bot
