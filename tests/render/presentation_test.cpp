// Windows of any shape: the game's frame sits centred in the window as large as fits, the
// rest shows the frame's own art extended (never black), and the window's points reach the
// design area through the same placement. Checked from the pixels of the picture a
// window of each size shows, against a frame rectangle worked out here independently.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GameHost.h"
#include "HeadlessOptions.h"
#include "Presentation.h"
#include "SolidPicture.h"
#include "TestSupport.h"
#include "engine/Director.h"
#include "engine/GLView.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "headless/HeadlessRunner.h"
#include "sdl/SdlRenderer.h"

namespace {

using ge::Color4B;

struct Shape {
  int w, h;
};
// 9:16, 3:4, 16:9, 21:9, a small 4:3, a portrait monitor, and the design's own.
const Shape kShapes[] = {{720, 1280},  {768, 1024}, {1280, 720},  {1920, 1080},
                         {2560, 1080}, {480, 360},  {1080, 1920}, {640, 1136}};

// Where a frame of the design's shape lies in a window as wide as it or wider, worked out
// from the window alone: full height, the design's width for it, in the middle.
struct Expected {
  int x, y, w, h;
};
Expected DesignFrameIn(int w, int h) {
  const int fw = static_cast<int>(std::lround(h * 640.0 / 1136.0));
  if (fw <= w) return {(w - fw) / 2, 0, fw, h};
  const int fh = static_cast<int>(std::lround(w * 1136.0 / 640.0));
  return {0, (h - fh) / 2, w, fh};
}

using glimmer_test::Solid;

struct Picture {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  Color4B At(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
  }
  bool ColumnIsBlack(int x) const {
    for (int y = 0; y < h; ++y) {
      Color4B c = At(x, y);
      if (c.r > 2 || c.g > 2 || c.b > 2) return false;
    }
    return true;
  }
  // The first column that is plain black, or -1.
  int BlackColumn() const {
    for (int x = 0; x < w; ++x)
      if (ColumnIsBlack(x)) return x;
    return -1;
  }
  // The same for rows.
  int BlackRow() const {
    for (int y = 0; y < h; ++y) {
      bool black = true;
      for (int x = 0; x < w && black; ++x) {
        Color4B c = At(x, y);
        black = c.r <= 2 && c.g <= 2 && c.b <= 2;
      }
      if (black) return y;
    }
    return -1;
  }
};

// ---- the placement itself

TEST(PresentationTest, TheFrameIsTheLargestDesignShapedAreaCentredInTheWindow) {
  for (const Shape& s : kShapes) {
    const float tallness = presentation::TallnessFor(s.w, s.h);
    const ge::Rect f = presentation::PlaceFrame(s.w, s.h, tallness);
    const Expected e = DesignFrameIn(s.w, s.h);
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    EXPECT_FLOAT_EQ(tallness, presentation::kDesignTallness) << "no window here is taller than the design";
    EXPECT_EQ(f.origin.x, e.x);
    EXPECT_EQ(f.origin.y, e.y);
    EXPECT_EQ(f.size.width, e.w);
    EXPECT_EQ(f.size.height, e.h);
    EXPECT_EQ(presentation::PolicyFor(tallness), ge::ResolutionPolicy::SHOW_ALL);
  }
}

TEST(PresentationTest, ATallerWindowKeepsItsShapeUpToTheTallestPhonesAndEveryResizeKeepsTheLaunchShape) {
  // 640 x 1386 is a phone of 19.5:9; the game uses its extra height itself.
  const float tall = presentation::TallnessFor(640, 1386);
  EXPECT_NEAR(tall, 1386.0f / 640, 1e-4);
  EXPECT_EQ(presentation::PolicyFor(tall), ge::ResolutionPolicy::FIXED_WIDTH);
  ge::Rect f = presentation::PlaceFrame(640, 1386, tall);
  EXPECT_EQ(f.origin.x, 0);
  EXPECT_EQ(f.origin.y, 0);
  EXPECT_EQ(f.size.width, 640);
  EXPECT_EQ(f.size.height, 1386);
  // The same game maximised on a landscape screen: same shape, full height, centred.
  f = presentation::PlaceFrame(1920, 1080, tall);
  EXPECT_EQ(f.size.height, 1080);
  EXPECT_EQ(f.size.width, std::lround(1080 / tall));
  EXPECT_EQ(f.origin.x, (1920 - static_cast<int>(f.size.width)) / 2);
  // Narrower than any phone: at most 20:9, with the rest above and below.
  const float narrow = presentation::TallnessFor(400, 1200);
  EXPECT_FLOAT_EQ(narrow, presentation::kMaxTallness);
  f = presentation::PlaceFrame(400, 1200, narrow);
  EXPECT_EQ(f.size.width, 400);
  EXPECT_EQ(f.size.height, std::lround(400 * narrow));
  EXPECT_EQ(f.origin.y, (1200 - static_cast<int>(f.size.height)) / 2);
  // A 9:16 window is the design's shape, not a phone a fraction of a unit taller.
  EXPECT_FLOAT_EQ(presentation::TallnessFor(720, 1280), presentation::kDesignTallness);
}

TEST(PresentationTest, WindowPointsReachTheDesignAreaThroughTheFrame) {
  ge::RefPtr<ge::GLView> view(ge::GLView::create("client"));
  ASSERT_TRUE(presentation::Apply(view.get(), 1920, 1080, presentation::kDesignTallness));
  const ge::Rect& f = view->getFrameRect();
  EXPECT_EQ(view->getFrameSize().width, f.size.width);
  EXPECT_EQ(view->getWindowSize().width, 1920);
  EXPECT_NEAR(view->getVisibleSize().width, 640, 0.01);
  EXPECT_NEAR(view->getVisibleSize().height, 1136, 0.01);
  struct Case {
    ge::Vec2 window, design;
  };
  const float s = 1080.0f / 1136;
  const float left = (1920 - 640 * s) / 2;
  const Case kCases[] = {
      {{left, 0}, {0, 1136}}, {{left + 320 * s, 540}, {320, 568}}, {{1920 - left, 1080}, {640, 0}}};
  for (const Case& c : kCases) {
    ge::Vec2 d = view->windowToDesign(c.window);
    EXPECT_NEAR(d.x, c.design.x, 0.6) << c.window.x << "," << c.window.y;
    EXPECT_NEAR(d.y, c.design.y, 0.6) << c.window.x << "," << c.window.y;
    ge::Vec2 back = view->designToWindow(d);
    EXPECT_NEAR(back.x, c.window.x, 0.01);
    EXPECT_NEAR(back.y, c.window.y, 0.01);
  }
  EXPECT_TRUE(view->isInFrame({960, 540}));
  EXPECT_FALSE(view->isInFrame({10, 540})) << "the backdrop is not the phone's screen";
  EXPECT_FALSE(view->isInFrame({1910, 540}));
  // A frame that does not fit its window is refused.
  EXPECT_FALSE(view->setFrameInWindow(ge::Size(100, 100), ge::Rect(50, 0, 60, 100)));
  EXPECT_FALSE(view->setFrameInWindow(ge::Size(100, 100), ge::Rect(0, 0, 0, 100)));
  EXPECT_EQ(view->getWindowSize().width, 1920);
  // A plain frame size makes the window the frame again, as on a phone.
  view->setFrameSize(640, 1136);
  EXPECT_EQ(view->getFrameRect().origin.x, 0);
  EXPECT_EQ(view->getWindowSize().width, 640);
  view = nullptr;
  ge::AutoreleasePool::current().clear();  // the view was made autoreleased
}

// What the window does on a resize, a maximise or F11: the frame moves and scales at once,
// and the game's visible area stays what its screens were laid out for.
TEST(PresentationHostTest, EveryNewWindowSizePlacesTheFrameAgainAndKeepsTheVisibleArea) {
  glimmer_test::TempDir data;
  RunOptions o;
  o.headless = true;
  o.dataDir = data.Path();
  o.assetDir = glimmer_test::SourcePath("assets");
  o.width = 640;
  o.height = 1136;
  GameHost host(o);
  std::string error, warning;
  ASSERT_TRUE(host.Launch(error, warning)) << error;
  ge::GLView* view = host.View();
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    ASSERT_TRUE(host.PresentIn(s.w, s.h));
    const Expected e = DesignFrameIn(s.w, s.h);
    EXPECT_EQ(view->getWindowSize().width, s.w);
    EXPECT_EQ(view->getFrameRect().origin.x, e.x);
    EXPECT_EQ(view->getFrameRect().origin.y, e.y);
    EXPECT_EQ(view->getFrameRect().size.width, e.w);
    EXPECT_EQ(view->getFrameRect().size.height, e.h);
    EXPECT_NEAR(view->getVisibleSize().width, 640, 0.01);
    EXPECT_NEAR(view->getVisibleSize().height, 1136, 0.01);
    // The frame's centre is the design area's centre.
    ge::Vec2 c = view->windowToDesign(ge::Vec2(s.w / 2.0f, s.h / 2.0f));
    EXPECT_NEAR(c.x, 320, 2);
    EXPECT_NEAR(c.y, 568, 2);
  }
  EXPECT_FALSE(host.PresentIn(0, 720));
  // Headless, the picture follows: a screenshot is of the window's new size, the frame in
  // its middle.
  ASSERT_TRUE(host.PresentIn(1920, 1080));
  host.Advance(0.1);
  Picture pic;
  ASSERT_TRUE(host.OffscreenRenderer()->ReadWindowPixels(pic.rgba, pic.w, pic.h));
  EXPECT_EQ(pic.w, 1920);
  EXPECT_EQ(pic.h, 1080);
  EXPECT_EQ(pic.BlackColumn(), -1);
}

// ---- pixels of a known scene

// A design area of one colour with a marker in each corner, shown in a window of each
// shape: the markers sit where the centred frame's corners are, the backdrop beside the
// frame is the design's colour dimmed, and no column of the window is black.
TEST(PresentationPixelsTest, TheDesignAreaIsCentredWholeAndSurroundedByItsOwnColourDimmed) {
  const Color4B kFill{60, 120, 200, 255}, kMark{250, 40, 40, 255};
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    ge::Director::reset();
    ge::Director* director = ge::Director::getInstance();
    ge::GLView* view = ge::GLView::create("client");
    presentation::Apply(view, s.w, s.h, presentation::TallnessFor(s.w, s.h));
    director->setOpenGLView(view);
    std::string error;
    auto renderer = SdlRenderer::CreateOffscreen(s.w, s.h, view, error);
    ASSERT_TRUE(renderer) << error;
    ASSERT_TRUE(renderer->KeepsFrameTexture());
    view->setBackend(renderer.get());
    ge::Scene* scene = ge::Scene::create();
    director->runWithScene(scene);
    ge::Sprite* fill = ge::Sprite::createWithTexture(Solid(8, 8, kFill));
    fill->setScaleX(640 / 8.0f);
    fill->setScaleY(1136 / 8.0f);
    fill->setPosition(320, 568);
    scene->addChild(fill);
    const float corners[4][2] = {{20, 20}, {620, 20}, {20, 1116}, {620, 1116}};
    for (const auto& c : corners) {
      ge::Sprite* mark = ge::Sprite::createWithTexture(Solid(40, 40, kMark));
      mark->setPosition(c[0], c[1]);
      scene->addChild(mark);
    }
    director->mainLoop(1.0f / 60);

    Picture pic;
    ASSERT_TRUE(renderer->ReadWindowPixels(pic.rgba, pic.w, pic.h));
    ASSERT_EQ(pic.w, s.w);
    ASSERT_EQ(pic.h, s.h);
    const Expected e = DesignFrameIn(s.w, s.h);
    const float k = e.h / 1136.0f;
    auto near = [](Color4B a, Color4B b, int tol) {
      return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
    };
    // The corner markers at the corners of the expected frame, and the fill between them.
    for (const auto& c : corners) {
      const int x = e.x + static_cast<int>(c[0] * k), y = e.y + static_cast<int>((1136 - c[1]) * k);
      EXPECT_TRUE(near(pic.At(x, y), kMark, 3)) << "marker at design " << c[0] << "," << c[1];
    }
    EXPECT_TRUE(near(pic.At(e.x + e.w / 2, e.y + e.h / 2), kFill, 3));
    // Every column of the frame belongs to the design area: the first and last columns
    // show the fill (between the markers), not a bar.
    EXPECT_TRUE(near(pic.At(e.x, e.y + e.h / 2), kFill, 3));
    EXPECT_TRUE(near(pic.At(e.x + e.w - 1, e.y + e.h / 2), kFill, 3));
    EXPECT_TRUE(near(pic.At(e.x + e.w / 2, e.y), kFill, 3) || e.y > 0);
    if (e.x > 0) {
      // Beside the frame: the design's colour, darker, never black.
      for (int x : {0, e.x - 1, e.x + e.w, s.w - 1}) {
        Color4B c = pic.At(x, s.h / 2);
        EXPECT_LT(c.b, kFill.b) << "column " << x << " is dimmed";
        EXPECT_GT(c.b, kFill.b / 4) << "column " << x << " still shows the art";
        EXPECT_NEAR(c.r * 1.0 / c.b, kFill.r * 1.0 / kFill.b, 0.08) << "column " << x << " keeps the hue";
      }
      EXPECT_GT(renderer->BackdropsMade(), 0u);
    } else if (e.y == 0 && e.h == s.h) {
      EXPECT_EQ(renderer->BackdropsMade(), 0u) << "a window of the frame's shape needs no backdrop";
    }
    EXPECT_EQ(pic.BlackColumn(), -1);
    EXPECT_EQ(pic.BlackRow(), -1);
    // What the game reads of its own screen is the frame alone, exactly as placed.
    Picture frame;
    ASSERT_TRUE(view->readPixels(frame.rgba, frame.w, frame.h));
    ASSERT_EQ(frame.w, e.w);
    ASSERT_EQ(frame.h, e.h);
    bool same = true;
    for (int y = 0; y < e.h && same; ++y)
      same = std::memcmp(&frame.rgba[static_cast<size_t>(y) * e.w * 4],
                         &pic.rgba[(static_cast<size_t>(e.y + y) * pic.w + e.x) * 4],
                         static_cast<size_t>(e.w) * 4) == 0;
    EXPECT_TRUE(same) << "the window shows the frame as drawn";
    view->setBackend(nullptr);
    ge::Director::reset();
  }
}

// ---- the game itself, as `glimmer --headless --size WxH` shows it

class GamePresentationTest : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    RunOptions o = glimmer_test::HeadlessOptions(data.Path(), 7);
    o.width = GetParam().w;
    o.height = GetParam().h;
    host = std::make_unique<GameHost>(o);
    std::string error, warning;
    ASSERT_TRUE(host->Launch(error, warning)) << error;
    ASSERT_NE(host->OffscreenRenderer(), nullptr) << warning;
    runner = std::make_unique<HeadlessRunner>(*host);
    ge::resetErrorCount();
  }
  void Run(const std::string& script) {
    std::istringstream in(script);
    std::string error;
    ASSERT_EQ(runner->Run(in, error), 0) << error;
  }
  // The window's picture: the frame where it belongs, nothing black.
  void CheckPicture(const char* what) {
    SCOPED_TRACE(what);
    Picture pic, frame;
    ASSERT_TRUE(host->OffscreenRenderer()->ReadWindowPixels(pic.rgba, pic.w, pic.h));
    ASSERT_TRUE(host->View()->readPixels(frame.rgba, frame.w, frame.h));
    const Expected e = DesignFrameIn(GetParam().w, GetParam().h);
    ASSERT_EQ(pic.w, GetParam().w);
    ASSERT_EQ(pic.h, GetParam().h);
    ASSERT_EQ(frame.w, e.w);
    ASSERT_EQ(frame.h, e.h);
    size_t differing = 0;
    for (int y = 0; y < e.h; ++y)
      differing += std::memcmp(&frame.rgba[static_cast<size_t>(y) * e.w * 4],
                               &pic.rgba[(static_cast<size_t>(e.y + y) * pic.w + e.x) * 4],
                               static_cast<size_t>(e.w) * 4) != 0;
    EXPECT_EQ(differing, 0u) << "rows of the frame not where the centred frame belongs";
    EXPECT_EQ(pic.BlackColumn(), -1) << "a column of the window is plain black";
    EXPECT_EQ(frame.BlackColumn(), -1) << "a column of the frame is plain black";
    EXPECT_EQ(ge::errorCount(), 0);
  }
  glimmer_test::TempDir data;
  std::unique_ptr<GameHost> host;
  std::unique_ptr<HeadlessRunner> runner;
};

TEST_P(GamePresentationTest, TheMenuTheBoardAndADialogOverItFillTheWindow) {
  Run("login\nwait 1");
  CheckPicture("the menu (and the sign-in)");
  Run("start new\nwait 7\ntap-cell 2 0\nwait 0.5");
  CheckPicture("the board");
  Run("key back\nwait 0.6");
  CheckPicture("the quit question over the board");
}

INSTANTIATE_TEST_SUITE_P(Shapes, GamePresentationTest,
                         ::testing::Values(Shape{640, 1136}, Shape{1280, 720}, Shape{1920, 1080},
                                           Shape{2560, 1080}, Shape{480, 360}, Shape{768, 1024}),
                         [](const ::testing::TestParamInfo<Shape>& shape) {
                           return std::to_string(shape.param.w) + "x" + std::to_string(shape.param.h);
                         });

}  // namespace
