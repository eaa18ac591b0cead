// The desktop's keys: one table says what each key does on each screen, and the window and
// the headless runner both go through it, so a script's `key escape` is exactly the
// window's Escape.
//
// Escape closes the front-most window the way its close (or "No") button does, resumes
// from the pause window, pauses during play and asks to quit only on the bare main menu;
// Backspace does the same (a second one on the quit question answers "No"), and only a
// phone's own Back key is the game's Back key. Ctrl+N starts a new game (asking first when
// one is in progress), F1 opens the help from the menu, P pauses and resumes, Ctrl+Q leaves.
// Every window has a keyboard focus (Focus.h): Tab and Shift+Tab go round its buttons, the
// arrows move to the nearest one, Enter and Space press it. On the board the arrows move the
// keyboard cursor and Enter or Space tap its cell, until Tab takes the focus to the HUD's
// buttons. Where nothing can have the focus, the arrows, Enter and Space are handed to the
// game as the engine's keys (the window also tilts the accelerometer with held arrows then).
// On the high scores Left and Right go through the kinds of board; while a new entry's name
// is edited, Backspace, Enter and Escape edit it first, and the text comes as typed text
// (port/Screen.h), never as keys.
// A "press" is a touch at the centre of the button, so it does exactly what a tap there
// does, sound included, and nothing while the button is not drawn (a gift box still closed
// hides the reward window's OK).
#pragma once

#include <functional>
#include <string>

#include "engine/Types.h"

namespace desktop_keys {

enum class Key {
  kEscape,
  kBackspace,
  kCtrlN,
  kF1,
  kP,
  kCtrlQ,
  kLeft,
  kRight,
  kUp,
  kDown,
  kEnter,
  kSpace,
  kTab,
  kShiftTab,
  kBack,  // a phone's own Back key, where the desktop program runs on one
  // The one-board game's.
  kCtrlZ,
  kCtrlShiftZ,
  kCtrlY,
  kF5,
  kH,
  kC,
  kCtrlC,
  kCtrlV,
};

// What is in front, as far as the keys care.
enum class Screen {
  kStarting,        // no window yet (the login screen)
  kMenu,            // the bare main menu
  kQuitQuestion,    // the confirmation dialog asking whether to quit
  kDialog,          // the confirmation dialog with any other question or notice
  kReward,          // the reward window
  kSignIn,          // the daily sign-in
  kLevels,          // the level list
  kHelp,            // the help page
  kRate,            // the rate-for-coins dialog
  kPlaying,         // the board with nothing over it
  kPicker,          // the board with the HUD's colour picker open
  kPaused,          // the pause window
  kLevelWindow,     // the level window before a board
  kLevelFailed,     // the level failed window
  kVideo,           // a simulated video plays over everything
  kClassic,         // the one-board game's board (its end panel too)
  kClassicChoices,  // the one-board game's choices
  kClassicNumber,   // the choices' board number entry
  // ---- the one-board game's high scores ----
  kClassicScores,      // the high-score window
  kClassicScoresName,  // the high-score window while a new entry's name is edited
  // ---- end of the high scores ----
};

enum class Action {
  kNone,
  kPassOn,      // handed to the game as the engine's key (Backspace as the Back key)
  kPress,       // a tap on the named button of the front-most window
  kAskQuit,     // the Back key's quit question
  kNewGame,     // a new game through the menu's start request, asking first
  kLeave,       // the app is left the way a phone leaves it (background, which saves)
  kCursor,      // the board's cursor shows or steps by (dx, dy)
  kTapCursor,   // a tap at the centre of the cursor's cell (the cursor shows first)
  kFocusStep,   // the focus goes round by dx (+1 the next, -1 the one before)
  kFocusMove,   // the focus moves toward (dx, dy)
  kPressFocus,  // the focused button is pressed
  kEraseText,   // the text being typed loses its last character
  kEditName,    // the name being edited: dx -1 deletes a character, 0 keeps the default, +1 keeps it
};

struct Entry {
  Action action = Action::kNone;
  const char* button = nullptr;  // for kPress
  int dx = 0, dy = 0;            // for kCursor, kFocusStep, kFocusMove and kEditName
};

// The table: what `key` does on `screen`.
Entry Lookup(Key key, Screen screen);
// Whether a held key repeats the action (a desktop repeats held keys, a phone does not): only
// the moves of the cursor and of the focus do.
bool Repeats(const Entry& entry);
// What is in front now; `videoPlaying` when the desktop's video countdown covers the game.
Screen CurrentScreen(bool videoPlaying);

// Names: "escape", "backspace", "ctrl+n", "f1", "p", "ctrl+q", "left", ..., "space", "tab",
// "shift+tab", "back" (the phone's Back key).
bool KeyFromName(const std::string& name, Key& key);
const char* KeyName(Key key);
const char* ScreenName(Screen screen);
// The engine's key code a passed-on key is sent as (Backspace is the Back key, 6).
int EngineKeyCode(Key key);

// What happened to a key.
struct Outcome {
  Screen screen = Screen::kStarting;
  Entry entry;
  bool done = false;  // false: the action could not be carried out (no such button drawn)
  std::string Describe() const;
};

// How the caller wants a key handed to the game (kPassOn) and the app left (kLeave).
struct Handlers {
  std::function<void(int engineKeyCode)> passOn;
  std::function<void()> leave;
};

// Looks the key up for the screen in front and carries the action out.
Outcome Press(Key key, bool videoPlaying, const Handlers& handlers);

// The pointer rests at a design point (the mouse moved there): the board's cursor hides
// and the preview follows the pointer. Off the window, the pointer is gone.
void PointerMoved(const ge::Vec2& point);
void PointerLeft();
// Works out again what the keys show for what is in front now: the focus ring and the
// board's preview. The window and the headless runner call it before every frame.
void BeforeFrame(bool videoPlaying);

// A new game as the menu starts one, asking first when a game is in progress (always on
// the board). False when nothing could be started or asked.
bool StartNewGame();

}  // namespace desktop_keys
