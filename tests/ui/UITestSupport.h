// A stage for the UI framework's tests: a running scene, the manual clock, the fixture
// assets of tests/fixtures/ui, and a hub holding only the frame listener and the task
// manager, driven once per frame as the real hub drives them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "TestHub.h"
#include "TestSupport.h"
#include "WindowTeardown.h"
#include "app/ClientGlobal.h"
#include "core/AsyncManage.h"
#include "core/FrameListener.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "ui/LayoutMgr.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

namespace ui_test {

using Log = std::vector<std::string>;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int64_t kFrameMicros = 16667;

// The hub as far as the UI framework needs it, installed while it lives.
class UiServices {
 public:
  UiServices() {
    m_pFrameListener->Create();
    m_pAsyncManage->Create();
    hub_.slots.frames = m_pFrameListener;
    hub_.slots.tasks = m_pAsyncManage;
  }
  ~UiServices() {
    hub_.Uninstall();
    m_pFrameListener->Release();
    m_pAsyncManage->Release();
  }

  // What the real hub's update does with these two services.
  void Update(float dt) {
    m_pFrameListener->OnFrame(dt);
    m_pAsyncManage->OnEngineCallBack();
  }
  CFrameListener* FrameListener() { return m_pFrameListener; }

 private:
  CFrameListener* m_pFrameListener = new CFrameListener();
  CAsyncManage* m_pAsyncManage = new CAsyncManage();
  glimmer_test::TestHub hub_;
};

class UITest : public ::testing::Test {
 protected:
  void SetUp() override {
    ge::Director::reset();
    clock = std::make_shared<ge::ManualClock>();
    ge::setClock(clock);
    ge::FileUtils::getInstance().addSearchPath(glimmer_test::SourcePath("tests/fixtures/ui"));
    director = ge::Director::getInstance();
    scene = ge::Scene::create();
    director->runWithScene(scene);
    hub = std::make_unique<UiServices>();
    director->getScheduler()->schedule([this](float dt) { hub->Update(dt); }, this, 0, false, "UpDataKey");
    Frame();  // the scene is entered
    frames = 0;
  }
  void TearDown() override {
    glimmer_test::ReleaseWindows();
    glimmer_test::ReleaseLayouts();
    ge::Director::reset();
    ge::AutoreleasePool::current().clear();
    hub.reset();
    glimmer_test::ResetEngine();
    ge::setClock(nullptr);
  }

  // One frame of 1/60 s. Background loads asked for so far are finished first, so each
  // completion arrives in the frame after its request, whatever the machine's speed.
  void Frame() {
    ge::TextureCache::getInstance().waitForPendingDecodes();
    ge::ArmatureDataManager::getInstance()->waitForPendingParses();
    clock->advanceMicros(kFrameMicros);
    ++frames;  // inside the frame, `frames` is its number
    director->mainLoop(kFrame);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  std::shared_ptr<ge::ManualClock> clock;
  ge::Director* director = nullptr;
  ge::Scene* scene = nullptr;
  std::unique_ptr<UiServices> hub;
  // Frames run since the test began (the first is 1; 0 is before any).
  int frames = 0;
};

}  // namespace ui_test
