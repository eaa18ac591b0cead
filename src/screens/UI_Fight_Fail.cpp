/*
 * Offers the player a way on after a failed level, by coins, by video or by giving up. The button
 * listeners attached at load lead to the click handlers. Paying goes straight to Revive(), while
 * the video path first subscribes to ad results and reaches Revive() only when OnExecute sees the
 * matching result. Giving up posts the notification, resets and saves the run, and brings back the
 * main layout. The callback stored when the window is shown must be in place before either revive
 * path runs.
 */
#include "screens/UI_Fight_Fail.h"

#include <cstdio>
#include <cstring>

#include "config/GameDataCenter.h"
#include "config/GoodsDefine.h"
#include "config/LevelConfigLoader.h"
#include "config/MathUtil.h"
#include "core/Catalogue.h"
#include "core/EventDefine.h"
#include "core/Services.h"
#include "data/StringUtil.h"
#include "engine/ui/Widget.h"
#include "player/Container.h"
#include "player/FightPart.h"
#include "player/PlayerAccess.h"
#include "player/PlayerProp.h"
#include "player/SLObject.h"
#include "screens/ScreenServices.h"
#include "ui/LayoutBase.h"
#include "ui/LayoutMgr.h"

namespace {

// Null when there is no data centre, so callers must check the result.
ILevelConfigLoader* LevelTable() {
  CGameDataCenter* pData = services::DataCenter();
  return pData != nullptr ? pData->GetLevelConfLoader() : nullptr;
}

}  // namespace

CUI_Fight_Fail::CUI_Fight_Fail() {
  m_strWndName = "UI_Fight_Fail";
  m_strLayoutName = "UI_Fight_Fail.json";
}

CUI_Fight_Fail::~CUI_Fight_Fail() {
  Subscribe(false);
}

void CUI_Fight_Fail::Subscribe(bool bOn) {
  // Hide, release and destruction each unsubscribe; this test makes the repeats return at once.
  if (bOn == m_bSubscribed) return;
  IEventEngine* pEvents = services::Events();
  if (pEvents == nullptr) return;
  if (bOn)
    pEvents->Subscribe(this, EVENT_AD_RESULT, EVENT_SRC_GAME, 0, "UI_Fight_Fail");
  else
    pEvents->UnSubscribe(this, EVENT_AD_RESULT, EVENT_SRC_GAME, 0);
  // Reached only with an event engine, so an attempt made without one leaves the flag unchanged
  // and can be repeated.
  m_bSubscribed = bOn;
}

bool CUI_Fight_Fail::OnLoadWidget() {
  if (ge::ui::Widget* pRevive = GetNode("Bt_Revive")) {
    pRevive->addTouchEventListener([this](ge::Ref*, ge::ui::TouchEventType eType) {
      // Only a completed tap counts; the other touch phases are ignored.
      if (eType != ge::ui::TouchEventType::ENDED) return;
      OnClickRevive();
      screens::PlaySound("click");
    });
  }
  if (ge::ui::Widget* pAdFree = GetNode("Bt_AdFree")) {
    pAdFree->addTouchEventListener([this](ge::Ref*, ge::ui::TouchEventType eType) {
      if (eType != ge::ui::TouchEventType::ENDED) return;
      OnCLickAdFree();
      screens::PlaySound("click");
    });
  }
  if (ge::ui::Widget* pClose = GetNode("Bt_Close")) {
    pClose->addTouchEventListener([this](ge::Ref*, ge::ui::TouchEventType eType) {
      if (eType == ge::ui::TouchEventType::ENDED) OnClickClose();
    });
  }
  return true;
}

void CUI_Fight_Fail::OnShowPre(void* pData, int nSize) {
  if (pData == nullptr) return;
  // pData must point to a live std::function<void()>, since the cast cannot verify it and nSize is
  // not consulted.
  m_fnRevive = *static_cast<const std::function<void()>*>(pData);
  screens::PlaySound("gameover");
  screens::PlayAd(AD_DIALOG, 9);
}

void CUI_Fight_Fail::OnHidePre() {
  Subscribe(false);
  screens::HideAd(AD_DIALOG, 9);
}

void CUI_Fight_Fail::OnRelease() {
  Subscribe(false);
}

void CUI_Fight_Fail::Revive() {
  // The callback may end the window's board; it runs on a copy.
  std::function<void()> fnRevive = m_fnRevive;
  // Calling an empty std::function would throw, so without a callback the window just hides.
  if (fnRevive) fnRevive();
  Hide();
}

void CUI_Fight_Fail::OnClickRevive() {
  IContainer* pPack = GetMainPack();
  if (pPack == nullptr) return;
  // With the price exactly, the video is offered instead: paying would leave nothing.
  if (pPack->GetGoodsNum(GOODS_COIN) <= kRevivePrice) {
    OnCLickAdFree();
    return;
  }
  if (!pPack->RemoveGoods(GOODS_COIN, kRevivePrice)) return;
  Revive();
}

void CUI_Fight_Fail::OnCLickAdFree() {
  // Subscribing comes before the request so that a result delivered during PlayAd is not missed.
  Subscribe(true);
  screens::PlayAd(AD_REVIVE_VIDEO, kReviveAdCode);
}

void CUI_Fight_Fail::OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                               int nLen) {
  if (wEventID != EVENT_AD_RESULT || bSrcType != EVENT_SRC_GAME || pszContext == nullptr) return;
  // The length is checked before the copy, which would otherwise read past a short context.
  if (nLen < static_cast<int>(sizeof(sEventAdResult))) return;
  sEventAdResult result;
  // Copying the bytes avoids relying on the alignment of a char buffer.
  std::memcpy(&result, pszContext, sizeof result);
  if (result.adType == kReviveAdType && result.resultCode == kReviveAdCode) Revive();
}

void CUI_Fight_Fail::OnClickClose() {
  OnNofity();
  // Hiding precedes the fight part check, so the window closes even when the reset below cannot
  // run.
  Hide();
  IFightPart* pFight = GetMainFightPart();
  if (pFight == nullptr) return;
  pFight->ClearCur();
  // Saving follows ClearCur(), so the save is made after the reset.
  if (ISL_Player* pPlayer = GetMainPlayer()) pPlayer->Save();
  if (CLayoutMgr* pLayouts = CLayoutMgr::peekInstance()) {
    if (ILayoutBase* pMain = pLayouts->GetLayout("MainLayout")) pMain->Show(nullptr, 0);
  }
  screens::PlayAd(AD_TRANSITION, 1);
}

int CUI_Fight_Fail::GetPercent(int nLevel) {
  // Whole-number arithmetic: every fraction is truncated toward zero, so truncation never
  // lands one below a whole number through the rounding of 0.3, 0.15 or 0.05.
  if (nLevel <= 10) return 3 * nLevel;
  if (nLevel <= 20) return 2 * (nLevel + 5);
  if (nLevel <= 50) return nLevel + 30;
  if (nLevel <= 80) return (nLevel - 50) * 3 / 10 + 80;
  if (nLevel <= 120) return (nLevel - 80) * 15 / 100 + 89;
  if (nLevel <= 200) return (nLevel - 120) * 5 / 100 + 95;
  return 0;
}

std::string CUI_Fight_Fail::FormatNotice(int nPercent, int nDigits, int nLevel) {
  // The translated text is itself the format, so every translation must take three integers in
  // this order. Percent 92 and digits 550 print as "92.550".
  return CStringUtil::Format(Tr("cool! Have More than%% %d.%dPlayer,passed level %d,").c_str(), nPercent,
                             nDigits, nLevel);
}

void CUI_Fight_Fail::OnNofity() {
  // A draw of 0.5 gives 450 + 100 = 550; the added 100 keeps the number at three digits, with no
  // leading zero lost by %d.
  const int nDigits = static_cast<int>(CMathUtil::GetRandomFloat() * 900.0f) + 100;
  int32_t nBest = 0;
  if (ISL_Player* pPlayer = GetMainPlayer()) nBest = pPlayer->GetNumProp(PROP_BEST_GRADE);
  ILevelConfigLoader* pLevels = LevelTable();
  // Without a level table the level is 0, for which GetPercent also returns 0.
  const int nLevel = pLevels != nullptr ? pLevels->GetLevel(nBest) : 0;
  const std::string strText = FormatNotice(GetPercent(nLevel), nDigits, nLevel);
  if (IOssEngine* pOss = services::Oss()) pOss->Notify(Tr("Good News").c_str(), strText.c_str());
}
