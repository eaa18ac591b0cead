/*
 * Keeps the player's login bookkeeping and drives two jobs towards the outside, the banner refresh
 * and the time request. Active starts the timer and the event subscriptions; from then on OnTimer
 * leads to the next banner, and the login event leads through OnExecute to OnPlayLogin, which
 * sends the time request and updates the owner's properties. The answer comes back through a
 * callback that holds this object, so Release has to undo timer, subscriptions and request before
 * it drops the reference.
 */
#include "player/CommonPart.h"

#include <cmath>

#include "core/EventDefine.h"
#include "core/Services.h"
#include "core/TimerUtil.h"
#include "data/IniReader.h"
#include "engine/Clock.h"
#include "player/HostAdSeam.h"
#include "player/PlayerProp.h"
#include "player/SLObject.h"

namespace {

constexpr int32_t kSecondsPerDay = 86400;
// A sign-in cycle runs seven days: today and the six after it.
constexpr int32_t kSignCycleExtraDays = 6;

// Whole seconds since the epoch, as the properties hold them; 0 without a clock.
int32_t NowSeconds() {
  // Both limits are tested while the value is still a double, because converting a double outside
  // the int32_t range is undefined behaviour.
  double now = std::floor(ge::nowSeconds());
  if (now <= 0) return 0;
  if (now >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(now);
}

long g_connectTimeoutMs = CCommonPart::kTimeConnectTimeoutMs;
long g_totalTimeoutMs = CCommonPart::kTimeTotalTimeoutMs;

struct sSubscription {
  uint16_t wEventID;
  uint8_t bSrcType;
  const char* pszDesc;
};

// Subscribing and unsubscribing walk this same table, so an entry added here is also taken back on
// Release. OnExecute acts on the login entry only.
const sSubscription kSubscriptions[] = {
    {EVENT_PACK_CHANGED, EVENT_SRC_GAME, "玩家背包发生变化"},
    {EVENT_SYS_LOGIN, EVENT_SRC_SYSTEM, "玩家登录"},
    {EVENT_SYS_ENTER_BACKGROUND, EVENT_SRC_SYSTEM, "玩家进入后台"},
    {EVENT_SYS_ENTER_FOREGROUND, EVENT_SRC_SYSTEM, "玩家退出后台"},
};

}  // namespace

int CCommonPart::Create(ISL_Object* pEntity, const char* pData, int nLen) {
  (void)pData;
  (void)nLen;
  m_pOwner = pEntity;
  return 1;
}

void CCommonPart::Release() {
  if (ITimerAxis* timers = services::Timers()) timers->KillTimer(kBannerTimerID, this);
  if (m_bActive) Subscribe(false);
  m_bActive = false;
  // The request's callback captures this object, so the request must not outlive it.
  m_TimeRequest.cancel();
  m_pOwner = nullptr;
  // Stays last: dropping the reference may free the object, and no member may be touched after
  // that.
  release();
}

void CCommonPart::Subscribe(bool on) {
  IEventEngine* events = services::Events();
  if (!events) return;
  for (const sSubscription& s : kSubscriptions) {
    if (on) {
      events->Subscribe(static_cast<IEventExecuteSink*>(this), s.wEventID, s.bSrcType, 0, s.pszDesc);
    } else {
      events->UnSubscribe(static_cast<IEventExecuteSink*>(this), s.wEventID, s.bSrcType, 0);
    }
  }
}

int CCommonPart::Active(const char* pData, int nLen) {
  (void)pData;
  (void)nLen;
  if (ITimerAxis* timers = services::Timers()) {
    timers->SetTimer(kBannerTimerID, kBannerIntervalMs, this, TIMER_CALL_FOREVER, "banner ad");
  }
  // The flag keeps a second Active from subscribing the same sink twice, and tells Release whether
  // there is anything to unsubscribe.
  if (!m_bActive) Subscribe(true);
  m_bActive = true;
  UpdateBanaerAd();
  return 1;
}

int CCommonPart::OnSetDBContext(const char* pContext, int nLen) {
  (void)pContext;
  (void)nLen;
  return 1;
}

int CCommonPart::ExportDBContext(char* pContext, int nLen) {
  (void)pContext;
  (void)nLen;
  return 1;
}

void CCommonPart::OnFirstLogin() {
  // The clock is read twice in a row, so GetRevivePowerTime is normally 0, or 1 when a second
  // ticks over between the readings.
  m_nFirstClock = NowSeconds();
  m_nSecondClock = NowSeconds();
  if (!m_pOwner) return;
  m_pOwner->SetNumProp(PROP_FIRST_LOGIN_DAY, CTimerUtil::GetDaysSince1900(), true);
  m_pOwner->SetNumProp(PROP_BANK_READY_TIME, NowSeconds(), true);
}

void CCommonPart::OnTimer(uint32_t dwTimerID) {
  if (dwTimerID == kBannerTimerID) UpdateBanaerAd();
}

void CCommonPart::OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                            int nLen) {
  (void)dwSrcID;
  (void)pszContext;
  (void)nLen;
  if (wEventID == EVENT_SYS_LOGIN && bSrcType == EVENT_SRC_SYSTEM) OnPlayLogin();
}

void CCommonPart::UpdateBanaerAd() {
  // The count moves on only when the request was made, so a failed one repeats its code next time:
  // from count 0 the code is 8, and it stays 8 until a request succeeds; then count 1 gives 7.
  int32_t next = m_nBannerCount + 1;
  int32_t code = (next % 2 == 1) ? kBannerCodeOdd : kBannerCodeEven;
  if (HostPlayAd(kBannerAdType, code)) m_nBannerCount = next;
}

void CCommonPart::OnPlayLogin() {
  // Comes before the owner check, so the server is asked for the date even when there is no owner
  // to write to.
  RequestHttp();
  if (!m_pOwner) return;
  int32_t today = CTimerUtil::GetDaysSince1900();
  m_pOwner->SetNumProp(PROP_LAST_LOGIN_DAY, today, true);
  // The end day itself still belongs to the cycle. With an end day of 45006, a login on day 45006
  // changes nothing; one on day 45007 sets the end to 45013 and the sign-in count back to 0.
  if (today > m_pOwner->GetNumProp(PROP_SIGN_CYCLE_END_DAY)) {
    m_pOwner->SetNumProp(PROP_SIGN_CYCLE_END_DAY, today + kSignCycleExtraDays, true);
    m_pOwner->SetNumProp(PROP_SIGN_COUNT, 0, true);
  }
  // 0 stands for "not set yet"; a time already stored is left alone.
  if (m_pOwner->GetNumProp(PROP_BANK_READY_TIME) == 0) {
    m_pOwner->SetNumProp(PROP_BANK_READY_TIME, NowSeconds(), true);
  }
}

void CCommonPart::RequestHttp() {
  CIniReader* config = services::Config();
  const char* url = config ? config->getString("SYSTEM", "SERVER_IP_TIME") : nullptr;
  if (!url || !*url) return;
  ge::HttpRequest request;
  request.url = url;
  request.connectTimeoutMs = g_connectTimeoutMs;
  request.timeoutMs = g_totalTimeoutMs;
  request.maxBodyBytes = kTimeMaxBodyBytes;
  // The handle is a member: once the part is gone the answer has nowhere to go and is dropped.
  m_TimeRequest = ge::HttpClient::getInstance().send(
      request, [this](const ge::HttpResponse& response) { onHttpRequestCompleted(&response); });
}

void CCommonPart::SetTimeRequestTimeouts(long connectMs, long totalMs) {
  // The limits are shared by all instances and read when a request is built, so a change affects
  // later requests, not one already on its way.
  g_connectTimeoutMs = connectMs > 0 ? connectMs : kTimeConnectTimeoutMs;
  g_totalTimeoutMs = totalMs > 0 ? totalMs : kTimeTotalTimeoutMs;
}

bool CCommonPart::ParseServerDay(const std::string& body, int32_t& day) {
  // At least 12 characters are needed, 2 skipped and 10 digits; whatever follows them is ignored.
  if (body.size() < static_cast<size_t>(kTimeDigitsAt + kTimeDigits)) return false;
  // Ten digits can reach 9999999999, beyond int32_t, so the sum is 64-bit. The day fits again
  // after the division: 1700000000 / 86400 gives day 19675, the remainder dropped.
  int64_t seconds = 0;
  for (int i = 0; i < kTimeDigits; ++i) {
    char c = body[static_cast<size_t>(kTimeDigitsAt + i)];
    if (c < '0' || c > '9') return false;
    seconds = seconds * 10 + (c - '0');
  }
  day = static_cast<int32_t>(seconds / kSecondsPerDay);
  return true;
}

void CCommonPart::onHttpRequestCompleted(const ge::HttpResponse* pResponse) {
  if (!pResponse || !pResponse->succeeded) return;
  int32_t day = 0;
  if (ParseServerDay(pResponse->body, day)) m_nServerDay = day;
}
