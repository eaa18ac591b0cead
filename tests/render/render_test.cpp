// The off-screen renderer draws what the node tree says: scenes of known sprites are drawn
// and pixels at chosen points are checked (colours, blending, transforms, clipping, and
// the background where nothing is drawn). No golden images: every expected colour follows
// from the scene itself.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameHost.h"
#include "HeadlessOptions.h"
#include "SolidPicture.h"
#include "TestScenes.h"
#include "TestSupport.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "headless/HeadlessRunner.h"
#include "headless/Screenshot.h"
#include "sdl/SdlRenderer.h"

namespace {

using ge::Color4B;

const Color4B kClear{0, 0, 0, 0};

using glimmer_test::Solid;

// A picture whose top half is `top` and bottom half `bottom` (rows top first).
ge::Texture2D* TwoTone(int w, int h, Color4B top, Color4B bottom) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Color4B c = y < h / 2 ? top : bottom;
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  return ge::Texture2D::createWithData(std::move(px), w, h);
}

// A picture whose left half is `left` and right half `right`.
ge::Texture2D* LeftRight(int w, int h, Color4B left, Color4B right) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Color4B c = x < w / 2 ? left : right;
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  return ge::Texture2D::createWithData(std::move(px), w, h);
}

// A disc of colour `c` with transparent corners, like a star picture.
ge::Texture2D* Disc(int size, Color4B c) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4, 0);
  const float r = size / 2.0f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = x + 0.5f - r, dy = y + 0.5f - r;
      if (dx * dx + dy * dy > (r - 1) * (r - 1)) continue;
      uint8_t* p = &px[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    }
  return ge::Texture2D::createWithData(std::move(px), size, size);
}

::testing::AssertionResult Near(Color4B actual, Color4B expected, int tolerance = 3) {
  auto off = [&](uint8_t a, uint8_t e) { return std::abs(int(a) - int(e)) > tolerance; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) ||
      off(actual.a, expected.a))
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b) << "," << int(actual.a)
           << "), expected (" << int(expected.r) << "," << int(expected.g) << "," << int(expected.b) << ","
           << int(expected.a) << ")";
  return ::testing::AssertionSuccess();
}

// A director with a view of the given frame and design size drawn by the off-screen
// renderer; the frame is read back after every Frame().
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(200, 300, 200, 300, ge::ResolutionPolicy::SHOW_ALL); }
  void TearDown() override { Stop(); }

  void Start(int frameW, int frameH, float designW, float designH, ge::ResolutionPolicy policy) {
    ge::Director::reset();
    director = ge::Director::getInstance();
    view = ge::GLView::createWithRect("render",
                                      ge::Rect(0, 0, static_cast<float>(frameW), static_cast<float>(frameH)));
    view->setDesignResolutionSize(designW, designH, policy);
    director->setOpenGLView(view);
    std::string error;
    renderer = SdlRenderer::CreateOffscreen(frameW, frameH, view, error);
    ASSERT_TRUE(renderer) << error;
    renderer->SetClearColor(kClear);
    view->setBackend(renderer.get());
    scene = ge::Scene::create();
    director->runWithScene(scene);
  }

  void Stop() {
    if (view) view->setBackend(nullptr);
    ge::Director::reset();
    renderer.reset();
    view = nullptr;
  }

  void Frame() {
    director->mainLoop(1.0f / 60);
    ASSERT_TRUE(view->readPixels(pixels, width, height));
  }

  // The pixel under a design point.
  Color4B At(float x, float y) const {
    ge::Vec2 f = view->designToFrame(ge::Vec2(x, y));
    int px = static_cast<int>(f.x), py = static_cast<int>(f.y);
    if (px < 0 || py < 0 || px >= width || py >= height) return Color4B(1, 2, 3, 4);
    const uint8_t* p = &pixels[(static_cast<size_t>(py) * width + px) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
  }
  // The pixel at a frame position (pixels, top-left origin).
  Color4B AtFrame(int x, int y) const {
    const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
  }

  ge::Sprite* Add(ge::Texture2D* texture, float x, float y, ge::Node* parent = nullptr) {
    ge::Sprite* s = ge::Sprite::createWithTexture(texture);
    s->setPosition(x, y);
    (parent ? parent : scene)->addChild(s);
    return s;
  }

  ge::Director* director = nullptr;
  ge::GLView* view = nullptr;
  ge::Scene* scene = nullptr;
  std::unique_ptr<SdlRenderer> renderer;
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
};

TEST_F(RenderTest, SpritesDrawInTheirColoursAndNothingElseIsTouched) {
  Add(Solid(20, 20, {255, 0, 0, 255}), 50, 50);
  Frame();
  EXPECT_EQ(width, 200);
  EXPECT_EQ(height, 300);
  EXPECT_TRUE(Near(At(50, 50), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(At(42, 57), {255, 0, 0, 255}));  // inside, near a corner
  EXPECT_TRUE(Near(At(50, 64), kClear));            // just above
  EXPECT_TRUE(Near(At(150, 250), kClear));
  // The design origin is the bottom-left corner: y = 50 is 250 rows from the top.
  EXPECT_TRUE(Near(AtFrame(50, 249), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(AtFrame(50, 49), kClear));
}

TEST_F(RenderTest, TintOpacityAndCascadeModulateThePicture) {
  struct Case {
    const char* what;
    Color4B picture;
    ge::Color3B tint;
    uint8_t opacity;
    Color4B expected;  // on the transparent background
  };
  const Case kCases[] = {
      {"white tinted red", {255, 255, 255, 255}, {255, 0, 0}, 255, {255, 0, 0, 255}},
      {"tint multiplies", {200, 100, 50, 255}, {128, 255, 255}, 255, {100, 100, 50, 255}},
      {"half opacity", {255, 255, 255, 255}, {255, 255, 255}, 128, {128, 128, 128, 128}},
      {"faded out", {0, 255, 0, 255}, {255, 255, 255}, 0, kClear},
      {"picture alpha times opacity", {0, 0, 255, 128}, {255, 255, 255}, 128, {0, 0, 64, 64}},
  };
  float x = 20;
  for (const Case& c : kCases) {
    ge::Sprite* s = Add(Solid(16, 16, c.picture), x, 100);
    s->setColor(c.tint);
    s->setOpacity(c.opacity);
    x += 36;
  }
  // A parent that cascades its opacity fades its child; one that does not leaves it alone.
  ge::Node* fading = ge::Node::create();
  fading->setCascadeOpacityEnabled(true);
  fading->setOpacity(128);
  scene->addChild(fading);
  Add(Solid(16, 16, {255, 255, 0, 255}), 40, 200, fading);
  ge::Node* plain = ge::Node::create();
  plain->setOpacity(128);
  scene->addChild(plain);
  Add(Solid(16, 16, {255, 255, 0, 255}), 120, 200, plain);
  Frame();
  x = 20;
  for (const Case& c : kCases) {
    EXPECT_TRUE(Near(At(x, 100), c.expected)) << c.what;
    x += 36;
  }
  EXPECT_TRUE(Near(At(40, 200), {128, 128, 0, 128})) << "cascaded";
  EXPECT_TRUE(Near(At(120, 200), {255, 255, 0, 255})) << "not cascaded";
}

TEST_F(RenderTest, BlendingOverWhatIsAlreadyDrawn) {
  renderer->SetClearColor({0, 0, 0, 255});
  Add(Solid(40, 40, {0, 0, 255, 255}), 100, 150);
  ge::Sprite* over = Add(Solid(20, 20, {255, 0, 0, 255}), 100, 150);
  over->setOpacity(128);
  Frame();
  EXPECT_TRUE(Near(At(100, 150), {128, 0, 127, 255}));  // half red over blue
  EXPECT_TRUE(Near(At(100 + 15, 150), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(At(10, 10), {0, 0, 0, 255}));  // an opaque black screen where nothing is
}

TEST_F(RenderTest, RotationScaleAndNestedTransformsMoveThePixels) {
  // A 40 × 6 bar turned a quarter clockwise stands upright.
  ge::Sprite* bar = Add(Solid(40, 6, {0, 255, 0, 255}), 50, 80);
  bar->setRotation(90);
  // A 10 × 10 square scaled 3 × 1.5 covers ±15 across and ±7.5 up and down.
  ge::Sprite* wide = Add(Solid(10, 10, {255, 0, 255, 255}), 140, 80);
  wide->setScale(3, 1.5f);
  // A child 30 units to the right of a parent turned a quarter clockwise ends up 30 below
  // it; the child is turned with its parent.
  ge::Node* arm = ge::Node::create();
  arm->setPosition(100, 200);
  arm->setRotation(90);
  scene->addChild(arm);
  ge::Sprite* hand = Add(Solid(20, 4, {255, 255, 0, 255}), 30, 0, arm);
  (void)hand;
  // 45 degrees: the diagonal of a square reaches further than its side.
  ge::Sprite* diamond = Add(Solid(20, 20, {0, 255, 255, 255}), 40, 250);
  diamond->setRotation(45);
  Frame();

  EXPECT_TRUE(Near(At(50, 80 + 15), {0, 255, 0, 255})) << "upright bar, above its centre";
  EXPECT_TRUE(Near(At(50 + 15, 80), kClear)) << "nothing where the unturned bar would be";

  EXPECT_TRUE(Near(At(140 + 13, 80), {255, 0, 255, 255}));
  EXPECT_TRUE(Near(At(140 + 17, 80), kClear));
  EXPECT_TRUE(Near(At(140, 80 + 6), {255, 0, 255, 255}));
  EXPECT_TRUE(Near(At(140, 80 + 9), kClear));

  EXPECT_TRUE(Near(At(100, 200 - 30 + 7), {255, 255, 0, 255})) << "the child below its parent, upright";
  EXPECT_TRUE(Near(At(100 + 30, 200), kClear)) << "not where it would be unturned";

  EXPECT_TRUE(Near(At(40, 250 + 12), {0, 255, 255, 255})) << "a corner of the diamond points up";
  EXPECT_TRUE(Near(At(40 + 9, 250 + 9), kClear)) << "its side cuts the square's corner";
}

TEST_F(RenderTest, PicturesAreTheRightWayUpAndFlipped) {
  ge::Texture2D* picture = TwoTone(20, 20, {255, 0, 0, 255}, {0, 0, 255, 255});
  Add(picture, 50, 100);
  ge::Sprite* flipped = Add(picture, 150, 100);
  flipped->setFlippedY(true);
  // Half a picture: the rectangle's rows are counted from the picture's top.
  ge::Sprite* part = ge::Sprite::createWithTexture(picture, ge::Rect(0, 10, 20, 10));
  part->setPosition(100, 200);
  scene->addChild(part);
  // Turned half-way round, the picture is upside down and mirrored.
  ge::Texture2D* sides = LeftRight(20, 20, {0, 255, 0, 255}, {255, 0, 255, 255});
  ge::Sprite* turned = Add(picture, 50, 250);
  turned->setRotation(180);
  ge::Sprite* mirrored = Add(sides, 150, 250);
  mirrored->setFlippedX(true);
  ge::Sprite* negative = Add(sides, 150, 200);
  negative->setScaleX(-1);  // a negative scale mirrors too
  ge::Sprite* upright = Add(sides, 150, 150);
  Frame();
  EXPECT_TRUE(Near(At(50, 250 + 5), {0, 0, 255, 255})) << "turned: the bottom row on top";
  EXPECT_TRUE(Near(At(50, 250 - 5), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(At(150 - 5, 150), {0, 255, 0, 255})) << "upright: left on the left";
  EXPECT_TRUE(Near(At(150 + 5, 150), {255, 0, 255, 255}));
  for (float y : {200.0f, 250.0f}) {
    EXPECT_TRUE(Near(At(150 - 5, y), {255, 0, 255, 255})) << "mirrored at " << y;
    EXPECT_TRUE(Near(At(150 + 5, y), {0, 255, 0, 255})) << "mirrored at " << y;
  }
  (void)upright;
  EXPECT_TRUE(Near(At(50, 100 + 5), {255, 0, 0, 255})) << "top row on top";
  EXPECT_TRUE(Near(At(50, 100 - 5), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(At(150, 100 + 5), {0, 0, 255, 255})) << "flipped";
  EXPECT_TRUE(Near(At(150, 100 - 5), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(At(100, 200 + 2), {0, 0, 255, 255})) << "the bottom half only";
  EXPECT_TRUE(Near(At(100, 200 - 2), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(At(100, 200 + 8), kClear));
}

TEST_F(RenderTest, DrawingOrderFollowsZOrderThenInsertion) {
  ge::Sprite* back = Add(Solid(30, 30, {255, 0, 0, 255}), 50, 50);
  Add(Solid(30, 30, {0, 255, 0, 255}), 55, 50);  // added later: on top of red
  back->setLocalZOrder(1);                       // now red goes over green
  Add(Solid(30, 30, {0, 0, 255, 255}), 150, 50);
  Add(Solid(30, 30, {255, 255, 0, 255}), 150, 50);  // same z, later: yellow on top
  ge::Sprite* hidden = Add(Solid(30, 30, {255, 255, 255, 255}), 100, 200);
  hidden->setVisible(false);
  Frame();
  EXPECT_TRUE(Near(At(55, 50), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(At(150, 50), {255, 255, 0, 255}));
  EXPECT_TRUE(Near(At(100, 200), kClear)) << "invisible nodes draw nothing";
}

TEST(RenderFitTest, ShowAllKeepsTheBarsClearAndScalesTheDesign) {
  // A square frame of 450 shows a 200 × 300 design at 1.5 times: 300 × 450 in the middle,
  // bars of 75 pixels left and right.
  ge::Director::reset();
  ge::Director* director = ge::Director::getInstance();
  ge::GLView* view = ge::GLView::createWithRect("fit", ge::Rect(0, 0, 450, 450));
  view->setDesignResolutionSize(200, 300, ge::ResolutionPolicy::SHOW_ALL);
  director->setOpenGLView(view);
  std::string error;
  auto renderer = SdlRenderer::CreateOffscreen(450, 450, view, error);
  ASSERT_TRUE(renderer) << error;
  view->setBackend(renderer.get());
  ge::Scene* scene = ge::Scene::create();
  director->runWithScene(scene);
  // Far larger than the design area: everything outside the view port is cut away.
  ge::Sprite* big = ge::Sprite::createWithTexture(Solid(8, 8, {255, 128, 0, 255}));
  big->setScale(100);
  big->setPosition(100, 150);
  scene->addChild(big);
  ge::Sprite* mark = ge::Sprite::createWithTexture(Solid(10, 10, {0, 0, 255, 255}));
  mark->setPosition(20, 20);
  scene->addChild(mark);
  director->mainLoop(1.0f / 60);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(view->readPixels(px, w, h));
  auto at = [&](int x, int y) {
    const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
  };
  EXPECT_TRUE(Near(at(72, 225), {0, 0, 0, 255})) << "left bar";
  EXPECT_TRUE(Near(at(378, 225), {0, 0, 0, 255})) << "right bar";
  EXPECT_TRUE(Near(at(225, 225), {255, 128, 0, 255}));
  EXPECT_TRUE(Near(at(77, 225), {255, 128, 0, 255}));
  EXPECT_TRUE(Near(at(372, 225), {255, 128, 0, 255}));
  // The mark (design 15..25 both ways) sits at frame x 97.5..112.5, y 412.5..427.5.
  EXPECT_TRUE(Near(at(105, 420), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(at(105, 408), {255, 128, 0, 255}));
  EXPECT_TRUE(Near(at(116, 420), {255, 128, 0, 255}));
  view->setBackend(nullptr);
  ge::Director::reset();
}

TEST_F(RenderTest, TheOffscreenFrameIsDrawnOnlyWhenItIsRead) {
  ge::Sprite* red = Add(Solid(10, 10, {255, 0, 0, 255}), 50, 50);
  for (int i = 0; i < 5; ++i) director->mainLoop(1.0f / 60);
  EXPECT_EQ(renderer->DrawnFrames(), 0u);
  ASSERT_TRUE(view->readPixels(pixels, width, height));
  EXPECT_EQ(renderer->DrawnFrames(), 1u);
  ASSERT_TRUE(view->readPixels(pixels, width, height));
  EXPECT_EQ(renderer->DrawnFrames(), 1u) << "the same frame is not drawn twice";
  EXPECT_TRUE(Near(At(50, 50), {255, 0, 0, 255}));
  renderer->SetDeferred(false);
  red->setPosition(60, 60);  // a frame that shows a change
  director->mainLoop(1.0f / 60);
  EXPECT_EQ(renderer->DrawnFrames(), 2u);
}

TEST_F(RenderTest, AnIdleFrameShowsNothingAndAMoveDrawsOnlyItsPlaces) {
  renderer->SetDeferred(false);  // as a window: every present shows at once
  ge::Sprite* still = Add(Solid(20, 20, {0, 255, 0, 255}), 150, 250);
  ge::Sprite* mover = Add(Solid(10, 10, {255, 0, 0, 255}), 50, 50);
  director->mainLoop(1.0f / 60);
  const uint64_t shown = renderer->ShownFrames(), drawn = renderer->DrawnFrames();
  EXPECT_EQ(shown, 1u);
  // Nothing moves and nothing is due: the loop would sleep, and frames it runs show nothing.
  EXPECT_EQ(director->nextFrameDueIn(), std::numeric_limits<double>::infinity());
  for (int i = 0; i < 30; ++i) director->mainLoop(1.0f / 60);
  EXPECT_EQ(renderer->ShownFrames(), shown);
  EXPECT_EQ(renderer->DrawnFrames(), drawn);
  // A move draws again the part round its old and new places, and only that.
  mover->setPosition(60, 50);
  director->mainLoop(1.0f / 60);
  EXPECT_EQ(renderer->ShownFrames(), shown + 1);
  EXPECT_EQ(renderer->PartialFrames(), 1u);
  ASSERT_TRUE(view->readPixels(pixels, width, height));
  EXPECT_TRUE(Near(At(60, 50), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(At(46, 50), kClear)) << "the old place is cleared";
  EXPECT_TRUE(Near(At(150, 250), {0, 255, 0, 255})) << "what did not move is kept";
  // A change of order where two overlap is a change; a hidden node leaves its place clear.
  mover->setPosition(150, 250);
  director->mainLoop(1.0f / 60);
  mover->setLocalZOrder(-1);
  director->mainLoop(1.0f / 60);
  ASSERT_TRUE(view->readPixels(pixels, width, height));
  EXPECT_TRUE(Near(At(150, 250), {0, 255, 0, 255})) << "the red square went behind";
  still->setVisible(false);
  director->mainLoop(1.0f / 60);
  ASSERT_TRUE(view->readPixels(pixels, width, height));
  EXPECT_TRUE(Near(At(150, 250), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(At(158, 258), kClear));
  EXPECT_EQ(renderer->PartialFrames(), 4u);
}

TEST(RenderReadBackTest, NothingPresentedNothingToRead) {
  ge::Director::reset();
  ge::GLView* view = ge::GLView::createWithRect("empty", ge::Rect(0, 0, 32, 32));
  ge::Director::getInstance()->setOpenGLView(view);
  std::string error;
  auto renderer = SdlRenderer::CreateOffscreen(32, 32, view, error);
  ASSERT_TRUE(renderer) << error;
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  EXPECT_FALSE(renderer->readPixels(px, w, h));
  EXPECT_FALSE(SdlRenderer::CreateOffscreen(0, 32, view, error));
  EXPECT_FALSE(error.empty());
  ge::Director::reset();
}

TEST_F(RenderTest, AFreedPictureIsNeverShownForANewOne) {
  ge::Sprite* s = Add(Solid(10, 10, {255, 0, 0, 255}), 50, 50);
  Frame();
  EXPECT_EQ(renderer->CachedTextureCount(), 1u);
  // The red picture goes; a blue one (possibly at the same address) takes its place.
  s->removeFromParent();
  director->mainLoop(1.0f / 60);
  Add(Solid(10, 10, {0, 0, 255, 255}), 50, 50);
  Frame();
  EXPECT_TRUE(Near(At(50, 50), {0, 0, 255, 255}));
  // The red copy is dropped once no frame has used it for a while.
  for (int i = 0; i < 130; ++i) Frame();
  EXPECT_EQ(renderer->CachedTextureCount(), 1u);
}

TEST_F(RenderTest, APictureThatLetItsPixelsGoStillDrawsInEveryRenderer) {
  glimmer_test::TempDir dir;
  std::vector<uint8_t> px(static_cast<size_t>(8) * 8 * 4);
  for (size_t i = 0; i < px.size(); i += 4) {
    const bool top = i < px.size() / 2;
    px[i] = top ? 255 : 0, px[i + 1] = 0, px[i + 2] = top ? 0 : 255, px[i + 3] = 255;
  }
  std::string error;
  ASSERT_TRUE(WritePng(dir.File("halves.png"), px, 8, 8, error)) << error;
  ge::FileUtils::getInstance().addSearchPath(dir.Path());
  ge::Sprite* sprite = ge::Sprite::create("halves.png");
  ASSERT_NE(sprite, nullptr);
  sprite->setPosition(50, 50);
  scene->addChild(sprite);
  ge::Texture2D* picture = sprite->getTexture();
  auto shows = [&](const char* when) {
    EXPECT_TRUE(Near(At(50, 52), {255, 0, 0, 255})) << when;  // the top half, y up
    EXPECT_TRUE(Near(At(50, 47), {0, 0, 255, 255})) << when;
  };

  renderer->SetReleasePictureCopies(true);
  Frame();
  shows("uploaded");
  EXPECT_FALSE(picture->hasPixelsInMemory()) << "held once, by the upload";
  // Unused for longer than other uploads are kept, it is still there when it comes back.
  sprite->setVisible(false);
  for (int i = 0; i < 130; ++i) Frame();
  EXPECT_EQ(renderer->CachedTextureCount(), 1u);
  sprite->setVisible(true);
  Frame();
  shows("shown again");
  EXPECT_FALSE(picture->hasPixelsInMemory()) << "drawn from the kept upload";

  // Uploads lost (a device reset) and a renderer made again (a new size) read the file again.
  renderer->DropUploads();
  EXPECT_EQ(renderer->CachedTextureCount(), 0u);
  Frame();
  shows("after the uploads were lost");
  ASSERT_TRUE(renderer->ResizeOffscreen(200, 300, error)) << error;
  Frame();
  shows("in the renderer made again");
  EXPECT_FALSE(picture->hasPixelsInMemory());

  // So does a second renderer, which keeps its copies.
  auto second = SdlRenderer::CreateOffscreen(200, 300, view, error);
  ASSERT_TRUE(second) << error;
  second->SetClearColor(kClear);
  EXPECT_FALSE(second->ReleasesPictureCopies());
  view->setBackend(second.get());
  Frame();
  shows("in a second renderer");
  EXPECT_TRUE(picture->hasPixelsInMemory());
  view->setBackend(renderer.get());
  second.reset();  // it holds the last frame it drew, and so the picture

  // The kept upload goes with its picture (once no frame kept for drawing holds it).
  sprite->removeFromParent();
  Frame();
  ge::TextureCache::getInstance().removeUnusedTextures();
  Frame();
  EXPECT_EQ(renderer->CachedTextureCount(), 0u);
  ge::FileUtils::getInstance().reset();
}

TEST_F(RenderTest, TransparentEdgesTakeTheirNeighboursColourSoScaledEdgesDoNotDarken) {
  // A white ground and, over it, a picture of one red column beside a transparent one,
  // blown up eight times with smoothing: where it fades out it fades to white through
  // pink, never through a dark red that blending with the transparent black would give.
  Add(Solid(200, 300, {255, 255, 255, 255}), 100, 150);
  std::vector<uint8_t> px = {255, 0, 0, 255, 0, 0, 0, 0};
  ge::Sprite* edge = Add(ge::Texture2D::createWithData(px, 2, 1), 100, 150);
  edge->setScale(8);
  Frame();
  for (int x = 92; x < 108; ++x) {
    const Color4B c = At(x + 0.5f, 150);
    EXPECT_GE(c.r, 250) << "at " << x;
    EXPECT_EQ(c.g, c.b) << "at " << x;
  }
  EXPECT_TRUE(Near(At(93, 150), {255, 0, 0, 255}, 40)) << "the red column itself";
  EXPECT_TRUE(Near(At(107, 150), {255, 255, 255, 255}, 40)) << "the transparent one";
}

TEST_F(RenderTest, BrokenGeometryDrawsNothing) {
  ge::Sprite* s = Add(Solid(10, 10, {255, 0, 0, 255}), 50, 50);
  s->setScale(std::numeric_limits<float>::quiet_NaN());
  ge::Sprite* ok = Add(Solid(10, 10, {0, 255, 0, 255}), 150, 50);
  (void)ok;
  Frame();
  EXPECT_TRUE(Near(At(50, 50), kClear));
  EXPECT_TRUE(Near(At(150, 50), {0, 255, 0, 255}));
}

TEST_F(RenderTest, BitmapFontLabelsDrawTheirGlyphs) {
  // A font of one 8 × 12 glyph, 'I', written as a real .fnt and page picture.
  glimmer_test::TempDir dir;
  std::vector<uint8_t> page(16 * 16 * 4, 0);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 8; ++x) {
      uint8_t* p = &page[(static_cast<size_t>(y) * 16 + x) * 4];
      p[0] = p[1] = p[2] = p[3] = 255;
    }
  std::string error;
  ASSERT_TRUE(WritePng(dir.File("tiny.png"), page, 16, 16, error)) << error;
  std::ofstream(dir.File("tiny.fnt"))
      << "info face=\"tiny\" size=12\n"
         "common lineHeight=12 base=12 scaleW=16 scaleH=16 pages=1\n"
         "page id=0 file=\"tiny.png\"\n"
         "chars count=1\n"
         "char id=73 x=0 y=0 width=8 height=12 xoffset=0 yoffset=0 xadvance=10 "
         "page=0\n";
  ge::FileUtils::getInstance().addSearchPath(dir.Path());
  ge::Label* label = ge::Label::createWithBMFont("tiny.fnt", "III");
  ASSERT_NE(label, nullptr);
  label->setAnchorPoint(ge::Vec2(0, 0));
  label->setPosition(20, 100);
  label->setColor(ge::Color3B(255, 0, 0));
  scene->addChild(label);
  Frame();
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(Near(At(20 + 10 * i + 4, 100 + 6), {255, 0, 0, 255})) << "glyph " << i;
    EXPECT_TRUE(Near(At(20 + 10 * i + 9, 100 + 6), kClear)) << "the gap after glyph " << i;
  }
  ge::FileUtils::getInstance().reset();
  ge::BMFontConfiguration::purgeCachedData();
}

// A full board as the game shows it: 10 × 10 stars of 60 × 60 at a 64-unit pitch over a
// background, at the design resolution. Each cell centre shows its star's colour, the
// corners of each cell the background.
TEST(RenderBoardTest, AFullBoardShowsEveryStarInItsColour) {
  ge::Director::reset();
  ge::Director* director = ge::Director::getInstance();
  ge::GLView* view = ge::GLView::createWithRect("board", ge::Rect(0, 0, 640, 1136));
  view->setDesignResolutionSize(640, 1136, ge::ResolutionPolicy::SHOW_ALL);
  director->setOpenGLView(view);
  std::string error;
  auto renderer = SdlRenderer::CreateOffscreen(640, 1136, view, error);
  ASSERT_TRUE(renderer) << error;
  view->setBackend(renderer.get());
  ge::Scene* scene = ge::Scene::create();
  director->runWithScene(scene);
  const Color4B background{40, 30, 70, 255};
  ge::Sprite* bg = ge::Sprite::createWithTexture(Solid(640, 1136, background));
  bg->setAnchorPoint(ge::Vec2(0, 0));
  scene->addChild(bg);
  const Color4B kStars[5] = {
      {230, 60, 60, 255}, {250, 200, 40, 255}, {240, 110, 180, 255}, {60, 150, 240, 255}, {80, 200, 90, 255}};
  ge::Texture2D* stars[5];
  for (int k = 0; k < 5; ++k) stars[k] = Disc(60, kStars[k]);
  auto colourOf = [](int row, int col) { return (row * 7 + col * 3 + row * col) % 5; };
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 10; ++col) {
      ge::Sprite* s = ge::Sprite::createWithTexture(stars[colourOf(row, col)]);
      s->setPosition(32 + 64 * col, 32 + 64 * row);
      scene->addChild(s);
    }
  director->mainLoop(1.0f / 60);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(view->readPixels(px, w, h));
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 1136);
  auto at = [&](float x, float y) {
    ge::Vec2 f = view->designToFrame(ge::Vec2(x, y));
    const uint8_t* p = &px[(static_cast<size_t>(f.y) * w + static_cast<size_t>(f.x)) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
  };
  int wrong = 0;
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 10; ++col) {
      float cx = 32 + 64 * col, cy = 32 + 64 * row;
      if (!Near(at(cx, cy), kStars[colourOf(row, col)])) ++wrong;
      if (!Near(at(cx - 29, cy + 29), background)) ++wrong;  // the disc's transparent corner
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_TRUE(Near(at(320, 900), background)) << "above the board";
  EXPECT_EQ(renderer->CachedTextureCount(), 6u) << "five star pictures and the background, once each";
  view->setBackend(nullptr);
  ge::Director::reset();
}

// The headless script's screenshot writes exactly the frame the view reads back.
class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunOptions o = glimmer_test::HeadlessOptions(data.Path());
    host = std::make_unique<GameHost>(o);
    std::string error, warning;
    ASSERT_TRUE(host->Launch(error, warning)) << error;
    ASSERT_NE(host->OffscreenRenderer(), nullptr) << warning;
    runner = std::make_unique<HeadlessRunner>(*host);
  }
  int Run(const std::string& script, std::string& error) {
    std::istringstream in(script);
    return runner->Run(in, error);
  }
  glimmer_test::TempDir data;
  std::unique_ptr<GameHost> host;
  std::unique_ptr<HeadlessRunner> runner;
};

TEST_F(ScreenshotTest, WritesTheLastFrameAsPng) {
  std::string error;
  const std::string file = data.File("login.png");
  ASSERT_EQ(Run("wait 0.5\nscreenshot " + file + "\n", error), 0) << error;
  std::ifstream in(file, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> fromFile, fromView;
  int fw = 0, fh = 0, vw = 0, vh = 0;
  ASSERT_TRUE(ge::Texture2D::decodePNG(bytes, fromFile, fw, fh, error)) << error;
  ASSERT_TRUE(host->View()->readPixels(fromView, vw, vh));
  EXPECT_EQ(fw, 640);
  EXPECT_EQ(fh, 1136);
  EXPECT_EQ(fw, vw);
  EXPECT_EQ(fh, vh);
  EXPECT_TRUE(fromFile == fromView);
  // The login scene draws something: the frame is not one flat colour.
  size_t differing = 0;
  for (size_t i = 0; i < fromFile.size(); i += 4)
    differing += std::memcmp(&fromFile[i], &fromFile[0], 4) != 0;
  EXPECT_GT(differing, fromFile.size() / 16);
}

// The board test scene, as a person looks at it with `scene board` and `screenshot`: the
// game's grid filled by the elimination controller, each cell centre showing the centre of
// its own star picture once the stars have dropped in; a tap on a group plays it. The
// scenes are the tests' own, handed to the host here.
TEST_F(ScreenshotTest, TheBoardTestSceneShowsAHundredStarsAndPlays) {
  host->SetTestSceneFactory(MakeTestScene);
  std::string error;
  EXPECT_EQ(Run("wait 0.1\nscene board", error), 1) << "needs the hub";
  EXPECT_NE(error.find("log in first"), std::string::npos) << error;
  ASSERT_EQ(Run("login\nscene board\nwait 2", error), 0) << error;
  ge::Scene* scene = ge::Director::getInstance()->getRunningScene();
  ASSERT_NE(scene, nullptr);
  ASSERT_GE(scene->getChildrenCount(), 1u);
  ge::Node* layer = scene->getChildren()[0];  // the stars' layer; effects fly above it
  auto stars = [&] {
    std::vector<ge::Sprite*> found;
    for (ge::Node* n : layer->getChildren())
      if (n->getLocalZOrder() >= 0 && n->isVisible())
        if (auto* s = dynamic_cast<ge::Sprite*>(n)) found.push_back(s);
    return found;
  };
  std::vector<ge::Sprite*> board = stars();
  ASSERT_EQ(board.size(), 100u);
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(host->View()->readPixels(px, w, h));
  std::set<std::string> pictures;
  int wrong = 0;
  for (ge::Sprite* star : board) {
    ge::Texture2D* t = star->getTexture();
    ASSERT_NE(t, nullptr);
    pictures.insert(t->getPath());
    ge::Vec2 f = host->View()->designToFrame(star->getPosition());
    const uint8_t* p = &px[(static_cast<size_t>(f.y) * w + static_cast<size_t>(f.x)) * 4];
    Color4B expected = t->getPixel(t->getPixelsWide() / 2, t->getPixelsHigh() / 2);
    expected.a = 255;  // over the opaque background
    if (!Near(Color4B(p[0], p[1], p[2], p[3]), expected, 8)) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(pictures.size(), 5u) << "all five colours on a board of a hundred";

  // Two neighbours of one colour make a group: tapping one removes both (or more).
  const ge::Sprite* tap = nullptr;
  for (ge::Sprite* a : board)
    for (ge::Sprite* b : board)
      if (!tap && a->getTexture() == b->getTexture() && a->getPositionY() == b->getPositionY() &&
          b->getPositionX() - a->getPositionX() == 64)
        tap = a;
  ASSERT_NE(tap, nullptr);
  ge::EventDispatcher* touches = ge::Director::getInstance()->getEventDispatcher();
  touches->dispatchTouchBegan(0, tap->getPosition());
  touches->dispatchTouchEnded(0, tap->getPosition());
  ASSERT_EQ(Run("wait 3", error), 0) << error;
  EXPECT_LE(stars().size(), 98u);

  EXPECT_EQ(Run("scene nothing", error), 1);
  EXPECT_NE(error.find("unknown test scene"), std::string::npos) << error;
}

TEST_F(ScreenshotTest, FailuresStopTheScript) {
  struct Case {
    std::string script;
    const char* says;
  };
  const Case kCases[] = {
      {"screenshot " + data.File("early.png"), "nothing has been drawn"},
      {"wait 0.1\nscreenshot", "needs one file name"},
      {"wait 0.1\nscreenshot a.png b.png", "needs one file name"},
      {"wait 0.1\nscreenshot " + data.File("no/such/dir/x.png"), "cannot write"},
  };
  for (const Case& c : kCases) {
    std::string error;
    EXPECT_EQ(Run(c.script, error), 1) << c.script;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.script << " -> " << error;
  }
  std::ifstream part(data.File("no/such/dir/x.png.part"));
  EXPECT_FALSE(part.good());
}

}  // namespace
