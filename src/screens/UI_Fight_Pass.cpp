#include "screens/UI_Fight_Pass.h"

#include <string>

#include "config/MathUtil.h"
#include "core/Catalogue.h"
#include "data/StringUtil.h"
#include "engine/Action.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/ui/Text.h"
#include "player/FightPart.h"
#include "player/PlayerAccess.h"
#include "screens/ScreenServices.h"
#include "ui/RunWidget.h"

namespace {}  // namespace

CUI_Fight_Pass::CUI_Fight_Pass() {
  m_strWndName = "UI_Fight_Pass";
  m_strLayoutName = "UI_Fight_Pass.json";
}

bool CUI_Fight_Pass::IsAdDraw(float r) {
  return static_cast<int>(r * static_cast<float>(kAdDraws)) < kAdChances;
}

void CUI_Fight_Pass::OnShowPre(void* pData, int nSize) {
  if (pData == nullptr) {
    Hide();
    return;
  }
  m_fnContinue = *static_cast<const std::function<void()>*>(pData);

  IFightPart* pFight = GetMainFightPart();
  if (pFight == nullptr) return;
  const int32_t nScore = pFight->GetCurGrade();
  const int32_t nTarget = pFight->GetTarget();
  // The labels meet in the middle and come and go just beyond the edges of what the
  // screen shows (the design area's edges on a screen of its shape).
  ge::Director* pDirector = ge::Director::getInstance();
  const float fMiddle = pDirector->getWinSize().width / 2;
  const float fLeft = pDirector->getVisibleOrigin().x;
  const float fRight = fLeft + pDirector->getVisibleSize().width;

  // The target comes in from the left and leaves to the right; its end goes on with the game.
  if (auto* pTarget = dynamic_cast<ge::ui::Text*>(GetNode("Bmf_TarGrade"))) {
    pTarget->stopAllActions();
    pTarget->setString(CRunWidget::FormatThousands(Tr("Target Score : %d").c_str(), nTarget));
    const float w = pTarget->getContentSize().width;
    const float y = pTarget->getPositionY();
    pTarget->setPositionX(fLeft - w / 2);
    pTarget->runAction(ge::Sequence::create(ge::MoveTo::create(kSlideSeconds, ge::Vec2(fMiddle, y)),
                                            ge::DelayTime::create(kHoldSeconds),
                                            ge::MoveTo::create(kSlideSeconds, ge::Vec2(fRight + w / 2, y)),
                                            ge::CallFunc::create([this] { OnUIActionCall(); })));
  }
  // The score crosses it the other way.
  if (auto* pScore = dynamic_cast<ge::ui::Text*>(GetNode("Bmf_CurGrade"))) {
    pScore->stopAllActions();
    pScore->setString(CRunWidget::FormatThousands(Tr("Current Score : %d").c_str(), nScore));
    const float w = pScore->getContentSize().width;
    const float y = pScore->getPositionY();
    pScore->setPositionX(fRight + w / 2);
    pScore->runAction(ge::Sequence::create(ge::MoveTo::create(kSlideSeconds, ge::Vec2(fMiddle, y)),
                                           ge::DelayTime::create(kHoldSeconds),
                                           ge::MoveTo::create(kSlideSeconds, ge::Vec2(fLeft - w / 2, y))));
  }

  if (IOssEngine* pOss = services::Oss()) {
    const std::string strLevel = CStringUtil::Format("Level_%d", pFight->GetCurLevel());
    pOss->OssEvent("Level_Enter", "Level_Enter", strLevel.c_str());
  }
  screens::PlaySound("gameEndWin");
  screens::PlayAd(AD_DIALOG, 6);
}

void CUI_Fight_Pass::OnUIActionCall() {
  IFightPart* pFight = GetMainFightPart();
  if (pFight == nullptr) return;
  if (pFight->GetCurLevel() >= kAdFromLevel && IsAdDraw(CMathUtil::GetRandomFloat()))
    screens::PlayAd(AD_TRANSITION, 6);
  screens::HideAd(AD_DIALOG, 9);
  // The callback may show this window again (a continued board that is the end of its
  // level passes at once): the window hides first, and the callback runs on a copy.
  std::function<void()> fnContinue = m_fnContinue;
  Hide();
  if (fnContinue) fnContinue();
}
