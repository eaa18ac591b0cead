// The headless script's commands for the game's screens — starting a game, tapping points,
// widgets and board cells — and the screens' part of the state dump: which layouts and
// windows show, and the board. The headless runner hands these commands here.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace screen_script {

// `start new | continue | level N`: shows the board layout with that start request.
bool Start(const std::vector<std::string>& args, std::string& error);
// `tap X Y` (a design point) or `tap NAME` (the centre of the front-most visible widget of
// that name): a touch goes down and up there.
bool Tap(const std::vector<std::string>& args, std::string& error);
// `tap-cell X Y`: a tap at the centre of board cell (column X, row Y).
bool TapCell(const std::vector<std::string>& args, std::string& error);

// `hover X Y` (a design point) and `hover-cell X Y` (the centre of a board cell): the
// pointer rests there, as the mouse does in a window, and the board's preview follows it.
bool Hover(const std::vector<std::string>& args, std::string& error);
bool HoverCell(const std::vector<std::string>& args, std::string& error);

// A touch down and up at a design point.
void TapAt(const ge::Vec2& point);
// The centre, in design space, of the front-most widget of that name that is drawn (it and
// every node above it visible, in the running scene); false when there is none.
bool FindVisibleWidget(const std::string& name, ge::Vec2& centre);

// Whether a tap on a board cell reaches the board now: a board shows, its input is open and
// no widget in front of it (a dialog, the colour picker) takes a tap on any of its cells.
bool BoardTakesTaps();
// Whether a tap on board cell (x, y) reaches the board now; the balloon crossing the board
// takes the taps of the cells under it.
bool TapReachesCell(int32_t x, int32_t y);

// Adds "layouts", "windows_visible" and "board" (with the cursor and the previewed group)
// to a state dump.
void AddToState(nlohmann::json& state);

}  // namespace screen_script
