// The board HUD (UI_Fight_Main.h): the window laid over the board while a level is played.
//
// Index of this file:
// [SECTION] Tuning constants, and where the screen's edges are
// [SECTION] Making the HUD: its widgets, events and timers
// [SECTION] Numbers and tips
// [SECTION] The pass stamp
// [SECTION] Buttons: pause, reshuffle, colour change, ads and the balloon

#include "screens/UI_Fight_Main.h"

#include <cstdio>
#include <string>

#include "board/FightUnit.h"
#include "board/InputMgr.h"
#include "config/GoodsDefine.h"
#include "core/Catalogue.h"
#include "core/EventDefine.h"
#include "core/Services.h"
#include "data/IniReader.h"
#include "data/StringUtil.h"
#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "host/RewardShowData.h"
#include "player/Container.h"
#include "player/FightPart.h"
#include "player/PlayerAccess.h"
#include "screens/ScreenServices.h"
#include "screens/UI_Com_Sure.h"
#include "ui/FightLayout.h"

// [SECTION] Tuning constants, and where the screen's edges are

namespace {

constexpr const char* kPassFile = "Ani_pass.ExportJson";
constexpr const char* kPassArmature = "Ani_pass";
constexpr const char* kPassMovement = "play";
constexpr const char* kColorPriceKey = "FIGHT_GOOD_COLOR_PRICE";
constexpr const char* kChangePriceKey = "FIGHT_GOOD_COLOR_CHANGE";
// Sets how many buttons, Bt_Color1 to Bt_Color5, are bound and reset. The number in the name is
// also the colour value sent to the board.
constexpr int kColorCount = 5;

// The pass stamp's flight into place, and the tip's fade. The pass animation ends showing
// the stamp at 320 x 213; shrunk to 0.3 it matches the HUD's own stamp picture (240 x 160)
// shown at 0.4, so the hand-over does not show.
constexpr float kPassFlySeconds = 0.3f;
constexpr float kPassStampScale = 0.3f;
constexpr float kTipInSeconds = 0.3f;
constexpr float kTipHoldSeconds = 5.0f;
constexpr float kTipOutSeconds = 0.5f;
constexpr float kTipStartScale = 0.8f;
// A preview leaves the tip line quickly: the pointer has moved on.
constexpr float kPreviewOutSeconds = 0.15f;
// The picker slides in and out in 0.3 s.
constexpr float kSelectSlideSeconds = 0.3f;

ge::Size WindowSize() {
  return ge::Director::getInstance()->getWinSize();
}

// The edges of what the screen shows, in design units. They are the design area's on a
// screen of the design's shape; a taller or wider screen shows more around it. The engine
// lays the 640 x 1136 design area at the bottom left of what such a screen shows; the
// board screen fills the rest with mirrored copies of its sky and of the HUD band, and the
// dialogs' shading reaches past the design area. What comes and goes (the balloon, the
// level window's labels) does so just beyond these edges and meets in the middle of the
// design area, so on a screen of the design's shape it moves exactly as laid out.
float VisibleTop() {
  ge::Director* pDirector = ge::Director::getInstance();
  return pDirector->getVisibleOrigin().y + pDirector->getVisibleSize().height;
}
float VisibleLeft() {
  return ge::Director::getInstance()->getVisibleOrigin().x;
}
float VisibleRight() {
  ge::Director* pDirector = ge::Director::getInstance();
  return pDirector->getVisibleOrigin().x + pDirector->getVisibleSize().width;
}

// The HUD's numbers along the top edge; on a taller screen they stay at its top edge.
constexpr const char* kTopWidgets[] = {"Bmf_curLevel", "Bmf_curTarget", "Bmf_CurScore", "Bmf_Coin",
                                       "Bt_Coin",      "Img_Pass",      "Img_Select"};

void AskCoinVideo(const char* pszTips, int32_t nCode) {
  sComSureData data;
  data.strTips = Tr(pszTips);
  data.strBt1 = TrNoop("Watch");
  data.strBt2 = TrNoop("No");
  data.nMode = COM_SURE_QUESTION;
  data.fnCallback = [nCode](int nButton) {
    if (nButton == 1) screens::PlayAd(AD_COIN_VIDEO, nCode);
  };
  screens::ShowWnd("UI_Com_Sure", &data, 0);
}

}  // namespace

// [SECTION] Making the HUD: its widgets, events and timers

CUI_Fight_Main::CUI_Fight_Main() {
  m_strWndName = "UI_Fight_Main";
  m_strLayoutName = "UI_Fight_Main.json";
  m_BoardHud.playTips = [this](const char* pszText) { PlayTips(pszText); };
  m_BoardHud.hideSelect = [this] { HideSelect(); };
  m_BoardHud.gradePos = [this] { return GetGradePos(); };
  m_BoardHud.showPreviewTips = [this](const char* pszText) { ShowPreviewTips(pszText); };
  m_BoardHud.hidePreviewTips = [this] { HidePreviewTips(); };
  SetRegisteredHud(&m_BoardHud);
}

CUI_Fight_Main::~CUI_Fight_Main() {
  if (RegisteredHud() == &m_BoardHud) SetRegisteredHud(nullptr);
  if (ITimerAxis* pTimers = services::Timers()) pTimers->KillTimer(kUfoTimer, this);
  Subscribe(false);
  if (m_pPassArmature != nullptr) m_pPassArmature->release();
}

void CUI_Fight_Main::Subscribe(bool bOn) {
  if (bOn == m_bSubscribed) return;
  IEventEngine* pEvents = services::Events();
  if (pEvents == nullptr) return;
  for (uint16_t wEvent : {EVENT_GRADE_CHANGED, EVENT_LEVEL_PASSED, EVENT_PACK_CHANGED}) {
    if (bOn)
      pEvents->Subscribe(this, wEvent, EVENT_SRC_GAME, 0, "UI_Fight_Main");
    else
      pEvents->UnSubscribe(this, wEvent, EVENT_SRC_GAME, 0);
  }
  m_bSubscribed = bOn;
}

void CUI_Fight_Main::BindButton(const char* pszName, const char* pszSound, std::function<void()> fnAction) {
  ge::ui::Widget* pButton = GetNode(pszName);
  if (pButton == nullptr) return;
  // The handler runs long after this call, so it keeps its own copy of the sound name instead of
  // the caller's pointer.
  std::string strSound = pszSound;
  pButton->addTouchEventListener([strSound, fnAction](ge::Ref*, ge::ui::TouchEventType eType) {
    if (eType != ge::ui::TouchEventType::ENDED) return;
    screens::PlaySound(strSound.c_str());
    fnAction();
  });
}

void CUI_Fight_Main::SetText(const char* pszName, const std::string& strText) {
  // The cast gives null both for a missing widget and for one that is not a text, so either case
  // is ignored.
  if (auto* pText = dynamic_cast<ge::ui::Text*>(GetNode(pszName))) pText->setString(strText);
}

bool CUI_Fight_Main::OnLoadWidget() {
  BindButton("Bt_Pause", "click", [this] { OnClickPause(); });
  BindButton("Bt_Change", "click", [this] { OnClickChange(); });
  BindButton("Bt_Mofa", "click", [this] { OnClickMofa(); });
  BindButton("Bt_SelectHide", "click", [this] { HideSelect(); });
  for (int n = 1; n <= kColorCount; ++n) {
    const std::string strName = CStringUtil::Format("Bt_Color%d", n);
    BindButton(strName.c_str(), "select", [this, n] { SelectColor(n); });
  }
  BindButton("Bt_Free", "click", [this] { OnClickAd(); });
  BindButton("Bt_Coin", "click", [this] { OnClickAd(); });
  BindButton("Bt_UFO", "click", [this] {
    OnClickUfo();
    if (ge::ui::Widget* pUfo = GetNode("Bt_UFO")) pUfo->setVisible(false);
  });
  BindButton("Bt_Gift", "click", [this] {
    OnClickAppWall();
    if (ge::ui::Widget* pGift = GetNode("Bt_Gift")) pGift->setVisible(false);
  });

  // A taller screen shows more above the layout, which is laid out for 1136 units.
  const float fRaise = m_pRootWidget != nullptr ? VisibleTop() - m_pRootWidget->getContentSize().height : 0;
  if (fRaise > 0) {
    for (const char* pszName : kTopWidgets) {
      if (ge::ui::Widget* pWidget = GetNode(pszName)) pWidget->setPositionY(pWidget->getPositionY() + fRaise);
    }
  }
  if (ge::ui::Widget* pCoins = GetNode("Bmf_Coin")) m_fCoinScale = pCoins->getScale();
  // The picker waits parked above the top edge.
  if (ge::ui::Widget* pSelect = GetNode("Img_Select")) {
    m_SelectHome = pSelect->getPosition();
    pSelect->setPosition(m_SelectHome.x, VisibleTop());
  }
  m_bSelectOpen = false;
  m_bPreviewTip = false;

  if (m_pRootWidget != nullptr && ge::ArmatureDataManager::getInstance()->addArmatureFileInfo(kPassFile)) {
    if (ge::Armature* pArmature = ge::Armature::create(kPassArmature)) {
      pArmature->retain();
      m_pPassArmature = pArmature;
      m_pRootWidget->addChild(pArmature);
      pArmature->getAnimation()->setMovementEventCallFunc(
          [this](ge::Armature* pSender, ge::MovementEventType eType, const std::string&) {
            PassLevelCall(pSender, eType);
          });
      pArmature->setVisible(false);
    }
  }
  m_bPassPlaying = false;
  Subscribe(true);
  return true;
}

void CUI_Fight_Main::OnFreeWidget() {
  if (m_pPassArmature != nullptr) {
    m_pPassArmature->getAnimation()->setMovementEventCallFunc(nullptr);
    m_pPassArmature->removeFromParentAndCleanup(true);
    m_pPassArmature->release();
    m_pPassArmature = nullptr;
  }
  m_bPassPlaying = false;
  Subscribe(false);
}

void CUI_Fight_Main::OnRelease() {
  if (ITimerAxis* pTimers = services::Timers()) pTimers->KillTimer(kUfoTimer, this);
  Subscribe(false);
}

void CUI_Fight_Main::OnShowPre(void* pData, int nSize) {
  m_Score.BindLabel(GetNode("Bmf_CurScore"));
  if (ge::ui::Widget* pSelect = GetNode("Img_Select")) pSelect->setVisible(false);

  int nPrice = 0;
  if (!ReadPrice(kColorPriceKey, nPrice)) return;
  SetText("Bmf_ColorTips",
          CStringUtil::Format(Tr("Cost %d gold coins to change the color of a star").c_str(), nPrice));

  UpdatePassLevel();
  InitInfo();

  if (ge::ui::Widget* pChange = GetNode("Bt_Change")) {
    pChange->runAction(ge::RepeatForever::create(
        ge::Sequence::create(ge::DelayTime::create(2.0f), ge::ScaleTo::create(1.0f, 0.5f, 1.0f),
                             ge::ScaleTo::create(1.0f, 1.0f, 1.0f))));
  }
  if (ge::ui::Widget* pMofa = GetNode("Bt_Mofa")) {
    pMofa->runAction(ge::RepeatForever::create(
        ge::Sequence::create(ge::DelayTime::create(2.0f), ge::RotateTo::create(0.5f, 30.0f),
                             ge::RotateTo::create(1.0f, -30.0f), ge::RotateTo::create(0.5f, 0.0f))));
  }
  if (ITimerAxis* pTimers = services::Timers())
    pTimers->SetTimer(kUfoTimer, kUfoIntervalMs, this, TIMER_CALL_FOREVER);
  if (ge::ui::Widget* pGift = GetNode("Bt_Gift")) {
    pGift->runAction(ge::RepeatForever::create(ge::Sequence::create(
        ge::JumpBy::create(1.0f, ge::Vec2(0, 0), 10.0f, 3), ge::DelayTime::create(3.0f))));
  }
}

// Undoes the label binding and the timer from OnShowPre(). The event subscription stays, since it
// belongs to the loaded tree and ends in OnFreeWiget().
void CUI_Fight_Main::OnHideEnd() {
  m_Score.UnBindLabel();
  if (ITimerAxis* pTimers = services::Timers()) pTimers->KillTimer(kUfoTimer, this);
  screens::StopMusic();
}

void CUI_Fight_Main::OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                               int nLen) {
  if (bSrcType != EVENT_SRC_GAME) return;
  if (wEventID == EVENT_GRADE_CHANGED || wEventID == EVENT_PACK_CHANGED) {
    InitInfo();
  } else if (wEventID == EVENT_LEVEL_PASSED) {
    // The stamp is brought up to date before InitInfo(), for the same reason as in OnShowPre(): a
    // stamp already showing keeps the animation from starting.
    UpdatePassLevel();
    if (ge::ui::Widget* pGift = GetNode("Bt_Gift")) pGift->setVisible(true);
    InitInfo();
  }
}

void CUI_Fight_Main::OnTimer(uint32_t dwTimerID) {
  PlayUFOAction();
}

// [SECTION] Numbers and tips

void CUI_Fight_Main::InitInfo() {
  IFightPart* pFight = GetMainFightPart();
  if (pFight == nullptr) return;
  m_Score.RunToValue(pFight->GetCurGrade());
  SetText("Bmf_curTarget", CRunWidget::FormatThousands(pFight->GetTarget()));
  SetText("Bmf_curLevel", CStringUtil::Format("%d", pFight->GetCurLevel()));
  const int32_t nCoins = CoinCount();
  if (nCoins < 0) return;
  SetText("Bmf_Coin", CRunWidget::FormatThousands(nCoins));
  if (ge::ui::Widget* pCoins = GetNode("Bmf_Coin")) {
    const float fWidth = pCoins->getContentSize().width * m_fCoinScale;
    pCoins->setScale(fWidth > kCoinRoomWidth ? m_fCoinScale * kCoinRoomWidth / fWidth : m_fCoinScale);
  }
  if (pFight->IsPassLevel()) PlayPassLevel();
}

void CUI_Fight_Main::PlayTips(const char* pszText) {
  ge::ui::Widget* pTips = GetNode("Bmf_Tips");
  if (pTips == nullptr) return;
  // Clearing the flag hands the line over to this tip, so a later HidePreviewTips() does not cut
  // it short.
  m_bPreviewTip = false;
  pTips->setOpacity(0);
  // Without this, the fade-out of an earlier tip would keep running and hide the new text. A full
  // tip lasts 0.3 + 5 + 0.5 = 5.8 seconds.
  pTips->stopAllActions();
  if (auto* pText = dynamic_cast<ge::ui::Text*>(pTips)) pText->setString(pszText != nullptr ? pszText : "");
  pTips->setScale(kTipStartScale);
  pTips->runAction(ge::Sequence::create(
      ge::Spawn::create(ge::FadeIn::create(kTipInSeconds), ge::ScaleTo::create(kTipInSeconds, 1.0f)),
      ge::DelayTime::create(kTipHoldSeconds), ge::FadeOut::create(kTipOutSeconds)));
}

void CUI_Fight_Main::ShowPreviewTips(const char* pszText) {
  ge::ui::Widget* pTips = GetNode("Bmf_Tips");
  if (pTips == nullptr) return;
  pTips->stopAllActions();
  if (auto* pText = dynamic_cast<ge::ui::Text*>(pTips)) pText->setString(pszText != nullptr ? pszText : "");
  // A tip interrupted while appearing may be at a scale between 0.8 and 1 and half transparent, so
  // both values are set outright. The preview has no timed end; it stays until it is hidden or
  // another tip replaces it.
  pTips->setScale(1.0f);
  pTips->setOpacity(255);
  m_bPreviewTip = true;
}

void CUI_Fight_Main::HidePreviewTips() {
  // A move's tip that replaced the preview keeps its own fade.
  if (!m_bPreviewTip) return;
  m_bPreviewTip = false;
  if (ge::ui::Widget* pTips = GetNode("Bmf_Tips")) {
    pTips->stopAllActions();
    pTips->runAction(ge::FadeOut::create(kPreviewOutSeconds));
  }
}

ge::Vec2 CUI_Fight_Main::GetGradePos() {
  ge::ui::Widget* pScore = GetNode("Bmf_CurScore");
  return pScore != nullptr ? pScore->getPosition() : ge::Vec2(0, 0);
}

// [SECTION] The pass stamp

void CUI_Fight_Main::PlayPassLevel() {
  if (m_bPassPlaying || m_pPassArmature == nullptr) return;
  ge::ui::Widget* pStamp = GetNode("Img_Pass");
  if (pStamp == nullptr || pStamp->isVisible()) return;
  const ge::Size size = WindowSize();
  m_pPassArmature->setVisible(true);
  // The previous flight left the armature at 0.3 scale, so it is restored before playing.
  m_pPassArmature->setScale(1.0f);
  m_pPassArmature->setPosition(size.width * 0.5f, size.height * 0.5f);
  m_pPassArmature->stopAllActions();
  m_pPassArmature->getAnimation()->play(kPassMovement);
  // Stays set through the animation and the flight that follows, until UpdatePassLevel() clears
  // it.
  m_bPassPlaying = true;
  screens::PlaySound("pass");
}

void CUI_Fight_Main::PassLevelCall(ge::Armature* pArmature, ge::MovementEventType eType) {
  if (eType != ge::MovementEventType::COMPLETE || m_pPassArmature == nullptr) return;
  ge::ui::Widget* pStamp = GetNode("Img_Pass");
  if (pStamp == nullptr) return;
  // The steps run one after another: 0.3 seconds of flight, then 0.3 seconds of shrinking, then
  // the change to the still stamp. The target position is read now, so it includes any raise made
  // at load.
  m_pPassArmature->runAction(ge::Sequence::create(ge::MoveTo::create(kPassFlySeconds, pStamp->getPosition()),
                                                  ge::ScaleTo::create(kPassFlySeconds, kPassStampScale),
                                                  ge::CallFunc::create([this] { UpdatePassLevel(); })));
}

void CUI_Fight_Main::UpdatePassLevel() {
  ge::ui::Widget* pStamp = GetNode("Img_Pass");
  IFightPart* pFight = GetMainFightPart();
  if (pStamp == nullptr || pFight == nullptr) return;
  m_bPassPlaying = false;
  if (m_pPassArmature != nullptr) m_pPassArmature->setVisible(false);
  // The state is asked for again here, so if the level is no longer passed when the flight ends,
  // the stamp stays hidden.
  pStamp->setVisible(pFight->IsPassLevel());
}

// [SECTION] Buttons: pause, reshuffle, colour change, ads and the balloon

int32_t CUI_Fight_Main::CoinCount() {
  IContainer* pPack = GetMainPack();
  return pPack != nullptr ? pPack->GetGoodsNum(GOODS_COIN) : -1;
}

bool CUI_Fight_Main::ReadPrice(const char* pszKey, int& nPrice) {
  CIniReader* pConfig = services::Config();
  if (pConfig == nullptr) return false;
  // The default covers only a missing key. Without a configuration object the caller's value is
  // left untouched and false is returned.
  nPrice = pConfig->getInt("FIGHT", pszKey, kDefaultPrice);
  return true;
}

void CUI_Fight_Main::ShowNotEnough() {
  sComSureData data;
  data.strTips = Tr("Gold is insufficient, whether it is free");
  data.strBt1 = TrNoop("Yes");
  data.strBt2 = TrNoop("No");
  data.nMode = COM_SURE_QUESTION;
  data.fnCallback = [this](int nButton) { NotEnoughCall(nButton); };
  screens::ShowWnd("UI_Com_Sure", &data, 0);
}

void CUI_Fight_Main::NotEnoughCall(int nButton) {
  // "Yes" opens the coin video question rather than the video itself, so the player confirms a
  // second time before it plays.
  if (nButton == 1) OnClickAd();
}

void CUI_Fight_Main::OnClickPause() {
  screens::ShowWnd("UI_Fight_Pause", nullptr, 0);
}

// The board's tools wait until the board waits for a move: the reshuffle and the colour
// picker do nothing, and take no coins, while the board's input is closed (before a new
// board has landed, while the level window shows, during the clearing at the end of a
// level). A reshuffle there would end the level a second time, the bonus added twice and
// the level passed and then failed, or clear the empty board of the level window for the
// full bonus.
void CUI_Fight_Main::OnClickChange() {
  int nPrice = 0;
  if (!ReadPrice(kChangePriceKey, nPrice)) return;
  const int32_t nCoins = CoinCount();
  if (nCoins < 0) return;
  // Having exactly the price is enough: at a price of 5, four coins bring up the question and five
  // go on.
  if (nCoins < nPrice) {
    ShowNotEnough();
    return;
  }
  CFightUnit* pUnit = CFightLayout::FindFightUnit();
  if (pUnit == nullptr) return;
  // The board takes a tool only while it waits for a move: during a level's clearing or
  // before a new board has landed a reshuffle would end the level a second time.
  if (pUnit->GetInputMgr() == nullptr || !pUnit->GetInputMgr()->IsOpen()) return;
  IContainer* pPack = GetMainPack();
  // Payment is the last check before the request, so a missing or busy board costs nothing, and a
  // refused payment sends no request.
  if (pPack == nullptr || !pPack->RemoveGoods(GOODS_COIN, nPrice)) return;
  sToolsData request;
  request.type = TOOLS_RESET;
  pUnit->ToolsInput(&request);
}

void CUI_Fight_Main::OnClickMofa() {
  CFightUnit* pUnit = CFightLayout::FindFightUnit();
  if (pUnit == nullptr || pUnit->GetInputMgr() == nullptr) return;
  // As for the reshuffle: a colour change only while the board waits for a move.
  if (!pUnit->GetInputMgr()->IsOpen()) return;
  // Holds the board while the picker is open; HideSelect() is the counterpart that resumes it.
  // Coins are not looked at until a colour is chosen.
  pUnit->HoldInput();
  if (ge::ui::Widget* pPanel = GetNode("panel_Select")) pPanel->setVisible(true);
  if (ge::ui::Widget* pSelect = GetNode("Img_Select")) {
    pSelect->setVisible(true);
    // A slide out may still be running. Stopping it and starting again from the top edge keeps two
    // moves from pulling the picker in different directions.
    pSelect->stopAllActions();
    pSelect->setPosition(pSelect->getPositionX(), VisibleTop());
    pSelect->runAction(ge::EaseSineOut::create(ge::MoveTo::create(kSelectSlideSeconds, m_SelectHome)));
  }
  m_bSelectOpen = true;
}

void CUI_Fight_Main::HideSelect() {
  CFightUnit* pUnit = CFightLayout::FindFightUnit();
  if (pUnit == nullptr) return;
  // Only a board that waits for a move takes taps again: closing the picker from inside a
  // colour change that ends the level must not reopen the board during its clearing.
  pUnit->ResumeInput();
  ge::ui::Widget* pSelect = GetNode("Img_Select");
  if (pSelect == nullptr) return;
  // Leaves no button dimmed and no colour selected on the board for the next time the picker
  // opens.
  ClearColorState();
  pSelect->stopAllActions();
  pSelect->runAction(ge::EaseSineIn::create(
      ge::MoveTo::create(kSelectSlideSeconds, ge::Vec2(pSelect->getPositionX(), VisibleTop()))));
  m_bSelectOpen = false;
}

void CUI_Fight_Main::SelectColor(int32_t nColor) {
  int nPrice = 0;
  if (!ReadPrice(kColorPriceKey, nPrice)) return;
  const int32_t nCoins = CoinCount();
  if (nCoins < 0) return;
  if (nCoins < nPrice) {
    ShowNotEnough();
    return;
  }
  ClearColorState();
  if (ge::ui::Widget* pButton = GetNode(CStringUtil::Format("Bt_Color%d", nColor))) pButton->setBright(false);
  CFightUnit* pUnit = CFightLayout::FindFightUnit();
  if (pUnit == nullptr) return;
  sToolsData request;
  request.type = TOOLS_CHANGE_COLOR;
  request.value = nColor;
  pUnit->ToolsInput(&request);
}

void CUI_Fight_Main::ClearColorState() {
  for (int n = 1; n <= kColorCount; ++n) {
    if (ge::ui::Widget* pButton = GetNode(CStringUtil::Format("Bt_Color%d", n))) pButton->setBright(true);
  }
  if (CFightUnit* pUnit = CFightLayout::FindFightUnit()) pUnit->SetSelectColor(0);
}

void CUI_Fight_Main::OnClickAd() {
  AskCoinVideo(TrNoop("Watch a shot vedio and get more coins!"), kCoinVideoCode);
}

void CUI_Fight_Main::OnClickUfo() {
  AskCoinVideo(TrNoop("Good Luck!You've caught a balloon."), kBalloonVideoCode);
}

void CUI_Fight_Main::OnClickAppWall() {
  screens::PlayAd(AD_MORE_GAMES, 0);
  IContainer* pPack = GetMainPack();
  if (pPack == nullptr) return;
  // The coins are granted here, before the reward window opens, since that window only displays
  // them. Without a container there is neither a grant nor a window, though the ad call has been
  // made.
  pPack->AddGoods(GOODS_COIN, kGiftCoins);
  sRewardShowData reward;
  reward.goods[GOODS_COIN] = kGiftCoins;
  reward.nBundleId = 0;
  reward.nPresentation = REWARD_SHOW_GIFTBOX;
  screens::ShowWnd("UI_CommonRewardTips", &reward, 0);
}

void CUI_Fight_Main::PlayUFOAction() {
  ge::ui::Widget* pUfo = GetNode("Bt_UFO");
  if (pUfo == nullptr) return;
  // The balloon may have been hidden by a touch during its last flight.
  pUfo->setVisible(true);
  const float fWidth = pUfo->getContentSize().width;
  // From just beyond the right edge of the screen to just beyond its left edge.
  pUfo->setPositionX(VisibleRight() + fWidth);
  // With a visible range of 0 to 640 and a width of 100, it goes from 740 to -100 in five hops.
  // The 15 second flight ends well before the next 50 second tick, so two flights do not overlap.
  pUfo->runAction(ge::JumpTo::create(kUfoFlightSeconds,
                                     ge::Vec2(VisibleLeft() - fWidth, pUfo->getPositionY()), 50.0f, 5));
}
