#include "app/GameScene.h"

#include "app/ClientGlobal.h"
#include "player/EntitySystem.h"

CGameScene* CGameScene::create() { return ge::createNode<CGameScene>(); }

bool CGameScene::init() {
  if (!ge::Scene::init()) return false;
  // The main player is loaded from the save file or started new; the screens cope with
  // its absence, so its result is not examined here.
  if (IClientGlobal* hub = GetClientGlobal())
    if (CEntitySystem* entities = hub->GetEntitySystem()) entities->CreateMainPlayer();
  return true;
}
