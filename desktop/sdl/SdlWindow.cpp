// The desktop window (SdlWindow.h): where a person plays the game.
//
// Index of this file:
// [SECTION] Tuning constants and helpers
// [SECTION] Opening the window and attaching the game
// [SECTION] The frame loop
// [SECTION] The desktop's events: the window, keys, the pointer and touches
// [SECTION] Background and foreground
// [SECTION] The accelerometer's tilt; message boxes

#include "SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "DesktopHost.h"
#include "GameHost.h"
#include "MessageBox.h"
#include "SdlRenderer.h"
#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Scheduler.h"
#include "engine/Texture.h"
#include "port/KeyTable.h"
#include "port/Language.h"
#include "port/Screen.h"

// [SECTION] Tuning constants and helpers

namespace {

// The default window: 9:16 like a phone held upright, nine tenths of the screen high.
constexpr double kScreenShare = 0.9;
constexpr int kMinWidth = 180, kMinHeight = 320;
// The tilt a held arrow key leads to (about 35 degrees), and how fast the hand moves
// there and back.
constexpr double kFullTilt = 0.6;
constexpr double kTiltPerSecond = 3.0;
// Threads for Mesa's software rasteriser (see DisplayAvailable).
constexpr const char* kSoftwareGlThreads = "0";
// Paused in the background, the loop only waits for the desktop to wake it.
constexpr int kBackgroundWaitMs = 250;
// The longest an idle loop sleeps without input or a due timer before it looks again.
constexpr int kIdleWaitCapMs = 1000;

const char* PolicyName(ge::ResolutionPolicy p) {
  switch (p) {
    case ge::ResolutionPolicy::SHOW_ALL:
      return "show-all";
    case ge::ResolutionPolicy::FIXED_HEIGHT:
      return "fixed-height";
    case ge::ResolutionPolicy::FIXED_WIDTH:
      return "fixed-width";
  }
  return "?";
}

ge::EventDispatcher* Dispatcher() {
  ge::Director* d = ge::Director::peekInstance();
  return d ? d->getEventDispatcher() : nullptr;
}

ge::GLView* View() {
  ge::Director* d = ge::Director::peekInstance();
  return d ? d->getOpenGLView() : nullptr;
}

// The desktop keys of the key table (KeyTable.h); false for any other key.
bool TableKey(SDL_Keycode key, Uint16 mod, desktop_keys::Key& out) {
  using desktop_keys::Key;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  switch (key) {
    case SDLK_ESCAPE:
      out = Key::kEscape;
      return true;
    case SDLK_BACKSPACE:
      out = Key::kBackspace;
      return true;
    case SDLK_AC_BACK:  // a phone's own Back key
      out = Key::kBack;
      return true;
    case SDLK_TAB:
      out = (mod & KMOD_SHIFT) != 0 ? Key::kShiftTab : Key::kTab;
      return !ctrl;
    case SDLK_n:
      out = Key::kCtrlN;
      return ctrl;
    case SDLK_q:
      out = Key::kCtrlQ;
      return ctrl;
    case SDLK_p:
      out = Key::kP;
      return !ctrl;
    case SDLK_F1:
      out = Key::kF1;
      return true;
    case SDLK_F5:
      out = Key::kF5;
      return true;
    case SDLK_z:
      out = (mod & KMOD_SHIFT) != 0 ? Key::kCtrlShiftZ : Key::kCtrlZ;
      return ctrl;
    case SDLK_y:
      out = Key::kCtrlY;
      return ctrl;
    case SDLK_h:
      out = Key::kH;
      return !ctrl;
    case SDLK_c:
      out = ctrl ? Key::kCtrlC : Key::kC;
      return true;
    case SDLK_v:
      out = Key::kCtrlV;
      return ctrl;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      out = Key::kEnter;
      return true;
    case SDLK_SPACE:
      out = Key::kSpace;
      return true;
    case SDLK_LEFT:
      out = Key::kLeft;
      return true;
    case SDLK_RIGHT:
      out = Key::kRight;
      return true;
    case SDLK_UP:
      out = Key::kUp;
      return true;
    case SDLK_DOWN:
      out = Key::kDown;
      return true;
    default:
      return false;
  }
}

// The desktop's clipboard, for the board numbers a player copies and pastes.
bool SetClipboard(const std::string& text) {
  return SDL_SetClipboardText(text.c_str()) == 0;
}
bool GetClipboard(std::string& text) {
  if (SDL_HasClipboardText() != SDL_TRUE) return false;
  char* got = SDL_GetClipboardText();
  if (got == nullptr) return false;
  text = got;
  SDL_free(got);
  return true;
}

// The program's icon on the title bar and the task switcher, when the assets have one.
void SetIcon(SDL_Window* window, const std::string& assetDir) {
  std::string bytes;
  if (!ge::FileUtils::readFileAtPath(assetDir + "/Icon/glimmer_64.png", bytes)) return;
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  std::string error;
  if (!ge::Texture2D::decodePNG(bytes, rgba, w, h, error)) return;
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// The desktop's event as a change of the window (WindowChange), when it is one.
bool ChangeOf(const SDL_Event& e, WindowChange& out) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      out = WindowChange::kClicked;
      return true;
    case SDL_KEYDOWN:
      out = WindowChange::kKeyPressed;
      return true;
    case SDL_WINDOWEVENT:
      break;
    default:
      return false;
  }
  switch (e.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
      out = WindowChange::kShown;
      return true;
    case SDL_WINDOWEVENT_HIDDEN:
      out = WindowChange::kHidden;
      return true;
    case SDL_WINDOWEVENT_EXPOSED:
      out = WindowChange::kExposed;
      return true;
    case SDL_WINDOWEVENT_MINIMIZED:
      out = WindowChange::kMinimised;
      return true;
    case SDL_WINDOWEVENT_MAXIMIZED:
      out = WindowChange::kMaximised;
      return true;
    case SDL_WINDOWEVENT_RESTORED:
      out = WindowChange::kRestored;
      return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      out = WindowChange::kFocusGained;
      return true;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      out = WindowChange::kFocusLost;
      return true;
    case SDL_WINDOWEVENT_ENTER:
      out = WindowChange::kPointerEntered;
      return true;
    case SDL_WINDOWEVENT_LEAVE:
      out = WindowChange::kPointerLeft;
      return true;
    default:
      return false;
  }
}

double Approach(double value, double target, double step) {
  if (value < target) return std::min(target, value + step);
  return std::max(target, value - step);
}

}  // namespace

// [SECTION] Opening the window and attaching the game

bool SdlWindow::DisplayAvailable(std::string& why) {
  // Someone who names a video driver knows what they want; otherwise a desktop session
  // announces itself through one of these.
  const bool driverChosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (!driverChosen && (!x11 || !*x11) && (!wayland || !*wayland)) {
    why = Tr("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    return false;
  }
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // On a machine without a GPU driver Mesa rasterises on the CPU with a thread per core.
  // The window redraws only small parts of its frame, where handing each draw to other
  // threads and waiting for them costs more than the drawing: drawn on the game's own
  // thread the same frames take about a fifth less CPU time than on two helpers (and
  // half of what a thread per core takes), and no more frames come late.
  // Whoever sets the variable keeps their choice; GPU drivers never read it.
  setenv("LP_NUM_THREADS", kSoftwareGlThreads, 0);
  // How the desktop names the program: the menu entry (share/org.example.glimmer.desktop) matches the class.
  SDL_SetHint(SDL_HINT_APP_NAME, "Glimmer");
  SDL_SetHint("SDL_VIDEO_X11_WMCLASS", "glimmer");
  SDL_SetHint("SDL_VIDEO_WAYLAND_WMCLASS", "glimmer");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    why = port::TrFormat(TrNoop("no display (%s)"), SDL_GetError());
    return false;
  }
  return true;
}

SdlWindow::SdlWindow() = default;

SdlWindow::~SdlWindow() {
  Detach();
  renderer_.reset();
  ge::Application::setClipboard(ge::Application::Clipboard{});
  if (window_) SDL_DestroyWindow(window_);
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_Quit();
}

bool SdlWindow::Open(const RunOptions& options, bool sizeGiven, std::string& error) {
  std::string why;
  if (!DisplayAvailable(why)) {
    error = why;
    return false;
  }
  int w = options.width, h = options.height;
  if (!sizeGiven) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
      usable = {0, 0, 720, 1280};
    h = static_cast<int>(usable.h * kScreenShare);
    w = h * 9 / 16;
    if (w > usable.w * kScreenShare) {
      w = static_cast<int>(usable.w * kScreenShare);
      h = w * 16 / 9;
    }
    w = std::max(w, kMinWidth);
    h = std::max(h, kMinHeight);
  }
  window_ = SDL_CreateWindow("Glimmer", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    error = port::TrFormat(TrNoop("cannot open a window: %s"), SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(window_, kMinWidth, kMinHeight);
  ge::Application::setClipboard(ge::Application::Clipboard{SetClipboard, GetClipboard});
  // Typed text is only wanted while the game edits a name (FollowTextInput).
  SDL_StopTextInput();
  SetIcon(window_, options.assetDir.empty() ? DefaultAssetDir(nullptr) : options.assetDir);
  // The window manager may have given another size than the one asked for.
  SDL_GetWindowSize(window_, &width_, &height_);
  return true;
}

bool SdlWindow::Attach(GameHost& host, std::string& error) {
  ge::GLView* view = host.View();
  if (!window_ || !view) {
    error = "no window or no launched game to draw";
    return false;
  }
  renderer_ = SdlRenderer::CreateForWindow(window_, view, error);
  if (!renderer_) return false;
  view->setBackend(renderer_.get());
  SDL_GetWindowSize(window_, &width_, &height_);
  Resize(host, width_, height_);
  if (verbose_) {
    const ge::Rect& f = view->getFrameRect();
    fprintf(stderr, "glimmer: window %dx%d (%s), frame %gx%g at %g,%g, renderer %s%s\n", width_, height_,
            PolicyName(view->getResolutionPolicy()), f.size.width, f.size.height, f.origin.x, f.origin.y,
            renderer_->RendererName().c_str(), renderer_->KeepsBackBuffer() ? ", back buffer kept" : "");
  }
  attached_ = true;
  return true;
}

void SdlWindow::ShowFirstFrame() {
  if (!renderer_) return;
  ge::Director::getInstance()->mainLoop();
  ++frames_;
}

void SdlWindow::Detach() {
  ge::GLView* view = View();
  if (view && renderer_ && view->getBackend() == renderer_.get()) view->setBackend(nullptr);
}

// [SECTION] The frame loop

int SdlWindow::Run(GameHost& host) {
  ge::Director* director = ge::Director::getInstance();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  // Work queued from another thread (an HTTP answer, a picture decoded in the background)
  // wakes a loop that sleeps for want of work.
  const Uint32 wakeEvent = SDL_RegisterEvents(1);
  if (wakeEvent != static_cast<Uint32>(-1)) {
    director->getScheduler()->setWakeHandler([wakeEvent] {
      SDL_Event wake;
      SDL_zero(wake);
      wake.type = wakeEvent;
      SDL_PushEvent(&wake);
    });
  }
  Uint64 next = SDL_GetPerformanceCounter();
  Uint64 last = next;
  SDL_Event event;
  while (!quit_) {
    if (host.InBackground()) {
      // Nothing runs in the background, as on a phone; the loop sleeps until an event.
      if (SDL_WaitEventTimeout(&event, kBackgroundWaitMs)) Handle(event, host);
      while (!quit_ && SDL_PollEvent(&event)) Handle(event, host);
      next = last = SDL_GetPerformanceCounter();
      continue;
    }
    while (!quit_ && SDL_PollEvent(&event)) Handle(event, host);
    if (quit_ || host.InBackground()) continue;

    const Uint64 now = SDL_GetPerformanceCounter();
    UpdateTilt(static_cast<double>(now - last) / frequency);
    last = now;
    host.BeforeFrame();
    FollowTextInput();
    director->mainLoop();
    ++frames_;
    const double frameMs = static_cast<double>(SDL_GetPerformanceCounter() - now) * 1000.0 / frequency;
    if (frameMs * 1e-3 > director->getAnimationInterval()) ++slowFrames_;
    longestFrameMs_ = std::max(longestFrameMs_, frameMs);
    if (verbose_) ReportScreen(host);

    // The next frame is due one interval after this one was; a machine that fell behind
    // (a debugger, a suspended laptop) starts counting afresh instead of racing to catch up.
    const double intervalSeconds = director->getAnimationInterval();
    const Uint64 interval = static_cast<Uint64>(intervalSeconds * frequency);
    next += interval;
    // A held arrow key tilts the phone a little more every frame.
    const bool tilting = tiltSent_ || left_ || right_ || up_ || down_;
    const double due = tilting ? 0.0 : director->nextFrameDueIn();
    if (due > intervalSeconds) {
      // Nothing moves and nothing is due for a while: sleep until the desktop has input or
      // the soonest timer comes due, instead of drawing the same frame sixty times a second.
      director->noteIdleWait();
      const double waitMs = std::min(due * 1000.0, static_cast<double>(kIdleWaitCapMs));
      ++idleWaits_;
      if (SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(waitMs)))) Handle(event, host);
      next = SDL_GetPerformanceCounter();
      continue;
    }
    const Uint64 after = SDL_GetPerformanceCounter();
    if (after >= next) {
      if (after - next > 4 * interval) next = after;
      continue;
    }
    SDL_Delay(static_cast<Uint32>(static_cast<double>(next - after) * 1000.0 / frequency));
  }
  director->getScheduler()->setWakeHandler(nullptr);
  // Leaving is what a phone does when the app is closed: background first (the game saves).
  Background(host, "closing");
  if (verbose_) {
    fprintf(stderr, "glimmer: idle waits %llu\n", static_cast<unsigned long long>(idleWaits_));
    if (renderer_)
      fprintf(stderr,
              "glimmer: frames shown %llu, drawn in part %llu (%llu pixels each), %llu pixels put on screen "
              "each\n",
              static_cast<unsigned long long>(renderer_->ShownFrames()),
              static_cast<unsigned long long>(renderer_->PartialFrames()),
              static_cast<unsigned long long>(renderer_->DamagedPixels() /
                                              std::max<uint64_t>(1, renderer_->PartialFrames())),
              static_cast<unsigned long long>(renderer_->ShownPixels() /
                                              std::max<uint64_t>(1, renderer_->ShownFrames())));
    fprintf(stderr, "glimmer: %llu frames took longer than the frame interval, the longest %.1f ms\n",
            static_cast<unsigned long long>(slowFrames_), longestFrameMs_);
    fprintf(stderr, "glimmer: closed after %llu frames\n", static_cast<unsigned long long>(frames_));
  }
  Detach();
  return 0;
}

bool SdlWindow::RunBrowserFrame(GameHost& host) {
  if (quit_) return false;
  SDL_Event event;
  while (!quit_ && SDL_PollEvent(&event)) Handle(event, host);
  if (quit_) {
    // Leaving: background first (the game saves), as a phone does when the app is closed.
    Background(host, "closing");
    return false;
  }
  if (host.InBackground()) return true;
  static Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 now = SDL_GetPerformanceCounter();
  UpdateTilt(static_cast<double>(now - last) / frequency);
  last = now;
  host.BeforeFrame();
  ge::Director* director = ge::Director::getInstance();
  director->mainLoop();
  ++frames_;
  const double frameMs = static_cast<double>(SDL_GetPerformanceCounter() - now) * 1000.0 / frequency;
  if (frameMs * 1e-3 > director->getAnimationInterval()) ++slowFrames_;
  longestFrameMs_ = std::max(longestFrameMs_, frameMs);
  if (verbose_) ReportScreen(host);
  return true;
}

void SdlWindow::PressBack() {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event key;
    SDL_zero(key);
    key.type = type;
    key.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    key.key.keysym.sym = SDLK_ESCAPE;
    key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    key.key.windowID = window_ ? SDL_GetWindowID(window_) : 0;
    SDL_PushEvent(&key);
  }
}

// [SECTION] The desktop's events: the window, keys, the pointer and touches

void SdlWindow::Handle(const SDL_Event& e, GameHost& host) {
  // The trip to the background or back comes first: a click or a key on a window in the
  // background brings the game back, and is then handled as in the foreground.
  WindowChange change;
  if (ChangeOf(e, change)) {
    const bool outOfSight = (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
    switch (LifeStepFor(change, outOfSight)) {
      case LifeStep::kBackground:
        Background(host, WindowChangeName(change));
        break;
      case LifeStep::kForeground:
        Foreground(host, WindowChangeName(change));
        break;
      case LifeStep::kStay:
        break;
    }
  }
  switch (e.type) {
    case SDL_QUIT:  // the window's close button, and SIGINT or SIGTERM
      quit_ = true;
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          Resize(host, e.window.data1, e.window.data2);
          return;
        case SDL_WINDOWEVENT_LEAVE:
          desktop_keys::PointerLeft();
          return;
        case SDL_WINDOWEVENT_EXPOSED:
          // What was uncovered is put together again from the kept frame; the game draws
          // only what changes, and nothing at all while it is paused.
          if (renderer_) renderer_->Redisplay();
          return;
        default:
          return;
      }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      if (renderer_) {
        // A reset device lost every uploaded picture too: each is uploaded again when next
        // drawn (decoded from its file again where the window kept no copy of it).
        if (e.type == SDL_RENDER_DEVICE_RESET) renderer_->DropUploads();
        renderer_->Invalidate();
        renderer_->Redisplay();
      }
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      Key(e.key.keysym.sym, e.key.keysym.mod, e.type == SDL_KEYDOWN, e.key.repeat != 0, host);
      return;
    case SDL_TEXTINPUT:
      if (!host.InBackground()) port::TypeText(e.text.text);
      return;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && !host.InBackground()) Touch(0, e.button.x, e.button.y);
      return;
    case SDL_MOUSEMOTION:
      if (touching_ && (e.motion.state & SDL_BUTTON_LMASK)) Touch(1, e.motion.x, e.motion.y);
      if (!host.InBackground()) Pointer(e.motion.x, e.motion.y);
      return;
    case SDL_MOUSEBUTTONUP:
      if (e.button.button == SDL_BUTTON_LEFT && touching_) Touch(2, e.button.x, e.button.y);
      return;
    default:
      return;
  }
}

void SdlWindow::Resize(GameHost& host, int width, int height) {
  if (width <= 0 || height <= 0) return;
  width_ = width;
  height_ = height;
  ge::GLView* view = View();
  if (!view || !host.PresentIn(width, height)) return;
  // A finger on the old picture would land somewhere else on the new one.
  CancelTouch();
  // The new size shows at once, paused or not.
  if (renderer_ && host.InBackground()) renderer_->Redisplay();
  if (verbose_ && attached_) {
    const ge::Rect& f = view->getFrameRect();
    fprintf(stderr, "glimmer: resized to %dx%d (%s), frame %gx%g at %g,%g\n", width, height,
            PolicyName(view->getResolutionPolicy()), f.size.width, f.size.height, f.origin.x, f.origin.y);
  }
}

void SdlWindow::ToggleFullscreen() {
  fullscreen_ = !fullscreen_;
  if (SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    fullscreen_ = !fullscreen_;
    fprintf(stderr, "glimmer: cannot switch fullscreen: %s\n", SDL_GetError());
  }
}

void SdlWindow::Key(int sdlKey, uint16_t mod, bool pressed, bool repeat, GameHost& host) {
  if (sdlKey == SDLK_F11) {
    if (pressed && !repeat) ToggleFullscreen();
    return;
  }
  desktop_keys::Key key;
  if (!TableKey(static_cast<SDL_Keycode>(sdlKey), mod, key)) return;
  const size_t index = static_cast<size_t>(key);
  ge::EventDispatcher* dispatcher = Dispatcher();
  if (!pressed) {
    // A key handed to the game is let go as it is on a phone: with its release.
    SetArrow(key, false);
    if (passedOn_[index] == 0) return;
    const int code = passedOn_[index];
    passedOn_[index] = 0;
    if (!dispatcher || host.InBackground()) return;
    ge::EventKeyboard event(static_cast<ge::KeyCode>(code), false);
    dispatcher->dispatchEvent(&event);
    if (verbose_) fprintf(stderr, "glimmer: key %d released\n", code);
    return;
  }
  if (!dispatcher || host.InBackground()) return;
  const bool video = host.Host() != nullptr && host.Host()->VideoPlaying();
  // A held key repeats on a desktop, not on a phone: only the cursor and the focus follow it.
  if (repeat && !desktop_keys::Repeats(desktop_keys::Lookup(key, desktop_keys::CurrentScreen(video)))) return;
  desktop_keys::Handlers handlers;
  handlers.passOn = [this, dispatcher, key, index](int code) {
    passedOn_[index] = code;
    SetArrow(key, true);
    ge::EventKeyboard event(static_cast<ge::KeyCode>(code), true);
    dispatcher->dispatchEvent(&event);
  };
  handlers.leave = [this] { quit_ = true; };
  const desktop_keys::Outcome outcome = desktop_keys::Press(key, video, handlers);
  if (verbose_ && !repeat)
    fprintf(stderr, "glimmer: key %s: %s\n", desktop_keys::KeyName(key), outcome.Describe().c_str());
}

void SdlWindow::FollowTextInput() {
  const bool wanted = port::WantsText();
  if (wanted == textInput_) return;
  textInput_ = wanted;
  if (wanted)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

void SdlWindow::ReportScreen(GameHost& host) {
  const bool video = host.Host() != nullptr && host.Host()->VideoPlaying();
  const int screen = static_cast<int>(desktop_keys::CurrentScreen(video));
  if (screen == lastScreen_) return;
  lastScreen_ = screen;
  fprintf(stderr, "glimmer: screen %s\n",
          desktop_keys::ScreenName(static_cast<desktop_keys::Screen>(screen)));
}

void SdlWindow::SetArrow(desktop_keys::Key key, bool held) {
  // Only arrows handed to the game tilt the phone; on the board they move the cursor.
  switch (key) {
    case desktop_keys::Key::kLeft:
      left_ = held;
      break;
    case desktop_keys::Key::kRight:
      right_ = held;
      break;
    case desktop_keys::Key::kUp:
      up_ = held;
      break;
    case desktop_keys::Key::kDown:
      down_ = held;
      break;
    default:
      break;
  }
}

void SdlWindow::Pointer(int x, int y) {
  ge::GLView* view = View();
  if (!view) return;
  // The pointer uses the touches' mapping, so the preview lights the group a click would clear.
  desktop_keys::PointerMoved(view->windowToDesign(ge::Vec2(static_cast<float>(x), static_cast<float>(y))));
}

void SdlWindow::Touch(int phase, int x, int y) {
  ge::GLView* view = View();
  ge::EventDispatcher* dispatcher = Dispatcher();
  if (!view || !dispatcher) return;
  const ge::Vec2 at(static_cast<float>(x), static_cast<float>(y));
  // Only the frame is the phone's screen: a press on the backdrop round it touches nothing.
  if (phase == 0 && !view->isInFrame(at)) return;
  ge::Vec2 p = view->windowToDesign(at);
  static const char* const kPhase[] = {"began", "moved", "ended"};
  if (phase == 0) {
    // The pointer keeps reporting outside the window while the button is down, so a drag
    // that leaves the window still ends.
    SDL_CaptureMouse(SDL_TRUE);
    touching_ = true;
    dispatcher->dispatchTouchBegan(0, p);
  } else if (phase == 1) {
    dispatcher->dispatchTouchMoved(0, p);
  } else {
    touching_ = false;
    SDL_CaptureMouse(SDL_FALSE);
    dispatcher->dispatchTouchEnded(0, p);
  }
  if (verbose_ && phase != 1)
    fprintf(stderr, "glimmer: touch %s at %d,%d (design %.1f,%.1f)\n", kPhase[phase], x, y, p.x, p.y);
}

void SdlWindow::CancelTouch() {
  if (!touching_) return;
  touching_ = false;
  SDL_CaptureMouse(SDL_FALSE);
  if (ge::EventDispatcher* dispatcher = Dispatcher()) dispatcher->dispatchTouchCancelled(0);
}

// [SECTION] Background and foreground

LifeStep LifeStepFor(WindowChange change, bool outOfSight) {
  switch (change) {
    case WindowChange::kHidden:
    case WindowChange::kMinimised:
      return outOfSight ? LifeStep::kBackground : LifeStep::kStay;
    case WindowChange::kShown:
    case WindowChange::kExposed:
    case WindowChange::kMaximised:
    case WindowChange::kRestored:
    case WindowChange::kClicked:
    case WindowChange::kKeyPressed:
      return LifeStep::kForeground;
    case WindowChange::kFocusGained:
    case WindowChange::kFocusLost:
    case WindowChange::kPointerEntered:
    case WindowChange::kPointerLeft:
      return LifeStep::kStay;
  }
  return LifeStep::kStay;
}

const char* WindowChangeName(WindowChange change) {
  switch (change) {
    case WindowChange::kShown:
      return "shown";
    case WindowChange::kHidden:
      return "hidden";
    case WindowChange::kExposed:
      return "exposed";
    case WindowChange::kMinimised:
      return "minimised";
    case WindowChange::kMaximised:
      return "maximised";
    case WindowChange::kRestored:
      return "restored";
    case WindowChange::kFocusGained:
      return "focus gained";
    case WindowChange::kFocusLost:
      return "focus lost";
    case WindowChange::kPointerEntered:
      return "pointer entered";
    case WindowChange::kPointerLeft:
      return "pointer left";
    case WindowChange::kClicked:
      return "click";
    case WindowChange::kKeyPressed:
      return "key";
  }
  return "?";
}

void SdlWindow::Background(GameHost& host, const char* why) {
  // A finger cannot stay down, nor a key held, across a trip to the background.
  CancelTouch();
  left_ = right_ = up_ = down_ = false;
  for (int& code : passedOn_) code = 0;
  if (host.InBackground()) return;
  host.EnterBackground();
  if (verbose_) fprintf(stderr, "glimmer: background (%s)\n", why);
}

void SdlWindow::Foreground(GameHost& host, const char* why) {
  if (!host.InBackground()) return;
  host.EnterForeground();
  if (verbose_) fprintf(stderr, "glimmer: foreground (%s)\n", why);
}

// [SECTION] The accelerometer's tilt; message boxes

void SdlWindow::UpdateTilt(double dt) {
  const double targetX = ((right_ ? 1 : 0) - (left_ ? 1 : 0)) * kFullTilt;
  const double targetY = ((up_ ? 1 : 0) - (down_ ? 1 : 0)) * kFullTilt;
  const double step = kTiltPerSecond * std::min(dt, 0.1);
  tiltX_ = Approach(tiltX_, targetX, step);
  tiltY_ = Approach(tiltY_, targetY, step);
  const bool level = tiltX_ == 0 && tiltY_ == 0;
  // A phone reports every frame while tilted, and once more when it lies level again.
  if (level && !tiltSent_) return;
  tiltSent_ = !level;
  ge::EventDispatcher* dispatcher = Dispatcher();
  if (!dispatcher) return;
  ge::Acceleration a;
  a.x = tiltX_;
  a.y = tiltY_;
  // Lying face up, gravity pulls along -z; what the tilt takes from it goes to x and y.
  a.z = -std::sqrt(std::max(0.0, 1.0 - tiltX_ * tiltX_ - tiltY_ * tiltY_));
  a.timestamp = ge::nowSeconds();
  ge::EventAcceleration event(a);
  dispatcher->dispatchEvent(&event);
}

void SdlWindow::ShowMessage(const std::string& text, bool error) const {
  // The messages are written to follow "glimmer: " on standard error; in a box of its own
  // the sentence begins with a capital.
  std::string sentence = text;
  if (!sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z') sentence[0] = sentence[0] - 'a' + 'A';
  // Nothing of the game is lost by ending here: the box comes before the game starts, or
  // (a broken install) right after it has loaded, before anything is played.
  message_box::EndOnSignal endOnSignal;
  SDL_ShowSimpleMessageBox(error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING, "Glimmer",
                           message_box::Wrap(sentence).c_str(), window_);
}
