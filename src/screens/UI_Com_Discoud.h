// The rate-for-reward dialog "UI_Com_Discoud": coins for rating the game in the store.
#pragma once

#include <cstdint>

#include "core/TimerAxis.h"
#include "ui/UIBase.h"

// Offers 20 coins for a rating. OK opens the store's rating page and starts a 10-second
// timer; when it fires while the dialog is still open the player counts as having rated,
// gets the coins, sees them in the reward window, and the dialog closes. Closing first
// stops the timer and gives nothing. Owns its one timer.
class CUI_Com_Discoud : public CUIBase, public TimerHandler {
 public:
  static constexpr uint32_t kTimerID = 1;
  // Long enough for the player to have reached the store and rated.
  static constexpr uint32_t kWaitMs = 10000;
  static constexpr int32_t kRewardCoins = 20;

  CUI_Com_Discoud();

  bool OnLoadWidget() override;
  void OnShowPre(void* pData, int nSize) override {}
  void OnHidePre() override;
  void OnFreeWidget() override;
  void OnRelease() override;
  void OnTimer(uint32_t dwTimerID) override;

  void OnClickOk();
  void OnClickClose();
  void OnDiscoudSuccess();

 protected:
  ~CUI_Com_Discoud() override;

 private:
  void StopTimer();
};
