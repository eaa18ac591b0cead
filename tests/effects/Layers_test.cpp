// The blurred backdrop, the tilt sprite and the decoration layer, on frames of 1/60 s.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../host/HostTestSupport.h"
#include "TestSupport.h"
#include "effects/SceneLayer.h"
#include "effects/SpriteBlur.h"
#include "effects/SpriteGravity.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/ui/Widget.h"
#include "player/PlayerProp.h"

namespace {

// A fixed step keeps timed fades repeatable: 13 frames are about 0.217 s, just past a 0.2 s fade.
constexpr float kFrame = 1.0f / 60.0f;

// Runs the main loop without waiting for real time, so whatever is driven by frames advances by
// exactly n × 1/60 s before the call returns.
void Frames(int n) {
  for (int i = 0; i < n; ++i) ge::Director::getInstance()->mainLoop(kFrame);
}

// Sends one tilt straight through the dispatcher and runs no frame. The listeners have reacted
// when it returns, so tests can read a position right after it. The event lives on the stack and
// is gone after the call.
void Tilt(double x, double y) {
  ge::Acceleration a;
  a.x = x;
  a.y = y;
  ge::EventAcceleration e(a);
  ge::Director::getInstance()->getEventDispatcher()->dispatchEvent(&e);
}

// Hears the touches that get past everything in front of it.
struct Underneath {
  // The callback captures this, so the object has to stay where it was built for as long as its
  // listener is registered.
  Underneath() {
    listener = ge::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this](ge::Touch*, ge::Event*) {
      ++touches;
      // Returning true claims the touch, so the matching end belongs to this listener as well.
      return true;
    };
    ge::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener.get(), 10);
  }
  ~Underneath() {
    // The test may already have torn the director down. A null here means there is no dispatcher
    // left to unregister from.
    if (ge::Director* d = ge::Director::peekInstance())
      d->getEventDispatcher()->removeEventListener(listener.get());
  }
  // Sends a complete tap, began and ended under the same id, so that no touch is left open for the
  // next check.
  void Touch(float x, float y) {
    ge::EventDispatcher* d = ge::Director::getInstance()->getEventDispatcher();
    d->dispatchTouchBegan(1, ge::Vec2(x, y));
    d->dispatchTouchEnded(1, ge::Vec2(x, y));
  }
  ge::RefPtr<ge::EventListenerTouchOneByOne> listener;
  int touches = 0;
};

// A frame the view hands back for a capture.
class PictureBackend : public ge::ViewBackend {
 public:
  // Expects w × h × 4 bytes, four per pixel. An empty vector makes a backend whose captures fail.
  PictureBackend(int w, int h, std::vector<uint8_t> rgba) : w_(w), h_(h), rgba_(std::move(rgba)) {}
  void present(const ge::DrawList&) override {}
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override {
    // Counted before the empty check, so failed captures are counted too.
    ++reads;
    if (rgba_.empty()) return false;
    // Copied rather than moved, so the same picture can be read again.
    rgba = rgba_;
    width = w_;
    height = h_;
    return true;
  }
  int reads = 0;

 private:
  int w_, h_;
  std::vector<uint8_t> rgba_;
};

// 1080 × 1920, white at even columns of even rows and black elsewhere: halved by taking
// every other pixel it is all white, and only a blur of the whole would grey it.
std::vector<uint8_t> LatticeFrame() {
  const int w = 1080, h = 1920;
  // Everything starts at zero, alpha included. The loop then sets all four bytes of one pixel in
  // four, so an averaging reduction would give about 64 per channel instead of 255.
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 0);
  for (int y = 0; y < h; y += 2)
    for (int x = 0; x < w; x += 2) std::fill_n(&px[(static_cast<size_t>(y) * w + x) * 4], 4, 255);
  return px;
}

// Runs the blur layer inside a hosted scene. The blur is off unless a test calls BlurOn, which has
// to come before the layer is created.
class BlurLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ge::FileUtils::getInstance().addSearchPath(glimmer_test::SourcePath("assets/UI"));
    scene = hub.Scene();
  }
  // The backends are locals of the test bodies and are gone by now, so the view has to drop its
  // pointer before the hub member is destroyed.
  void TearDown() override { ge::Director::getInstance()->getOpenGLView()->setBackend(nullptr); }
  // The blur switched on for the main player, and the view showing `frame`.
  void BlurOn(PictureBackend& backend) {
    // A failed ASSERT leaves only this function, not the calling test, and it compiles only
    // because the function returns void.
    ASSERT_TRUE(hub.MakePlayer());
    hub.Player()->SetNumProp(PROP_BLUR_SCREEN, 1, false);
    ge::Director::getInstance()->getOpenGLView()->setBackend(&backend);
  }

  host_test::HostHub hub{"[FIGHT]\r\n"};
  // Borrowed from the hub and set in SetUp; the fixture does not release it.
  ge::Scene* scene = nullptr;
};

TEST_F(BlurLayerTest, SwitchedOffItShowsThePanelFadingInAndTakesEveryTouch) {
  // Taken before Underneath registers itself, so the later count of + 2 is its listener plus the
  // panel root's.
  size_t listeners = ge::Director::getInstance()->getEventDispatcher()->listenerCount();
  Underneath below;
  CSpriteBlur* layer = CSpriteBlur::create();
  ASSERT_NE(layer, nullptr);
  scene->addChild(layer);
  // Without the blur no picture is captured, so there is no sprite and the panel is the only
  // child.
  EXPECT_EQ(layer->GetSprite(), nullptr);
  ASSERT_EQ(layer->getChildrenCount(), 1u);
  auto* root = dynamic_cast<ge::ui::Widget*>(layer->getChildren()[0]);
  ASSERT_NE(root, nullptr);
  ge::ui::Widget* block = ge::ui::seekWidgetByName(root, CSpriteBlur::kBlockPanel);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->getOpacity(), 0);
  EXPECT_EQ(block->getContentSize(), ge::Director::getInstance()->getVisibleSize());
  Frames(13);  // 0.2 s and a frame
  EXPECT_EQ(block->getOpacity(), 255);
  EXPECT_EQ(block->getColor(), ge::Color3B(180, 180, 180));
  // The layer itself listens to nothing; the panel's touch-enabled root takes the touches.
  EXPECT_EQ(ge::Director::getInstance()->getEventDispatcher()->listenerCount(), listeners + 2);
  below.Touch(100, 900);
  EXPECT_EQ(below.touches, 0);
  // The same tap is repeated once the layer is gone. That it now arrives shows that the layer was
  // what held back the first one.
  layer->removeFromParent();
  below.Touch(100, 900);
  EXPECT_EQ(below.touches, 1);
}

TEST_F(BlurLayerTest, SwitchedOnItBlursAHalvedCaptureIntoAnEnlargedSprite) {
  PictureBackend backend(1080, 1920, LatticeFrame());
  BlurOn(backend);
  Underneath below;
  CSpriteBlur* layer = CSpriteBlur::create();
  scene->addChild(layer);
  // Adding the layer has already taken the capture, without a frame being run, and it reads the
  // view just once.
  EXPECT_EQ(backend.reads, 1);
  ge::Sprite* sprite = layer->GetSprite();
  ASSERT_NE(sprite, nullptr);
  const ge::Size visible = ge::Director::getInstance()->getVisibleSize();
  ge::Texture2D* texture = sprite->getTexture();
  ASSERT_NE(texture, nullptr);
  // The sprite is 50 larger than the visible area each way. With 640 × 1136 visible it is 690 ×
  // 1186, so columns 0, 345 and 689 are its left edge, middle and right edge, and row 1185 is its
  // last.
  EXPECT_EQ(texture->getPixelsWide(), static_cast<int>(visible.width + 50));
  EXPECT_EQ(texture->getPixelsHigh(), static_cast<int>(visible.height + 50));
  // Halved first: only the white lattice points were kept, so the blur had nothing to mix.
  for (int y : {0, 300, 1185})
    for (int x : {0, 345, 689})
      EXPECT_EQ(texture->getPixel(x, y), ge::Color4B(255, 255, 255, 255)) << x << "," << y;
  // Centred, the extra 50 leaves 25 beyond each screen edge. That is the room the sway can use
  // without baring a border.
  EXPECT_EQ(sprite->getPosition(), ge::Vec2(visible.width / 2, visible.height / 2));
  EXPECT_EQ(layer->GetShakeSize(), ge::Size(50, 50));
  EXPECT_EQ(sprite->getOpacity(), 0);
  Frames(13);
  EXPECT_EQ(sprite->getOpacity(), 255);
  EXPECT_EQ(sprite->getColor(), ge::Color3B(180, 180, 180));
  below.Touch(320, 568);
  EXPECT_EQ(below.touches, 0);
}

TEST_F(BlurLayerTest, TheBlurReallyBlursTheCapture) {
  // A frame split into a black left and a white right half turns grey along the edge.
  std::vector<uint8_t> px(64 * 64 * 4, 255);
  // Only three bytes are cleared per pixel, so the black half keeps its alpha of 255 and the two
  // halves differ in colour alone.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 32; ++x) std::fill_n(&px[(y * 64 + x) * 4], 3, 0);
  PictureBackend backend(64, 64, px);
  BlurOn(backend);
  CSpriteBlur* layer = CSpriteBlur::create();
  scene->addChild(layer);
  ASSERT_NE(layer->GetSprite(), nullptr);
  ge::Texture2D* t = layer->GetSprite()->getTexture();
  // Every row of the source is alike, so one row is enough: its ends must stay pure while its
  // middle must be mixed.
  const int middle = t->getPixelsWide() / 2, row = t->getPixelsHigh() / 2;
  EXPECT_EQ(t->getPixel(0, row).r, 0);
  EXPECT_EQ(t->getPixel(t->getPixelsWide() - 1, row).r, 255);
  EXPECT_GT(t->getPixel(middle, row).r, 40);
  EXPECT_LT(t->getPixel(middle, row).r, 215);
}

TEST_F(BlurLayerTest, TheSwayClosesInAndStopsShortOfItsTarget) {
  PictureBackend backend(64, 64, std::vector<uint8_t>(64 * 64 * 4, 128));
  BlurOn(backend);
  CSpriteBlur* layer = CSpriteBlur::create();
  scene->addChild(layer);
  ge::Sprite* sprite = layer->GetSprite();
  ASSERT_NE(sprite, nullptr);
  const ge::Vec2 base = layer->GetBasePosition();
  // Upright (y = −0.5) the height stays; a full right tilt pulls toward base x + 25 only.
  const ge::Vec2 target(base.x + 25, base.y);
  float last = (target - sprite->getPosition()).length();
  std::vector<float> steps;
  for (int i = 0; i < 20; ++i) {
    ge::Vec2 before = sprite->getPosition();
    Tilt(1.0, -0.5);
    float moved = (sprite->getPosition() - before).length();
    // Once the remaining way is too short the sprite no longer moves. Those tilts are left out, so
    // steps holds only real moves.
    if (moved > 0) {
      EXPECT_NEAR(moved, std::round(moved), 1e-3) << "whole steps";
      steps.push_back(moved);
    }
    EXPECT_LE(sprite->getPositionX(), target.x + 1e-3f) << "never beyond";
    EXPECT_NEAR(sprite->getPositionY(), base.y, 1e-3);
    float left = (target - sprite->getPosition()).length();
    EXPECT_LE(left, last + 1e-3f);
    last = left;
  }
  // From 25 away: 25 / 4 gives 6, 19 / 4 gives 4, 15 / 4 gives 3, 12 / 4 gives 3, and so on until
  // 4 / 4 gives 1. With 3 left the quarter truncates to 0, so the sway rests 22 from its base.
  EXPECT_EQ(steps, (std::vector<float>{6, 4, 3, 3, 2, 1, 1, 1, 1})) << "a quarter of what is left, truncated";
  EXPECT_LT(last, 4);
  EXPECT_GT(last, 0) << "it stops short";
  // Lying flat lifts it by half the shake height.
  for (int i = 0; i < 40; ++i) Tilt(0, 0.3);
  // The tolerance of 4 matches the stopping rule, since the last 3 or so are never covered. The
  // next check keeps the sprite from passing the limit.
  EXPECT_NEAR(sprite->getPositionY(), base.y + 25, 4);
  EXPECT_LE(sprite->getPositionY(), base.y + 25 + 1e-3f);
}

TEST_F(BlurLayerTest, ACaptureWhileAnotherRunsFailsAndAFailedCaptureShowsNothing) {
  PictureBackend backend(8, 8, std::vector<uint8_t>(8 * 8 * 4, 9));
  BlurOn(backend);
  std::vector<bool> inner;
  // The callback runs before ExCaptureScreen returns, which is why its captures by reference hold
  // and inner can be checked straight afterwards.
  CSpriteBlur::ExCaptureScreen(
      [&](bool ok, const uint8_t* px, int w, int h) {
        EXPECT_TRUE(ok);
        EXPECT_TRUE(CSpriteBlur::IsCapturing());
        CSpriteBlur::ExCaptureScreen(
            [&](bool ok2, const uint8_t* px2, int, int) { inner.push_back(ok2 || px2 != nullptr); }, "x.png");
      },
      "screenShot.png");
  // A single false means that the inner callback was called exactly once, with ok false and a null
  // pixel pointer. The refused request is still answered, and the outer capture still completes.
  EXPECT_EQ(inner, (std::vector<bool>{false}));
  EXPECT_FALSE(CSpriteBlur::IsCapturing());

  PictureBackend empty(0, 0, {});
  // The blur property is still on from BlurOn, so the new layer does try a capture, and this
  // backend refuses it.
  ge::Director::getInstance()->getOpenGLView()->setBackend(&empty);
  Underneath below;
  CSpriteBlur* layer = CSpriteBlur::create();
  scene->addChild(layer);
  EXPECT_EQ(layer->GetSprite(), nullptr);
  Tilt(1, 0);  // nothing to sway
  below.Touch(10, 10);
  EXPECT_EQ(below.touches, 0) << "touches are still blocked";
}

TEST(SpriteGravityTest, DriftsWithinItsBoxAndStopsShort) {
  // This test has no fixture, so it resets the director itself, here and at the end, to keep its
  // scene and listeners away from other tests.
  ge::Director::reset();
  ge::Scene* scene = ge::Scene::create();
  ge::Director::getInstance()->runWithScene(scene);
  Frames(1);
  CSpriteGravity* sprite = CSpriteGravity::create();
  ASSERT_NE(sprite, nullptr);
  scene->addChild(sprite);
  // SetPosition sets the resting place that GetPosition reports, while the engine's getPosition
  // gives where the sprite is drawn. The two part as soon as it drifts.
  sprite->SetPosition(100, 100);
  EXPECT_EQ(sprite->GetPosition(), ge::Vec2(100, 100));
  Tilt(1, 0);
  EXPECT_EQ(sprite->getPosition(), ge::Vec2(100, 100)) << "no shake size, no drift";

  sprite->SetShakeSize(ge::Size(40, 40));
  // Half of the 40 shake size on each axis: x from the full tilt, y because 0 lies 0.5 above the
  // upright −0.5.
  const ge::Vec2 target(120, 120);
  for (int i = 0; i < 30; ++i) Tilt(1, 0);
  float left = (target - sprite->getPosition()).length();
  EXPECT_LT(left, 4);
  EXPECT_GT(left, 0);
  EXPECT_EQ(sprite->GetPosition(), ge::Vec2(100, 100)) << "the resting place stays";

  // Tipped far forward the target lies 100 below the base, limited to 40.
  for (int i = 0; i < 60; ++i) Tilt(0, -3);
  EXPECT_NEAR(sprite->getPositionY(), 60, 4);
  // The lower limit is 100 − 40 = 60. The sprite comes down from above and stops up to 4 short, so
  // it ends between 60 and 64.
  EXPECT_GE(sprite->getPositionY(), 60);
  EXPECT_NEAR(sprite->getPositionX(), 100, 4);

  // The pointer is not used after this, as the parent may have held the last reference.
  sprite->removeFromParent();
  Tilt(1, 0);  // a removed sprite no longer listens
  ge::Director::reset();
}

// Gives each test a fresh director, file search and scene with an empty CSceneLayer. Tests load a
// file and call Active themselves.
class SceneLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ge::Director::reset();
    ge::FileUtils::getInstance().reset();
    ge::FileUtils::getInstance().setDefaultResourceRootPath(glimmer_test::SourcePath("assets"));
    ge::FileUtils::getInstance().addSearchPath("senceAnimation");
    scene = ge::Scene::create();
    ge::Director::getInstance()->runWithScene(scene);
    Frames(1);
    layer = CSceneLayer::create();
    scene->addChild(layer);
  }
  void TearDown() override {
    // The director goes first, taking the scene and layer with it, before the armature data and
    // textures they draw from are dropped. Clearing those stores keeps one test's files from being
    // found by the next.
    ge::Director::reset();
    ge::ArmatureDataManager::destroyInstance();
    ge::TextureCache::getInstance().removeAllTextures();
    ge::FileUtils::getInstance().reset();
  }
  ge::Scene* scene = nullptr;
  CSceneLayer* layer = nullptr;
};

TEST_F(SceneLayerTest, TheDecorationLeansAQuarterOfTheWayAtEachTilt) {
  layer->LoadFile("senceAnimation/hanging_stars.ExportJson");
  ASSERT_NE(layer->GetArmature(), nullptr);
  EXPECT_EQ(layer->GetArmature()->getPosition(),
            ge::Vec2(layer->getContentSize().width / 2, layer->getContentSize().height / 2));
  ASSERT_TRUE(layer->Active());
  // Active puts the armature on frame 60 and pauses it there, so afterwards only a tilt or a drag
  // changes the frame.
  EXPECT_EQ(layer->GetFrame(), 60);
  EXPECT_EQ(layer->GetArmature()->getAnimation()->getCurrentFrameIndex(), 60);
  EXPECT_TRUE(layer->GetArmature()->getAnimation()->isPause());

  struct Case {
    double x;
    std::vector<int> frames;
  };
  // Full tilts aim 30 frames from 60. Toward 90 the steps are 30 / 4 = 7, 23 / 4 = 5, 18 / 4 = 4
  // and 14 / 4 = 3. A tilt of 0.25 aims at 75, giving 3, 3, 2 and 1.
  const Case kCases[] = {{1.0, {67, 72, 76, 79}}, {-1.0, {53, 48, 44, 41}}, {0.25, {63, 66, 68, 69}}};
  for (const Case& c : kCases) {
    // Calling Active again on a running layer returns it to frame 60, which each row of the table
    // starts from.
    layer->Active();
    std::vector<int> seen;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      Tilt(c.x, 0);
      Frames(1);  // a paused armature stays on its frame
      seen.push_back(layer->GetFrame());
      EXPECT_EQ(layer->GetArmature()->getAnimation()->getCurrentFrameIndex(), layer->GetFrame());
    }
    EXPECT_EQ(seen, c.frames) << "tilt " << c.x;
  }
  for (int i = 0; i < 40; ++i) Tilt(1, 0);
  // Going on from 69 toward 90, the last whole step is 4 / 4 = 1, from 86 to 87. The 3 frames left
  // give 0.
  EXPECT_EQ(layer->GetFrame(), 87) << "a quarter of under 4 frames is no step";
}

TEST_F(SceneLayerTest, ADragLeansTowardItsSideOfTheScreen) {
  layer->LoadFile("senceAnimation/hanging_stars.ExportJson");
  ASSERT_TRUE(layer->Active());
  ge::EventDispatcher* d = ge::Director::getInstance()->getEventDispatcher();
  d->dispatchTouchBegan(1, ge::Vec2(500, 600));
  d->dispatchTouchMoved(1, ge::Vec2(510, 600));
  // A drag right of the middle aims at 90 like a full right tilt: 60 + 30 / 4 = 67. The side is
  // taken from where the finger is, not from the way it moved.
  EXPECT_EQ(layer->GetFrame(), 67);
  d->dispatchTouchMoved(1, ge::Vec2(320, 600));  // the middle itself counts as left
  // The left side aims at 30, and the step is measured from the current frame: (67 − 30) / 4 = 9,
  // so 67 becomes 58.
  EXPECT_EQ(layer->GetFrame(), 58);
  d->dispatchTouchEnded(1, ge::Vec2(320, 600));
  // Lifting the finger does not send the decoration back to the middle.
  EXPECT_EQ(layer->GetFrame(), 58);
}

TEST_F(SceneLayerTest, TheArmatureIsNamedAfterTheFileInAnyDirectory) {
  struct Case {
    const char* path;
    const char* name;
  };
  // The name is what lies between the last separator and the last dot after it. A dot in a
  // directory name does not count, an earlier dot in the file name stays, and a name that is all
  // extension comes out empty.
  const Case kCases[] = {{"tree.ExportJson", "tree"},           {"a/b/tree.ExportJson", "tree"},
                         {"/abs/olute/tree.json", "tree"},      {"dir.v2/tree", "tree"},
                         {"a/tree.old.ExportJson", "tree.old"}, {"a/.ExportJson", ""}};
  for (const Case& c : kCases) EXPECT_EQ(CSceneLayer::ArmatureNameOf(c.path), c.name) << c.path;

  // A real file deep in a folder of its own, written with the backslashes of another system.
  glimmer_test::TempDir dir;
  std::filesystem::create_directories(dir.File("deco/woods"));
  // The temporary stream closes at the end of the statement, so the file is fully written before
  // LoadFile reads it.
  std::ofstream(dir.File("deco/woods/tree.ExportJson"))
      << R"({"version": 1, "armatures": [{"name": "tree", "bones": [{"name": "trunk"}],
            "movements": [{"name": "lean", "frameCount": 121, "tracks": {"trunk": [{"frame": 0, "rotation": -20},
            {"frame": 120, "rotation": 20}]}}]}]})";
  std::string windowsPath = dir.File("deco/woods/tree.ExportJson");
  for (char& ch : windowsPath)
    if (ch == '/') ch = '\\';
  layer->LoadFile(windowsPath.c_str());
  ASSERT_NE(layer->GetArmature(), nullptr);
  EXPECT_EQ(layer->GetArmature()->getArmatureData().name, "tree");
  ASSERT_TRUE(layer->Active());
  Tilt(1, 0);
  Frames(1);
  // The track turns evenly from −20 to 20 over 120 frames, so frame 67 gives −20 + 40 × 67 / 120,
  // about 2.33. This shows that the tilt reaches the bone and not just the frame counter.
  EXPECT_NEAR(layer->GetArmature()->getBone("trunk")->getRotation(), -20 + 40 * 67 / 120.0, 0.01);
}

TEST_F(SceneLayerTest, WithoutItsFileTheLayerStaysEmptyAndStillListens) {
  // Loading a file that does not exist may log an error. The log is muted for these two calls
  // only, so later messages still show.
  ge::setLogSilenced(true);
  layer->LoadFile("senceAnimation/no_such.ExportJson");
  layer->LoadFile(nullptr);
  ge::setLogSilenced(false);
  EXPECT_EQ(layer->GetArmature(), nullptr);
  EXPECT_EQ(layer->getChildrenCount(), 0u);
  // The return value tells whether there is an armature to lean, while IsActive tells whether the
  // layer has been started. Without a file the two differ.
  EXPECT_FALSE(layer->Active());
  EXPECT_TRUE(layer->IsActive());
  Tilt(1, 0);
  EXPECT_EQ(layer->GetFrame(), 0);
}

TEST_F(SceneLayerTest, ShutDownRemovesOnlyTheLayersOwnListeners) {
  ge::EventDispatcher* d = ge::Director::getInstance()->getEventDispatcher();
  // Stand-ins for the hub's Back key, the login scene's "loginCall" and the ads engine's
  // "adCallback", and a window's touch listener.
  auto* keys = ge::EventListenerKeyboard::create();
  keys->onKeyReleased = [](ge::KeyCode, ge::Event*) {};
  d->addEventListenerWithFixedPriority(keys, 1);
  ge::EventListenerCustom* login = d->addCustomEventListener("loginCall", [](ge::EventCustom*) {});
  ge::EventListenerCustom* ads = d->addCustomEventListener("adCallback", [](ge::EventCustom*) {});
  Underneath window;

  layer->LoadFile("senceAnimation/hanging_stars.ExportJson");
  // Counted after the four foreign listeners and the load, so the difference is what Active itself
  // adds.
  const size_t before = d->listenerCount();
  ASSERT_TRUE(layer->Active());
  ASSERT_TRUE(layer->Active()) << "a second start adds nothing";
  EXPECT_EQ(d->listenerCount(), before + 2);
  layer->ShutDown();
  EXPECT_EQ(d->listenerCount(), before);
  EXPECT_FALSE(layer->IsActive());
  // Checked one by one, since a matching count alone would not show which listeners survived.
  for (ge::EventListener* l : std::vector<ge::EventListener*>{keys, login, ads, window.listener.get()})
    EXPECT_TRUE(d->hasEventListener(l));
  Tilt(1, 0);
  EXPECT_EQ(layer->GetFrame(), 60) << "no longer leaning";
  // The tap arrives exactly once, so the window's listener is still working and not merely
  // registered.
  window.Touch(400, 400);
  EXPECT_EQ(window.touches, 1);
  // These three have no owner to unregister them, unlike window, whose destructor removes its own
  // listener at the end of the test, before TearDown resets the director.
  d->removeEventListener(keys);
  d->removeEventListener(login);
  d->removeEventListener(ads);
}

}  // namespace
