// The main menu "UI_Main": the game's home screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/EventEngine.h"
#include "core/TimerAxis.h"
#include "ui/UIBase.h"

// Shows the best score and the coins; starts a new game or continues the interrupted one;
// switches the sound; offers coins for a video; opens the level select, the help, the
// more-games page and the privacy page; and runs the piggy bank, which pays 10 coins
// every two hours and shows, once a second, how long it still has to fill. Owns its
// one-second timer and its subscriptions.
//
// A page the host cannot open has no button: the more-games button shows only when the
// host has a more-games page (the row of round buttons closes up without it), and the
// privacy line only when config.ini names a web address for it or the host opens the
// privacy page the game ships.
class CUI_Main : public CUIBase, public IEventExecuteSink, public TimerHandler {
 public:
  static constexpr uint32_t kBankTimerID = 1;
  static constexpr uint32_t kBankTimerMs = 1000;
  // What a full bank pays, and how long it takes to fill again.
  static constexpr int32_t kBankCoins = 10;
  static constexpr int32_t kBankFillSeconds = 7200;
  // The privacy page the game ships, within the assets folder.
  static constexpr const char* kPrivacyPage = "res/privacy.html";

  CUI_Main();

  bool OnLoadWidget() override;
  void OnFreeWidget() override;
  void OnShowPre(void* pData, int nSize) override;
  void OnHideEnd() override;
  void OnRelease() override;
  void OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                 int nLen) override;
  void OnTimer(uint32_t dwTimerID) override;

  // The best score, the coins and the sound switch (with both volumes).
  void UpdateUI();
  void OnStartGame();
  // 1 starts a new game; any other answer continues the interrupted one.
  void OnStartCall(int nButton);
  void OnClickSound();
  void OnClickAd();
  void OnClickMoreGame();
  // config.ini's address when it names one; else the page the game ships, by the host.
  void OnClickProcy();
  // Shows the buttons of the pages that open, and lays the row out for them.
  void UpdatePages();
  void OnClickLevels();
  void OnClickHelp();
  // Opens the one-board game (the continue question first when a board was left).
  void OnClickClassic();
  void OnUpdateBank();
  void OnClickBank();

  // "hh:mm:ss", each part at least two digits; hours of 100 or more in full.
  static std::string ShiftTime(int32_t nSeconds);

  bool IsBankNotified() const { return m_bBankNotified; }

 protected:
  ~CUI_Main() override;

 private:
  void Subscribe(bool bOn);
  void StopTimer();
  // The privacy address of config.ini when it is a web address, else null.
  static const char* PrivacyAddress();

  // Whether the host was asked to announce the full bank since it was last emptied.
  bool m_bBankNotified = false;
  bool m_bSubscribed = false;
  // Where the layout puts the round buttons of the bottom row (and their captions), to
  // share the row out again among those that show.
  std::vector<float> m_RowHomeX;
};
