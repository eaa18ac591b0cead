#include "app/ClientGlobal.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "app/BaseCore.h"
#include "app/GameScene.h"
#include "config/GameDataCenter.h"
#include "core/AsyncManage.h"
#include "core/AudioEngine.h"
#include "core/Catalogue.h"
#include "core/EventDefine.h"
#include "core/EventEngine.h"
#include "core/FrameListener.h"
#include "core/TimerAxis.h"
#include "core/TrusteeshipEngine.h"
#include "data/ScriptLoader.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Scheduler.h"
#include "host/PlatformSystem.h"
#include "player/EntitySystem.h"
#include "screens/UI_Com_Sure.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

namespace {

bool g_fixedSeed = false;
long g_seed = 0;

// The hub's update runs at this interval; with frames of 1/60 s it runs every frame.
constexpr float kUpdateInterval = 0.016f;
// The key code the host sends for the device's Back button.
constexpr int kBackKeyCode = 6;

// Takes the pointer by reference so that the member itself becomes null. A member still null, as
// after a start-up that stopped halfway, is passed over.
template <typename T>
void ReleaseService(T*& service) {
  if (service) {
    service->Release();
    service = nullptr;
  }
}

}  // namespace

// A second call, such as the login scene's fallback after the signal, gets the hub already there.
// After a failed start nothing stays installed, so the next call tries again from the beginning.
IClientGlobal* CreateClientGlobal() {
  if (IClientGlobal* existing = GetClientGlobal()) return existing;
  CClientGlobal* hub = new CClientGlobal();
  // Installed before Create runs, because the game scene made in there already looks up services.
  SetClientGlobalForTesting(hub);
  if (!hub->Create()) {
    SetClientGlobalForTesting(nullptr);
    hub->Release();
    return nullptr;
  }
  return hub;
}

// The values are read once, in InitHelper, so this has to be called before the hub is created to
// affect its run.
void CClientGlobal::SetFixedSeed(bool use, long seed) {
  g_fixedSeed = use;
  g_seed = seed;
}

CClientGlobal::CClientGlobal() = default;
CClientGlobal::~CClientGlobal() = default;

bool CClientGlobal::Create() {
  IBaseCore* core = GetBaseCore();
  if (!core) return false;
  if (!core->CreateEventEngine(&m_pEventEngine)) return false;
  if (!core->CreateFrameListener(&m_pFrameListener)) return false;
  if (!core->CreateTimerAxis(&m_pTimerAxis)) return false;
  if (!core->CreateScriptLoader(&m_pScriptLoader)) return false;
  if (!core->CreateTrusteeshipEngine(&m_pTrusteeshipEngine)) return false;
  if (!core->CreateAsyncManage(&m_pAsyncManage)) return false;
  if (!core->CreateAudioEngine(&m_pAudioEngine)) return false;

  m_pGameDataCenter = CreateGameDataCenter();
  if (!m_pGameDataCenter) return false;

  m_pPlatformSystem = CreatePlatformSystem();
  if (!m_pPlatformSystem) return false;

  m_pEntitySystem = CreateEntitySystem();
  if (!m_pEntitySystem) return false;

  ge::Scheduler* scheduler = ge::Director::getInstance()->getScheduler();
  scheduler->schedule([this](float dt) { Update(dt); }, this, kUpdateInterval, false, kUpdateKey);
  // The update has work only while a per-frame handler listens, a deferred task waits or a
  // timer comes due; between those a window may sleep.
  scheduler->setDueQuery(kUpdateKey, this, [this] { return SecondsToNextUpdateWork(); });
  ReleaseIniReaders();
  InitHelper();
  CreateGameScene();

  m_pEventEngine->FireExecute(EVENT_SYS_STARTED, EVENT_SRC_SYSTEM, 0, nullptr, 0);
  m_pEventEngine->FireExecute(EVENT_SYS_LOGIN, EVENT_SRC_SYSTEM, 0, nullptr, 0);
  return true;
}

void CClientGlobal::Update(float dt) {
  if (m_pFrameListener) m_pFrameListener->OnFrame(dt);
  if (m_pTimerAxis) m_pTimerAxis->CheckTimer();
  if (m_pAsyncManage) m_pAsyncManage->OnEngineCallBack();
}

float CClientGlobal::SecondsToNextUpdateWork() const {
  if ((m_pFrameListener && m_pFrameListener->HasHandlers()) ||
      (m_pAsyncManage && m_pAsyncManage->HasUpdateWork()))
    return 0.0f;
  const uint32_t ms = m_pTimerAxis ? m_pTimerAxis->GetMsToNextTimer() : ITimerAxis::kNoTimerDue;
  if (ms == ITimerAxis::kNoTimerDue) return std::numeric_limits<float>::infinity();
  return static_cast<float>(ms) / 1000.0f;
}

void CClientGlobal::InitHelper() {
  // The random generator is seeded once, with the time in whole seconds unless a run
  // asked for a fixed seed to be replayable.
  long seed = g_fixedSeed ? g_seed : static_cast<long>(ge::nowSeconds());
  srand48(seed);

  m_pKeyListener = ge::EventListenerKeyboard::create();
  // The hub's own reference, given back in Release.
  m_pKeyListener->retain();
  m_pKeyListener->onKeyReleased = [this](ge::KeyCode code, ge::Event*) {
    OnKeyReleased(static_cast<int>(code));
  };
  ge::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(m_pKeyListener, 1);
}

void CClientGlobal::OnKeyReleased(int keyCode) {
  int32_t payload = keyCode;
  if (m_pEventEngine)
    m_pEventEngine->FireExecute(EVENT_SYS_KEY_RELEASED, EVENT_SRC_SYSTEM, 0,
                                reinterpret_cast<char*>(&payload), sizeof payload);
  if (keyCode != kBackKeyCode) return;
  // The Back key asks whether to quit, except while a reward is being shown.
  CUIMgr* windows = CUIMgr::getInstance();
  CUIBase* reward = windows->GetWnd("UI_CommonRewardTips");
  if (reward && reward->IsVisible()) return;
  CUIBase* dialog = windows->GetWnd("UI_Com_Sure");
  if (!dialog) return;
  sComSureData quit;
  quit.strTips = Tr("Do you want to quit the game?");
  quit.strBt1 = TrNoop("Yes");
  quit.strBt2 = TrNoop("No");
  quit.nMode = COM_SURE_QUIT;
  dialog->Show(&quit, 0);
}

void CClientGlobal::CreateGameScene() {
  CGameScene* scene = CGameScene::create();
  // A scene that cannot be set up (one of its layouts cannot be created) is dropped and the
  // login scene stays on screen; nothing retries. The player sees the login screen rather
  // than an empty or half-built menu, and the hub keeps running, so a later version can
  // offer a retry.
  if (!scene) return;
  ge::Director::getInstance()->replaceScene(scene);
}

void CClientGlobal::Release() {
  if (ge::Director* director = ge::Director::peekInstance()) {
    director->getScheduler()->unschedule(kUpdateKey, this);
    if (m_pKeyListener) director->getEventDispatcher()->removeEventListener(m_pKeyListener);
  }
  if (m_pKeyListener) {
    m_pKeyListener->release();
    m_pKeyListener = nullptr;
  }
  ReleaseIniReaders();
  if (m_pEntitySystem) {
    m_pEntitySystem->Release();
    m_pEntitySystem = nullptr;
  }
  if (m_pPlatformSystem) {
    m_pPlatformSystem->Release();
    m_pPlatformSystem = nullptr;
  }
  if (m_pGameDataCenter) {
    m_pGameDataCenter->Release();
    m_pGameDataCenter = nullptr;
  }
  ReleaseService(m_pAudioEngine);
  ReleaseService(m_pEventEngine);
  ReleaseService(m_pTimerAxis);
  ReleaseService(m_pFrameListener);
  ReleaseService(m_pScriptLoader);
  ReleaseService(m_pTrusteeshipEngine);
  ReleaseService(m_pAsyncManage);
  if (GetClientGlobal() == this) SetClientGlobalForTesting(nullptr);
  delete this;
}
