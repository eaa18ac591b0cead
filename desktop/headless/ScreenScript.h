// The headless script's commands for the game's screens — starting a game, tapping points,
// widgets and board cells, resting the pointer — read from their words and carried out
// through the game's port (port/Screen.h). The headless runner hands these commands here.
#pragma once

#include <string>
#include <vector>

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

}  // namespace screen_script
