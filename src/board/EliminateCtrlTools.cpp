// The board tools of the elimination controller: the hint, the colour change and the
// reshuffle.
#include <vector>

#include "action/MoveToAction.h"
#include "action/TyParallel.h"
#include "board/BoardWindows.h"
#include "board/Element.h"
#include "board/ElementMgr.h"
#include "board/EliminateCtrl.h"
#include "board/MathEliminate.h"
#include "config/GoodsDefine.h"
#include "config/MathUtil.h"
#include "core/AudioEngine.h"
#include "core/Services.h"
#include "core/TrusteeshipEngine.h"
#include "data/IniReader.h"
#include "player/Container.h"
#include "player/PackPart.h"

void CEliminateCtrl::InputTools(const sToolsData* pRequest) {
  // A board whose level is over takes no tool: a reshuffle or a colour change would end
  // the level a second time.
  if (m_bLevelOver) return;
  KillHintTimer();
  stopTips();
  if (pRequest == nullptr) return;
  if (pRequest->type == TOOLS_RESET) {
    ResetElement();
  } else if (pRequest->type == TOOLS_CHANGE_COLOR) {
    ChangeColor(sCoord(static_cast<int32_t>(pRequest->x), static_cast<int32_t>(pRequest->y)),
                pRequest->value);
  }
}

void CEliminateCtrl::ChangeColor(const sCoord& cell, int32_t nColor) {
  CElementMgr* pMgr = Grid();
  CElement* pElement = pMgr != nullptr ? pMgr->GetNode(cell) : nullptr;
  // Only the five colours exist; any other value would leave a star nothing can clear.
  const bool bPaint = pElement != nullptr && IsElementValue(nColor);

  CIniReader* pConfig = services::Config();
  IPackPart* pPack = pConfig != nullptr ? GetMainPackPart() : nullptr;
  if (pPack == nullptr) {
    // Nothing to charge: the star changes and the turn stops here, input stays closed.
    if (bPaint) pElement->UpdateValue(nColor);
    if (IFightMainWnd* pHud = FindFightMainWnd()) pHud->HideSelect();
    return;
  }
  const int nPrice = pConfig->getInt("FIGHT", "FIGHT_GOOD_COLOR_PRICE", kDefaultColorPrice);
  IContainer* pCoins = pPack->GetContainer(CONTAINER_PACK);
  // The price is checked when it is charged: the coins may have gone since the colour was
  // chosen. Without them nothing changes and the turn ends as usual.
  const bool bPaid = pCoins != nullptr && pCoins->GetGoodsNum(GOODS_COIN) >= nPrice &&
                     (nPrice <= 0 || pCoins->RemoveGoods(GOODS_COIN, nPrice));
  if (bPaid && bPaint) pElement->UpdateValue(nColor);
  if (IFightMainWnd* pHud = FindFightMainWnd()) pHud->HideSelect();
  if (IAudioEngine* pAudio = bPaid ? services::Audio() : nullptr) pAudio->PlayEffect("snd_collect", false);
  OnDropEnd();
}

void CEliminateCtrl::ResetElement() {
  CElementMgr* pMgr = Grid();
  if (pMgr == nullptr) return;
  std::vector<int32_t> ids;
  pMgr->GetAllNode(ids);
  std::vector<CElement*> stars;
  std::vector<sCoord> cells;
  stars.reserve(ids.size());
  cells.reserve(ids.size());
  for (int32_t nId : ids) {
    CElement* pElement = pMgr->GetNode(nId);
    stars.push_back(pElement);
    cells.push_back(pElement->GetCoord());
    pMgr->RemoveNode(pElement);
  }

  // A draw without replacement: every arrangement over the occupied cells is equally likely.
  std::vector<size_t> remaining(stars.size());
  for (size_t i = 0; i < remaining.size(); ++i) remaining[i] = i;
  CTyParallel* pMoves = CTyParallel::create();
  for (const sCoord& cell : cells) {
    int j = CMathUtil::GetRandomInt(0, static_cast<int>(remaining.size()) - 1);
    CElement* pElement = stars[remaining[static_cast<size_t>(j)]];
    remaining.erase(remaining.begin() + j);
    pMoves->PushBack(pElement->ResetCoord(cell));
  }

  CancelReset();
  ITrusteeshipEngine* pChannels = services::Channels();
  if (pChannels == nullptr) {
    // Nothing can run the moves: the stars take their cells at once and the turn ends.
    pMoves->Release();
    for (CElement* pElement : stars) pElement->SysFacadeCoord();
    ResetCall(nullptr);
    return;
  }
  m_pResetAction = pMoves;
  std::weak_ptr<char> alive = m_pLife;
  pChannels->RunAutoAction(
      pMoves,
      [this, alive](void* pData) {
        if (alive.expired()) return;
        m_pResetAction = nullptr;
        ResetCall(pData);
      },
      nullptr);
}

void CEliminateCtrl::CancelReset() {
  if (m_pResetAction == nullptr) return;
  CTyParallel* pMoves = m_pResetAction;
  m_pResetAction = nullptr;
  if (ITrusteeshipEngine* pChannels = services::Channels()) {
    pChannels->CancelAutoAction(pMoves);
  }
}

void CEliminateCtrl::ResetCall(void* pData) {
  OnDropEnd();
}

void CEliminateCtrl::OnTips() {
  CElementMgr* pMgr = Grid();
  if (pMgr == nullptr) return;
  const rules::Board board = CMathEliminate::ToRules(pMgr);
  std::vector<int32_t> ids;
  pMgr->GetAllNode(ids);
  // A group of m stars is listed once for each of its stars, so a group is chosen in
  // proportion to its size.
  std::vector<std::vector<rules::Cell>> candidates;
  for (int32_t nId : ids) {
    const sCoord cell = pMgr->GetNode(nId)->GetCoord();
    std::vector<rules::Cell> group =
        board.GroupCells(rules::Cell{static_cast<int8_t>(cell.x), static_cast<int8_t>(cell.y)});
    if (static_cast<int>(group.size()) >= kMinGroup) candidates.push_back(std::move(group));
  }
  if (candidates.empty()) return;
  int r = CMathUtil::GetRandomInt(0, static_cast<int>(candidates.size()) - 1);
  for (CElement* pElement : CMathEliminate::StarsAt(pMgr, candidates[static_cast<size_t>(r)]))
    pElement->eleTips(true);
}

void CEliminateCtrl::stopTips() {
  CElementMgr* pMgr = Grid();
  if (pMgr == nullptr) return;
  std::vector<int32_t> ids;
  pMgr->GetAllNode(ids);
  for (int32_t nId : ids) {
    if (CElement* pElement = pMgr->GetNode(nId)) pElement->eleTips(false);
  }
}
