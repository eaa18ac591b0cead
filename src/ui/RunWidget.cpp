/*
 * Moves a number toward its target from the frame listener's callback. RunToValue fixes the step
 * and subscribes; each callback then either advances the value, redraws it and reports the change,
 * or finds the target reached and finishes. Being subscribed is what keeps a count going, so
 * unbinding, rebinding and destruction all unsubscribe first.
 */
#include "ui/RunWidget.h"

#include "core/Catalogue.h"

#include <cstdlib>

#include "core/Services.h"
#include "engine/Actions.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/ui/Text.h"

CRunWidget::~CRunWidget() {
  UnSubscribe();
}

void CRunWidget::Subscribe() {
  if (m_bSubscribed) return;
  // The flag takes the listener's answer, so a failed subscription is tried again by the next
  // RunToValue.
  if (IFrameListener* pListener = services::Frames()) m_bSubscribed = pListener->SubEngineCallBack(this);
}

void CRunWidget::UnSubscribe() {
  if (!m_bSubscribed) return;
  m_bSubscribed = false;
  if (IFrameListener* pListener = services::Frames()) pListener->UnSubEngineCallBack(this);
}

void CRunWidget::BindLabel(ge::Node* pLabel) {
  UnSubscribe();
  m_pLabel = pLabel;
  m_nCurValue = 0;
  m_nTargetValue = 0;
  m_nStep = 0;
  if (!m_pLabel) return;
  m_fRestScale = m_pLabel->getScale();
  UpdateView();
  if (m_fnChange) m_fnChange(0);
}

void CRunWidget::UnBindLabel() {
  UnSubscribe();
  m_pLabel = nullptr;
}

void CRunWidget::RunToValue(int32_t nValue) {
  if (!m_pLabel) return;
  // Stored before the equality check: if a count is running and the new target equals the current
  // value, the next callback finishes it.
  m_nTargetValue = nValue;
  int64_t nDiff = static_cast<int64_t>(nValue) - m_nCurValue;
  if (nDiff == 0) return;
  int64_t nStep = nDiff / kStepDivisor;  // truncated toward zero
  // Differences below 50 divide to 0 and would never arrive. From 0 to 1030 the step is 20: 51
  // steps reach 1020, and the 52nd lands on 1030.
  if (nStep == 0) nStep = nDiff > 0 ? 1 : -1;
  m_nStep = static_cast<int32_t>(nStep);
  m_pLabel->runAction(ge::ScaleTo::create(kPopSeconds, m_fRestScale + kPopScale));
  Subscribe();
}

void CRunWidget::OnEngineCallBack(float) {
  if (!m_pLabel) return;
  if (m_nTargetValue == m_nCurValue) {
    // A short count can arrive while the label is still growing; stopping that action keeps it
    // from working against the shrink.
    m_pLabel->stopAllActions();
    m_pLabel->runAction(ge::ScaleTo::create(kPopSeconds, m_fRestScale));
    // Unsubscribed before the finish callback, so a RunToValue made inside it subscribes afresh
    // and is not undone here.
    UnSubscribe();
    if (m_fnFinish) {
      std::function<void()> fn = m_fnFinish;  // the callback may replace itself
      fn();
    }
    return;
  }
  // Computed in 64 bits: a count across the whole 32-bit range must not overflow.
  int64_t nLeft = static_cast<int64_t>(m_nTargetValue) - m_nCurValue;
  // A remainder smaller than the step is taken whole, so the value never passes its target.
  if (std::llabs(nLeft) < std::llabs(static_cast<int64_t>(m_nStep)))
    m_nCurValue = m_nTargetValue;
  else
    m_nCurValue += m_nStep;
  UpdateView();
  if (m_fnChange) {
    std::function<void(int32_t)> fn = m_fnChange;
    fn(m_nCurValue);
  }
}

void CRunWidget::UpdateView() {
  if (!m_pLabel) return;
  SetView(FormatThousands(m_nCurValue));
}

std::string CRunWidget::FormatThousands(int64_t nValue) {
  // The sign stays in front of the groups: −1234 is "-1,234", never "-,1234".
  uint64_t nMagnitude = nValue < 0 ? 0 - static_cast<uint64_t>(nValue) : static_cast<uint64_t>(nValue);
  std::string strDigits = std::to_string(nMagnitude);
  const std::string strSeparator = i18n::ThousandsSeparator();
  // Works from the right, so an insertion does not shift the positions still to come: 1234567 gets
  // separators at 4, then 1. The signed index lets texts of three digits or fewer skip the loop.
  for (long n = static_cast<long>(strDigits.size()) - 3; n > 0; n -= 3)
    strDigits.insert(static_cast<size_t>(n), strSeparator);
  return nValue < 0 ? "-" + strDigits : strDigits;
}

std::string CRunWidget::FormatThousands(const char* pszFormat, int64_t nValue) {
  std::string strText;
  if (pszFormat == nullptr) return strText;
  bool bPlaced = false;
  for (const char* p = pszFormat; *p != '\0'; ++p) {
    // Tested first and consumed as a pair, so "%%d" gives a literal "%d". Later "%d"s are copied
    // unchanged.
    if (p[0] == '%' && p[1] == '%') {
      strText += '%';
      ++p;
    } else if (!bPlaced && p[0] == '%' && p[1] == 'd') {
      strText += FormatThousands(nValue);
      bPlaced = true;
      ++p;
    } else {
      strText += *p;
    }
  }
  return strText;
}

void CRunTextBMFont::SetView(const std::string& strText) {
  if (!m_pLabel) return;
  if (auto* pText = dynamic_cast<ge::ui::Text*>(m_pLabel))
    pText->setString(strText);
  else if (auto* pLabel = dynamic_cast<ge::Label*>(m_pLabel))
    pLabel->setString(strText);
}
