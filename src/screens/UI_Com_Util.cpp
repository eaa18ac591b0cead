/*
 * Small helpers shared by the windows; several look up a manager or service and pass the call on,
 * while FitRootToVisibleArea does layout arithmetic of its own. ShowRewardTips and ShowFightLayout
 * build their payloads as local variables, so the receiver must copy what it needs before Show
 * returns.
 */
#include "screens/UI_Com_Util.h"

#include <cmath>
#include <cstdio>

#include "board/FightUnit.h"
#include "config/GoodsDefine.h"
#include "core/AudioEngine.h"
#include "core/Services.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/ui/Widget.h"
#include "host/PlatformSystem.h"
#include "host/RewardShowData.h"
#include "player/Container.h"
#include "player/PlayerAccess.h"
#include "ui/LayoutBase.h"
#include "ui/LayoutMgr.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

namespace {

constexpr float kDesignWidth = 640;
constexpr float kDesignHeight = 1136;
constexpr const char* kShadeName = "Panel_Shade";

}  // namespace

// The function moves into the widget's listener, so whatever it captures must stay valid for as
// long as the widget can be touched.
bool OnWidgetTapped(ge::ui::Widget* pWidget, std::function<void()> fn) {
  if (!pWidget) return false;
  pWidget->addTouchEventListener([fn = std::move(fn)](ge::Ref*, ge::ui::TouchEventType type) {
    if (type == ge::ui::TouchEventType::ENDED && fn) fn();
  });
  return true;
}

// The limits are checked on the double, because casting one that is out of range to int32_t is
// undefined. 12.9 becomes 12.
int32_t ScreenNowSeconds() {
  double now = std::floor(ge::nowSeconds());
  if (now <= 0) return 0;
  if (now >= 2147483647.0) return 2147483647;
  return static_cast<int32_t>(now);
}

int32_t ScreenCoins() {
  IContainer* pack = GetMainPack();
  return pack ? pack->GetGoodsNum(GOODS_COIN) : 0;
}

std::string CountText(int32_t nCount) {
  return "x" + std::to_string(nCount);
}

bool ShowRewardTips(const std::map<int32_t, int32_t>& goods, int32_t nPresentation) {
  CUIBase* window = CUIMgr::getInstance()->GetWnd("UI_CommonRewardTips");
  if (!window) return false;
  sRewardShowData data;
  data.goods = goods;
  data.nPresentation = nPresentation;
  // The result of Show is not passed on: true means only that the window exists.
  window->Show(&data, 0);
  return true;
}

bool ShowFightLayout(int32_t nMode, int32_t nLevel) {
  ILayoutBase* layout = CLayoutMgr::getInstance()->GetLayout("FightLayout");
  if (!layout) return false;
  sFightStartData start;
  start.mode = nMode;
  start.level = nLevel;
  return layout->Show(&start, sizeof start);
}

void FitRootToVisibleArea(ge::ui::Widget* pRoot) {
  if (!pRoot) return;
  ge::Director* director = ge::Director::peekInstance();
  if (!director) return;
  ge::Size visible = director->getVisibleSize();
  // A smaller area than the design (never chosen by the fit policies) keeps the design.
  if (visible.width < kDesignWidth) visible.width = kDesignWidth;
  if (visible.height < kDesignHeight) visible.height = kDesignHeight;
  const ge::Size old = pRoot->getContentSize();
  // The shift below is relative, so a root that already has the right size must be left alone.
  // With a visible width of 768 a 640 root gives dx = 64 and a child at x 100 moves to 164; a
  // second call returns here instead of moving it to 228.
  if (std::fabs(old.width - visible.width) < 0.5f && std::fabs(old.height - visible.height) < 0.5f) return;
  const float dx = (visible.width - old.width) / 2;
  const float dy = (visible.height - old.height) / 2;
  pRoot->setContentSize(visible);
  for (ge::Node* child : pRoot->getChildren()) {
    if (!child) continue;
    if (child->getName() == kShadeName) {
      child->setPosition(0, 0);
      child->setContentSize(visible);
      continue;
    }
    child->setPosition(child->getPosition() + ge::Vec2(dx, dy));
  }
}
