// Helpers for the host bridge tests (tests/host, tests/desktop, tests/jni): a service hub with real
// events, timers, INI files, a main player and the real platform system over a temporary
// folder; a host that records the calls it gets; a stand-in reward window that records
// what it is shown; and a recorder of EVENT_AD_RESULT.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BasicServices.h"
#include "IniCache.h"
#include "RecordingHost.h"
#include "TestHub.h"
#include "TestSupport.h"
#include "app/ClientGlobal.h"
#include "core/EventDefine.h"
#include "core/EventEngine.h"
#include "core/TimerAxis.h"
#include "data/ScriptLoader.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Node.h"
#include "host/HostBridge.h"
#include "host/PlatformSystem.h"
#include "host/RewardShowData.h"
#include "player/Container.h"
#include "player/EntitySystem.h"
#include "player/PackPart.h"
#include "player/SLObject.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

namespace host_test {

constexpr float kFrame = 1.0f / 60.0f;

// A host that writes down every call, one text per call ("playAd 6 8").
using glimmer_test::RecordingHost;

// Stands in for the reward window: registered under its name, it keeps a copy of every
// payload it is shown with. It has no layout file, so every Show reaches OnShowPre.
class RewardWindowStandIn : public CUIBase {
 public:
  explicit RewardWindowStandIn(ge::Node* father) : CUIBase("UI_CommonRewardTips", "") {
    SetFather(father, 0);
    Create();
  }
  void OnShowPre(void* pData, int nSize) override {
    (void)nSize;
    shown.push_back(pData ? *static_cast<sRewardShowData*>(pData) : sRewardShowData{});
  }
  std::vector<sRewardShowData> shown;
};

// Every EVENT_AD_RESULT, as (code, kind).
class AdResultRecorder final : public IEventExecuteSink {
 public:
  explicit AdResultRecorder(IEventEngine* events) : events_(events) {
    events_->Subscribe(static_cast<IEventExecuteSink*>(this), EVENT_AD_RESULT, EVENT_SRC_GAME, 0, "test");
  }
  ~AdResultRecorder() {
    events_->UnSubscribe(static_cast<IEventExecuteSink*>(this), EVENT_AD_RESULT, EVENT_SRC_GAME, 0);
  }
  AdResultRecorder(const AdResultRecorder&) = delete;
  AdResultRecorder& operator=(const AdResultRecorder&) = delete;
  void OnExecute(uint16_t, uint8_t bSrcType, uint32_t, const char* data, int len) override {
    sEventAdResult r;
    if (bSrcType != EVENT_SRC_GAME || !data || len != static_cast<int>(sizeof r)) {
      malformed++;
      return;
    }
    std::memcpy(&r, data, sizeof r);
    results.emplace_back(r.resultCode, r.adType);
  }
  std::vector<std::pair<int32_t, int32_t>> results;
  int malformed = 0;

 private:
  IEventEngine* events_;
};

// The hub of a test: installed for its lifetime, with a running scene, a manual clock,
// and a temporary folder as resource root and writable directory. "config.ini" holds
// `ini` (none when null). The platform system is the real one; the main player is made
// on request.
class HostHub : public glimmer_test::TestHub {
 public:
  explicit HostHub(const char* ini) : TestHub(kInstallLater) {
    ge::Director::reset();
    ge::setClock(clock_);
    ge::FileUtils::getInstance().reset();
    ge::FileUtils::getInstance().setDefaultResourceRootPath(dir_.Path());
    ge::FileUtils::getInstance().setWritablePath(dir_.Path());
    if (ini) {
      std::ofstream(dir_.File("config.ini"), std::ios::binary) << ini;
    }
    ge::GLView* view = ge::GLView::createWithRect("client", ge::Rect(0, 0, 640, 1136));
    view->setDesignResolutionSize(640, 1136, ge::ResolutionPolicy::SHOW_ALL);
    ge::Director::getInstance()->setOpenGLView(view);
    scene_ = ge::Scene::create();
    ge::Director::getInstance()->runWithScene(scene_);
    Frame();
    basics_.Start(slots);
    Install();
    platform_ = slots.platform = CreatePlatformSystem();
  }
  ~HostHub() override {
    if (entities_) entities_->Release();
    if (platform_) platform_->Release();
    if (CUIMgr* ui = CUIMgr::peekInstance()) ui->Release();
    Uninstall();
    ge::Director::reset();
    ge::FileUtils::getInstance().reset();
    ge::setClock(nullptr);
  }
  HostHub(const HostHub&) = delete;
  HostHub& operator=(const HostHub&) = delete;

  // Makes the main player (a new one, saved into the folder). False when that fails.
  bool MakePlayer() {
    entities_ = slots.entities = CreateEntitySystem();
    return entities_ && entities_->CreateMainPlayer() != 0;
  }
  ISL_Player* Player() const { return entities_ ? entities_->GetMainPlayer() : nullptr; }
  int32_t Coins() const {
    ISL_Player* p = Player();
    auto* pack = p ? static_cast<IPackPart*>(p->GetPart(PART_PACK)) : nullptr;
    return pack ? pack->GetContainer(CONTAINER_PACK)->GetGoodsNum(1000) : -1;
  }
  // Runs one engine frame (the queued engine-thread work first).
  void Frame() { ge::Director::getInstance()->mainLoop(kFrame); }
  // Lets `seconds` pass on the manual clock in frames, the timers checked at each.
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) {
      clock_->advanceSeconds(kFrame);
      Frame();
      basics_.timers.CheckTimer();
    }
  }
  // Releases the platform system now (the hub then has none).
  void ReleasePlatform() {
    if (platform_) platform_->Release();
    platform_ = slots.platform = nullptr;
  }

  ge::Scene* Scene() const { return scene_; }
  CPlatformSystem* Platform() const { return platform_; }
  CEventEngine& Events() { return basics_.events; }

 private:
  glimmer_test::TempDir dir_;
  std::shared_ptr<ge::ManualClock> clock_ = std::make_shared<ge::ManualClock>(int64_t{1700000000} * 1000000);
  ge::Scene* scene_ = nullptr;
  glimmer_test::BasicServices basics_;
  CPlatformSystem* platform_ = nullptr;
  CEntitySystem* entities_ = nullptr;
};

}  // namespace host_test
