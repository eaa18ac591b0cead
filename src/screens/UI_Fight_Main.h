// The board HUD: the window laid over the board while a level is played.
//
// Its numbers and buttons lie above the effects, while the HUD band, the capsules behind
// the numbers and the board's tray belong to the board screen's own layout, under them:
// the point labels fly over the band and land under the score they add to, and the band,
// drawn above the star layer, lets a new board's stars come out from under it. The HUD's
// root and the picker's holder ("panel_Select", which may stay visible after the picker has
// slid away) take no touch, so a tap between the HUD's buttons reaches the board; the
// dialogs over the board (the level window, the failed and pause windows) are full-screen
// and shaded and take every touch that begins on them. The colour picker's five buttons
// are the star pictures themselves, the chosen one in its dimmed look. On a taller screen
// the band and the numbers move up to the real top edge and the picker parks beyond it.
#pragma once

#include <cstdint>
#include <functional>

#include "board/BoardWindows.h"
#include "core/EventEngine.h"
#include "core/TimerAxis.h"
#include "engine/Types.h"
#include "ui/RunWidget.h"
#include "ui/UIBase.h"

namespace ge {
class Armature;
enum class MovementEventType;
}  // namespace ge

class CFightUnit;

// The HUD "UI_Fight_Main". It shows the running score, the level's target, the level and
// the coins; shows short tips; stamps the moment the target is reached with the "Ani_pass"
// animation that shrinks into the stamp; and carries the board's buttons: pause, the paid
// reshuffle, the paid colour change with its colour picker, two free-coins offers, a
// balloon that crosses the screen every 50 s, and a gift that gives 2 coins.
//
// Owns the running score number and the pass armature (a child of its tree). Subscribed to
// the score, level and coin events from its load to its free; the balloon timer runs while
// it is shown.
class CUI_Fight_Main : public CUIBase, public IEventExecuteSink, public TimerHandler {
 public:
  static constexpr uint32_t kUfoTimer = 1;
  static constexpr uint32_t kUfoIntervalMs = 50000;
  static constexpr float kUfoFlightSeconds = 15.0f;
  // Coins the gift gives.
  static constexpr int32_t kGiftCoins = 2;
  // Coins a colour change and a reshuffle cost when the configuration does not say.
  static constexpr int kDefaultPrice = 5;
  // The width the board's coin box (UI_Fight.json) leaves the coin count, centred on the
  // label, between the coin icon and the "+" button, in design units. A wider count
  // (four digits and more) is drawn smaller rather than over the icon.
  static constexpr float kCoinRoomWidth = 54;
  // The codes the host echoes for the board's coin videos: the offer and the balloon.
  static constexpr int32_t kCoinVideoCode = 5;
  static constexpr int32_t kBalloonVideoCode = 10;

  CUI_Fight_Main();

  bool OnLoadWidget() override;
  void OnFreeWidget() override;
  void OnShowPre(void* pData, int nSize) override;
  void OnHideEnd() override;
  void OnRelease() override;
  void OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                 int nLen) override;
  void OnTimer(uint32_t dwTimerID) override;

  // What the board asks of the HUD.
  void PlayTips(const char* pszText);
  void ShowPreviewTips(const char* pszText);
  void HidePreviewTips();
  ge::Vec2 GetGradePos();
  void HideSelect();

  void InitInfo();
  void UpdatePassLevel();
  void PlayPassLevel();
  void ClearColorState();
  void PlayUFOAction();

  // The button handlers.
  void OnClickPause();
  void OnClickChange();
  void OnClickMofa();
  void SelectColor(int32_t nColor);
  void OnClickAd();
  void OnClickUfo();
  void OnClickAppWall();
  void NotEnoughCall(int nButton);

  bool IsPassPlaying() const { return m_bPassPlaying; }
  bool IsSelectOpen() const { return m_bSelectOpen; }
  ge::Armature* GetPassArmature() const { return m_pPassArmature; }
  const CRunTextBMFont& GetScoreNumber() const { return m_Score; }
  const ge::Vec2& GetSelectHome() const { return m_SelectHome; }

 protected:
  ~CUI_Fight_Main() override;

 private:
  void PassLevelCall(ge::Armature* pArmature, ge::MovementEventType eType);
  // What the board may ask of the HUD, registered for the window's lifetime.
  sBoardHud m_BoardHud;
  // Attaches a handler to the touch-ended event of a button, with its sound first.
  void BindButton(const char* pszName, const char* pszSound, std::function<void()> fnAction);
  // The coin count, or -1 without the pack part or its container.
  static int32_t CoinCount();
  // The price under that key; false without the configuration.
  static bool ReadPrice(const char* pszKey, int& nPrice);
  void ShowNotEnough();
  void Subscribe(bool bOn);
  void SetText(const char* pszName, const std::string& strText);

  CRunTextBMFont m_Score;
  ge::Armature* m_pPassArmature = nullptr;  // a child of the tree; held while set
  bool m_bPassPlaying = false;
  ge::Vec2 m_SelectHome;
  // The coin label's scale in the layout: a count too wide for its box is drawn smaller.
  float m_fCoinScale = 1;
  bool m_bSelectOpen = false;
  bool m_bSubscribed = false;
  // The tip line holds a preview rather than a move's tip.
  bool m_bPreviewTip = false;
};
