/*
 * Passes ad, analytics and notification calls out to the host helpers and handles the ad results
 * that come back. Create registers a listener for the ad event; each result goes through
 * AdCallBack, which pays for a coin video and then announces the result to the rest of the game.
 * Close undoes Create, and the destructor calls it because the listener holds a bare pointer to
 * this object.
 */
#include "host/OssEngine.h"

#include <climits>

#include "config/GoodsDefine.h"
#include "config/MathUtil.h"
#include "core/EventDefine.h"
#include "core/EventEngine.h"
#include "core/Services.h"
#include "data/IniReader.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "host/HostBridge.h"
#include "host/HostCallback.h"
#include "host/RewardShowData.h"
#include "player/Container.h"
#include "player/EntitySystem.h"
#include "player/PackPart.h"
#include "player/SLObject.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

namespace {

constexpr const char* kRewardWindow = "UI_CommonRewardTips";

// Shows goods just granted in the reward window's gift box, when the window exists.
void ShowRewardWindow(int32_t nGoodId, int32_t nCount) {
  CUIBase* window = CUIMgr::getInstance()->GetWnd(kRewardWindow);
  if (!window) return;
  sRewardShowData data;
  data.goods[nGoodId] = nCount;
  data.nPresentation = REWARD_SHOW_GIFTBOX;
  window->Show(&data, 0);
}

}  // namespace

COssEngine::~COssEngine() {
  Close();
}

void COssEngine::OssEvent(const char* pszEventId, const char* pszLabel, const char* pszValue) {
  Helper_OssEvent(pszEventId, pszLabel, pszValue);
}

void COssEngine::OssLevel(int32_t nA, int32_t nB) {
  Helper_OssLevel(nA, nB);
}

void COssEngine::PlayAd(eADType eType, int32_t nCode) {
  Helper_PlayAd(eType, nCode);
}

void COssEngine::HideAd(eADType eType, int32_t nCode) {
  Helper_HideAd(eType, nCode);
}

void COssEngine::Notify(const char* pszTitle, const char* pszText) {
  Helper_Notify(pszTitle, pszText);
}

// A second call while listening changes nothing. Without a director the result is still 1 but
// nothing is registered, so IsListening stays false and a later call can try again.
int COssEngine::Create() {
  if (m_pAdListener) return 1;
  ge::Director* director = ge::Director::peekInstance();
  if (!director) return 1;  // no engine, so no host can report either
  m_pAdListener = ge::EventListenerCustom::create(kAdCallbackEventName, [this](ge::EventCustom* event) {
    auto* data = static_cast<const AdCallbackData*>(event ? event->getUserData() : nullptr);
    if (!data || data->empty()) return;
    // The map holds a single pair whose key is the result code and whose value is the ad kind, the
    // order AdCallBack expects.
    const auto& first = *data->begin();
    AdCallBack(first.first, first.second);
  });
  // This reference is the engine's own, so the pointer stays valid until Close releases it,
  // whatever the dispatcher does with its listener.
  m_pAdListener->retain();
  director->getEventDispatcher()->addEventListenerWithFixedPriority(m_pAdListener, kListenerPriority);
  return 1;
}

// Can be called repeatedly. When the director is already gone, only the reference is given up.
void COssEngine::Close() {
  if (!m_pAdListener) return;
  if (ge::Director* director = ge::Director::peekInstance())
    director->getEventDispatcher()->removeEventListener(m_pAdListener);
  m_pAdListener->release();
  m_pAdListener = nullptr;
}

// The reward comes first, so coins are already in the pack when listeners hear of the result. The
// early returns in CoinCall do not hold back the event, and kinds without a reward go straight to
// it.
void COssEngine::AdCallBack(int32_t nCode, int32_t nAdType) {
  if (nAdType == AD_COIN_VIDEO) {
    CoinCall(nCode);
  } else if (nAdType == AD_REVIVE_VIDEO) {
    ReviveCall(nCode);
  }
  IEventEngine* events = services::Events();
  if (!events) return;
  sEventAdResult result;
  result.resultCode = nCode;
  result.adType = nAdType;
  // The result travels as raw bytes with its size, so a receiver must read it back as the same
  // struct.
  events->FireExecute(EVENT_AD_RESULT, EVENT_SRC_GAME, 0, reinterpret_cast<const char*>(&result),
                      sizeof result);
}

void COssEngine::CoinCall(int32_t nCode) {
  CIniReader* ini = services::Config();
  // Without its settings the game pays nothing rather than guess.
  if (!ini) return;
  int amount = ini->getInt("FIGHT", "FIGHT_GOOD_AD_COIN", kDefaultAdCoins);
  if (nCode == kBalloonCode) {
    // The cast drops the fraction, hence the +1: a random 0.9 gives 6 × 0.9 = 5.4, so 5 coins,
    // where 5 × 0.9 would stop at 4.
    int bonus = static_cast<int>(static_cast<float>(kBalloonBonusMax + 1) * CMathUtil::GetRandomFloat());
    // The setting may be as large as a count can be; the bonus then stops at the top.
    amount = amount > INT_MAX - bonus ? INT_MAX : amount + bonus;
  }

  IContainer* coins = GetMainPack();
  // Without a pack nothing is granted, so the reward window must not appear either.
  if (!coins) return;
  coins->AddGoods(GOODS_COIN, amount);

  ShowRewardWindow(GOODS_COIN, amount);
}

void COssEngine::ReviveCall(int32_t nCode) {
  (void)nCode;
}
