/*
 * Pays one reward of the sign-in cycle a day and shows how far the cycle has come. Two numbers
 * kept on the player, the day of the last claim and the count of claims, drive it: CanClaim reads
 * them, OnClickSure advances them and pays the table entry of the new count, and OnUpdateUI
 * redraws the button and day marks from them. Loading takes a subscription to pack changes, which
 * redraw the window; hiding, freeing, release and destruction give it up.
 */
#include "screens/UI_Main_Register.h"

#include <map>
#include <string>
#include <vector>

#include "config/GameDataCenter.h"
#include "config/RegisterConfigLoader.h"
#include "core/EventDefine.h"
#include "core/Services.h"
#include "core/TimerUtil.h"
#include "engine/Action.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "host/RewardShowData.h"
#include "player/Container.h"
#include "player/PlayerAccess.h"
#include "player/PlayerProp.h"
#include "player/SLObject.h"
#include "screens/ScreenServices.h"
#include "screens/UI_Com_Util.h"
#include "ui/RunWidget.h"

namespace {

// Tags the delayed close after a claim, so that a new showing can cancel it.
constexpr int kCloseTag = 0x52454731;

IRegisterConfigLoader* RegisterTable() {
  CGameDataCenter* center = services::DataCenter();
  return center ? center->GetRegisterConfig() : nullptr;
}

}  // namespace

CUI_Main_Register::CUI_Main_Register() {
  m_strWndName = "UI_Main_Register";
  m_strLayoutName = "UI_Main_Register.json";
}

CUI_Main_Register::~CUI_Main_Register() {
  Subscribe(false);
}

// Compares whole days: with a last claim on day 45000 the answer is false on 45000, and also on
// 44999 if the clock went back, and true from 45001 while the count is below seven. Without a
// player there is no claim.
bool CUI_Main_Register::CanClaim() {
  ISL_Player* player = GetMainPlayer();
  if (!player) return false;
  return player->GetNumProp(PROP_SIGN_LAST_DAY) < CTimerUtil::GetDaysSince1900() &&
         player->GetNumProp(PROP_SIGN_COUNT) < kCycleDays;
}

bool CUI_Main_Register::OnLoadWidget() {
  FitRootToVisibleArea(GetRootNode());
  OnWidgetTapped(GetNode("Bt_Get"), [this] {
    OnClickSure();
    screens::PlaySound("click");
  });
  OnWidgetTapped(GetNode("Bt_Close"), [this] { OnClickClose(); });
  Subscribe(true);
  return true;
}

void CUI_Main_Register::OnFreeWidget() {
  Subscribe(false);
}

void CUI_Main_Register::OnRelease() {
  Subscribe(false);
}

// Does nothing when the wanted state already holds, so the teardown hooks can each call it and
// only the first one unsubscribes. Without an event engine the flag stays as it was, so a later
// call tries again.
void CUI_Main_Register::Subscribe(bool bOn) {
  if (bOn == m_bSubscribed) return;
  IEventEngine* events = services::Events();
  if (!events) return;
  auto* sink = static_cast<IEventExecuteSink*>(this);
  if (bOn)
    events->Subscribe(sink, EVENT_PACK_CHANGED, EVENT_SRC_GAME, 0, "");
  else
    events->UnSubscribe(sink, EVENT_PACK_CHANGED, EVENT_SRC_GAME, 0);
  m_bSubscribed = bOn;
}

void CUI_Main_Register::OnShowPre(void* pData, int nSize) {
  (void)pData;
  (void)nSize;
  // A close still pending from an earlier claim would otherwise hide this new showing.
  if (ge::ui::Widget* root = GetRootNode()) root->stopActionByTag(kCloseTag);
  OnUpdateUI();
}

void CUI_Main_Register::OnHidePre() {
  Subscribe(false);
}

void CUI_Main_Register::OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID,
                                  const char* pszContext, int nLen) {
  (void)dwSrcID;
  (void)pszContext;
  (void)nLen;
  if (wEventID == EVENT_PACK_CHANGED && bSrcType == EVENT_SRC_GAME) OnUpdateUI();
}

void CUI_Main_Register::OnUpdateUI() {
  ISL_Player* player = GetMainPlayer();
  if (!player) return;
  const int32_t count = player->GetNumProp(PROP_SIGN_COUNT);
  ge::ui::Widget* get = GetNode("Bt_Get");
  if (!get) return;
  // Set before the pack and the table are looked up, so the button is right even when one of them
  // is missing and the method stops early.
  const bool claim = CanClaim();
  get->setBright(claim);
  get->setTouchEnabled(claim);
  if (!GetMainPack()) return;
  if (auto* coins = GetNodeAs<ge::ui::Text>("lb_Coin"))
    coins->setString(CRunWidget::FormatThousands(ScreenCoins()));
  IRegisterConfigLoader* table = RegisterTable();
  if (!table) return;
  std::vector<int> ids;
  table->GetAllRegister(ids);
  for (size_t i = 0; i < ids.size(); ++i) {
    const sRegisterData* entry = table->GetRegisterConfig(ids[i]);
    ge::ui::Widget* day = GetNode("Img_Day" + std::to_string(ids[i]));
    // A day of several rewards (or none) keeps what its layout shows.
    if (!entry || !day || entry->rewards.size() != 1) continue;
    if (auto* num = dynamic_cast<ge::ui::Text*>(ge::ui::seekWidgetByName(day, "lb_Num")))
      num->setString(CountText(entry->rewards.front().count));
    // The mark goes by position in the list, not by id: with a count of 3, the entries at 0, 1 and
    // 2 show it.
    if (ge::ui::Widget* ok = ge::ui::seekWidgetByName(day, "Img_Ok"))
      ok->setVisible(static_cast<int32_t>(i) < count);
  }
}

void CUI_Main_Register::OnClickSure() {
  ISL_Player* player = GetMainPlayer();
  if (!player || !CanClaim()) return;
  const int32_t count = player->GetNumProp(PROP_SIGN_COUNT) + 1;
  // Both numbers are written before the goods go in, so a redraw set off by the pack change finds
  // today already claimed. The new count is also the table id: after two claims it is 3, and entry
  // 3 is paid.
  player->SetNumProp(PROP_SIGN_LAST_DAY, CTimerUtil::GetDaysSince1900(), true);
  player->SetNumProp(PROP_SIGN_COUNT, count, true);
  IContainer* pack = GetMainPack();
  if (!pack) return;
  IRegisterConfigLoader* table = RegisterTable();
  const sRegisterData* entry = table ? table->GetRegisterConfig(count) : nullptr;
  if (!entry) return;  // the day counts as claimed, and pays nothing
  std::map<int32_t, int32_t> paid;
  for (const sRegisterReward& reward : entry->rewards) {
    pack->AddGoods(reward.goodId, reward.count);
    paid[reward.goodId] = reward.count;
  }
  player->Save();
  ShowRewardTips(paid, REWARD_SHOW_GIFTBOX);
  OnUpdateUI();
  if (ge::ui::Widget* root = GetRootNode()) {
    ge::Action* close = ge::Sequence::create(ge::DelayTime::create(kCloseDelay),
                                             ge::CallFunc::create([this] { OnClickClose(); }));
    close->setTag(kCloseTag);
    root->runAction(close);
  }
}

void CUI_Main_Register::OnClickClose() {
  Hide();
}
