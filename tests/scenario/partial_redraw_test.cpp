// Drawing only what changed gives the pixels of a whole redraw: a game is played through
// the menu, the level window, the board, a clearing and a dialog with an off-screen
// renderer that draws every frame in part where it can, and frame after frame its
// picture is compared with a second renderer that draws each of the same frames whole.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "engine/Director.h"
#include "engine/GLView.h"
#include "sdl/SdlRenderer.h"

namespace {

using game_test::GameTest;

class PartialRedraw : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    partial_ = Game().OffscreenRenderer();
    ASSERT_NE(partial_, nullptr);
    // A window's way: every present draws at once, in part where it can.
    partial_->SetDeferred(false);
    std::string error;
    ge::GLView* view = ge::Director::getInstance()->getOpenGLView();
    whole_ = SdlRenderer::CreateOffscreen(static_cast<int>(view->getFrameSize().width),
                                          static_cast<int>(view->getFrameSize().height), view, error);
    ASSERT_NE(whole_, nullptr) << error;
    whole_->SetDeferred(false);
    whole_->SetPartialRedraw(false);
  }
  void TearDown() override {
    whole_.reset();
    GameTest::TearDown();
  }

  // Steps `frames` frames, comparing every `every`-th with a whole redraw of the same frame.
  void StepAndCompare(int frames, int every, const char* where) {
    for (int i = 1; i <= frames; ++i) {
      Game().StepFrame();
      if (i % every == 0 || i == frames) Compare(where, i);
      if (HasFatalFailure()) return;
    }
  }
  void Compare(const char* where, int frame) {
    std::vector<uint8_t> a, b;
    int aw = 0, ah = 0, bw = 0, bh = 0;
    ASSERT_TRUE(partial_->readPixels(a, aw, ah));
    whole_->present(ge::Director::getInstance()->getLastDrawList());
    ASSERT_TRUE(whole_->readPixels(b, bw, bh));
    ASSERT_EQ(aw, bw);
    ASSERT_EQ(ah, bh);
    ++compared_;
    if (a == b) return;
    size_t i = 0;
    while (i < a.size() && a[i] == b[i]) ++i;
    const size_t px = i / 4;
    ADD_FAILURE() << where << ", frame " << frame << ": the partial redraw differs first at (" << px % aw
                  << ", " << px / aw << ")";
  }

  SdlRenderer* partial_ = nullptr;
  std::unique_ptr<SdlRenderer> whole_;
  int compared_ = 0;
};

TEST_F(PartialRedraw, GivesTheSamePixelsAsAWholeRedrawThroughAGame) {
  StepAndCompare(90, 3, "the menu");
  ASSERT_TRUE(Run("start new"));
  StepAndCompare(6 * 60, 5, "the level window and the stars landing");
  // Three moves, each with its clearing: bursts, flying points, falling stars.
  for (int move = 0; move < 3; ++move) {
    sCoord cell;
    ASSERT_TRUE(FindGroupCell(2, 100, true, cell));
    ASSERT_TRUE(Run("tap-cell " + std::to_string(cell.x) + " " + std::to_string(cell.y)));
    StepAndCompare(90, 2, "a clearing");
  }
  StepAndCompare(4 * 60, 6, "the board with its hint");
  ASSERT_TRUE(Run("tap Bt_Pause"));
  StepAndCompare(60, 2, "the pause window opening");
  ASSERT_TRUE(Run("tap Bt_Close"));
  StepAndCompare(60, 2, "the pause window closing");
  EXPECT_GT(compared_, 300);
  // Most of those frames were drawn in part, and some needed no drawing at all.
  EXPECT_GT(partial_->PartialFrames(), 100u);
  EXPECT_LT(partial_->ShownFrames(), ge::Director::getInstance()->getTotalFrames());
}

}  // namespace
