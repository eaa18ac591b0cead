#include "app/GameScene.h"

#include "core/Services.h"
#include "player/EntitySystem.h"
#include "screens/SaveNoticeBanner.h"
#include "screens/Windows.h"
#include "ui/CommonLayout.h"
#include "ui/FightLayout.h"
#include "ui/MainLayout.h"

CGameScene* CGameScene::create() {
  return ge::createNode<CGameScene>();
}

bool CGameScene::init() {
  if (!ge::Scene::init()) return false;
  // The main player is loaded from the save file or started new; the screens cope with
  // its absence, so its result is not examined here.
  if (CEntitySystem* entities = services::Entities()) entities->CreateMainPlayer();

  // The three layouts, back to front: the main menu, the board, the dialogs over both.
  CMainLayout* main = new CMainLayout();
  if (!main->Create()) return false;
  CreateMainWindows();
  main->LoadLayer(this, 0);
  CFightLayout* fight = new CFightLayout();
  if (!fight->Create()) return false;
  CreateFightWindows();
  fight->LoadLayer(this, 2);
  CCommonLayout* common = new CCommonLayout();
  if (!common->Create()) return false;
  CreateCommonWindows();
  common->LoadLayer(this, 10);

  common->Show(nullptr, 0);
  main->Show(nullptr, 0);
  // Over everything: what the player must know about the save file (the load above may
  // already have something to say).
  if (CSaveNoticeBanner* banner = CSaveNoticeBanner::create()) addChild(banner, CSaveNoticeBanner::kZOrder);
  return true;
}
