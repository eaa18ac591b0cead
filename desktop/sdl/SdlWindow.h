// The desktop window: where a person plays the game, standing in for a phone's screen.
//
// It owns the SDL window and its renderer, and turns what happens on the desktop into
// what happens on a phone: the left mouse button is one finger, Backspace is the device's
// Back key, the other keys follow the key table (KeyTable.h) and the arrow keys handed to
// the game tilt the accelerometer, the pointer drives the board's preview, losing focus or being
// minimised sends the app to the background and regaining focus brings it back. Closing
// the window, Ctrl+Q or SIGTERM leave the app the way a phone does — background first,
// which saves — and then end the run. The game's frame sits centred in the window, as
// large as fits, with the frame's art extended round it (Presentation.h); resizing,
// maximising and F11 (fullscreen) place it again at once. Clicks reach the game through
// the same placement, and a press beside the frame touches nothing.
//
// Frames run on the wall clock at the director's frame interval (1/60 s).
// It assumes SDL's video subsystem works (a display); see DisplayAvailable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Options.h"
#include "port/KeyTable.h"

struct SDL_Window;
union SDL_Event;
class GameHost;
class SdlRenderer;

// What the desktop tells the window, as far as the game's trips to the background go.
enum class WindowChange {
  kShown,
  kHidden,
  kExposed,
  kMinimised,
  kMaximised,
  kRestored,
  kFocusGained,
  kFocusLost,
  kPointerEntered,
  kPointerLeft,
  kClicked,     // any mouse button pressed on the window
  kKeyPressed,  // any key pressed while the window has the keyboard
};
// Where the game goes on a change: nowhere, to the background or back to the foreground.
enum class LifeStep { kStay, kBackground, kForeground };
// The window's rule: out of sight (hidden, minimised) is the background; in sight again
// (shown, restored, maximised, uncovered) or touched (a click, a key) is the foreground;
// the focus and the pointer coming or going change nothing. Events are handled a little
// after they happened, so a window is sent away only while it is still `outOfSight`
// (SDL hides and shows it again as its renderer is made, which is no trip away).
LifeStep LifeStepFor(WindowChange change, bool outOfSight);
// The change as the verbose lines name it ("hidden", "click", ...).
const char* WindowChangeName(WindowChange change);

class SdlWindow {
 public:
  SdlWindow();
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // True when there is a display to open a window on; otherwise false with the reason.
  // Initialises SDL's video and events (shut down again with the window).
  static bool DisplayAvailable(std::string& why);

  // Opens the window: the size given by the options' frame when `sizeGiven`, otherwise
  // 9:16 and as large as fits the screen comfortably. False with a message on failure.
  bool Open(const RunOptions& options, bool sizeGiven, std::string& error);
  // The window's size in screen units (the view's frame size).
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Draws the launched game into this window from now on. False with a message when no
  // renderer can be made.
  bool Attach(GameHost& host, std::string& error);
  // Draws and shows one frame now: what the window shows before the game loads the rest.
  void ShowFirstFrame();
  // Runs frames and delivers input until the app is left; answers the exit status.
  int Run(GameHost& host);

  // The browser's page runs the frames itself, one per animation frame of the page:
  // delivers the input that came since the last one and runs a frame, unless the game is
  // in the background. False once the app was left (the quit dialog's "Yes"): the game
  // went to the background on the way out (it saved), and the window drew its last.
  bool RunBrowserFrame(GameHost& host);
  // The browser's Back: what Escape does (the key table's Back).
  void PressBack();
  // The page was hidden or closed (the game goes to the background, which saves), or is
  // seen again; at once, since a hidden page runs no more frames.
  void PageHidden(GameHost& host, const char* why) { Background(host, why); }
  void PageShown(GameHost& host, const char* why) { Foreground(host, why); }

  // Life-cycle and input lines on standard error (the window test reads them).
  void SetVerbose(bool on) { verbose_ = on; }
  // A message box over the window (or alone before it is open): what a player must read
  // before the game goes on or ends, in lines that fit the screen. Answers when it is closed;
  // SIGTERM or SIGINT while it shows end the program at once (MessageBox.h).
  void ShowMessage(const std::string& text, bool error) const;
  uint64_t FramesRun() const { return frames_; }
  SdlRenderer* Renderer() const { return renderer_.get(); }

 private:
  void Handle(const SDL_Event& event, GameHost& host);
  void Resize(GameHost& host, int width, int height);
  void ToggleFullscreen();
  void Key(int sdlKey, uint16_t mod, bool pressed, bool repeat, GameHost& host);
  void SetArrow(desktop_keys::Key key, bool held);
  // Verbose: a line whenever another screen comes to the front (the window test reads it).
  void ReportScreen(GameHost& host);
  // The mouse rests at a window pixel (the board's preview follows it).
  void Pointer(int x, int y);
  void Touch(int phase, int x, int y);
  void CancelTouch();
  void Background(GameHost& host, const char* why);
  void Foreground(GameHost& host, const char* why);
  void UpdateTilt(double dt);
  // Turns SDL's text input on while the game edits a text, off otherwise.
  void FollowTextInput();
  void Detach();

  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  int width_ = 0, height_ = 0;
  bool verbose_ = false;
  bool quit_ = false;
  bool touching_ = false;
  bool fullscreen_ = false;
  bool attached_ = false;  // the game draws here; later size changes are reported
  uint64_t frames_ = 0;
  uint64_t idleWaits_ = 0;  // times the loop slept because nothing was due
  // Frames whose work took longer than the frame interval, and the longest (verbose mode).
  uint64_t slowFrames_ = 0;
  double longestFrameMs_ = 0;
  // Arrow keys held, and the tilt they lead to (in g, eased so it moves like a hand).
  bool left_ = false, right_ = false, up_ = false, down_ = false;
  double tiltX_ = 0, tiltY_ = 0;
  bool tiltSent_ = false;  // the last tilt sent was not level
  // The engine key code each table key was handed to the game as, while it is held (0: none).
  int passedOn_[16] = {};
  int lastScreen_ = -1;
  bool textInput_ = false;  // SDL delivers typed text (SDL_TEXTINPUT)
};
