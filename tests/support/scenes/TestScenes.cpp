#include "TestScenes.h"

#include <cstdio>

#include <algorithm>
#include <functional>
#include <vector>

#include "app/ClientGlobal.h"
#include "board/AnimationActionMgr.h"
#include "board/BoardDefine.h"
#include "board/BoardWindows.h"
#include "board/CoordTransform.h"
#include "board/ElementMgr.h"
#include "board/EliminateCtrl.h"
#include "board/FightUnit.h"
#include "engine/Director.h"
#include "engine/Event.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace {

// The board fills the design width: ten columns of 64 units, the stars' picture size.
constexpr int kColumns = 10, kRows = 10;
constexpr int kCell = 64;
// Room below the board, as the board screen leaves for its tool bar.
constexpr int kBoardBottom = 160;
bool g_verbose = false;

// The board unit of the test scene: the game's grid on a plain layer, the elimination
// controller and the animation director (which bursts the stars a move removes), and, in
// place of the board screen's windows, a line of text for the tips and a level window that
// simply starts the next board a second later. It owns the controller and the director;
// the stars belong to the grid, which the scene empties when it leaves.
class BoardTestScene : public ge::Scene, public IFightUnit {
 public:
  static BoardTestScene* create() { return ge::createNode<BoardTestScene>(); }

  bool init() override {
    if (!ge::Scene::init()) return false;
    // The grids are the game's, by name: a board test scene still on screen gives them up
    // to the one replacing it.
    if (active_scene_ != nullptr) active_scene_->Shutdown();
    const ge::Size visible = ge::Director::getInstance()->getVisibleSize();
    layer_ = ge::Layer::create();
    addChild(layer_);
    if (ge::Sprite* bg = ge::Sprite::create("bg_fight.png")) {
      bg->setPosition(visible.width / 2, visible.height / 2);
      // Covers the visible area whatever the fit policy made of it.
      const ge::Size size = bg->getContentSize();
      if (size.width > 0 && size.height > 0)
        bg->setScale(std::max(visible.width / size.width, visible.height / size.height));
      layer_->addChild(bg, -1);
    }
    const int left = static_cast<int>(visible.width - kColumns * kCell) / 2;
    CCoordTransform::getInstance()->Init(left, kBoardBottom, kCell, kCell);
    CElementMgr* grid = GetElementMgr("BGEMgr");
    if (grid == nullptr || !grid->Create(sCoord(kColumns, kRows))) return false;
    grid->SetLayer(layer_);
    // Bursts and scores fly above the stars.
    ge::Layer* effects = ge::Layer::create();
    addChild(effects, 6);
    CElementMgr::GetElementMgr("EffectEMgr")->SetLayer(effects);
    tips_ = ge::Label::createWithBMFont("font.fnt", "", ge::TextHAlignment::CENTER);
    if (tips_ != nullptr) {
      tips_->setAnchorPoint(ge::Vec2(0.5f, 0.5f));
      tips_->setPosition(visible.width / 2, visible.height - 120);
      addChild(tips_, 7);
    }
    if (!ctrl_.Create(CtrlOwnerOf(this))) return false;
    active_ = true;
    active_scene_ = this;
    hud_.playTips = [this](const char* text) { PlayTips(text); };
    hud_.gradePos = [this] { return tips_ != nullptr ? tips_->getPosition() : ge::Vec2(); };
    pass_.show = [this](void* data, int size) { return Show(data, size); };
    sBoardWindows windows;
    windows.owner = this;
    windows.hud = [this] { return &hud_; };
    windows.window = [this](const char* name) -> const sBoardWnd* {
      return name != nullptr && std::string(name) == "UI_Fight_Pass" ? &pass_ : nullptr;
    };
    previousFinder_ = SetBoardWndFinder(std::move(windows));
    animations_ = new CAnimationActionMgr();
    if (animations_->Create()) {
      animations_->init();
    } else {
      animations_->Release();
      animations_ = nullptr;
    }
    ctrl_.init();
    ctrl_.InitElement();
    // A tap on the board is a move, as on the board screen.
    auto* touch = ge::EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [](ge::Touch*, ge::Event*) { return true; };
    touch->onTouchEnded = [this](ge::Touch* t, ge::Event*) {
      sCoord cell = CCoordTransform::getInstance()->ScreenToCoord(t->getLocation());
      ctrl_.Execute(&cell);
    };
    ge::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, layer_);
    return true;
  }

  // The number of stars the controller laid.
  int StarCount() const {
    std::vector<int32_t> ids;
    CElementMgr* grid = CElementMgr::GetElementMgr("BGEMgr");
    return grid != nullptr ? grid->GetAllNode(ids) : 0;
  }

  void onExit() override {
    Shutdown();
    ge::Scene::onExit();
  }
  ~BoardTestScene() override { Shutdown(); }

  CElementMgr* GetElementMgr(const std::string& name) override { return CElementMgr::GetElementMgr(name); }
  CAnimationActionMgr* GetAnimationActionMgr() override { return animations_; }
  void EliminateCtrlCall(sCtrlNotice*) override {}

  void PlayTips(const char* text) {
    if (tips_ != nullptr) tips_->setString(text != nullptr ? text : "");
    if (g_verbose && text != nullptr && *text != '\0') fprintf(stderr, "glimmer: tips %s\n", text);
  }
  // The level window: its payload is what to do when it closes (fill the next board).
  bool Show(void* data, int) {
    if (data == nullptr) return true;
    std::function<void()> next = *static_cast<std::function<void()>*>(data);
    scheduleOnce([next](float) { next(); }, 1.0f, "next_board");
    return true;
  }

 private:
  void Shutdown() {
    if (!active_) return;
    active_ = false;
    if (active_scene_ == this) active_scene_ = nullptr;
    if (BoardWndFinderOwner() == this) SetBoardWndFinder(std::move(previousFinder_));
    previousFinder_ = sBoardWindows();
    ctrl_.Release();
    if (animations_ != nullptr) animations_->Release();
    animations_ = nullptr;
    CElementMgr::ClearAllMgr();
  }

  static BoardTestScene* active_scene_;
  ge::Layer* layer_ = nullptr;
  ge::Label* tips_ = nullptr;
  sBoardWindows previousFinder_;
  sBoardHud hud_;
  sBoardWnd pass_;
  CEliminateCtrl ctrl_;
  CAnimationActionMgr* animations_ = nullptr;
  bool active_ = false;
};

BoardTestScene* BoardTestScene::active_scene_ = nullptr;

}  // namespace

void SetTestSceneVerbose(bool on) {
  g_verbose = on;
}

const char* TestSceneNames() {
  return "board";
}

ge::Scene* MakeTestScene(const std::string& name, std::string& error) {
  if (name != "board") {
    error = "unknown test scene '" + name + "' (known: " + TestSceneNames() + ")";
    return nullptr;
  }
  // The controller reads the board's size from the game's configuration and draws its
  // colours from the game's generator: both come with the hub.
  if (GetClientGlobal() == nullptr) {
    error = "the board test scene needs the game's hub: log in first ('login')";
    return nullptr;
  }
  BoardTestScene* scene = BoardTestScene::create();
  if (scene == nullptr || scene->StarCount() != kColumns * kRows) {
    error = "the board test scene could not be filled (are the star pictures in the assets?)";
    return nullptr;
  }
  return scene;
}
