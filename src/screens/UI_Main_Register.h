// The daily sign-in window "UI_Main_Register".
#pragma once

#include <cstdint>

#include "core/EventEngine.h"
#include "ui/UIBase.h"

// Shows the seven days of the sign-in cycle with their rewards and the days already
// claimed, and pays the next day's reward once a day: the reward goes into the pack, the
// reward window shows it and this window closes three seconds later. The bookkeeping is
// the player's: PROP_SIGN_LAST_DAY and PROP_SIGN_COUNT (the cycle itself starts anew at
// login). Owns its subscription to pack changes while its widgets are loaded.
class CUI_Main_Register : public CUIBase, public IEventExecuteSink {
 public:
  static constexpr int32_t kCycleDays = 7;
  // After a claim the window stays this long, under the reward window.
  static constexpr float kCloseDelay = 3.0f;

  CUI_Main_Register();

  bool OnLoadWidget() override;
  void OnFreeWidget() override;
  void OnShowPre(void* pData, int nSize) override;
  void OnHidePre() override;
  void OnRelease() override;
  void OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                 int nLen) override;

  void OnUpdateUI();
  // Claims today's reward, when a claim is possible.
  void OnClickSure();
  void OnClickClose();

  // Whether the player may claim today: not yet today, and fewer than seven in the cycle.
  static bool CanClaim();

 protected:
  ~CUI_Main_Register() override;

 private:
  void Subscribe(bool bOn);
  bool m_bSubscribed = false;
};
