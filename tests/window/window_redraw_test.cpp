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
#include "WindowPixels.h"
#include "engine/Director.h"
#include "engine/GLView.h"
#include "sdl/SdlRenderer.h"

namespace {

using game_test::GameTest;
using glimmer_test::FirstDifference;
using glimmer_test::Rgb;
using glimmer_test::ScreenReader;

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
    // Everything drawn and blended, what occluders hide included.
    window_->SetOpaqueCopies(false);
    window_->SetOcclusion(false);
    ASSERT_TRUE(window_->ReadWindowPixels(rgba, w, h));
    blended = Rgb(rgba);
    window_->SetOpaqueCopies(true);
    window_->SetOcclusion(true);
    ASSERT_TRUE(window_->ReadWindowPixels(rgba, w, h));
    whole = Rgb(rgba);
    ASSERT_EQ(w, w_);
    ASSERT_EQ(h, h_);
    ++compared_;
    // The frame itself, pixel for pixel. The backdrop beside it is made again from the
    // frame only every few draws, so it may show a picture a few frames old, and one of
    // two draws in a row may make it again (from the frame, which is compared).
    const ge::Rect& f = ge::Director::getInstance()->getOpenGLView()->getFrameRect();
    const int x0 = static_cast<int>(std::lround(f.minX())), y0 = static_cast<int>(std::lround(f.minY()));
    const int x1 = std::min(w_, static_cast<int>(std::lround(f.maxX())));
    const int y1 = std::min(h_, static_cast<int>(std::lround(f.maxY())));
    const std::string copied = FirstDifference(whole, blended, w_, x0, y0, x1, y1);
    EXPECT_EQ(copied, "")
        << where << ", frame " << frame
        << ": drawing opaque pictures as copies, or leaving out what they hide, changed the pixels";
    const std::string differs = FirstDifference(shown, whole, w_, x0, y0, x1, y1);
    EXPECT_EQ(differs, "") << where << ", frame " << frame
                           << ": the window shows other pixels than a whole redraw";
  }

  void PlayAGame() {
    StepAndCompare(60, 3, "the menu");
    // Windows whose panels hide most of the menu, which goes on moving under them.
    ASSERT_TRUE(Run("tap Bt_Help"));
    StepAndCompare(60, 4, "the help page");
    ASSERT_TRUE(Run("tap Bt_Close"));
    StepAndCompare(30, 3, "the help page closing");
    ASSERT_TRUE(Run("tap Bt_Level"));
    StepAndCompare(60, 4, "the level list");
    ASSERT_TRUE(Run("tap Bt_Close"));
    StepAndCompare(30, 3, "the level list closing");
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
  EXPECT_GT(window_->SkippedCommands(), 0u) << "the help page and the level list hide most of the menu";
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
