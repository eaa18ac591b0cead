/*
 * Shows one frame of an armature and moves it with tilt and drag. LoadFile supplies the armature,
 * Active hooks up the listeners and sets the upright frame, and both kinds of input end in
 * didAccelerate, which eases m_nFrame and calls ShowFrame. ShutDown drops the listeners but keeps
 * the armature and its frame.
 */
#include "effects/SceneLayer.h"

#include <algorithm>
#include <cmath>

#include "data/BasicPath.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"

CSceneLayer* CSceneLayer::create() {
  return ge::createNode<CSceneLayer>();
}

bool CSceneLayer::init() {
  return ge::Layer::init();
}

std::string CSceneLayer::ArmatureNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  // A dot before the name belongs to a directory and is ignored: "dir.v2/tree" gives "tree".
  const size_t end = (dot == std::string::npos || dot < start) ? path.size() : dot;
  return path.substr(start, end - start);
}

void CSceneLayer::LoadFile(const char* pszPath) {
  const basic_path path(pszPath);
  if (path.empty() || !ge::FileUtils::getInstance().isFileExist(path.str())) return;
  if (!ge::ArmatureDataManager::getInstance()->addArmatureFileInfo(path.str())) return;
  ge::Armature* armature = ge::Armature::create(ArmatureNameOf(path.str()));
  if (!armature) return;
  // The old armature goes only once the new one exists, so a failed load leaves the current one
  // showing. The new one takes up m_nFrame at the next Active or tilt report.
  if (m_pArmature) m_pArmature->removeFromParent();
  m_pArmature = armature;
  addChild(armature);
  const ge::Size size = getContentSize();
  armature->setPosition(size.width / 2, size.height / 2);
}

bool CSceneLayer::Active() {
  ge::EventDispatcher* dispatcher = ge::Director::getInstance()->getEventDispatcher();
  // The null check keeps a second call from adding a second listener. Listeners are added even
  // without an armature, and tilt reports are then ignored until one is loaded.
  if (!m_pTiltListener) {
    m_pTiltListener = ge::EventListenerAcceleration::create(
        [this](ge::Acceleration* acc, ge::Event* e) { didAccelerate(acc, e); });
    dispatcher->addEventListenerWithSceneGraphPriority(m_pTiltListener.get(), this);
  }
  if (!m_pTouchListener) {
    // The decoration hears drags without keeping them from what lies below it.
    m_pTouchListener = ge::EventListenerTouchOneByOne::create();
    m_pTouchListener->onTouchBegan = [this](ge::Touch* t, ge::Event* e) { return onTouchBegan(t, e); };
    m_pTouchListener->onTouchMoved = [this](ge::Touch* t, ge::Event* e) { onTouchMoved(t, e); };
    m_pTouchListener->onTouchEnded = [this](ge::Touch* t, ge::Event* e) { onTouchEnded(t, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(m_pTouchListener.get(), this);
  }
  if (!m_pArmature) return false;
  m_nFrame = kUprightFrame;
  ShowFrame();
  return true;
}

void CSceneLayer::ShutDown() {
  // Only this layer's own listeners: the dispatcher also holds the game's Back key, the
  // host's login and ad results and every window's touches.
  ge::Director* director = ge::Director::peekInstance();
  ge::EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr;
  if (dispatcher && m_pTiltListener) dispatcher->removeEventListener(m_pTiltListener.get());
  if (dispatcher && m_pTouchListener) dispatcher->removeEventListener(m_pTouchListener.get());
  m_pTiltListener.reset();
  m_pTouchListener.reset();
}

void CSceneLayer::ShowFrame() {
  // Callers make sure that m_pArmature is not null. The first movement is started before the jump
  // so that the frame number refers to it.
  ge::ArmatureAnimation* animation = m_pArmature->getAnimation();
  animation->playWithIndex(0);
  animation->gotoAndPause(m_nFrame);
}

void CSceneLayer::didAccelerate(ge::Acceleration* pAcc, ge::Event* pEvent) {
  (void)pEvent;
  if (!m_pArmature || !pAcc) return;
  const double sideways = std::clamp(pAcc->x, -0.5, 0.5);
  const int32_t target = static_cast<int32_t>(sideways * kLeanFrames + kUprightFrame);
  // Integer division makes the steps whole frames: from 60 toward 90 the frame goes to 67, 72, 76
  // and so on, and it rests once it is less than four frames from the target.
  m_nFrame += (target - m_nFrame) / 4;
  ShowFrame();
}

bool CSceneLayer::onTouchBegan(ge::Touch* pTouch, ge::Event* pEvent) {
  (void)pTouch;
  (void)pEvent;
  return true;
}

void CSceneLayer::onTouchMoved(ge::Touch* pTouch, ge::Event* pEvent) {
  if (!pTouch) return;
  ge::Acceleration lean;
  // A value of 1 or -1 is cut to 0.5 or -0.5 by didAccelerate, so the target is frame 90 or 30.
  // Each move event takes one easing step, so a longer drag leans further.
  lean.x = pTouch->getLocation().x > kDragMiddleX ? 1 : -1;
  didAccelerate(&lean, pEvent);
}
