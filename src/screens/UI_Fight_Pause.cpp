/*
 * Runs the pause window over a live board: it shows the best score and routes three buttons to
 * leaving, a coin video or closing. Leaving stores the board through the fight unit, saves the
 * player and brings up the main layout. The snapshot taken on the way out stays in a map of raw
 * pointers that this window must free, which it does before taking another, when hiding ends and
 * on destruction.
 */
#include "screens/UI_Fight_Pause.h"

#include <string>

#include "board/ElementMgr.h"
#include "board/FightUnit.h"
#include "core/Catalogue.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "player/FightPart.h"
#include "player/PlayerAccess.h"
#include "player/PlayerProp.h"
#include "player/SLObject.h"
#include "screens/ScreenServices.h"
#include "ui/FightLayout.h"
#include "ui/LayoutMgr.h"
#include "ui/RunWidget.h"

CUI_Fight_Pause::CUI_Fight_Pause() {
  m_strWndName = "UI_Fight_Pause";
  m_strLayoutName = "UI_Fight_Pause.json";
}

CUI_Fight_Pause::~CUI_Fight_Pause() {
  FreeRecords();
}

bool CUI_Fight_Pause::OnLoadWidget() {
  if (ge::ui::Widget* pBack = GetNode("Bt_Back")) {
    pBack->addTouchEventListener([this](ge::Ref*, ge::ui::TouchEventType eType) {
      // The listener hears the other phases of a touch as well; acting on ENDED alone gives one
      // action per tap.
      if (eType != ge::ui::TouchEventType::ENDED) return;
      screens::PlaySound("click");
      OnClickBack();
    });
  }
  if (ge::ui::Widget* pAdFree = GetNode("Bt_AdFree")) {
    pAdFree->addTouchEventListener([this](ge::Ref*, ge::ui::TouchEventType eType) {
      if (eType != ge::ui::TouchEventType::ENDED) return;
      screens::PlaySound("click");
      OnCLickAdFree();
    });
  }
  if (ge::ui::Widget* pClose = GetNode("Bt_Close")) {
    pClose->addTouchEventListener([this](ge::Ref*, ge::ui::TouchEventType eType) {
      if (eType == ge::ui::TouchEventType::ENDED) OnClickClose();
    });
  }
  return true;
}

void CUI_Fight_Pause::OnShowPre(void* pData, int nSize) {
  auto* pBest = dynamic_cast<ge::ui::Text*>(GetNode("Bmf_Best"));
  // Without the score label the method stops here, so neither ad is asked for.
  if (pBest == nullptr) return;
  int32_t nBest = 0;
  if (ISL_Player* pPlayer = GetMainPlayer()) nBest = pPlayer->GetNumProp(PROP_BEST_GRADE);
  pBest->setString(CRunWidget::FormatThousands(Tr("Best Score:%d").c_str(), nBest));
  screens::PlayAd(AD_TRANSITION, 1);
  screens::PlayAd(AD_DIALOG, 9);
}

void CUI_Fight_Pause::OnHideEnd() {
  FreeRecords();
  screens::HideAd(AD_DIALOG, 9);
}

void CUI_Fight_Pause::FreeRecords() {
  // Runs several times in one window's life, so it relies on FreeSnapshot leaving no freed
  // pointers in the map.
  CFightUnit::FreeSnapshot(m_mapElements);
}

void CUI_Fight_Pause::OnClickBack() {
  IFightPart* pFight = GetMainFightPart();
  CFightUnit* pUnit = CFightLayout::FindFightUnit();
  // The lookups come before any change: if one fails, the window stays open and the board is not
  // stored.
  if (pFight == nullptr || pUnit == nullptr || CElementMgr::FindElementMgr("BGEMgr") == nullptr) return;

  // Assigning a new snapshot over the map would drop the old pointers without freeing their
  // records.
  FreeRecords();
  // The points still flying count, and a board left during its clearing is stored as the
  // end of its level.
  pUnit->StoreForLeaving();
  m_mapElements = pUnit->MakeSnapshot();
  // Saved after StoreForLeaving, so that the save can include the board just stored.
  if (ISL_Player* pPlayer = GetMainPlayer()) pPlayer->Save();
  Hide();
  if (CLayoutMgr* pLayouts = CLayoutMgr::peekInstance()) {
    if (ILayoutBase* pMain = pLayouts->GetLayout("MainLayout")) pMain->Show(nullptr, 0);
  }
}

void CUI_Fight_Pause::OnCLickAdFree() {
  screens::PlayAd(AD_COIN_VIDEO, kCoinVideoCode);
  Hide();
}

void CUI_Fight_Pause::OnClickClose() {
  Hide();
}
