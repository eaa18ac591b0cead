#include "board/FightUnit.h"

#include <vector>

#include "board/AnimationActionMgr.h"
#include "board/BoardPreview.h"
#include "board/BoardWindows.h"
#include "board/CoordTransform.h"
#include "board/Element.h"
#include "board/ElementMgr.h"
#include "board/EliminateCtrl.h"
#include "board/InputMgr.h"
#include "core/EventDefine.h"
#include "core/NodeSearch.h"
#include "core/Services.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "player/FightPart.h"
#include "player/PlayerAccess.h"
#include "player/SLObject.h"

namespace {

constexpr const char* kGridName = "BGEMgr";
constexpr const char* kEffectMgrName = "EffectEMgr";
constexpr const char* kScreenLayout = "UI_Fight.json";
// The board has ten columns of ten rows, whatever the configuration fills of it.
constexpr int32_t kGridSize = 10;
// The board windows sit in the window layer: the HUD at the back, the three dialogs above it.
constexpr int kHudZOrder = 0;
constexpr int kDialogZOrder = 2;
// Both subscriptions carry the same label.
constexpr const char* kSubscribeLabel = "进入后台";

ge::Node* FindIn(ge::Node* pRoot, const char* pszName) {
  return pRoot != nullptr ? SeekNodeFromRootNode(pRoot, pszName) : nullptr;
}

// How many records of a snapshot the rules can place on the grid.
int CountPlaceable(const std::vector<sElementInfo*>& records) {
  int n = 0;
  for (const sElementInfo* pInfo : records) {
    if (pInfo != nullptr && IsElementValue(pInfo->value) && pInfo->x >= 0 && pInfo->x < kGridSize &&
        pInfo->y >= 0 && pInfo->y < kGridSize)
      ++n;
  }
  return n;
}

}  // namespace

CFightUnit::CFightUnit() = default;

CFightUnit::~CFightUnit() = default;

bool CFightUnit::Create(ge::Node* pRoot, sBoardWindows windows) {
  if (pRoot == nullptr) return false;
  m_pRoot = pRoot;
  m_pInput = new CInputMgr();
  m_pInput->Create(pRoot, [this](const sTouchData* pTap) { InputCall(pTap); });
  m_pCtrl = new CEliminateCtrl();
  m_pCtrl->Create(CtrlOwnerOf(this));
  m_pAnimations = new CAnimationActionMgr();
  m_pAnimations->Create();
  m_nSelectColor = 0;

  if (windows.window || windows.hud) {
    windows.owner = this;
    m_Windows = windows;
    m_PreviousWindows = SetBoardWndFinder(std::move(windows));
  }

  if (IEventEngine* pEvents = services::Events()) {
    pEvents->Subscribe(this, EVENT_SYS_ENTER_BACKGROUND, EVENT_SRC_SYSTEM, 0, kSubscribeLabel);
    pEvents->Subscribe(this, EVENT_ELEMENT_INIT_END, EVENT_SRC_GAME, 0, kSubscribeLabel);
    m_bSubscribed = true;
  }
  return true;
}

bool CFightUnit::Init(const sFightStartData* pStart) {
  m_pStart = pStart;
  if (!m_pRoot) return false;

  ge::ui::Widget* pScreen = ge::ui::LayoutReader::loadFile(kScreenLayout);
  ge::Node* pStarLayer = nullptr;
  if (pScreen != nullptr) {
    ge::Node* pImgRoot = FindIn(pScreen, "Img_Root");
    ge::Node* pBoardArea = FindIn(pImgRoot, "ElementLayer");
    pStarLayer = FindIn(pImgRoot, "ElementRoot");
    if (pStarLayer != nullptr) pStarLayer->setLocalZOrder(kStarLayerZOrder);
    // The HUD band stays at the top edge of a taller screen, as the HUD's numbers do: such
    // a screen shows more above the layout, which is laid out for the design's height.
    ge::Director* pDirector = ge::Director::getInstance();
    const float fRaise = pDirector->getVisibleOrigin().y + pDirector->getVisibleSize().height -
                         pScreen->getContentSize().height;
    ge::Node* pBand = FindIn(pScreen, "Panel_HudBand");
    if (pBand != nullptr && fRaise > 0) pBand->setPositionY(pBand->getPositionY() + fRaise);
    m_pRoot->addChild(pScreen, kScreenZOrder);
    if (pBoardArea != nullptr) {
      // The board area's position is the middle of its bottom edge.
      const ge::Size size = pBoardArea->getContentSize();
      const ge::Vec2 pos = pBoardArea->getPosition();
      CCoordTransform::getInstance()->Init(
          static_cast<int32_t>(pos.x - size.width * 0.5f), static_cast<int32_t>(pos.y),
          static_cast<int32_t>(size.width / kGridSize), static_cast<int32_t>(size.height / kGridSize));
    }
  }

  CElementMgr* pGrid = GetElementMgr(kGridName);
  pGrid->Create(sCoord(kGridSize, kGridSize));
  pGrid->SetLayer(pStarLayer);

  ge::Layer* pEffectLayer = ge::Layer::create();
  m_pRoot->addChild(pEffectLayer, kEffectZOrder);
  GetElementMgr(kEffectMgrName)->SetLayer(pEffectLayer);

  m_pCtrl->init();
  m_pInput->init();
  m_pAnimations->init();
  InitUI();
  return true;
}

void CFightUnit::Launch() {
  m_pInput->stop();
}

void CFightUnit::Release() {
  if (auto* pPart = dynamic_cast<CFightPart*>(GetMainFightPart())) pPart->ClearBoardInPlay(this);
  if (m_bSubscribed) {
    if (IEventEngine* pEvents = services::Events()) {
      pEvents->UnSubscribe(this, EVENT_SYS_ENTER_BACKGROUND, EVENT_SRC_SYSTEM, 0);
      pEvents->UnSubscribe(this, EVENT_ELEMENT_INIT_END, EVENT_SRC_GAME, 0);
    }
    m_bSubscribed = false;
  }
  m_pLife.reset();
  if (m_pPreview) {
    // The node may stay in the tree a moment longer (until the board layer is cleared).
    m_pPreview->Detach();
    m_pPreview->removeFromParentAndCleanup(true);
    m_pPreview.reset();
  }
  if (m_pInput != nullptr) {
    m_pInput->Release();
    m_pInput = nullptr;
  }
  if (m_pCtrl != nullptr) {
    m_pCtrl->Release();
    delete m_pCtrl;
    m_pCtrl = nullptr;
  }
  if (m_pAnimations != nullptr) {
    m_pAnimations->Release();
    m_pAnimations = nullptr;
  }
  FreeUI();
  CElementMgr::ClearAllMgr();
  if (m_Windows.window || m_Windows.hud) {
    // Put back whoever answered before, unless someone replaced this unit's finder since.
    if (BoardWndFinderOwner() == this) SetBoardWndFinder(std::move(m_PreviousWindows));
    m_Windows = sBoardWindows();
    m_PreviousWindows = sBoardWindows();
  }
  delete this;
}

const sBoardWnd* CFightUnit::Window(const char* pszName) {
  return m_Windows.window ? m_Windows.window(pszName) : nullptr;
}

CBoardPreview* CFightUnit::GetBoardPreview() {
  if (m_pPreview) return m_pPreview.get();
  if (!m_pRoot) return nullptr;
  sPreviewOwner owner;
  owner.boardSize = [this](int& nWidth, int& nHeight) {
    return m_pCtrl != nullptr && m_pCtrl->GetBoardSize(nWidth, nHeight);
  };
  owner.waitsForTap = [this] { return m_pInput != nullptr && m_pInput->IsOpen() && m_nSelectColor == 0; };
  CBoardPreview* pPreview = CBoardPreview::create(std::move(owner));
  if (pPreview == nullptr) return nullptr;
  m_pPreview = pPreview;
  m_pRoot->addChild(pPreview, kPreviewZOrder);
  return pPreview;
}

void CFightUnit::StepCursorKey(int dx, int dy) {
  CBoardPreview* pPreview = GetBoardPreview();
  if (pPreview == nullptr) return;
  pPreview->StepCursor(dx, dy);
  pPreview->Refresh(true);
}

void CFightUnit::PressCursorKey(const std::function<void(const ge::Vec2&)>& fnTapAt) {
  CBoardPreview* pPreview = GetBoardPreview();
  if (pPreview == nullptr) return;
  if (!pPreview->IsCursorShown()) {
    pPreview->StepCursor(0, 0);
    pPreview->Refresh(true);
    return;
  }
  if (fnTapAt) fnTapAt(CCoordTransform::getInstance()->CoordToScreen(pPreview->GetCursor()));
}

void CFightUnit::PointerMoved(const ge::Vec2& point) {
  CBoardPreview* pPreview = GetBoardPreview();
  if (pPreview == nullptr) return;
  pPreview->HideCursor();
  pPreview->SetPointer(point);
}

void CFightUnit::PointerLeft() {
  if (m_pPreview) m_pPreview->ClearPointer();
}

void CFightUnit::RefreshPreview(bool bBoardInFront) {
  if (m_pPreview) m_pPreview->Refresh(bBoardInFront);
}

CElementMgr* CFightUnit::GetElementMgr(const std::string& name) {
  return CElementMgr::GetElementMgr(name);
}

void CFightUnit::InitUI() {
  ge::Layer* pLayer = ge::Layer::create();
  m_pRoot->addChild(pLayer, kWindowZOrder);
  m_pUILayer = pLayer;

  if (const sBoardWnd* pPass = Window("UI_Fight_Pass")) pPass->load(pLayer, kDialogZOrder);
  InitElement();
  if (const sBoardWnd* pHud = Window("UI_Fight_Main")) {
    pHud->load(pLayer, kHudZOrder);
    pHud->show(nullptr, 0);
  }
  if (const sBoardWnd* pFail = Window("UI_Fight_Fail")) pFail->load(pLayer, kDialogZOrder);
  if (const sBoardWnd* pPause = Window("UI_Fight_Pause")) pPause->load(pLayer, kDialogZOrder);
}

void CFightUnit::FreeUI() {
  for (const char* pszName : {"UI_Fight_Main", "UI_Fight_Pass", "UI_Fight_Fail", "UI_Fight_Pause"}) {
    if (const sBoardWnd* pWnd = Window(pszName)) pWnd->free();
  }
}

void CFightUnit::InitElement() {
  IFightPart* pFight = GetMainFightPart();
  if (pFight == nullptr) return;
  // Without a start request the current level is played on a fresh board: nothing of the
  // player's progress is thrown away.
  const int32_t nMode = m_pStart != nullptr ? m_pStart->mode : FIGHT_START_LEVEL;
  const int32_t nLevel = m_pStart != nullptr ? m_pStart->level : 0;
  if (nMode == FIGHT_START_NEW) {
    pFight->ClearCur();
    m_pCtrl->InitNextLevel(INIT_RANDOM);
  } else if (nMode == FIGHT_START_CONTINUE) {
    // A snapshot taken while no star was on the board (between two levels) holds nothing
    // to restore; the saved level is then dealt a fresh board instead of an empty one on
    // which input would never open.
    std::vector<sElementInfo*> records;
    pFight->GetElementInfo(records);
    m_pCtrl->InitNextLevel(CountPlaceable(records) > 0 ? INIT_RESTORE : INIT_RANDOM);
  } else {
    pFight->SetCurLevel(nLevel);  // a level not in the history leaves the current one
    m_pCtrl->InitNextLevel(INIT_RANDOM);
  }
  // From here on every save stores this board beside the score.
  if (auto* pPart = dynamic_cast<CFightPart*>(pFight)) {
    sBoardInPlay board;
    board.owner = this;
    board.snapshot = [this] { return MakeSnapshot(); };
    board.pointsInFlight = [this] { return GetPointsInFlight(); };
    pPart->SetBoardInPlay(std::move(board));
  }
}

void CFightUnit::InputCall(const sTouchData* pTap) {
  if (pTap == nullptr) return;
  m_bWaitingForMove = false;
  if (m_pPreview) m_pPreview->OnTap();
  m_pInput->stop();
  if (m_nSelectColor != 0) {
    sToolsData request;
    request.type = TOOLS_CHANGE_COLOR;
    request.value = m_nSelectColor;
    request.x = static_cast<float>(pTap->x);
    request.y = static_cast<float>(pTap->y);
    m_nSelectColor = 0;
    m_pCtrl->InputTools(&request);
    return;
  }
  const sCoord cell(pTap->x, pTap->y);
  m_pCtrl->Execute(&cell);
}

void CFightUnit::ToolsInput(const sToolsData* pRequest) {
  if (pRequest == nullptr) return;
  if (pRequest->type == TOOLS_CHANGE_COLOR) {
    // The colour is applied by the next tap on the board, which must be a move's tap.
    if (!m_bWaitingForMove) return;
    m_pInput->launch();
    m_nSelectColor = pRequest->value;
    return;
  }
  m_bWaitingForMove = false;
  m_pInput->stop();
  // A reshuffle makes a chosen colour's cell meaningless.
  DropSelectColor();
  m_pCtrl->InputTools(pRequest);
}

void CFightUnit::DropSelectColor() {
  if (m_nSelectColor == 0) return;
  m_nSelectColor = 0;
  // The picker closes with the choice; input is not reopened by it (the board does not
  // wait for a move now).
  HudHideSelect();
}

void CFightUnit::HoldInput() {
  m_pInput->stop();
}

void CFightUnit::ResumeInput() {
  if (m_bWaitingForMove) m_pInput->launch();
}

bool CFightUnit::StoreForLeaving() {
  IFightPart* pFight = GetMainFightPart();
  if (pFight == nullptr) return false;
  m_bWaitingForMove = false;
  m_pInput->stop();
  if (m_pAnimations != nullptr) m_pAnimations->SettleFlyingPoints();
  std::map<int32_t, sElementInfo*> records = MakeSnapshot();
  pFight->SysElementInfo(records);
  FreeSnapshot(records);
  return true;
}

void CFightUnit::EliminateCtrlCall(sCtrlNotice* pNotice) {
  if (pNotice == nullptr) return;
  IFightPart* pFight = GetMainFightPart();
  if (pFight == nullptr) return;
  if (pNotice->kind == CTRL_LEVEL_OVER) {
    m_bWaitingForMove = false;
    m_bWaitingForLanding = false;
    m_pInput->stop();
    DropSelectColor();
    // A board cleared by its last group ends within that tap, before the group's points
    // have reached the score: they count toward the target. When it passes, the carried
    // score is the score of this moment and those points land in the next level.
    const int32_t nFlying = m_pAnimations != nullptr ? m_pAnimations->GetFlyingPoints() : 0;
    const int64_t nScore = static_cast<int64_t>(pFight->GetCurGrade()) + nFlying;
    if (pFight->IsPassLevel() || nScore >= pFight->GetTarget()) {
      pFight->SysPassLevel();
      // A board stored earlier (left during this level's clearing, say) belongs to the
      // level just passed: kept, it would come back on the next level after a game ended
      // without leaving the board, a board without a move that fails that level.
      pFight->SysElementInfo({});
      OnSuccess();
    } else {
      OnFail();
    }
    // A level's end is a save moment, whichever way it went.
    RequestMainPlayerSave();
  } else if (pNotice->kind == CTRL_BOARD_READY && pNotice->detail == 0) {
    m_bWaitingForMove = true;
    m_pInput->launch();
  } else if (pNotice->kind == CTRL_BOARD_READY) {
    // A board was just filled; input opens when its first star lands.
    m_bWaitingForLanding = true;
  }
}

void CFightUnit::OnSuccess() {
  m_pCtrl->InitNextLevel(INIT_RANDOM);
}

void CFightUnit::OnFail() {
  // The window keeps a copy of the callable, which may outlive the unit.
  std::weak_ptr<char> alive = m_pLife;
  std::function<void()> revive = [this, alive] {
    if (!alive.expired()) OnRevive();
  };
  if (const sBoardWnd* pFail = Window("UI_Fight_Fail")) pFail->show(&revive, 0);
}

void CFightUnit::OnRevive() {
  IFightPart* pFight = GetMainFightPart();
  if (pFight == nullptr) return;
  // The level stays, and so does the score carried into it; this attempt's score goes,
  // and so does the board it ended with: stored, it would fail the level again.
  pFight->SetCurGrade(0);
  pFight->SysElementInfo({});
  if (IEventEngine* pEvents = services::Events())
    pEvents->FireExecute(EVENT_GRADE_CHANGED, EVENT_SRC_GAME, 0, nullptr, 0);
  m_pCtrl->InitNextLevel(INIT_RANDOM);
}

void CFightUnit::InitEnd() {
  // Every star announces its landing; only the first of a new board opens input, so a
  // late one cannot reopen it under a window or during a turn.
  if (!m_bWaitingForLanding) return;
  m_bWaitingForLanding = false;
  m_bWaitingForMove = true;
  m_pInput->launch();
}

void CFightUnit::OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                           int nLen) {
  if (wEventID == EVENT_SYS_ENTER_BACKGROUND && bSrcType == EVENT_SRC_SYSTEM) {
    OnEnterBackground();
  } else if (wEventID == EVENT_ELEMENT_INIT_END && bSrcType == EVENT_SRC_GAME) {
    InitEnd();
  }
}

void CFightUnit::OnEnterBackground() {
  IFightPart* pFight = GetMainFightPart();
  if (pFight == nullptr) return;
  // The app may be ended in the background: the points still flying are credited now, and
  // the save stores the board in play beside them (the fight part asks the unit for it at
  // every save). The board is not left, so its turn (or clearing) goes on when the app is
  // back.
  if (m_pAnimations != nullptr) m_pAnimations->CreditFlyingPoints();
  if (ISL_Player* pPlayer = GetMainPlayer()) pPlayer->Save();
}

std::map<int32_t, sElementInfo*> CFightUnit::MakeSnapshot() const {
  std::map<int32_t, sElementInfo*> records;
  if (m_pCtrl != nullptr && m_pCtrl->IsDealPending()) {
    // The level window shows: a continued level's board is the stored one it is about to
    // deal; any other deal is a fresh board, so nothing is stored meanwhile.
    IFightPart* pFight = GetMainFightPart();
    if (pFight == nullptr || m_pCtrl->GetInitType() != INIT_RESTORE) return records;
    std::vector<sElementInfo*> stored;
    pFight->GetElementInfo(stored);
    for (const sElementInfo* pStar : stored) records[pStar->id] = new sElementInfo(*pStar);
    return records;
  }
  if (m_pCtrl != nullptr && m_pCtrl->IsLevelOver()) {
    // During the clearing, or under the failed window: the ended board, not the stars
    // still blinking (or none), so that "Continue" finds the level's end again.
    for (const sElement_Dead& star : m_pCtrl->GetEndedBoard()) {
      sElementInfo* pInfo = new sElementInfo();
      pInfo->id = star.id;
      pInfo->x = star.x;
      pInfo->y = star.y;
      pInfo->value = star.value;
      records[star.id] = pInfo;
    }
    return records;
  }
  CElementMgr* pGrid = CElementMgr::FindElementMgr(kGridName);
  if (pGrid == nullptr) return records;
  std::vector<int32_t> ids;
  pGrid->GetAllNode(ids);
  for (int32_t nId : ids) {
    const CElement* pElement = pGrid->GetNode(nId);
    if (pElement == nullptr) continue;
    sElementInfo* pInfo = new sElementInfo();
    pInfo->id = nId;
    pInfo->x = pElement->GetCoord().x;
    pInfo->y = pElement->GetCoord().y;
    pInfo->value = pElement->GetValue();
    records[nId] = pInfo;
  }
  return records;
}

int32_t CFightUnit::GetPointsInFlight() const {
  return m_pAnimations != nullptr ? m_pAnimations->GetFlyingPoints() : 0;
}

void CFightUnit::FreeSnapshot(std::map<int32_t, sElementInfo*>& records) {
  for (auto& entry : records) delete entry.second;
  records.clear();
}
