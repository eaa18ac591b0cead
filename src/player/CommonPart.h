// The common part (type 1): the player's bookkeeping of logins (login days, the seven-day
// sign-in cycle, the piggy bank's first ready time), which screen is showing, the date a
// time server reports, and the banner ad that it asks the host to refresh every 20 seconds.
// It keeps nothing in the save record of its own: what lasts goes into the player's
// properties. Reference counted, so that whoever holds it during a call keeps it alive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/EventEngine.h"
#include "core/TimerAxis.h"
#include "engine/HttpClient.h"
#include "engine/Ref.h"
#include "player/EntityPart.h"

// Which screen is showing.
enum eComSeneType : int32_t {
  COM_SCENE_MAIN = 0,   // the main-menu layout
  COM_SCENE_FIGHT = 1,  // the board layout
};

class ICommonPart : public ge::Ref, public IEntityPart {
 public:
  // Second clock reading minus the first, both taken at first-login initialisation.
  virtual int32_t GetRevivePowerTime() = 0;
  // The day number the time server reported, 0 until one did.
  virtual int32_t GetNetTime() = 0;
  virtual void SetCurScene(eComSeneType eScene) = 0;
  virtual eComSeneType GetCurScene() = 0;

 protected:
  ~ICommonPart() override = default;
};

class CCommonPart : public ICommonPart, public TimerHandler, public IEventExecuteSink {
 public:
  // The banner timer and its period.
  static constexpr uint32_t kBannerTimerID = 1;
  static constexpr uint32_t kBannerIntervalMs = 20000;
  // The banner ad kind and the codes of odd and even requests.
  static constexpr int32_t kBannerAdType = 6;
  static constexpr int32_t kBannerCodeOdd = 8;
  static constexpr int32_t kBannerCodeEven = 7;
  // The time server answers with the seconds since the epoch at body characters 2 to 11.
  static constexpr int kTimeDigitsAt = 2;
  static constexpr int kTimeDigits = 10;

  CCommonPart() = default;

  int32_t GetRevivePowerTime() override { return m_nSecondClock - m_nFirstClock; }
  int32_t GetNetTime() override { return m_nServerDay; }
  void SetCurScene(eComSeneType eScene) override { m_eCurScene = eScene; }
  eComSeneType GetCurScene() override { return m_eCurScene; }

  int Create(ISL_Object* pEntity, const char* pData, int nLen) override;
  // Stops the banner timer, cancels the time request, unsubscribes and drops the part.
  void Release() override;
  // Starts the banner timer, subscribes to the login, background, foreground and pack
  // events and asks for the first banner; 1.
  int Active(const char* pData, int nLen) override;
  ISL_Object* GetEntity() override { return m_pOwner; }
  int OnSetDBContext(const char* pContext, int nLen) override;
  int ExportDBContext(char* pContext, int nLen) override;
  // Records the clock, the first login day and a piggy bank that is ready at once.
  void OnFirstLogin() override;
  uint32_t GetType() override { return PART_COMMON; }

  void OnTimer(uint32_t dwTimerID) override;
  void OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                 int nLen) override;

  // Asks the host for the next banner: code 8 on odd-numbered requests, 7 on even ones.
  // Without an ads engine nothing is asked and the count stays.
  void UpdateBanaerAd();
  // The login bookkeeping, run once per process on EVENT_SYS_LOGIN.
  void OnPlayLogin();
  // Asks the time server ("SERVER_IP_TIME" in section "SYSTEM" of "config.ini") for the
  // date; nothing is sent when no address is configured.
  void RequestHttp();
  // Takes the server's date from a good answer; any other answer changes nothing.
  void onHttpRequestCompleted(const ge::HttpResponse* pResponse);

  // Banner requests made so far.
  int32_t GetBannerRequestCount() const { return m_nBannerCount; }
  // True while a time request waits for its answer.
  bool IsTimeRequestPending() const { return m_TimeRequest.isPending(); }

  // Limits of the time request, in milliseconds (zero or less: the default). The answer is
  // worth nothing once the player is well into the game, so it may not take long.
  static constexpr long kTimeConnectTimeoutMs = 5000;
  static constexpr long kTimeTotalTimeoutMs = 10000;
  // An answer is a time stamp of a few bytes; anything much larger is no time server.
  static constexpr size_t kTimeMaxBodyBytes = 4096;
  static void SetTimeRequestTimeouts(long connectMs, long totalMs);

  // The day number in a time server's answer; false when the body does not hold ten
  // digits at characters 2 to 11. Only a 2xx answer that holds them counts: any other (an
  // error status, a short or odd body) leaves the server day as it was instead of setting
  // day 0. No address in config.ini means no request.
  static bool ParseServerDay(const std::string& body, int32_t& day);

 protected:
  ~CCommonPart() override = default;

 private:
  void Subscribe(bool on);

  ISL_Object* m_pOwner = nullptr;
  int32_t m_nFirstClock = 0;
  int32_t m_nSecondClock = 0;
  int32_t m_nServerDay = 0;
  eComSeneType m_eCurScene = COM_SCENE_MAIN;
  int32_t m_nBannerCount = 0;
  bool m_bActive = false;
  // Cancels the time request when the part goes.
  ge::HttpRequestHandle m_TimeRequest;
};
