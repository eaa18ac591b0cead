// What the engine's frame costs as the number of animated nodes grows: the scheduler, the
// action manager, the armatures' updates, the visit into the draw list, and the churn of
// nodes finishing and being replaced — a clearing that bursts stars, flies score labels
// and fades stars, with 100, 400 and 1,600 of them on screen at once. No drawing into
// pixels: that is the renderer's benchmark.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"

namespace {

constexpr float kFrame = 1.0f / 60;
const char* const kColours[5] = {"red", "yellow", "pink", "blue", "green"};
const char* const kStars[5] = {"Element_red.png", "Element_yellow.png", "Element_pink.png",
                               "Element_Blue.png", "Element_green.png"};

// Keeps `count` effects alive: a third explosions (armatures), a third flying score
// labels, a third fading stars. Each lives half a second to a second, staggered, so
// some finish (remove themselves, with cleanup) and are replaced in every frame.
class Clearing {
 public:
  bool Build(int count) {
    ge::Director::reset();
    ge::FileUtils& files = ge::FileUtils::getInstance();
    files.reset();
    files.setDefaultResourceRootPath(std::string(GLIMMER_SOURCE_DIR) + "/assets");
    for (const char* dir : {"res", "UIImage", "Animation"}) files.addSearchPath(dir);
    ge::ArmatureDataManager* armatures = ge::ArmatureDataManager::getInstance();
    for (const char* c : kColours)
      if (!armatures->addArmatureFileInfo(std::string("starsExplode_") + c + ".ExportJson")) return false;
    ge::Director* director = ge::Director::getInstance();
    ge::GLView* view = ge::GLView::createWithRect("bench", ge::Rect(0, 0, 640, 1136));
    view->setDesignResolutionSize(640, 1136, ge::ResolutionPolicy::SHOW_ALL);
    director->setOpenGLView(view);
    scene_ = ge::Scene::create();
    director->runWithScene(scene_);
    for (int kind = 0; kind < 3; ++kind) {
      layers_[kind] = ge::Node::create();
      scene_->addChild(layers_[kind]);
    }
    for (int kind = 0; kind < 3; ++kind) {
      target_[kind] = count / 3 + (kind < count % 3 ? 1 : 0);
      for (int i = 0; i < target_[kind]; ++i)
        if (!Spawn(kind)) return false;
    }
    // The replacements come from a schedule, as the game's board unit starts effects.
    director->getScheduler()->schedule([this](float) { TopUp(); }, this, 0, false, "bench.topup");
    for (int i = 0; i < 120; ++i) director->mainLoop(kFrame);  // settle into the churn
    return true;
  }

  ~Clearing() {
    ge::Director::reset();
    ge::ArmatureDataManager::destroyInstance();
    ge::FileUtils::getInstance().reset();
  }

  size_t Live() const {
    return layers_[0]->getChildrenCount() + layers_[1]->getChildrenCount() + layers_[2]->getChildrenCount();
  }

 private:
  float Lifetime() { return 0.5f + static_cast<float>(serial_ % 31) / 60.0f; }

  bool Spawn(int kind) {
    ++serial_;
    const ge::Vec2 at(32.0f + 64.0f * static_cast<float>(serial_ % 10),
                      192.0f + 64.0f * static_cast<float>((serial_ / 10) % 10));
    const float life = Lifetime();
    ge::Node* node = nullptr;
    if (kind == 0) {
      ge::Armature* boom = ge::Armature::create(std::string("starsExplode_") + kColours[serial_ % 5]);
      if (!boom) return false;
      boom->getAnimation()->play("play");
      boom->runAction(ge::Sequence::create(ge::DelayTime::create(life), ge::RemoveSelf::create()));
      node = boom;
    } else if (kind == 1) {
      ge::Label* label = ge::Label::createWithBMFont("num.fnt", std::to_string(5 * (serial_ % 40) + 5));
      if (!label) return false;
      label->runAction(
          ge::Sequence::create(ge::EaseBackOut::create(ge::MoveTo::create(life * 0.7f, ge::Vec2(320, 1040))),
                               ge::FadeOut::create(life * 0.3f), ge::RemoveSelf::create()));
      node = label;
    } else {
      ge::Sprite* star = ge::Sprite::create(kStars[serial_ % 5]);
      if (!star) return false;
      star->runAction(
          ge::Sequence::create(ge::Spawn::create(ge::ScaleTo::create(life, 0.2f), ge::FadeOut::create(life),
                                                 ge::RotateBy::create(life, 180)),
                               ge::RemoveSelf::create()));
      node = star;
    }
    node->setPosition(at);
    layers_[kind]->addChild(node);
    return true;
  }

  void TopUp() {
    for (int kind = 0; kind < 3; ++kind)
      while (static_cast<int>(layers_[kind]->getChildrenCount()) < target_[kind]) Spawn(kind);
  }

  ge::Scene* scene_ = nullptr;
  ge::Node* layers_[3] = {};
  int target_[3] = {};
  unsigned serial_ = 0;
};

// One frame of the engine with range(0) animated nodes.
void BM_EngineFrameAnimatedNodes(benchmark::State& state) {
  Clearing clearing;
  if (!clearing.Build(static_cast<int>(state.range(0)))) {
    state.SkipWithError("the clearing could not be set up (assets missing?)");
    return;
  }
  ge::Director* director = ge::Director::getInstance();
  for (auto _ : state) director->mainLoop(kFrame);
  state.counters["live"] = static_cast<double>(clearing.Live());
  state.counters["per_node"] = benchmark::Counter(static_cast<double>(state.iterations()) * state.range(0),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineFrameAnimatedNodes)->Arg(100)->Arg(400)->Arg(1600)->Unit(benchmark::kMicrosecond);

}  // namespace
