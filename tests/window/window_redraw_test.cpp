// A real window shows the pixels of a whole redraw. The game is played headless while a
// window's renderer on the X display is given every frame, as the desktop program gives
// it: each present draws only what changed and, where the window keeps its back buffer,
// puts only those parts on the screen. Every few frames the window's picture as the X
// server holds it is read back and compared with the same frame put together whole.
// Pictures without see-through pixels are drawn as copies instead of blended; a whole
// frame drawn with blending throughout must give the same pixels.
//
// Needs an X display: CTest runs the program through tests/render/with_xvfb.sh, which
// gives it one; without one every case fails.
#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "engine/Director.h"
#include "engine/GLView.h"
#include "sdl/SdlRenderer.h"

namespace {

using game_test::GameTest;

// What XGetImage returns, as far as it is read here (Xlib's XImage).
struct XImageHead {
  int width, height, xoffset, format;
  char* data;
  int byte_order, bitmap_unit, bitmap_bit_order, bitmap_pad, depth, bytes_per_line, bits_per_pixel;
};

// The window's picture as the X server shows it, RGB, top row first.
class ScreenReader {
 public:
  ScreenReader() {
    x11_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!x11_) return;
    getImage_ = reinterpret_cast<GetImageFn>(dlsym(x11_, "XGetImage"));
    destroyImage_ = reinterpret_cast<DestroyImageFn>(dlsym(x11_, "XDestroyImage"));
    currentDisplay_ = reinterpret_cast<void* (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
    currentDrawable_ = reinterpret_cast<unsigned long (*)()>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
  }
  ~ScreenReader() {
    if (x11_) dlclose(x11_);
  }
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  bool Usable() const { return getImage_ && destroyImage_ && currentDisplay_ && currentDrawable_; }

  bool Read(int w, int h, std::vector<uint8_t>& rgb) {
    constexpr int kZPixmap = 2;
    XImageHead* image = getImage_(currentDisplay_(), currentDrawable_(), 0, 0, w, h, ~0ul, kZPixmap);
    if (!image) return false;
    rgb.resize(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const auto* p = reinterpret_cast<const uint8_t*>(image->data + y * image->bytes_per_line + x * 4);
        uint8_t* q = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        q[0] = p[2], q[1] = p[1], q[2] = p[0];  // the server's 32-bit pixels are BGRX
      }
    destroyImage_(image);
    return true;
  }

 private:
  using GetImageFn = XImageHead* (*)(void*, unsigned long, int, int, unsigned, unsigned, unsigned long, int);
  using DestroyImageFn = int (*)(XImageHead*);
  void* x11_ = nullptr;
  GetImageFn getImage_ = nullptr;
  DestroyImageFn destroyImage_ = nullptr;
  void* (*currentDisplay_)() = nullptr;
  unsigned long (*currentDrawable_)() = nullptr;
};

std::vector<uint8_t> Rgb(const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> rgb(rgba.size() / 4 * 3);
  for (size_t i = 0, j = 0; i + 3 < rgba.size(); i += 4, j += 3)
    rgb[j] = rgba[i], rgb[j + 1] = rgba[i + 1], rgb[j + 2] = rgba[i + 2];
  return rgb;
}

// The first pixel inside [x0, x1) x [y0, y1) where two RGB pictures `w` wide differ, or "".
std::string FirstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int x0,
                            int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const size_t i = (static_cast<size_t>(y) * w + x) * 3;
      if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2])
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }
  return "";
}

class WindowRedraw : public GameTest {
 protected:
  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run it through tests/render/with_xvfb.sh";
    GameTest::SetUp();
  }
  void TearDown() override {
    reader_.reset();
    window_.reset();
    if (sdlWindow_) SDL_DestroyWindow(sdlWindow_);
    if (sdlWindow_ || videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (std::getenv("DISPLAY")) GameTest::TearDown();
  }

  // A window of `w` x `h` pixels showing the game's frames.
  void OpenWindow(int w, int h) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    videoUp_ = true;
    sdlWindow_ = SDL_CreateWindow("window redraw test", 0, 0, w, h, SDL_WINDOW_SHOWN);
    ASSERT_NE(sdlWindow_, nullptr) << SDL_GetError();
    std::string error;
    window_ = SdlRenderer::CreateForWindow(sdlWindow_, ge::Director::getInstance()->getOpenGLView(), error);
    ASSERT_NE(window_, nullptr) << error;
    // Mesa's software GL (as the wrapper asks for) can keep the back buffer: that is the
    // way under test. Another GL swaps whole pictures, which is compared all the same.
    const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
    if (software && std::string(software) == "1" && window_->RendererName() == "opengl") {
      EXPECT_TRUE(window_->KeepsBackBuffer());
    }
    reader_ = std::make_unique<ScreenReader>();
    ASSERT_TRUE(reader_->Usable());
    w_ = w, h_ = h;
    for (int i = 0; i < 10; ++i) SDL_PumpEvents();
  }

  void StepAndCompare(int frames, int every, const char* where) {
    for (int i = 1; i <= frames; ++i) {
      Frames(1);
      SDL_PumpEvents();
      window_->present(ge::Director::getInstance()->getLastDrawList());
      if (i % every == 0 || i == frames) Compare(where, i);
      if (HasFatalFailure()) return;
    }
  }

  void Compare(const char* where, int frame) {
    std::vector<uint8_t> shown, whole, blended;
    ASSERT_TRUE(reader_->Read(w_, h_, shown));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    window_->SetOpaqueCopies(false);
    ASSERT_TRUE(window_->ReadWindowPixels(rgba, w, h));
    blended = Rgb(rgba);
    window_->SetOpaqueCopies(true);
    ASSERT_TRUE(window_->ReadWindowPixels(rgba, w, h));
    whole = Rgb(rgba);
    ASSERT_EQ(w, w_);
    ASSERT_EQ(h, h_);
    ++compared_;
    const std::string copied = FirstDifference(whole, blended, w_, 0, 0, w_, h_);
    EXPECT_EQ(copied, "") << where << ", frame " << frame
                          << ": drawing opaque pictures as copies changed the pixels";
    // The frame itself, pixel for pixel. The backdrop beside it is made again from the
    // frame only a few times a second, so it may show a picture a few frames old.
    const ge::Rect& f = ge::Director::getInstance()->getOpenGLView()->getFrameRect();
    const int x0 = static_cast<int>(std::lround(f.minX())), y0 = static_cast<int>(std::lround(f.minY()));
    const int x1 = std::min(w_, static_cast<int>(std::lround(f.maxX())));
    const int y1 = std::min(h_, static_cast<int>(std::lround(f.maxY())));
    const std::string differs = FirstDifference(shown, whole, w_, x0, y0, x1, y1);
    EXPECT_EQ(differs, "") << where << ", frame " << frame
                           << ": the window shows other pixels than a whole redraw";
  }

  void PlayAGame() {
    StepAndCompare(60, 3, "the menu");
    ASSERT_TRUE(Run("start new"));
    StepAndCompare(5 * 60, 7, "the level window and the stars landing");
    for (int move = 0; move < 2; ++move) {
      sCoord cell;
      ASSERT_TRUE(FindGroupCell(2, 100, true, cell));
      ASSERT_TRUE(Run("tap-cell " + std::to_string(cell.x) + " " + std::to_string(cell.y)));
      StepAndCompare(80, 4, "a clearing");
    }
    StepAndCompare(3 * 60, 9, "the board with its hint");
    ASSERT_TRUE(Run("tap Bt_Pause"));
    StepAndCompare(40, 4, "the pause window opening");
    ASSERT_TRUE(Run("tap Bt_Close"));
    StepAndCompare(40, 4, "the pause window closing");
  }

  std::unique_ptr<SdlRenderer> window_;
  std::unique_ptr<ScreenReader> reader_;
  SDL_Window* sdlWindow_ = nullptr;
  bool videoUp_ = false;
  int w_ = 0, h_ = 0;
  int compared_ = 0;
};

TEST_F(WindowRedraw, APortraitWindowShowsWhatAWholeRedrawGives) {
  OpenWindow(480, 852);
  ASSERT_FALSE(HasFatalFailure());
  PlayAGame();
  EXPECT_GT(compared_, 100);
  EXPECT_GT(window_->PartialFrames(), 100u);
  // Only parts went to the screen: far fewer pixels than whole pictures would have been.
  if (window_->KeepsBackBuffer()) {
    EXPECT_LT(window_->ShownPixels(), window_->ShownFrames() * static_cast<uint64_t>(w_) * h_ / 2);
  }
}

TEST_F(WindowRedraw, ALandscapeWindowWithItsBackdropShowsWhatAWholeRedrawGives) {
  // The game's frame in the middle of a wide window, the blurred backdrop beside it.
  ShutDown();
  Boot(7, 1000, 560);
  OpenWindow(1000, 560);
  ASSERT_FALSE(HasFatalFailure());
  PlayAGame();
  EXPECT_GT(compared_, 100);
  EXPECT_GT(window_->BackdropsMade(), 1u);
}

}  // namespace
