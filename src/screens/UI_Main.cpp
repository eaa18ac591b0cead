/*
 * Drives the home screen: taps go through one handler table, and the displays are redrawn from the
 * player's properties and pack rather than from copies kept here. Loading the layout wires the
 * buttons, notes where the bottom row stands and starts the bank timer. Showing the window
 * refreshes everything and subscribes to property and pack events, which then trigger UpdateUI;
 * hiding unsubscribes. The bank rests on one stored ready time, which OnUpdateBank compares with
 * the clock and OnClickBank moves forward after paying out.
 */
#include "screens/UI_Main.h"

#include <cstdio>
#include <iterator>

#include "board/FightUnit.h"
#include "config/GoodsDefine.h"
#include "core/AudioEngine.h"
#include "core/Catalogue.h"
#include "core/EventDefine.h"
#include "core/Services.h"
#include "data/IniReader.h"
#include "data/StringUtil.h"
#include "engine/Action.h"
#include "engine/Actions.h"
#include "engine/Application.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "host/HostBridge.h"
#include "host/OssEngine.h"
#include "host/RewardShowData.h"
#include "player/Container.h"
#include "player/FightPart.h"
#include "player/PlayerAccess.h"
#include "player/PlayerProp.h"
#include "player/SLObject.h"
#include "screens/ScreenServices.h"
#include "screens/UI_Classic_Choices.h"
#include "screens/UI_Com_Sure.h"
#include "screens/UI_Com_Util.h"
#include "ui/RunWidget.h"
#include "ui/UIMgr.h"

namespace {

constexpr const char* kPropDesc = "玩家属性发生变化";
// The coin video of the menu, and the more-games page.
constexpr int32_t kCoinVideoCode = 5;
constexpr int32_t kMoreGamesCode = 0;
constexpr float kMoreTurnSeconds = 5;
// A full bank's button jumps in place twice within 0.8 s, once per display tick.
constexpr float kBankJumpSeconds = 0.8f;
constexpr float kBankJumpHeight = 20;
constexpr int kBankJumps = 2;
// Marks the jump so that OnUpdateBank can tell whether one is still running.
constexpr int kBankJumpTag = 0x42414E4B;

// The bottom row of round buttons, each with its caption under it, in the layout's order.
struct sRowSlot {
  const char* button;
  const char* caption;
};
// The order matters: UpdatePages takes the first and last entries as the ends of the row, and
// m_RowHomeX is indexed in step with this table.
constexpr sRowSlot kRow[] = {{"Bt_Level", "Text_Level"},
                             {"Bt_Classic", "Text_Classic"},
                             {"Bt_Help", "Text_Help"},
                             {"Bt_Ad", "Text_Ad"},
                             {"Bt_More", "Text_More"}};

bool IsWebAddress(const char* url) {
  const std::string text = url ? url : "";
  return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

void ShowWindow(const char* pszName) {
  if (CUIBase* window = CUIMgr::getInstance()->GetWnd(pszName)) window->Show(nullptr, 0);
}

}  // namespace

CUI_Main::CUI_Main() {
  m_strWndName = "UI_Main";
  m_strLayoutName = "UI_Main.json";
}

// Repeats the cleanup of OnRelease for a window destroyed without it. After a completed
// unsubscription, the second Subscribe(false) returns at its first check.
CUI_Main::~CUI_Main() {
  StopTimer();
  Subscribe(false);
}

bool CUI_Main::OnLoadWidget() {
  FitRootToVisibleArea(GetRootNode());
  struct Handler {
    const char* name;
    void (CUI_Main::*fn)();
  };
  const Handler kHandlers[] = {
      {"Bt_StarGame", &CUI_Main::OnStartGame},   {"Bt_Sound", &CUI_Main::OnClickSound},
      {"Bt_Ad", &CUI_Main::OnClickAd},           {"Bt_Coin", &CUI_Main::OnClickAd},
      {"Text_Privacy", &CUI_Main::OnClickProcy}, {"Bt_More", &CUI_Main::OnClickMoreGame},
      {"Bt_Level", &CUI_Main::OnClickLevels},    {"Bt_Help", &CUI_Main::OnClickHelp},
      {"Bt_Bank", &CUI_Main::OnClickBank},       {"Bt_Classic", &CUI_Main::OnClickClassic},
  };
  for (const Handler& h : kHandlers) {
    // Copied into the lambda by value, because the handler table is gone by the time a tap
    // arrives.
    auto fn = h.fn;
    OnWidgetTapped(GetNode(h.name), [this, fn] {
      screens::PlaySound("click");
      (this->*fn)();
    });
  }
  // The privacy line is a text: it hears taps only when asked to.
  if (ge::ui::Widget* privacy = GetNode("Text_Privacy")) privacy->setTouchEnabled(true);
  // Cleared first so that loading again does not append a second row. A missing button still adds
  // a 0, which keeps the indexes in step with kRow; UpdatePages gives up before using it.
  m_RowHomeX.clear();
  for (const sRowSlot& slot : kRow) {
    ge::ui::Widget* button = GetNode(slot.button);
    m_RowHomeX.push_back(button ? button->getPositionX() : 0);
  }
  // Runs until the layout is freed or the window released, not just until it hides, so the bank
  // can fill and be announced while the menu is hidden but still loaded.
  if (ITimerAxis* timers = services::Timers())
    timers->SetTimer(kBankTimerID, kBankTimerMs, this, TIMER_CALL_FOREVER, "piggy bank display");
  return true;
}

void CUI_Main::OnFreeWidget() {
  StopTimer();
}

void CUI_Main::OnRelease() {
  StopTimer();
  Subscribe(false);
}

void CUI_Main::StopTimer() {
  if (ITimerAxis* timers = services::Timers()) timers->KillTimer(kBankTimerID, this);
}

// m_bSubscribed makes repeated calls do nothing, which matters because hiding, release and
// destruction each unsubscribe. Without an event engine the flag keeps its value, so a later call
// tries again.
void CUI_Main::Subscribe(bool bOn) {
  if (bOn == m_bSubscribed) return;
  IEventEngine* events = services::Events();
  if (!events) return;
  auto* sink = static_cast<IEventExecuteSink*>(this);
  if (bOn) {
    events->Subscribe(sink, EVENT_PROP_CHANGED, EVENT_SRC_GAME, 0, kPropDesc);
    events->Subscribe(sink, EVENT_PACK_CHANGED, EVENT_SRC_GAME, 0, kPropDesc);
  } else {
    events->UnSubscribe(sink, EVENT_PROP_CHANGED, EVENT_SRC_GAME, 0);
    events->UnSubscribe(sink, EVENT_PACK_CHANGED, EVENT_SRC_GAME, 0);
  }
  m_bSubscribed = bOn;
}

void CUI_Main::OnShowPre(void* pData, int nSize) {
  (void)pData;
  (void)nSize;
  // Read afresh at each show, since property and pack changes are not heard while the window is
  // unsubscribed.
  UpdateUI();
  UpdatePages();
  Subscribe(true);
  if (ge::ui::Widget* more = GetNode("Bt_More")) {
    // Without this, each show would add another endless turn to the one already running.
    more->stopAllActions();
    more->runAction(ge::RepeatForever::create(ge::RotateBy::create(kMoreTurnSeconds, 360)));
  }
  if (ge::ui::Widget* ad = GetNode("Bt_Ad")) ad->stopAllActions();
  if (ge::ui::Widget* coin = GetNode("Bt_Coin")) coin->stopAllActions();
  // The bank shows its state from the first frame, not from the next tick.
  OnUpdateBank();
}

void CUI_Main::OnHideEnd() {
  Subscribe(false);
  if (IAudioEngine* audio = services::Audio()) audio->StopMusic();
}

void CUI_Main::OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                         int nLen) {
  (void)dwSrcID;
  (void)pszContext;
  (void)nLen;
  if (bSrcType != EVENT_SRC_GAME) return;
  if (wEventID == EVENT_PROP_CHANGED || wEventID == EVENT_PACK_CHANGED) UpdateUI();
}

void CUI_Main::OnTimer(uint32_t dwTimerID) {
  (void)dwTimerID;
  OnUpdateBank();
}

// Without a player the score reads 0 and the sound counts as on. The volumes are set last, so they
// change only when both labels and the sound button are found.
void CUI_Main::UpdateUI() {
  auto* score = GetNodeAs<ge::ui::Text>("BMF_Score");
  auto* coins = GetNodeAs<ge::ui::Text>("Bmf_coin");
  if (!score || !coins) return;
  ISL_Player* player = GetMainPlayer();
  score->setString(CRunWidget::FormatThousands(player ? player->GetNumProp(PROP_BEST_GRADE) : 0));
  coins->setString(CRunWidget::FormatThousands(ScreenCoins()));
  ge::ui::Widget* sound = GetNode("Bt_Sound");
  if (!sound) return;
  const bool off = player && player->GetNumProp(PROP_SOUND_OFF) != 0;
  sound->setBright(!off);
  if (IAudioEngine* audio = services::Audio()) {
    const int volume = off ? 0 : CAudioEngine::kFullVolume;
    audio->SetVolume(volume);
    audio->SetEffectVolume(volume);
  }
}

void CUI_Main::OnClickSound() {
  ISL_Player* player = GetMainPlayer();
  if (!player) return;
  // The property records that the sound is off: 0 becomes 1 and mutes, and any other value becomes
  // 0. UpdateUI then applies the new state to the button and both volumes.
  player->SetNumProp(PROP_SOUND_OFF, player->GetNumProp(PROP_SOUND_OFF) == 0 ? 1 : 0, true);
  UpdateUI();
}

void CUI_Main::OnStartGame() {
  IFightPart* fight = GetMainFightPart();
  if (!fight) return;
  // A score of 0 or less counts as nothing to continue, so a new game starts without the question.
  if (fight->GetCurGrade() <= 0) {
    OnStartCall(1);
    return;
  }
  // Formatted whole: a translation may be longer than the key, in bytes more so.
  const std::string tips = CStringUtil::Format(
      Tr("The last play to %d level, whether or not to continue").c_str(), fight->GetCurLevel());
  ShowComSure(tips, TrNoop("New"), TrNoop("Contuine"), COM_SURE_QUESTION,
              [this](int nButton) { OnStartCall(nButton); });
}

void CUI_Main::OnStartCall(int nButton) {
  // Any answer but 1 continues, so the interrupted game is replaced only when "New" is chosen.
  ShowFightLayout(nButton == 1 ? FIGHT_START_NEW : FIGHT_START_CONTINUE, 0);
}

void CUI_Main::OnClickAd() {
  ShowComSure(Tr("Watch a shot vedio and get more coins!"), TrNoop("Watch"), TrNoop("No"), COM_SURE_QUESTION,
              [](int nButton) {
                // Only the first button asks for the video. No coins are added here; the request
                // just goes to the host.
                if (nButton != 1) return;
                if (IOssEngine* oss = services::Oss()) oss->PlayAd(AD_COIN_VIDEO, kCoinVideoCode);
              });
}

void CUI_Main::OnClickMoreGame() {
  if (IOssEngine* oss = services::Oss()) oss->PlayAd(AD_MORE_GAMES, kMoreGamesCode);
}

const char* CUI_Main::PrivacyAddress() {
  CIniReader* ini = services::Config();
  const char* url = ini ? ini->getString("SYSTEM", "SERVER_IP_PRIVACY") : nullptr;
  return IsWebAddress(url) ? url : nullptr;
}

void CUI_Main::OnClickProcy() {
  // The address the app names comes first: it is the page its makers keep up to date. The
  // engine opens web addresses only, and never through a shell.
  if (const char* url = PrivacyAddress()) {
    ge::Application* app = ge::Application::getInstance();
    // An address that fails to open falls through to the shipped page, just as a missing one does.
    if (app && app->openURL(url)) return;
  }
  Helper_OpenShippedPage(kPrivacyPage);
}

void CUI_Main::UpdatePages() {
  if (ge::ui::Widget* privacy = GetNode("Text_Privacy"))
    privacy->setVisible(PrivacyAddress() != nullptr || Helper_OpensShippedPages());
  // Visibility has to be settled before the row is laid out, because the loop below gives places
  // only to buttons that are visible.
  const bool bMore = Helper_HasMoreGamesPage();
  if (ge::ui::Widget* more = GetNode("Bt_More")) more->setVisible(bMore);
  if (ge::ui::Widget* caption = GetNode("Text_More")) caption->setVisible(bMore);

  // The buttons that show keep the layout's spacing, centred where the whole row is, so
  // a missing button leaves no gap at the end.
  // A layout without the whole row is left as it is.
  constexpr size_t nSlots = std::size(kRow);
  if (m_RowHomeX.size() != nSlots) return;
  ge::ui::Widget* buttons[nSlots] = {};
  std::vector<size_t> shown;
  for (size_t i = 0; i < nSlots; ++i) {
    buttons[i] = GetNode(kRow[i].button);
    if (!buttons[i]) return;
    if (buttons[i]->isVisible()) shown.push_back(i);
  }
  if (shown.empty()) return;
  // Places are worked out from the layout's own positions, not the current ones, so repeated calls
  // do not drift. With homes at 100, 200, 300, 400 and 500 and the last button hidden, the spacing
  // is 100 and the middle 300; the first place is 300 - 100 * 3 / 2 = 150, and the four buttons
  // stand at 150, 250, 350 and 450.
  const float fSpacing = (m_RowHomeX[nSlots - 1] - m_RowHomeX[0]) / static_cast<float>(nSlots - 1);
  const float fMiddle = (m_RowHomeX[0] + m_RowHomeX[nSlots - 1]) / 2;
  const float fFirst = fMiddle - fSpacing * static_cast<float>(shown.size() - 1) / 2;
  for (size_t k = 0; k < shown.size(); ++k) {
    ge::ui::Widget* button = buttons[shown[k]];
    const float fX = fFirst + fSpacing * static_cast<float>(k);
    // The caption keeps its place under its button.
    if (ge::ui::Widget* caption = GetNode(kRow[shown[k]].caption))
      caption->setPositionX(caption->getPositionX() + fX - button->getPositionX());
    // Moved after its caption, whose shift is measured from the button's old position.
    button->setPositionX(fX);
  }
}

void CUI_Main::OnClickLevels() {
  ShowWindow("UI_Main_Levels");
}

void CUI_Main::OnClickClassic() {
  OpenClassicMode();
}

void CUI_Main::OnClickHelp() {
  ShowWindow("UI_Main_Help");
}

// Called by the timer, on each show and after a payout. The bank is full once the clock reaches
// the ready time, equality included; without a player the ready time is 0.
void CUI_Main::OnUpdateBank() {
  ISL_Player* player = GetMainPlayer();
  const int32_t now = ScreenNowSeconds();
  const int32_t ready = player ? player->GetNumProp(PROP_BANK_READY_TIME) : 0;
  auto* timeLeft = GetNodeAs<ge::ui::Text>("lb_MoneyTime");
  ge::ui::Widget* state = GetNode("lb_State");
  ge::ui::Widget* filling = GetNode("Img_StateUnGet");
  ge::ui::Widget* full = GetNode("Img_StateGet");
  ge::ui::Widget* bank = GetNode("Bt_Bank");
  if (!state || !filling || !full || !bank) return;
  bank->setTouchEnabled(true);
  if (now < ready) {
    filling->setVisible(true);
    full->setVisible(false);
    state->setVisible(false);
    if (timeLeft) {
      timeLeft->setVisible(true);
      timeLeft->setString(ShiftTime(ready - now));
    }
    return;
  }
  filling->setVisible(false);
  full->setVisible(true);
  state->setVisible(true);
  if (timeLeft) timeLeft->setVisible(false);
  // One announcement per filling, not one per tick. The flag goes up even without a host engine,
  // and OnClickBank lowers it when the bank is emptied.
  if (!m_bBankNotified) {
    if (IOssEngine* oss = services::Oss())
      oss->Notify(Tr("Good News").c_str(), Tr("Your Pig money have full,hunry up to get!").c_str());
    m_bBankNotified = true;
  }
  // One jump at a time: a jump cut short would leave the button out of its place.
  if (!bank->getActionByTag(kBankJumpTag)) {
    // The zero offset lands the button where it started. A jump is over before the next timer
    // tick; the tag check above covers the extra calls from showing and tapping.
    ge::Action* jump = ge::JumpBy::create(kBankJumpSeconds, ge::Vec2(0, 0), kBankJumpHeight, kBankJumps);
    jump->setTag(kBankJumpTag);
    bank->runAction(jump);
  }
}

void CUI_Main::OnClickBank() {
  ISL_Player* player = GetMainPlayer();
  if (!player) return;
  const int32_t now = ScreenNowSeconds();
  const int32_t ready = player->GetNumProp(PROP_BANK_READY_TIME);
  if (now < ready) {
    ShowComSure(Tr("Not fill! Left Time  ") + ShiftTime(ready - now), TrNoop("No"), TrNoop("Yes"),
                COM_SURE_NOTICE, nullptr);
    return;
  }
  // Checked before anything changes, so a missing pack does not cost the player a full bank.
  IContainer* pack = GetMainPack();
  if (!pack) return;
  pack->AddGoods(GOODS_COIN, kBankCoins);
  m_bBankNotified = false;
  ShowRewardTips({{GOODS_COIN, kBankCoins}}, REWARD_SHOW_PLAIN);
  // Added in 64 bits and capped, since the property holds 32: at 2147483000 the sum is 2147490200
  // and 2147483647 is stored instead of a wrapped negative time, which would make the bank look
  // full.
  const int64_t next = static_cast<int64_t>(now) + kBankFillSeconds;
  player->SetNumProp(PROP_BANK_READY_TIME, next > 2147483647 ? 2147483647 : static_cast<int32_t>(next), true);
  // Saved once the coins and the new ready time are both in place, so that the payout and the new
  // wait are stored together.
  player->Save();
  // Switches the button to the countdown at once instead of at the next tick.
  OnUpdateBank();
}

// Negative input counts as 0. 3725 gives 3725 / 3600 = 1, 125 / 60 = 2 and 5 left over:
// "01:02:05". The largest input gives "596523:14:07", well within the buffer.
std::string CUI_Main::ShiftTime(int32_t nSeconds) {
  if (nSeconds < 0) nSeconds = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", nSeconds / 3600, nSeconds % 3600 / 60, nSeconds % 60);
  return text;
}
