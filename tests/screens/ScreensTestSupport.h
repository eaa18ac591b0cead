// A stage for the screen windows' tests: a running scene of the design size on the manual
// clock, the real assets (layouts, pictures, tables), a hub with the real event, timer,
// frame, task, audio, table, player and platform services over a temporary writable
// folder, a host that records what the game asks of it, the windows loaded the way the
// layouts load them, and taps that go through the engine's touch dispatch.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "EventRecorder.h"
#include "IniCache.h"
#include "RecordingHost.h"
#include "TestHub.h"
#include "TestSupport.h"
#include "WindowTeardown.h"
#include "app/ClientGlobal.h"
#include "board/FightUnit.h"
#include "config/GameDataCenter.h"
#include "config/GoodsDefine.h"
#include "core/AsyncManage.h"
#include "core/AudioEngine.h"
#include "core/EventDefine.h"
#include "core/EventEngine.h"
#include "core/FrameListener.h"
#include "core/TimerAxis.h"
#include "data/BasicPath.h"
#include "data/IniReader.h"
#include "data/ScriptLoader.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"
#include "engine/SimpleAudio.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "host/HostBridge.h"
#include "host/PlatformSystem.h"
#include "player/Container.h"
#include "player/EntitySystem.h"
#include "player/FightPart.h"
#include "player/PlayerAccess.h"
#include "player/PlayerProp.h"
#include "player/SLObject.h"
#include "screens/UI_Com_Discoud.h"
#include "screens/UI_Com_Sure.h"
#include "screens/UI_CommonRewardTips.h"
#include "ui/LayoutBase.h"
#include "ui/LayoutMgr.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

namespace screens_test {

// 2023-11-14 22:13:20 UTC, day 19675.
constexpr int64_t kStartSeconds = 1700000000;
constexpr int32_t kStartDay = 19675;
constexpr float kFrame = 1.0f / 60.0f;

using glimmer_test::EventRecorder;
using glimmer_test::RecordingHost;

// Stands in for the board layout: registered as "FightLayout", it records every start
// request it is shown with and stays hidden, so each Show reaches it.
class RecordingFightLayout : public CLayoutBase {
 public:
  RecordingFightLayout() { m_strName = "FightLayout"; }
  void OnShow(void* pData, int nSize) override {
    sFightStartData start;
    if (pData && nSize == static_cast<int>(sizeof start)) std::memcpy(&start, pData, sizeof start);
    starts.push_back(start);
    Hide();
  }
  std::vector<sFightStartData> starts;
};

// The hub of a test, with real services; installed while it lives.
class ScreensHub : public glimmer_test::TestHub {
 public:
  ScreensHub() : TestHub(kInstallLater) {
    events_->Create();
    timers_->Create();
    frames_->Create();
    tasks_->Create();
    loader_->Create();
    slots.events = events_;
    slots.timers = timers_;
    slots.frames = frames_;
    slots.tasks = tasks_;
    slots.scripts = loader_;
    slots.audio = audio_;
    slots.ini = [this](const char* name) { return ini_.Get(name); };
    Install();
  }
  ~ScreensHub() override {
    if (platform_) platform_->Release();
    if (entities_) entities_->Release();
    if (data_) data_->Release();
    audio_->Release();
    loader_->Release();
    tasks_->Release();
    frames_->Release();
    timers_->Release();
    events_->Release();
  }
  // The services that need the hub to be installed first.
  bool Start() {
    slots.data = data_ = CreateGameDataCenter();
    slots.platform = platform_ = CreatePlatformSystem();
    slots.entities = entities_ = CreateEntitySystem();
    return data_ && platform_ && entities_ && entities_->CreateMainPlayer() != 0;
  }
  void Update(float dt) {
    frames_->OnFrame(dt);
    timers_->CheckTimer();
    tasks_->OnEngineCallBack();
  }
  // "config.ini" as this text instead of the shipped file.
  void SetIni(const std::string& text) { ini_.SetText("config.ini", text); }
  void DropPlatform() {
    if (platform_) platform_->Release();
    slots.platform = platform_ = nullptr;
  }

 private:
  CEventEngine* events_ = new CEventEngine();
  TimerAxis* timers_ = new TimerAxis();
  CFrameListener* frames_ = new CFrameListener();
  CAsyncManage* tasks_ = new CAsyncManage();
  CScriptLoader* loader_ = new CScriptLoader();
  CAudioEngine* audio_ = new CAudioEngine();
  CGameDataCenter* data_ = nullptr;
  CPlatformSystem* platform_ = nullptr;
  CEntitySystem* entities_ = nullptr;
  glimmer_test::IniCache ini_;
};

class ScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ge::Director::reset();
    clock = std::make_shared<ge::ManualClock>(kStartSeconds * 1000000);
    ge::setClock(clock);
    ge::FileUtils& files = ge::FileUtils::getInstance();
    files.reset();
    files.setDefaultResourceRootPath(glimmer_test::SourcePath("assets"));
    for (const char* path :
         {"scp", "res", "UI", "UIImage", "Animation", "Music", "Levelmap", "Icon", "senceAnimation"})
      files.addSearchPath(path);
    files.setWritablePath(data.Path());
    director = ge::Director::getInstance();
    ge::GLView* view = ge::GLView::createWithRect("client", ge::Rect(0, 0, 640, 1136));
    view->setDesignResolutionSize(640, 1136, ge::ResolutionPolicy::SHOW_ALL);
    director->setOpenGLView(view);
    scene = ge::Scene::create();
    director->runWithScene(scene);
    hub = std::make_unique<ScreensHub>();
    director->getScheduler()->schedule([this](float dt) { hub->Update(dt); }, this, 0, false, "UpDataKey");
    ASSERT_TRUE(hub->Start());
    // The start-up's login: the sign-in cycle and the bank's first ready time.
    hub->GetEventEngine()->FireExecute(EVENT_SYS_LOGIN, EVENT_SRC_SYSTEM, 0, nullptr, 0);
    mainLayer = ge::Layer::create();
    scene->addChild(mainLayer, 0);
    dialogLayer = ge::Layer::create();
    scene->addChild(dialogLayer, 10);
    previousExit = SetProcessExitFn([this](int status) { exits.push_back(status); });
    Frame();
  }

  void TearDown() override {
    SetProcessExitFn(previousExit);
    glimmer_test::ReleaseWindows();
    if (fightLayout) fightLayout->Release();
    glimmer_test::ReleaseLayouts();
    ge::Director::reset();
    ge::AutoreleasePool::current().clear();
    // The player's parts stop their timers through the hub, so it goes while installed
    // (it puts the previous hub back as its very last step).
    hub.reset();
    ge::SimpleAudioEngine::end();
    glimmer_test::ResetEngine();
    ge::setClock(nullptr);
  }

  // Creates a window of class T, registers it and loads its tree the way its layout does:
  // the menu's windows under the menu layer, the dialogs under the dialog layer.
  template <class T>
  T* Make(bool dialog = false, int z = 0) {
    T* window = new T();
    EXPECT_TRUE(window->Create());
    EXPECT_TRUE(window->LoadWidget(dialog ? dialogLayer : mainLayer, z)) << window->GetWndName();
    return window;
  }
  // The three common dialogs, as the common layout loads them.
  void MakeDialogs() {
    Make<CUI_Com_Sure>(true);
    Make<CUI_CommonRewardTips>(true);
    CUI_Com_Discoud* rate = new CUI_Com_Discoud();
    rate->Create();
    rate->SetFather(dialogLayer, 0);
  }

  // The board layout's stand-in, registered (hidden) under its name.
  RecordingFightLayout* MakeFightLayout() {
    fightLayout = new RecordingFightLayout();
    fightLayout->Create();
    fightLayout->LoadLayer(scene, 2);
    return fightLayout;
  }

  void Frame() {
    ge::TextureCache::getInstance().waitForPendingDecodes();
    ge::ArmatureDataManager::getInstance()->waitForPendingParses();
    clock->advanceMicros(16667);
    director->mainLoop(kFrame);
  }
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) Frame();
  }

  CUIBase* Wnd(const std::string& name) { return CUIMgr::getInstance()->GetWnd(name); }
  bool Visible(const std::string& name) {
    CUIBase* w = Wnd(name);
    return w && w->IsVisible();
  }
  ge::ui::Widget* Node(const std::string& window, const std::string& name) {
    CUIBase* w = Wnd(window);
    return w ? w->GetNode(name) : nullptr;
  }
  // True when the widget and every node above it are visible.
  static bool Shown(ge::Node* node) {
    for (ge::Node* n = node; n; n = n->getParent())
      if (!n->isVisible()) return false;
    return node != nullptr;
  }
  // A finger down and up at the centre of the widget, through the engine's dispatch, so
  // whatever lies in front of it gets the touch first.
  void Tap(ge::Node* widget) {
    ASSERT_NE(widget, nullptr);
    const ge::Size size = widget->getContentSize();
    ge::Vec2 at = widget->convertToWorldSpace(ge::Vec2(size.width / 2, size.height / 2));
    director->getEventDispatcher()->dispatchTouchBegan(1, at);
    director->getEventDispatcher()->dispatchTouchEnded(1, at);
    Frame();
  }
  void Tap(const std::string& window, const std::string& name) { Tap(Node(window, name)); }

  ISL_Player* Player() { return GetMainPlayer(); }
  int32_t Prop(int32_t id) { return Player()->GetNumProp(id); }
  void SetProp(int32_t id, int32_t value) { Player()->SetNumProp(id, value, false); }
  int32_t Coins() { return GetMainPack()->GetGoodsNum(GOODS_COIN); }
  void SetCoins(int32_t n) {
    IContainer* pack = GetMainPack();
    pack->RemoveGoods(GOODS_COIN, pack->GetGoodsNum(GOODS_COIN));
    if (n > 0) pack->AddGoods(GOODS_COIN, n);
  }
  int32_t Now() const { return static_cast<int32_t>(ge::nowSeconds()); }
  std::string TextOf(const std::string& window, const std::string& name) {
    auto* text = dynamic_cast<ge::ui::Text*>(Node(window, name));
    return text ? text->getString() : "<no text>";
  }

  glimmer_test::TempDir data;
  RecordingHost host;
  std::shared_ptr<ge::ManualClock> clock;
  ge::Director* director = nullptr;
  ge::Scene* scene = nullptr;
  ge::Layer* mainLayer = nullptr;
  ge::Layer* dialogLayer = nullptr;
  std::unique_ptr<ScreensHub> hub;
  RecordingFightLayout* fightLayout = nullptr;
  ProcessExitFn previousExit;
  std::vector<int> exits;
};

}  // namespace screens_test
