#include "app/GameScene.h"

CGameScene* CGameScene::create() { return ge::createNode<CGameScene>(); }

bool CGameScene::init() { return ge::Scene::init(); }
