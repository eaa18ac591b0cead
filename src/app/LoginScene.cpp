#include "app/LoginScene.h"

#include "app/ClientGlobal.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"

CLoginScene* CLoginScene::create() {
  return ge::createNode<CLoginScene>();
}

bool CLoginScene::init() {
  if (!ge::Scene::init()) return false;

  m_pLoginListener =
      ge::EventListenerCustom::create(kLoginEvent, [this](ge::EventCustom*) { OnClickLogin(); });
  m_pLoginListener->retain();
  ge::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(m_pLoginListener, 1);

  // Without its layout the scene stays empty and only the host's signal goes on.
  ge::ui::Widget* root = ge::ui::LayoutReader::loadFile(kLayoutFile);
  if (!root) return true;
  addChild(root);
  root->runAction(ge::Sequence::create(ge::DelayTime::create(kFallbackSeconds),
                                       ge::CallFunc::create([this]() { OnClickLogin(); })));
  return true;
}

CLoginScene::~CLoginScene() {
  if (m_pLoginListener) {
    if (ge::Director* director = ge::Director::peekInstance())
      director->getEventDispatcher()->removeEventListener(m_pLoginListener);
    m_pLoginListener->release();
    m_pLoginListener = nullptr;
  }
}

void CLoginScene::OnClickLogin() {
  OnLoginSucceed();
}

// Whichever comes first, the signal or the fallback, creates the hub; the later one
// finds it and changes nothing.
void CLoginScene::OnLoginSucceed() {
  CreateClientGlobal();
}
