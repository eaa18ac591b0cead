/*
 * Runs the label's flight as one engine sequence whose last step credits the points and ends the
 * action.
 */
#include "board/MoveToActionTime.h"

#include "core/Services.h"
#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "player/FightPart.h"

void CMoveToActionTime::Arrive() {
  // Without a callback the points are added; a false answer skips the score alone, and the action
  // still ends.
  const bool bAdd = !m_fnArrive || m_fnArrive(m_nPoints);
  IFightPart* pFight = bAdd ? GetMainFightPart() : nullptr;
  if (pFight != nullptr) pFight->AddGrade(m_nPoints);
  OnExecuteEnd(m_pData);
}

void CMoveToActionTime::OnExecute(void* pData) {
  m_pData = pData;
  if (!m_pLabel) {
    // Nothing to fly: the points still count.
    Arrive();
    return;
  }
  // The sequence runs on the label and its callback holds a bare this, so the token is checked
  // first.
  std::weak_ptr<void> alive = LifeToken();
  m_pLabel->runAction(ge::Sequence::create(
      ge::DelayTime::create(kStartDelay), ge::EaseBackOut::create(ge::MoveTo::create(m_fDuration, m_Target)),
      ge::FadeOut::create(kFadeSeconds), ge::CallFunc::create([this, alive] {
        if (!alive.expired()) Arrive();
      })));
}

void CMoveToActionTime::Release() {
  if (m_pLabel && m_bRemoveOnRelease) m_pLabel->removeFromParentAndCleanup(true);
  delete this;
}
