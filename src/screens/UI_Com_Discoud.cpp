/*
 * Pays for a rating by waiting, not by checking that one was given: OnClickOk starts a timer and
 * calls Helper_Discoud, and when the timer fires OnTimer passes control to OnDiscoudSuccess, which
 * marks the player, adds the coins and hides the dialog. The timer repeats until it is killed, so
 * hiding, freeing, releasing and destroying the window all go through StopTimer.
 */
#include "screens/UI_Com_Discoud.h"

#include "config/GoodsDefine.h"
#include "core/Services.h"
#include "host/HostBridge.h"
#include "host/RewardShowData.h"
#include "player/Container.h"
#include "player/PlayerAccess.h"
#include "player/PlayerProp.h"
#include "player/SLObject.h"
#include "screens/ScreenServices.h"
#include "screens/UI_Com_Util.h"

CUI_Com_Discoud::CUI_Com_Discoud() {
  m_strWndName = "UI_Com_Discoud";
  m_strLayoutName = "UI_Common_Discoud.json";
}

CUI_Com_Discoud::~CUI_Com_Discoud() {
  StopTimer();
}

bool CUI_Com_Discoud::OnLoadWidget() {
  FitRootToVisibleArea(GetRootNode());
  OnWidgetTapped(GetNode("Bt_OK"), [this] {
    screens::PlaySound("click");
    OnClickOk();
  });
  OnWidgetTapped(GetNode("Bt_Close"), [this] { OnClickClose(); });
  return true;
}

void CUI_Com_Discoud::OnHidePre() {
  StopTimer();
}

void CUI_Com_Discoud::OnFreeWidget() {
  StopTimer();
}

void CUI_Com_Discoud::OnRelease() {
  StopTimer();
}

// The timer axis was handed this object's pointer, so the timer must not outlive it. May be called
// when no timer is running.
void CUI_Com_Discoud::StopTimer() {
  if (ITimerAxis* timers = services::Timers()) timers->KillTimer(kTimerID, this);
}

void CUI_Com_Discoud::OnClickOk() {
  // A second OK while waiting opens the page again; the axis keeps the running timer.
  if (ITimerAxis* timers = services::Timers())
    timers->SetTimer(kTimerID, kWaitMs, this, TIMER_CALL_FOREVER, "rate for reward");
  Helper_Discoud();
}

void CUI_Com_Discoud::OnClickClose() {
  Hide();
}

void CUI_Com_Discoud::OnTimer(uint32_t dwTimerID) {
  if (dwTimerID == kTimerID) OnDiscoudSuccess();
}

void CUI_Com_Discoud::OnDiscoudSuccess() {
  ISL_Player* player = GetMainPlayer();
  if (!player) return;  // the timer goes on and asks again
  player->SetNumProp(PROP_RATED, 1, true);
  IContainer* pack = GetMainPack();
  // Without a pack nothing is paid and the dialog stays open, so the repeating timer tries again
  // 10 seconds later.
  if (!pack) return;
  pack->AddGoods(GOODS_COIN, kRewardCoins);
  ShowRewardTips({{GOODS_COIN, kRewardCoins}}, REWARD_SHOW_PLAIN);
  Hide();
}
