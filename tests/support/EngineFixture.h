// What an engine test starts from and leaves behind. SetUp gives a fresh director;
// TearDown puts every global of the engine back (the autorelease pool, the director, the
// armature, sprite-frame, texture and font caches, the file search paths, the log sink and
// its silence), so that a test which fails half-way leaks nothing into the next one.
#pragma once

#include <gtest/gtest.h>

#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace glimmer_test {

// Puts every global of the engine back as a fresh process has it.
inline void ResetEngine() {
  ge::AutoreleasePool::current().clear();
  ge::Director::reset();
  ge::AutoreleasePool::current().clear();
  ge::ArmatureDataManager::destroyInstance();
  ge::SpriteFrameCache::getInstance().removeSpriteFrames();
  ge::TextureCache::getInstance().removeAllTextures();
  ge::BMFontConfiguration::purgeCachedData();
  ge::FileUtils::getInstance().reset();
  ge::setLogSink(nullptr);
  ge::setLogSilenced(false);
}

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ge::Director::reset();
    director = ge::Director::getInstance();
  }
  void TearDown() override { ResetEngine(); }

  // Runs an empty scene; with `enter`, one frame enters it and starts the action manager.
  void RunScene(bool enter = false) {
    scene = ge::Scene::create();
    director->runWithScene(scene);
    if (enter) director->mainLoop(kFrameSeconds);
  }
  // Runs `n` frames of 1/60 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) director->mainLoop(kFrameSeconds);
  }

  static constexpr float kFrameSeconds = 1.0f / 60.0f;
  ge::Director* director = nullptr;
  ge::Scene* scene = nullptr;
};

}  // namespace glimmer_test
