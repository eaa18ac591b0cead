// The elimination controller: a board's rules of play on the screen.
//
// [SECTION] A turn: the deal, a tap, the settling, the end of a level
// [SECTION] The board tools: the hint, the colour change, the reshuffle
#include "board/EliminateCtrl.h"

#include <cstdio>
#include <string>
#include <vector>

#include "action/MoveToAction.h"
#include "action/TyParallel.h"
#include "board/AnimationActionMgr.h"
#include "board/BoardWindows.h"
#include "board/CoordTransform.h"
#include "board/Element.h"
#include "board/ElementMgr.h"
#include "board/MathEliminate.h"
#include "config/GoodsDefine.h"
#include "config/MathUtil.h"
#include "core/AudioEngine.h"
#include "core/Catalogue.h"
#include "core/Services.h"
#include "core/TrusteeshipEngine.h"
#include "data/IniReader.h"
#include "data/StringUtil.h"
#include "engine/Director.h"
#include "player/Container.h"
#include "player/FightPart.h"
#include "player/PackPart.h"

namespace {

constexpr const char* kConfigFile = "config.ini";
constexpr const char* kFightSection = "FIGHT";
constexpr const char* kGridName = "BGEMgr";

// The group's score floats up from the tapped cell.
constexpr float kGroupScoreHold = 1.0f;
constexpr float kGroupScoreScale = 0.8f;
// The bonus text floats 100 units above the middle of the screen.
constexpr float kBonusScale = 0.7f;
constexpr float kBonusRaise = 100.0f;

void PlayEffect(const char* pszName) {
  if (IAudioEngine* pAudio = services::Audio()) pAudio->PlayEffect(pszName, false);
}

// Holds a configured size within the grid: the rules never fill or walk cells it lacks.
int ClampToGrid(int nValue, int nGridSize) {
  if (nValue < 0) return 0;
  return nValue < nGridSize ? nValue : nGridSize;
}

}  // namespace

// [SECTION] A turn: the deal, a tap, the settling, the end of a level

CEliminateCtrl::~CEliminateCtrl() {
  KillHintTimer();
  CancelReset();
  FreeDeadRecords();
}

bool CEliminateCtrl::Create(sCtrlOwner owner) {
  if (!owner.notify) return false;
  m_Owner = std::move(owner);
  return true;
}

void CEliminateCtrl::Release() {
  KillHintTimer();
  CancelReset();
}

void CEliminateCtrl::Close() {
  KillHintTimer();
}

CElementMgr* CEliminateCtrl::Grid() const {
  return CElementMgr::GetElementMgr(kGridName);
}

void CEliminateCtrl::Notify(int32_t nKind, int32_t nDetail) {
  if (!m_Owner.notify) return;
  sCtrlNotice notice;
  notice.kind = nKind;
  notice.detail = nDetail;
  m_Owner.notify(&notice);
}

void CEliminateCtrl::StartHintTimer() {
  // Refused while the countdown runs, which then goes on from its earlier start.
  if (ITimerAxis* pAxis = services::Timers())
    pAxis->SetTimer(HINT_TIMER, kHintIntervalMs, this, TIMER_CALL_FOREVER);
}

void CEliminateCtrl::KillHintTimer() {
  if (ITimerAxis* pAxis = services::Timers()) pAxis->KillTimer(HINT_TIMER, this);
}

void CEliminateCtrl::OnTimer(uint32_t dwTimerID) {
  OnTips();
  if (ITimerAxis* pAxis = services::Timers()) pAxis->KillTimer(dwTimerID, this);
}

bool CEliminateCtrl::GetBoardSize(int& nWidth, int& nHeight) const {
  CIniReader* pConfig = services::Ini(kConfigFile);
  if (pConfig == nullptr) return false;
  nWidth = pConfig->getInt(kFightSection, "FIGHT_COORD_WIDTH", kDefaultBoardSize);
  nHeight = pConfig->getInt(kFightSection, "FIGHT_COORD_HEIGHT", kDefaultBoardSize);
  if (CElementMgr* pMgr = Grid()) {
    nWidth = ClampToGrid(nWidth, pMgr->GetWidth());
    nHeight = ClampToGrid(nHeight, pMgr->GetHeight());
  }
  return true;
}

sElement_Dead* CEliminateCtrl::NewDeadRecord(const CElement* pElement, int32_t nEffect) {
  sElement_Dead* pDead = new sElement_Dead();
  pDead->id = pElement->GetID();
  pDead->x = pElement->GetCoord().x;
  pDead->y = pElement->GetCoord().y;
  pDead->value = pElement->GetValue();
  pDead->nClass = pElement->GetClass();
  pDead->effect = nEffect;
  m_DeadRecords.push_back(pDead);
  return pDead;
}

void CEliminateCtrl::FreeDeadRecords() {
  for (sElement_Dead* pDead : m_DeadRecords) delete pDead;
  m_DeadRecords.clear();
}

void CEliminateCtrl::FillCell(CElementMgr* pMgr, int32_t x, int32_t y, int32_t nValue, bool bEntrance) {
  CElement* pElement = pMgr->GetNode(x, y);
  if (pElement == nullptr) {
    pElement = new CElement();
    pElement->Create(x, y);
    if (!pElement->InsertToMgr(pMgr)) {
      // A cell the grid cannot hold (a damaged snapshot): the star is not made.
      pElement->Release();
      return;
    }
  }
  pElement->SetValue(nValue);
  pElement->LoadFacade(pMgr->GetLayer(), bEntrance);
}

void CEliminateCtrl::KeepEndedBoard(const std::vector<int32_t>& ids) {
  m_EndedBoard.clear();
  CElementMgr* pMgr = Grid();
  if (pMgr == nullptr) return;
  m_EndedBoard.reserve(ids.size());
  for (int32_t nId : ids) {
    const CElement* pElement = pMgr->GetNode(nId);
    if (pElement == nullptr) continue;
    sElement_Dead star;
    star.id = nId;
    star.x = pElement->GetCoord().x;
    star.y = pElement->GetCoord().y;
    star.value = pElement->GetValue();
    star.nClass = pElement->GetClass();
    m_EndedBoard.push_back(star);
  }
}

void CEliminateCtrl::EndRestoredBoard() {
  m_bLevelOver = true;
  CElementMgr* pMgr = Grid();
  std::vector<int32_t> ids;
  if (pMgr != nullptr) pMgr->GetAllNode(ids);
  KeepEndedBoard(ids);
  for (int32_t nId : ids) {
    if (CElement* pElement = pMgr->GetNode(nId)) pElement->Release();
  }
  PassElementCall(nullptr);
}

void CEliminateCtrl::InitElement() {
  int nWidth = 0, nHeight = 0;
  if (!GetBoardSize(nWidth, nHeight)) return;
  CElementMgr* pMgr = Grid();
  if (pMgr == nullptr) return;
  m_bLevelOver = false;
  m_bDealPending = false;
  m_EndedBoard.clear();

  if (m_eInitType == INIT_RESTORE) {
    IFightPart* pFight = GetMainFightPart();
    if (pFight == nullptr) return;
    std::vector<sElementInfo*> records;
    pFight->GetElementInfo(records);
    for (const sElementInfo* pInfo : records) {
      if (pInfo == nullptr) continue;
      // A damaged save must not leave a star the rules cannot show or clear.
      if (!IsElementValue(pInfo->value) || !pMgr->isInArea(pInfo->x, pInfo->y)) continue;
      FillCell(pMgr, pInfo->x, pInfo->y, pInfo->value, false);
    }
    // A board stored during its level's clearing (or between the clearing and the failed
    // window) has no move: it is the end of its level, not a board to play on.
    if (!HasMove()) {
      EndRestoredBoard();
      return;
    }
  } else {
    for (int32_t x = 0; x < nWidth; ++x) {
      for (int32_t y = 0; y < nHeight; ++y) {
        FillCell(pMgr, x, y, CMathUtil::GetRandomInt(ELEMENT_VALUE_MIN, ELEMENT_VALUE_MAX), true);
      }
    }
  }
  Notify(CTRL_BOARD_READY, m_eInitType);
  StartHintTimer();
}

void CEliminateCtrl::Execute(const sCoord* pCell) {
  if (m_bLevelOver) return;
  CElementMgr* pMgr = Grid();
  CElement* pTapped = (pMgr != nullptr && pCell != nullptr) ? pMgr->GetNode(*pCell) : nullptr;
  if (pTapped == nullptr) {
    ExecuteEnd();
    return;
  }
  std::vector<CElement*> group = CMathEliminate::FindGroup(pMgr, pTapped);
  const int n = static_cast<int>(group.size());
  if (n < kMinGroup) {
    ExecuteEnd();
    return;
  }

  stopTips();
  KillHintTimer();

  const ge::Vec2 tapPoint = CCoordTransform::getInstance()->CoordToScreen(*pCell);
  sAllDeadData batch;
  batch.fPosX = tapPoint.x;
  batch.fPosY = tapPoint.y;
  batch.list.reserve(group.size());
  for (int i = 0; i < n; ++i) {
    const int32_t nPoints = rules::StarPoints(i);
    group[static_cast<size_t>(i)]->SetEffect(nPoints);
    batch.list.push_back(NewDeadRecord(group[static_cast<size_t>(i)], nPoints));
  }

  CAnimationActionMgr* pAnimations = m_Owner.animations ? m_Owner.animations() : nullptr;
  const int nScore = rules::GroupScore(n);
  if (pAnimations != nullptr) {
    pAnimations->PlayEliminateAction(&batch);
    pAnimations->PlayGradeAction(CStringUtil::Format("%d", nScore), kGroupScoreHold, tapPoint,
                                 kGroupScoreScale, "num.fnt");
  }
  HudPlayTips(CStringUtil::Format(Tr("%d Blocks %d points").c_str(), n, nScore).c_str());
  ExecuteEnd();
}

void CEliminateCtrl::ExDrop() {
  int nWidth = 0, nHeight = 0;
  if (!GetBoardSize(nWidth, nHeight)) return;
  CElementMgr* pMgr = Grid();
  if (pMgr == nullptr) return;
  // The rules settle the board the group left (stars fall, empty columns close to the
  // left); the stars follow in the order the rules list them, each onto a free cell.
  rules::Board board = CMathEliminate::ToRules(pMgr, nWidth, nHeight);
  std::vector<rules::Shift> shifts;
  board.Settle(&shifts);
  for (const rules::Shift& shift : shifts) {
    if (CElement* pElement = pMgr->GetNode(shift.from.x, shift.from.y))
      pElement->SettleTo(sCoord(shift.to.x, shift.to.y), shift.Shifted());
  }

  std::vector<int32_t> ids;
  pMgr->GetAllNode(ids);
  for (int32_t nId : ids) {
    if (CElement* pElement = pMgr->GetNode(nId)) pElement->MoveTo();
  }
  OnDropEnd();
}

bool CEliminateCtrl::HasMove() const {
  return CMathEliminate::ToRules(Grid()).HasMove();
}

void CEliminateCtrl::OnDropEnd() {
  if (m_bLevelOver) return;
  if (HasMove()) {
    StartHintTimer();
    Notify(CTRL_BOARD_READY, 0);
    return;
  }

  // No move is left: the board of this level is complete.
  IFightPart* pFight = GetMainFightPart();
  if (pFight == nullptr) return;
  CElementMgr* pMgr = Grid();
  std::vector<int32_t> ids;
  if (pMgr != nullptr) pMgr->GetAllNode(ids);
  m_bLevelOver = true;
  KeepEndedBoard(ids);
  const int n = static_cast<int>(ids.size());
  const int nBonus = CountGrade(n);
  pFight->AddGrade(nBonus);
  if (n == 0) {
    PassElementCall(nullptr);
    return;
  }

  sAllDeadData batch;
  std::weak_ptr<char> alive = m_pLife;
  batch.callback = [this, alive](void* pData) {
    if (!alive.expired()) PassElementCall(pData);
  };
  batch.list.reserve(ids.size());
  for (int32_t nId : ids) {
    CElement* pElement = pMgr->GetNode(nId);
    if (pElement == nullptr) continue;
    batch.list.push_back(NewDeadRecord(pElement, 0));
    pElement->DeadAction();
  }
  CMathEliminate::GetEleListSort(batch.list);
  CAnimationActionMgr* pAnimations = m_Owner.animations ? m_Owner.animations() : nullptr;
  if (pAnimations != nullptr) pAnimations->PlayAllEleDead(&batch);

  // The text stays 1.4 s for one star and 0.4 s longer per star, up to 4.6 s for nine.
  const float fHold = n <= 9 ? 1.0f + 0.4f * static_cast<float>(n) : 4.0f;
  const ge::Size visible = ge::Director::getInstance()->getVisibleSize();
  if (pAnimations != nullptr) {
    pAnimations->PlayGradeAction(CStringUtil::Format(Tr("REMAINING %d, BONUS: %d POINTS").c_str(), n, nBonus),
                                 fHold, ge::Vec2(visible.width * 0.5f, visible.height * 0.5f + kBonusRaise),
                                 kBonusScale, "font.fnt");
  }
  PlayEffect("sound_bonus_time");
}

int CEliminateCtrl::CountGrade(int n) {
  return rules::EndBonus(n);
}

void CEliminateCtrl::PassElementCall(void* pData) {
  FreeDeadRecords();
  Notify(CTRL_LEVEL_OVER, 0);
}

void CEliminateCtrl::InitNextLevel(eElementInitType eType) {
  // The ended board is passed or played again: it is no longer what a left board stores.
  m_EndedBoard.clear();
  m_eInitType = eType;
  m_bDealPending = true;
  PlayPassUI();
}

void CEliminateCtrl::PlayPassUI() {
  std::weak_ptr<char> alive = m_pLife;
  std::function<void()> onDone = [this, alive] {
    if (!alive.expired()) PassUICall();
  };
  // The window copies the callable; the local one may go when Show returns.
  ShowBoardWnd("UI_Fight_Pass", &onDone, 0);
}

// [SECTION] The board tools: the hint, the colour change, the reshuffle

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
    HudHideSelect();
    return;
  }
  const int nPrice = pConfig->getInt("FIGHT", "FIGHT_GOOD_COLOR_PRICE", kDefaultColorPrice);
  IContainer* pCoins = pPack->GetContainer(CONTAINER_PACK);
  // The price is checked when it is charged: the coins may have gone since the colour was
  // chosen. Without them nothing changes and the turn ends as usual.
  const bool bPaid = pCoins != nullptr && pCoins->GetGoodsNum(GOODS_COIN) >= nPrice &&
                     (nPrice <= 0 || pCoins->RemoveGoods(GOODS_COIN, nPrice));
  if (bPaid && bPaint) pElement->UpdateValue(nColor);
  HudHideSelect();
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
