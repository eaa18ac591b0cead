// The keyboard focus: which button of the front window Enter and Space press.
//
// Every window has a focus among its stops: the buttons (and the level list's rows) that are
// drawn, take touches and would take a tap at their centre (nothing of the window lies over
// them). Tab and Shift+Tab go round the stops in reading order, top to bottom and left to
// right along a row; the arrows go to the nearest stop that way. A window opens with its
// main button focused, and a window the player comes back to (the menu under a closed
// dialog) keeps the button it had. On the board the keyboard cursor is one more stop, the
// first of the round, and the one the board opens with.
//
// The focus ring, drawn in the game's colours around the focused button, shows only once a
// key was used, and a touch or a move of the pointer hides it again: a mouse player never
// sees it. It is one node at the top of the running scene, and it holds the focus's state,
// so a new scene starts with a new focus.
#pragma once

#include <string>

namespace desktop_keys {

// Goes round the stops: +1 to the next (Tab), -1 to the one before (Shift+Tab). While the
// ring is hidden the first key only shows where the focus is. False when the front window
// has no stop.
bool FocusStep(int step);
// Goes to the nearest stop in the direction (dx, dy), y up, and to the next or previous
// stop in reading order when none lies that way. On the board a step with no button that
// way comes back to the cursor.
bool FocusToward(int dx, int dy);
// Presses the focused button with a tap at its centre (a row of the level list is scrolled
// into view first); false when none is focused.
bool PressFocus();
// Whether a button of the board's HUD holds the focus (else the cursor does).
bool BoardButtonFocused();

// A key was used or the pointer was: the ring shows or hides.
void FocusKeysUsed();
void FocusPointerUsed();

// Works the focus out again for what is in front now and places the ring; the platforms
// call it before every frame (through BeforeFrame in KeyTable.h).
void RefreshFocus(bool videoPlaying);

struct FocusInfo {
  std::string name;    // the focused widget's name; empty for none (or the board's cursor)
  int row = -1;        // its row in the level list, or -1
  bool shown = false;  // whether the ring is drawn
};
FocusInfo CurrentFocus();

}  // namespace desktop_keys
