/*
 * Turns batches of dead stars into trees of timed actions (explosions, sounds, flying point
 * labels, praise popups) and hands them to the action channels through Run, which remembers each
 * tree until it ends. Create and init come first: without the effect layer that init finds, both
 * batch methods return before building anything. A running total of points still in flight ties
 * the labels to the score, so those points can be added early when play is interrupted. A life
 * token and a credit round let callbacks that fire late notice that the director is gone or that
 * their points are already counted.
 */
#include "board/AnimationActionMgr.h"

#include <cstdio>
#include <vector>

#include "action/ArmatureAction.h"
#include "action/AudioEffectAction.h"
#include "action/TyDelayTime.h"
#include "action/TyParallel.h"
#include "action/TySerial.h"
#include "board/ArmatureEleAction.h"
#include "board/BoardWindows.h"
#include "board/CoordTransform.h"
#include "board/ElementMgr.h"
#include "board/MoveToActionTime.h"
#include "core/EventDefine.h"
#include "core/Services.h"
#include "core/TrusteeshipEngine.h"
#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/Actions.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "player/FightPart.h"

namespace {

// The movement played by every armature here, explosions and popups alike.
constexpr const char* kMovement = "play";
constexpr const char* kPointFont = "num.fnt";
constexpr float kPointScale = 0.8f;
// The popup of a group of 7 or 8 stands this far right of the tapped cell.
constexpr float kGoodPopupShift = 32.0f;
// The end-of-level clearing: stillness while the stars blink, the stagger of the first ten
// explosions, and the pause after the last.
constexpr float kAllDeadStill = 2.0f;
constexpr float kAllDeadStagger = 0.1f;
constexpr float kAllDeadAfter = 1.5f;
constexpr size_t kStaggeredCount = 10;

// One null entry or unknown colour rejects the whole batch; an empty list passes. The null test
// must stay first, since the second test reads the entry.
bool AllColoursValid(const sAllDeadData* pBatch) {
  for (const sElement_Dead* pDead : pBatch->list) {
    if (pDead == nullptr || CAnimationActionMgr::ExplodeArmatureOf(pDead->value) == nullptr) return false;
  }
  return true;
}

}  // namespace

// Without their extension these are the names that ExplodeArmatureOf and PlayEliminateAction ask
// the pool for, "Popup_prefect" included, so a renamed file needs the same change there.
const char* const CAnimationActionMgr::kArmatureFiles[7] = {
    "Popup_prefect.ExportJson",      "Popup_good.ExportJson",       "starsExplode_blue.ExportJson",
    "starsExplode_green.ExportJson", "starsExplode_red.ExportJson", "starsExplode_pink.ExportJson",
    "starsExplode_yellow.ExportJson"};

// The null for other values doubles as the validity test in AllColoursValid.
const char* CAnimationActionMgr::ExplodeArmatureOf(int32_t nValue) {
  switch (nValue) {
    case ELEMENT_RED:
      return "starsExplode_red";
    case ELEMENT_YELLOW:
      return "starsExplode_yellow";
    case ELEMENT_PINK:
      return "starsExplode_pink";
    case ELEMENT_BLUE:
      return "starsExplode_blue";
    case ELEMENT_GREEN:
      return "starsExplode_green";
    default:
      return nullptr;
  }
}

// Succeeds even without an event engine, as the batches arrive by direct calls. Release has to
// repeat the same event, source and id to unsubscribe.
bool CAnimationActionMgr::Create() {
  if (IEventEngine* pEvents = services::Events()) {
    pEvents->Subscribe(static_cast<IEventExecuteSink*>(this), EVENT_ELEMENT_DEAD, EVENT_SRC_ELEMENT, 0,
                       "元素死亡");
  }
  return true;
}

// The set is swapped into a local one first, so the loop walks a set that nothing else can change
// while trees are being cancelled.
void CAnimationActionMgr::StopAll() {
  std::set<ITyAction*> running;
  running.swap(m_Running);
  if (ITrusteeshipEngine* pChannels = services::Channels()) {
    for (ITyAction* pTree : running) pChannels->CancelAutoAction(pTree);
  }
  // The labels stopped with their trees never land.
  m_nFlyingPoints = 0;
}

void CAnimationActionMgr::SettleFlyingPoints() {
  // Read before StopAll, which sets the total to zero.
  const int32_t nPoints = m_nFlyingPoints;
  StopAll();
  if (nPoints == 0) return;
  if (IFightPart* pFight = GetMainFightPart()) pFight->AddGrade(nPoints);
}

// With labels of 5, 15 and 25 in flight, this adds 45, empties the total and moves the round from
// 0 to 1. Each label still carries round 0, so on landing it neither adds its points nor lowers
// the total below zero.
void CAnimationActionMgr::CreditFlyingPoints() {
  const int32_t nPoints = m_nFlyingPoints;
  if (nPoints == 0) return;
  m_nFlyingPoints = 0;
  ++m_nCreditRound;
  if (IFightPart* pFight = GetMainFightPart()) pFight->AddGrade(nPoints);
}

void CAnimationActionMgr::Release() {
  // The trees still running would call back into the director and its layer.
  m_pLife.reset();
  StopAll();
  m_Pool.Clear();
  if (IEventEngine* pEvents = services::Events()) {
    pEvents->UnSubscribe(static_cast<IEventExecuteSink*>(this), EVENT_ELEMENT_DEAD, EVENT_SRC_ELEMENT, 0);
  }
  // Must stay last: dropping this reference can destroy the object, so no member may be touched
  // afterwards.
  release();
}

void CAnimationActionMgr::init() {
  // If the grid is not found the layer keeps its earlier value, null at first.
  if (CElementMgr* pEffects = CElementMgr::FindElementMgr("EffectEMgr"))
    m_pEffectLayer = pEffects->GetLayer();
  for (const char* pszFile : kArmatureFiles)
    ge::ArmatureDataManager::getInstance()->addArmatureFileInfo(pszFile);
}

// Takes over the tree in either case: without channels it is released here, so the caller must not
// use the pointer after a false answer.
bool CAnimationActionMgr::Run(ITyAction* pTree, std::function<void(void*)> onEnd) {
  ITrusteeshipEngine* pChannels = services::Channels();
  if (pChannels == nullptr) {
    // Nothing can run the tree.
    pTree->Release();
    return false;
  }
  // Inserted before the start, so that a tree which ends during the call below is still found and
  // erased.
  m_Running.insert(pTree);
  std::weak_ptr<char> alive = m_pLife;
  pChannels->RunAutoAction(
      pTree,
      [this, alive, pTree, onEnd](void* pData) {
        if (alive.expired()) return;
        // Erased before the callback, which then sees a running count without this tree and may
        // start another one.
        m_Running.erase(pTree);
        if (onEnd) onEnd(pData);
      },
      nullptr);
  return true;
}

// A pooled label is preferred and an empty one stands in for it; null comes back only when even
// that cannot be created.
ge::Label* CAnimationActionMgr::AddLabel(const std::string& font, const std::string& text,
                                         const ge::Vec2& point, float fScale) {
  ge::Label* pLabel = m_Pool.TakeLabel(font, text);
  if (pLabel == nullptr) pLabel = ge::Label::create();
  if (pLabel == nullptr) return nullptr;
  pLabel->setScale(fScale);
  pLabel->setPosition(point);
  if (m_pEffectLayer != nullptr) m_pEffectLayer->addChild(pLabel);
  return pLabel;
}

void CAnimationActionMgr::PlayEliminateAction(const sAllDeadData* pBatch) {
  if (pBatch == nullptr) return;
  m_EliminateCallback = pBatch->callback;
  // Everything is checked before anything is made, so that a batch that cannot be played
  // leaves nothing behind on the layer and no star leaves the grid.
  ge::Vec2 target;
  if (!HudGradePos(target) || m_pEffectLayer == nullptr || !AllColoursValid(pBatch)) return;
  const ge::Vec2 tapPoint(pBatch->fPosX, pBatch->fPosY);
  CCoordTransform* pTransform = CCoordTransform::getInstance();

  // Two separate trees: the batch's callback hangs on the explosions alone, so it does not wait
  // for labels still flying or for the popup.
  CTyParallel* pExplosions = CTyParallel::create();
  CTyParallel* pEffects = CTyParallel::create();
  pEffects->PushBack(CAudioEffectAction::create("broken", nullptr, 0.0f));
  // Room enough for any 32-bit number, which takes at most 11 characters and the terminator.
  char text[16];
  int32_t nBatchPoints = 0;
  for (size_t i = 0; i < pBatch->list.size(); ++i) {
    const sElement_Dead* pDead = pBatch->list[i];
    const ge::Vec2 point = pTransform->CoordToScreen(pDead->x, pDead->y);
    ge::Armature* pArmature = m_Pool.TakeArmature(ExplodeArmatureOf(pDead->value));
    if (pArmature != nullptr) {
      m_pEffectLayer->addChild(pArmature);
      pArmature->setPosition(point);
    }
    // Added even when the pool gave no armature, so every star's id still gets its action.
    pExplosions->PushBack(CArmatureEleAction::create(pDead->id, pArmature, kMovement, true));

    std::snprintf(text, sizeof(text), "%d", pDead->effect);
    ge::Label* pLabel = AddLabel(kPointFont, text, point, kPointScale);
    // The labels of a group land one after another, 0.2 s apart.
    const float fDuration = static_cast<float>(i + 1) * 0.2f + 0.5f;
    // The first label flies 0.7 s and the fifth 1.5 s, so a larger group takes longer to count up.
    CMoveToActionTime* pFlight = CMoveToActionTime::create(pLabel, target, fDuration, pDead->effect, true);
    nBatchPoints += pDead->effect;
    std::weak_ptr<char> alive = m_pLife;
    // Copied at launch, so the handler can compare it with the round in force when the label
    // lands.
    const uint32_t nRound = m_nCreditRound;
    pFlight->SetOnArrive([this, alive, nRound](int32_t nPoints) {
      if (alive.expired()) return true;
      // Credited when the app went to the background.
      if (nRound != m_nCreditRound) return false;
      m_nFlyingPoints -= nPoints;
      return true;
    });
    pEffects->PushBack(pFlight);
  }

  const size_t n = pBatch->list.size();
  // Groups of 7 or 8 get "good", 9 and more "perfect"; smaller ones get no popup.
  if (n >= 7) {
    const bool bPerfect = n >= 9;
    ge::Armature* pPopup = m_Pool.TakeArmature(bPerfect ? "Popup_prefect" : "Popup_good");
    if (pPopup != nullptr) {
      m_pEffectLayer->addChild(pPopup);
      pPopup->setPosition(bPerfect ? tapPoint : ge::Vec2(tapPoint.x + kGoodPopupShift, tapPoint.y));
    }
    pEffects->PushBack(
        CAudioEffectAction::create(bPerfect ? "sound_excellent" : "sound_good", nullptr, 0.0f));
    pEffects->PushBack(CArmatureAction::create(pPopup, kMovement, true));
  }

  // Counted before the labels start: one without a picture lands at once.
  m_nFlyingPoints += nBatchPoints;
  // If the tree could not start, no label will ever land, so its points are taken back out of the
  // total.
  if (!Run(pEffects, nullptr)) m_nFlyingPoints -= nBatchPoints;
  Run(pExplosions, [this](void* pData) { PlayEliminateCall(pData); });
}

void CAnimationActionMgr::PlayEliminateCall(void* pData) {
  // Calling an empty std::function throws, and a batch may come without a callback.
  if (m_EliminateCallback) m_EliminateCallback(pData);
}

void CAnimationActionMgr::PlayAllEleDead(const sAllDeadData* pBatch) {
  if (pBatch == nullptr) return;
  m_AllDeadCallback = pBatch->callback;
  if (m_pEffectLayer == nullptr || !AllColoursValid(pBatch)) return;
  CCoordTransform* pTransform = CCoordTransform::getInstance();

  CTyParallel* pFirst = CTyParallel::create();
  CTyParallel* pRest = CTyParallel::create();
  // The parts run one after another: stillness, the staggered stars, the rest, the closing pause.
  // The first explosion starts at 2.1 s and the tenth at 3.0 s; with 12 stars, the last two wait
  // until those ten have finished.
  CTySerial* pRoot = new CTySerial();
  pRoot->PushBack(CTyDelayTime::create(kAllDeadStill));
  for (size_t i = 0; i < pBatch->list.size(); ++i) {
    const sElement_Dead* pDead = pBatch->list[i];
    ge::Armature* pArmature = m_Pool.TakeArmature(ExplodeArmatureOf(pDead->value));
    CArmatureEleAction* pExplosion = CArmatureEleAction::create(pDead->id, pArmature, kMovement, true);
    if (pArmature != nullptr) {
      // Out of sight until its explosion starts: the stars blink undisturbed meanwhile.
      pArmature->setVisible(false);
      m_pEffectLayer->addChild(pArmature);
      pArmature->setPosition(pTransform->CoordToScreen(pDead->x, pDead->y));
    }
    if (i < kStaggeredCount) {
      CTySerial* pOne = new CTySerial();
      pOne->PushBack(CTyDelayTime::create(static_cast<float>(i + 1) * kAllDeadStagger));
      pOne->PushBack(CAudioEffectAction::create("broken", nullptr, 0.0f));
      pOne->PushBack(pExplosion);
      pFirst->PushBack(pOne);
    } else {
      // The stars beyond the tenth go together, with a single "boom".
      if (i == kStaggeredCount) pRest->PushBack(CAudioEffectAction::create("boom", nullptr, 0.0f));
      pRest->PushBack(pExplosion);
    }
  }
  pRoot->PushBack(pFirst);
  pRoot->PushBack(pRest);
  pRoot->PushBack(CTyDelayTime::create(kAllDeadAfter));
  Run(pRoot, [this](void* pData) { PlayAllEleDeadCall(pData); });
}

void CAnimationActionMgr::PlayAllEleDeadCall(void* pData) {
  if (m_AllDeadCallback) m_AllDeadCallback(pData);
}

// Runs as a plain engine action on the label, outside Run, so StopAll does not stop it and it is
// not in the running count. It lasts 0.8 s plus the hold: 0.3 s in, as the longest of the three
// opening actions, and 0.5 s out. The label rises 15 and then 30 units, and removes itself at the
// end.
void CAnimationActionMgr::PlayGradeAction(const std::string& text, float fHold, const ge::Vec2& point,
                                          float fScale, const std::string& font) {
  ge::Label* pLabel = AddLabel(font, text, point, fScale);
  if (pLabel == nullptr) return;
  pLabel->setOpacity(0);
  if (FindFightMainWnd() == nullptr) return;
  pLabel->runAction(ge::Sequence::create(
      ge::Spawn::create(ge::FadeIn::create(0.3f), ge::ScaleTo::create(0.3f, fScale + 0.2f),
                        ge::EaseBounceIn::create(ge::MoveBy::create(0.2f, ge::Vec2(0, 15)))),
      ge::DelayTime::create(fHold),
      ge::Spawn::create(ge::EaseBounceIn::create(ge::MoveBy::create(0.2f, ge::Vec2(0, 30))),
                        ge::FadeOut::create(0.5f)),
      ge::RemoveSelf::create()));
}
