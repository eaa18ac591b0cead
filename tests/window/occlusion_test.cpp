// What an opaque picture hides is not drawn: a window's renderer on the X display (Mesa's
// software GL, as the wrapper asks for) is given small scenes with a square moving behind
// a window-sized picture. A change behind an occluder that stays as it was shows nothing;
// one behind a picture that lets something through shows; and whenever something shows,
// the window holds the pixels of a whole redraw with nothing left out.
//
// Needs an X display: CTest runs the program through tests/render/with_xvfb.sh.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../render/SolidPicture.h"
#include "WindowPixels.h"
#include "engine/Director.h"
#include "engine/GLView.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/ui/Layout.h"
#include "sdl/SdlRenderer.h"

namespace {

using glimmer_test::FirstDifference;
using glimmer_test::Rgb;
using glimmer_test::ScreenReader;
using glimmer_test::Solid;

constexpr int kW = 160, kH = 240;

// A w × h picture of colour `inside` with a see-through border `border` texels wide (a
// dialog's panel with its soft edge).
ge::Texture2D* Framed(int w, int h, int border, ge::Color4B inside) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool edge = x < border || y < border || x >= w - border || y >= h - border;
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      p[0] = inside.r, p[1] = inside.g, p[2] = inside.b, p[3] = edge ? 90 : 255;
    }
  return ge::Texture2D::createWithData(std::move(px), w, h);
}

class Occlusion : public ::testing::Test {
 protected:
  // The video stays up for the whole suite, as it does for a program's whole run: taking
  // the X connection and the GL library down and up again between two windows once gave
  // the next window's GLX a stale extension list under the sanitizers.
  static void SetUpTestSuite() { videoUp_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0; }
  static void TearDownTestSuite() {
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoUp_ = false;
  }

  void SetUp() override {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "no X display: run it through tests/render/with_xvfb.sh";
    ge::Director::reset();
    director_ = ge::Director::getInstance();
    view_ = ge::GLView::createWithRect("occlusion", ge::Rect(0, 0, kW, kH));
    view_->setDesignResolutionSize(kW, kH, ge::ResolutionPolicy::SHOW_ALL);
    director_->setOpenGLView(view_);
    ASSERT_TRUE(videoUp_) << SDL_GetError();
    window_ = SDL_CreateWindow("occlusion test", 0, 0, kW, kH, SDL_WINDOW_SHOWN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    std::string error;
    renderer_ = SdlRenderer::CreateForWindow(window_, view_, error);
    ASSERT_NE(renderer_, nullptr) << error;
    ASSERT_TRUE(renderer_->Occludes()) << "the window's renderer is " << renderer_->RendererName();
    view_->setBackend(renderer_.get());
    reader_ = std::make_unique<ScreenReader>();
    ASSERT_TRUE(reader_->Usable());
    for (int i = 0; i < 10; ++i) SDL_PumpEvents();
    scene_ = ge::Scene::create();
    director_->runWithScene(scene_);
    // What lies behind: a still square and one that moves.
    still_ = Add(Solid(30, 30, {0, 200, 0, 255}), 40, 60);
    mover_ = Add(Solid(20, 20, {220, 30, 30, 255}), 80, 120);
  }

  void TearDown() override {
    if (view_) view_->setBackend(nullptr);
    ge::Director::reset();
    reader_.reset();
    renderer_.reset();
    if (window_) SDL_DestroyWindow(window_);
  }

  ge::Sprite* Add(ge::Texture2D* texture, float x, float y) {
    ge::Sprite* s = ge::Sprite::createWithTexture(texture);
    s->setPosition(x, y);
    scene_->addChild(s);
    return s;
  }

  // A frame of the game: the director's loop presents it to the window.
  void Frame() {
    director_->mainLoop(1.0f / 60);
    SDL_PumpEvents();
  }

  // The window as the X server shows it against the whole frame drawn again with nothing
  // left out and nothing copied: "" when they agree.
  std::string AgainstAWholeRedraw() {
    std::vector<uint8_t> shown, rgba;
    if (!reader_->Read(kW, kH, shown)) return "the window cannot be read";
    int w = 0, h = 0;
    renderer_->SetOcclusion(false);
    renderer_->SetOpaqueCopies(false);
    const bool read = renderer_->ReadWindowPixels(rgba, w, h);
    renderer_->SetOcclusion(true);
    renderer_->SetOpaqueCopies(true);
    if (!read || w != kW || h != kH) return "no whole redraw";
    const std::string at = FirstDifference(shown, Rgb(rgba), kW, 0, 0, kW, kH);
    return at.empty() ? "" : "the window differs from a whole redraw at " + at;
  }

  ge::Director* director_ = nullptr;
  ge::GLView* view_ = nullptr;
  ge::Scene* scene_ = nullptr;
  ge::Sprite* still_ = nullptr;
  ge::Sprite* mover_ = nullptr;
  SDL_Window* window_ = nullptr;
  static inline bool videoUp_ = false;
  std::unique_ptr<SdlRenderer> renderer_;
  std::unique_ptr<ScreenReader> reader_;
};

// A window-sized cover over the moving square, and whether the square's moves behind it
// are hidden.
struct CoverCase {
  const char* what;
  bool hides;
  ge::Node* (*make)();
};

ge::Node* Picture(ge::Texture2D* t) {
  ge::Sprite* s = ge::Sprite::createWithTexture(t);
  s->setPosition(kW / 2.0f, kH / 2.0f);
  return s;
}

const CoverCase kCovers[] = {
    {"an opaque picture", true,
     [] {
       return Picture(Solid(kW, kH, {40, 40, 160, 255}));
     }},
    {"an opaque picture stretched from a smaller one, tinted", true,
     [] {
       ge::Node* n = Picture(Solid(kW / 4, kH / 4, {250, 250, 250, 255}));
       n->setScale(4.0f);
       n->setColor(ge::Color3B(90, 160, 200));
       return n;
     }},
    {"a panel's opaque middle, its soft border round it", true,
     [] {
       return Picture(Framed(kW + 40, kH + 40, 12, {240, 230, 200, 255}));
     }},
    {"a panel of one opaque colour", true,
     []() -> ge::Node* {
       ge::ui::Layout* l = ge::ui::Layout::create();
       l->setContentSize(ge::Size(kW, kH));
       l->setBackGroundColorType(ge::ui::Layout::BackGroundColorType::SOLID);
       l->setBackGroundColor(ge::Color3B(10, 8, 32));
       return l;
     }},
    {"a half-transparent picture", false,
     [] {
       return Picture(Solid(kW, kH, {40, 40, 160, 128}));
     }},
    {"a dimming panel", false,
     []() -> ge::Node* {
       ge::ui::Layout* l = ge::ui::Layout::create();
       l->setContentSize(ge::Size(kW, kH));
       l->setBackGroundColorType(ge::ui::Layout::BackGroundColorType::SOLID);
       l->setBackGroundColor(ge::Color3B(10, 8, 32));
       l->setBackGroundColorOpacity(200);
       return l;
     }},
    {"an opaque picture faded a little", false,
     [] {
       ge::Node* n = Picture(Solid(kW, kH, {40, 40, 160, 255}));
       n->setOpacity(254);
       return n;
     }},
    {"an opaque picture turned, still covering the square", false,
     [] {
       ge::Node* n = Picture(Solid(kW * 2, kH * 2, {40, 40, 160, 255}));
       n->setRotation(10.0f);
       return n;
     }},
};

TEST_F(Occlusion, AChangeBehindACoverShowsOnlyWhereTheCoverLetsItThrough) {
  for (const CoverCase& c : kCovers) {
    SCOPED_TRACE(c.what);
    ge::Node* cover = c.make();
    scene_->addChild(cover);
    Frame();
    const uint64_t shown = renderer_->ShownFrames(), hidden = renderer_->HiddenChangeFrames();
    for (int step = 1; step <= 5; ++step) {
      mover_->setPosition(80.0f + 4 * step, 120.0f - 3 * step);
      Frame();
    }
    if (c.hides) {
      EXPECT_EQ(renderer_->ShownFrames(), shown) << "nothing is drawn or shown";
      EXPECT_EQ(renderer_->HiddenChangeFrames(), hidden + 5);
    } else {
      EXPECT_EQ(renderer_->ShownFrames(), shown + 5);
      EXPECT_EQ(renderer_->HiddenChangeFrames(), hidden);
    }
    EXPECT_EQ(AgainstAWholeRedraw(), "");
    // Gone, it leaves what it hid as a whole redraw shows it.
    cover->removeFromParent();
    Frame();
    EXPECT_EQ(AgainstAWholeRedraw(), "");
    mover_->setPosition(80, 120);
    Frame();
  }
}

TEST_F(Occlusion, WhatACoverHidesIsDrawnAgainExactlyWhenItGoesAndWhereItMoves) {
  ge::Node* cover = Picture(Solid(kW, kH, {40, 40, 160, 255}));
  scene_->addChild(cover);
  Frame();
  // Behind it the square goes elsewhere, and the still one goes.
  mover_->setPosition(30, 200);
  still_->setVisible(false);
  Frame();
  const uint64_t shown = renderer_->ShownFrames();
  // A cover that moves uncovers a band: drawn again, the rest not.
  cover->setPosition(kW / 2.0f + 50, kH / 2.0f);
  Frame();
  EXPECT_EQ(renderer_->ShownFrames(), shown + 1);
  EXPECT_EQ(AgainstAWholeRedraw(), "");
  cover->removeFromParent();
  Frame();
  EXPECT_EQ(AgainstAWholeRedraw(), "");
}

TEST_F(Occlusion, AChangeHalfBehindACoverDrawsOnlyItsUncoveredPart) {
  // The cover's left edge at x = 85 runs through the square's path.
  ge::Node* cover = Picture(Solid(kW, kH, {40, 40, 160, 255}));
  cover->setPosition(kW / 2.0f + 85, kH / 2.0f);
  scene_->addChild(cover);
  Frame();
  const uint64_t damaged = renderer_->DamagedPixels(), shown = renderer_->ShownFrames();
  mover_->setPosition(80, 110);
  Frame();
  EXPECT_EQ(renderer_->ShownFrames(), shown + 1);
  // The square's old and new places span x 70..90 and y 110..140 of the frame (a pixel
  // more round them): only what lies left of the cover is drawn again.
  const uint64_t drawn = renderer_->DamagedPixels() - damaged;
  EXPECT_GT(drawn, 0u);
  EXPECT_LE(drawn, static_cast<uint64_t>((85 - 69) * (141 - 109)));
  EXPECT_EQ(AgainstAWholeRedraw(), "");
}

TEST_F(Occlusion, AWholeRedrawLeavesOutWhatTheCoverHidesWithTheSamePixels) {
  scene_->addChild(Picture(Framed(kW + 40, kH + 40, 12, {240, 230, 200, 255})));
  Frame();
  const uint64_t skipped = renderer_->SkippedCommands();
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(renderer_->ReadWindowPixels(rgba, w, h));  // the whole frame drawn again
  EXPECT_EQ(renderer_->SkippedCommands(), skipped + 2) << "both squares lie behind the panel's middle";
  EXPECT_EQ(AgainstAWholeRedraw(), "");
}

}  // namespace
