// The ads-and-analytics engine: what the rest of the game calls to reach the host's ads,
// analytics and notifications, and the one piece of game logic on this boundary — the
// reward for a watched video. It listens for the host's ad results (the "adCallback"
// custom engine event, see HostCallback.h), grants coins for a coin video, and announces
// every result with EVENT_AD_RESULT. Owns that listener.
#pragma once

#include <cstdint>

namespace ge {
class EventListenerCustom;
}

// The ad kinds the game asks the host for; the host decides what each shows.
enum eADType : int32_t {
  AD_COIN_VIDEO = 1,    // rewarded video paying coins (code 5, or 10 from the balloon)
  AD_REVIVE_VIDEO = 2,  // rewarded video reviving a failed level (code 3)
  AD_TRANSITION = 3,    // between screens (code 1 or 6)
  AD_MORE_GAMES = 4,    // the more-games page (code 0)
  AD_DIALOG = 5,        // beside an open dialog (code 9, or 6 for the level-passed window)
  AD_BANNER = 6,        // the banner, refreshed every 20 s (codes 8 and 7 in turn)
};

class IOssEngine {
 public:
  // Analytics event, passed on unchanged.
  virtual void OssEvent(const char* pszEventId, const char* pszLabel, const char* pszValue) = 0;
  virtual void OssLevel(int32_t nA, int32_t nB) = 0;
  // Asks the host to show (hide) an ad of a kind; the host echoes the code in its result.
  virtual void PlayAd(eADType eType, int32_t nCode) = 0;
  virtual void HideAd(eADType eType, int32_t nCode) = 0;
  virtual void Notify(const char* pszTitle, const char* pszText) = 0;
  // Starts listening for ad results; 1.
  virtual int Create() = 0;
  // Stops listening.
  virtual void Close() = 0;

 protected:
  ~IOssEngine() = default;
};

class COssEngine final : public IOssEngine {
 public:
  // Coins a coin video pays when "config.ini" has no usable "FIGHT_GOOD_AD_COIN".
  static constexpr int kDefaultAdCoins = 5;
  // The balloon's video (code 10) pays up to this many coins more.
  static constexpr int kBalloonBonusMax = 5;
  static constexpr int32_t kBalloonCode = 10;
  // The listener's fixed priority on the engine's event dispatcher.
  static constexpr int kListenerPriority = 1;

  COssEngine() = default;
  ~COssEngine();
  COssEngine(const COssEngine&) = delete;
  COssEngine& operator=(const COssEngine&) = delete;

  void OssEvent(const char* pszEventId, const char* pszLabel, const char* pszValue) override;
  void OssLevel(int32_t nA, int32_t nB) override;
  void PlayAd(eADType eType, int32_t nCode) override;
  void HideAd(eADType eType, int32_t nCode) override;
  void Notify(const char* pszTitle, const char* pszText) override;
  int Create() override;
  void Close() override;

  // One ad result: the reward of its kind, then EVENT_AD_RESULT {code, kind}.
  void AdCallBack(int32_t nCode, int32_t nAdType);
  // Grants the coins of a watched coin video and shows them in the reward window.
  void CoinCall(int32_t nCode);
  // Nothing here: the level-failed window revives on EVENT_AD_RESULT.
  void ReviveCall(int32_t nCode);

  bool IsListening() const { return m_pAdListener != nullptr; }

 private:
  ge::EventListenerCustom* m_pAdListener = nullptr;  // retained while registered
};
