#include "app/GameScene.h"

#include "app/LoginScene.h"
#include "core/Services.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "player/EntitySystem.h"
#include "screens/ClassicSession.h"
#include "screens/SaveNoticeBanner.h"
#include "screens/Windows.h"
#include "ui/ClassicLayout.h"
#include "ui/CommonLayout.h"
#include "ui/FightLayout.h"
#include "ui/LayoutBase.h"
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
  // The one-board game reads its file from this run's data folder when it is first opened.
  classic_session::Reset();
  // The main player is loaded from the save file or started new; the screens cope with
  // its absence, so its result is not examined here.
  if (CEntitySystem* entities = services::Entities()) entities->CreateMainPlayer();

  // The layouts, back to front: the main menu, the board or the one-board game (one of them
  // at a time, like the menu), the dialogs over all of them.
  const std::vector<sLayoutSlot> slots = {
      {[] { return static_cast<CLayoutBase*>(new CMainLayout()); }, CreateMainWindows, 0},
      {[] { return static_cast<CLayoutBase*>(new CFightLayout()); }, CreateFightWindows, 2},
      {[] { return static_cast<CLayoutBase*>(new CCommonLayout()); }, CreateCommonWindows, 10},
      {[] { return static_cast<CLayoutBase*>(new CClassicLayout()); }, CreateClassicWindows, 2},
  };
  std::vector<CLayoutBase*> made;
  if (!BuildLayouts(this, slots, made)) return false;
  CLayoutBase* common = made[2];
  CLayoutBase* main = made[0];
  common->Show(nullptr, 0);
  main->Show(nullptr, 0);
  KeepLoginScreenUntil(main->GetLayer());
  // Over everything: what the player must know about the save file (the load above may
  // already have something to say).
  if (CSaveNoticeBanner* banner = CSaveNoticeBanner::create()) addChild(banner, CSaveNoticeBanner::kZOrder);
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

bool CGameScene::BuildLayouts(ge::Node* pScene, const std::vector<sLayoutSlot>& slots,
                              std::vector<CLayoutBase*>& made) {
  made.clear();
  for (const sLayoutSlot& slot : slots) {
    CLayoutBase* pLayout = slot.fnMake ? slot.fnMake() : nullptr;
    const bool bCreated = pLayout != nullptr && pLayout->Create();
    if (pLayout != nullptr) made.push_back(pLayout);
    if (!bCreated) {
      // Latest first, as a scene's layouts go at shutdown.
      for (auto it = made.rbegin(); it != made.rend(); ++it) (*it)->Release();
      made.clear();
      return false;
    }
    if (slot.fnWindows) slot.fnWindows();
    pLayout->LoadLayer(pScene, slot.nZOrder);
  }
  return true;
}
