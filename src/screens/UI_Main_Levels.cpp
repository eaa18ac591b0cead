/*
 * Lists the levels in the player's fight history and sells entry to each for as many coins as its
 * number. The list's "item" child becomes the row model on loading, and the rows are rebuilt at
 * each show and dropped on hiding. A row's tap leads to OnClickEnter, which takes the coins and
 * starts the level, or offers a video when they fall short. The panel slide defined here also
 * serves the help window.
 */
#include "screens/UI_Main_Levels.h"

#include <map>

#include "board/FightUnit.h"
#include "config/GoodsDefine.h"
#include "core/Catalogue.h"
#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"
#include "host/OssEngine.h"
#include "player/Container.h"
#include "player/FightPart.h"
#include "player/PlayerAccess.h"
#include "screens/UI_Com_Sure.h"
#include "screens/UI_Com_Util.h"
#include "ui/RunWidget.h"

namespace {

constexpr int32_t kCoinVideoCode = 5;

}  // namespace

// Ends any slide still running, so that two moves do not compete for the position. With a centre
// anchor, a panel 600 high starts at y = -300, its top edge at 0, then rises slightly past home
// and settles back.
void SlideInPanel(ge::ui::Widget* pPanel, const ge::Vec2& home, float fSeconds) {
  if (!pPanel) return;
  pPanel->stopAllActions();
  pPanel->setPosition(home.x, -pPanel->getContentSize().height / 2);
  pPanel->runAction(ge::EaseBackOut::create(ge::MoveTo::create(fSeconds, home)));
}

CUI_Main_Levels::CUI_Main_Levels() {
  m_strWndName = "UI_Main_Levels";
  m_strLayoutName = "UI_Main_Levels.json";
}

bool CUI_Main_Levels::OnLoadWidget() {
  FitRootToVisibleArea(GetRootNode());
  OnWidgetTapped(GetNode("Bt_Close"), [this] { OnClickClose(); });
  m_pListView = GetNodeAs<ge::ui::ListView>("listview");
  if (m_pListView) {
    m_pListView->setScrollBarEnabled(false);
    if (auto* item = dynamic_cast<ge::ui::Widget*>(m_pListView->getChildByName("item")))
      m_pListView->setItemModel(item);
  }
  if (ge::ui::Widget* bg = GetNode("Img_Bg")) m_BgHome = bg->getPosition();
  return true;
}

void CUI_Main_Levels::OnFreeWidget() {
  // The list goes away with the layout; a null pointer makes OnHidePre and OnUpdateUI skip it.
  m_pListView = nullptr;
}

void CUI_Main_Levels::OnShowPre(void* pData, int nSize) {
  (void)pData;
  (void)nSize;
  OnUpdateUI();
  SlideInPanel(GetNode("Img_Bg"), m_BgHome, kSlideSeconds);
}

void CUI_Main_Levels::OnHidePre() {
  if (m_pListView) m_pListView->removeAllItems();
}

void CUI_Main_Levels::OnUpdateUI() {
  if (!m_pListView) return;
  // Emptied before the other lookups, so a refill never doubles rows and an early return leaves no
  // stale ones.
  m_pListView->removeAllItems();
  IFightPart* fight = GetMainFightPart();
  ge::ui::Widget* notion = GetNode("Bmf_Notion");
  if (!fight || !notion) return;
  std::map<int32_t, sFightData*> history;
  fight->GetHistoryGrade(history);
  if (history.empty()) {
    notion->setVisible(true);
    return;
  }
  notion->setVisible(false);
  for (const auto& entry : history) {
    if (!entry.second) continue;
    // Serves as both the level number and the price: level 7 costs 7 coins.
    const int32_t level = entry.second->level;
    ge::ui::Widget* row = m_pListView->pushBackDefaultItem();
    if (!row) continue;
    if (auto* number = dynamic_cast<ge::ui::TextAtlas*>(row->getChildByName("bmf_level")))
      number->setString(std::to_string(level));
    if (auto* score = dynamic_cast<ge::ui::Text*>(ge::ui::seekWidgetByName(row, "lb_Score")))
      score->setString(CRunWidget::FormatThousands(entry.second->carriedGrade));
    if (auto* price = dynamic_cast<ge::ui::Text*>(ge::ui::seekWidgetByName(row, "bmf_Coin")))
      price->setString(std::to_string(level));
    if (ge::ui::Widget* enter = ge::ui::seekWidgetByName(row, "Bt_Enter")) {
      // The button carries its level in its tag, and the tap reads it back from there.
      enter->setActionTag(level);
      OnWidgetTapped(enter, [this, enter] { OnClickEnter(enter->getActionTag()); });
    }
  }
}

void CUI_Main_Levels::OnClickEnter(int32_t nLevel) {
  IContainer* pack = GetMainPlayer() ? GetMainPack() : nullptr;
  if (!pack) return;
  // Exactly enough is enough: 7 coins open level 7, while 6 bring up the question. Accepting the
  // video does not start the level; the row has to be tapped again.
  if (pack->GetGoodsNum(GOODS_COIN) < nLevel) {
    ShowComSure(Tr("Gold is insufficient, whether it is free"), TrNoop("Yes"), TrNoop("No"),
                COM_SURE_QUESTION, [this](int nButton) {
                  if (nButton == 1) OnPlayAd();
                });
    return;
  }
  // The level starts only if the coins were really taken.
  if (pack->RemoveGoods(GOODS_COIN, nLevel)) ShowFightLayout(FIGHT_START_LEVEL, nLevel);
}

void CUI_Main_Levels::OnPlayAd() {
  if (IOssEngine* oss = services::Oss()) oss->PlayAd(AD_COIN_VIDEO, kCoinVideoCode);
}

void CUI_Main_Levels::OnClickClose() {
  Hide();
}
