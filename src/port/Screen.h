// The game's screens as a platform drives and reads them: starting a game, a touch at a
// design point, where a widget or a board cell is, whether a tap reaches the board, and
// the screens' part of the state dump (which layouts and windows show, and the board).
// The platforms speak the game's language through this and the keys, never through the
// screens themselves.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Types.h"

namespace port {

// How a visit to the board starts: a new game, the interrupted level, or a level of the
// history (a level not in it plays the current one).
enum class StartHow { kNew, kContinue, kLevel };
// Shows the board layout with that start request; false with a message before the game
// has its layouts.
bool StartGame(StartHow how, int32_t level, std::string& error);

// How a visit to the one-board game starts: a new board of the options (the player's last
// choice where `size` is false), or the board of a number.
struct ClassicStart {
  bool size = false;
  int width = 0, height = 0, colours = 0;
  bool solvable = false;
  std::string number;
};
// Shows the one-board game and deals the board; false with a message for options out of
// bounds, a number that is not one, or before the game has its layouts.
bool StartClassic(const ClassicStart& start, std::string& error);

// Whether the screen in front is laid out for any shape and would use the whole window (the
// one-board game: a wide window gives its board larger cells). The other screens are laid
// out for a phone's portrait frame.
bool WantsWholeWindow();
// Before a frame: a screen laid out for any shape follows a change of the visible area.
void FollowVisibleArea();

// A touch down and up at a design point.
void TapAt(const ge::Vec2& point);
// The centre, in design space, of the front-most widget of that name that is drawn (it and
// every node above it visible, in the running scene); false when there is none.
bool FindVisibleWidget(const std::string& name, ge::Vec2& centre);
// The centre, in design space, of board cell (x, y); false with a message without a board
// or for a cell off it.
bool CellCentre(int64_t x, int64_t y, ge::Vec2& centre, std::string& error);

// Whether a tap on a board cell reaches the board now: a board shows, its input is open and
// no widget in front of it (a dialog, the colour picker) takes a tap on any of its cells.
bool BoardTakesTaps();
// Whether a tap on board cell (x, y) reaches the board now; the balloon crossing the board
// takes the taps of the cells under it.
bool TapReachesCell(int32_t x, int32_t y);

// Text typed on a keyboard (UTF-8, as the platform's text input delivers it): it goes to
// the name being edited in the window in front (a new high score's), and is ignored
// everywhere else.
void TypeText(const std::string& utf8);
// Whether the window in front edits a text now: the platform turns its text input on
// (an on-screen keyboard, an input method) while it does, and off again after.
bool WantsText();

// Adds the game's part of a state dump: "hub", "player" (its properties, level, scores,
// history, stored board and goods), "classic_scores" (the one-board game's tables, null
// before the hub exists), "save_notice" (the notice on screen, or null) and the screens'
// part below.
void AddToState(nlohmann::json& state);
// Adds "layouts", "windows_visible", "texts" (ShownTexts), "clipboard" and "board": the
// board on screen with its mode ("levels" or "classic"), size, stars, score, cursor and
// previewed group, and in the one-board game its number, undo and redo, hint and end.
void AddScreensToState(nlohmann::json& state);
// The texts drawn now, as a player reads them: of every text widget, label and button
// title shown, each as [widget name, text]. Front first: the texts of the window in front,
// then of those behind it, the ones outside the windows (score popups, the save notice)
// where they are drawn among them; a window's own texts stay together, in the order they
// are drawn.
nlohmann::json ShownTexts();

}  // namespace port
