// The level failed window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/EventEngine.h"
#include "ui/UIBase.h"

// The level failed window "UI_Fight_Fail", shown when a level ends below its target. The
// player revives (the board unit replays the level from the score it started with) for 5
// coins or for a watched video, or gives up: back to level 1 and the main menu, with a
// boastful notification about how far they got and a transition ad.
//
// Shown with a pointer to the revive callback (a std::function<void()>) and 0; it keeps
// its own copy. Listens to ad results from a video revive's request until it hides.
class CUI_Fight_Fail : public CUIBase, public IEventExecuteSink {
 public:
  static constexpr int32_t kRevivePrice = 5;
  // The revive video: its ad kind and the code the host echoes back.
  static constexpr int32_t kReviveAdType = 2;
  static constexpr int32_t kReviveAdCode = 3;

  CUI_Fight_Fail();

  bool OnLoadWidget() override;
  void OnShowPre(void* pData, int nSize) override;
  void OnHidePre() override;
  void OnUIActionCall() {}
  void OnRelease() override;
  void OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                 int nLen) override;

  void OnClickRevive();
  void OnCLickAdFree();
  void OnClickClose();
  // Builds the notification text and asks the host to post it.
  void OnNofity();

  // The share of players a player who reached level L is said to be ahead of.
  static int GetPercent(int nLevel);
  // The notification text for a percentage, a three-digit number and a level.
  static std::string FormatNotice(int nPercent, int nDigits, int nLevel);

  bool IsWaitingForAd() const { return m_bSubscribed; }

 protected:
  ~CUI_Fight_Fail() override;

 private:
  void Subscribe(bool bOn);
  void Revive();

  std::function<void()> m_fnRevive;
  bool m_bSubscribed = false;
};
