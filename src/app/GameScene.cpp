#include "app/GameScene.h"

#include "app/LoginScene.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"

#include "core/Services.h"
#include "player/EntitySystem.h"
#include "screens/Windows.h"
#include "ui/CommonLayout.h"
#include "ui/FightLayout.h"
#include "ui/MainLayout.h"

namespace {

constexpr const char* kLoginLayoutFile = CLoginScene::kLayoutFile;
constexpr const char* kLoginScreenKey = "GameScene.loginScreen";
// Behind the three layouts.
constexpr int kLoginScreenZ = -1;

}  // namespace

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
  ge::Node* pMainLayer = getChildrenCount() > 0 ? getChildren().back() : nullptr;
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
  KeepLoginScreenUntil(pMainLayer);
  return true;
}

void CGameScene::KeepLoginScreenUntil(ge::Node* pMainLayer) {
  if (pMainLayer == nullptr || pMainLayer->getChildrenCount() > 0) return;
  ge::ui::Widget* pLogin = ge::ui::LayoutReader::loadFile(kLoginLayoutFile);
  if (pLogin == nullptr) return;
  addChild(pLogin, kLoginScreenZ);
  // Checked every frame until the menu's widgets are in; then the login screen goes.
  schedule(
      [this, pLogin, pMainLayer](float) {
        if (pMainLayer->getChildrenCount() == 0) return;
        pLogin->removeFromParent();
        unschedule(kLoginScreenKey);
      },
      0, kLoginScreenKey);
}
