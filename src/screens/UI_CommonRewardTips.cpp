/*
 * Presents a set of goods in two parallel steps started by OnShowPre: a delayed InitShow fills the
 * item panel that fits the number of goods, while an armature plays the chosen effect. Both work
 * from shared state, the goods map and the visibility of "Panel", which a gift box hides and its
 * frame event shows again. Confirming reads the same map to decide whether a coin notice follows.
 */
#include "screens/UI_CommonRewardTips.h"

#include <cstdio>
#include <vector>

#include "config/CommonRewardConfig.h"
#include "config/GameDataCenter.h"
#include "config/GoodDataLoader.h"
#include "config/GoodsDefine.h"
#include "core/Catalogue.h"
#include "core/Services.h"
#include "data/StringUtil.h"
#include "engine/Action.h"
#include "engine/ArmatureDataManager.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "screens/ScreenServices.h"
#include "screens/UI_Com_Sure.h"
#include "screens/UI_Com_Util.h"

namespace {

constexpr const char* kEffectFile = "TeXiao_Tongyong_Baozha.ExportJson";
constexpr const char* kEffectArmature = "TeXiao_Tongyong_Baozha";
constexpr const char* kPlainMovement = "play_chang";
constexpr const char* kBoxMovement = "play_libao";
constexpr const char* kRevealEvent = "show";
// Tags the delayed fill of the items, so that a new showing replaces a pending one.
constexpr int kInitShowTag = 0x52455754;

}  // namespace

CUI_CommonRewardTips::CUI_CommonRewardTips() {
  m_strWndName = "UI_CommonRewardTips";
  m_strLayoutName = "UI_CommonRewardTips.json";
}

bool CUI_CommonRewardTips::OnLoadWidget() {
  FitRootToVisibleArea(GetRootNode());
  OnWidgetTapped(GetNode("Bt_Sure"), [this] { OnClickSure(); });
  ge::ui::Widget* box = GetNode("Panel_Box");
  // The effect is optional: if its file or armature cannot be loaded, m_pArmature stays null and
  // the items are shown without a burst.
  if (box && ge::ArmatureDataManager::getInstance()->addArmatureFileInfo(kEffectFile)) {
    if (ge::Armature* armature = ge::Armature::create(kEffectArmature)) {
      const ge::Size size = box->getContentSize();
      armature->setPosition(size.width / 2, size.height / 2);
      box->addChild(armature);
      m_pArmature = armature;
    }
  }
  return true;
}

void CUI_CommonRewardTips::OnFreeWidget() {
  m_pArmature.reset();
}

void CUI_CommonRewardTips::OnShowPre(void* pData, int nSize) {
  (void)nSize;
  if (!pData) return;
  const sRewardShowData& data = *static_cast<const sRewardShowData*>(pData);
  m_mapGoods.clear();
  // A bundle id other than 0 takes precedence over the goods in the payload. An id listed twice in
  // a bundle keeps its last count; the counts are not added up.
  if (data.nBundleId != 0) {
    CGameDataCenter* center = services::DataCenter();
    ICommonRewardConfig* bundles = center ? center->GetCommonRewardConfig() : nullptr;
    std::vector<sRewardNodeInfo> entries;
    if (bundles) bundles->GetRewardInfo(data.nBundleId, entries);
    for (const sRewardNodeInfo& entry : entries) m_mapGoods[entry.id] = entry.value;
  } else {
    m_mapGoods = data.goods;
  }
  // Panels exist for 1 to 6 kinds only, so with 0 or 7 kinds no fill is scheduled and no effect
  // starts.
  if (m_mapGoods.empty() || m_mapGoods.size() > static_cast<size_t>(kMaxItems)) return;

  if (ge::ui::Widget* root = GetRootNode()) {
    root->stopActionByTag(kInitShowTag);
    // The callback reads m_mapGoods when it fires, not when it is scheduled, so the map must stay
    // unchanged until then.
    ge::Action* fill =
        ge::Sequence::create(ge::DelayTime::create(kItemDelay), ge::CallFunc::create([this] { InitShow(); }));
    fill->setTag(kInitShowTag);
    root->runAction(fill);
  }
  if (data.nPresentation == REWARD_SHOW_PLAIN) {
    OnNormalShow();
  } else if (data.nPresentation == REWARD_SHOW_GIFTBOX) {
    OnBoxBombShow();
  } else if (ge::ui::Widget* panel = GetNode("Panel")) {
    // No effect: nothing would reveal a panel that an earlier gift box left hidden.
    panel->setVisible(true);
  }
}

void CUI_CommonRewardTips::InitShow() {
  // An earlier reward with another number of goods may have left its panel visible, so all of them
  // are hidden before one is chosen.
  for (int n = 1; n <= kMaxItems; ++n)
    if (ge::ui::Widget* panel = GetNode(CStringUtil::Format("Panel_Num_%d", n))) panel->setVisible(false);
  const int count = static_cast<int>(m_mapGoods.size());
  ge::ui::Widget* panel = GetNode(CStringUtil::Format("Panel_Num_%d", count));
  if (!panel) return;
  CGameDataCenter* center = services::DataCenter();
  IGoodDataLoader* goodsTable = center ? center->GetGoodDataLoader() : nullptr;
  int k = 0;
  for (const auto& entry : m_mapGoods) {
    // Panels count from 1 but slots from 0: three goods use Panel_Num_3 with Im_Item_0 to
    // Im_Item_2. The index advances even for goods without a record, so the later ones keep their
    // places.
    ge::ui::Widget* slot = ge::ui::seekWidgetByName(panel, CStringUtil::Format("Im_Item_%d", k++));
    const sGoodData* record = goodsTable ? goodsTable->GetGoodData(entry.first) : nullptr;
    if (!slot || !record) continue;
    if (auto* icon = dynamic_cast<ge::ui::ImageView*>(ge::ui::seekWidgetByName(slot, "Im_Icon")))
      icon->loadTexture(record->icon);
    if (auto* num = dynamic_cast<ge::ui::Text*>(ge::ui::seekWidgetByName(slot, "Bl_num")))
      num->setString(CountText(entry.second));
  }
  panel->setVisible(true);
}

void CUI_CommonRewardTips::OnNormalShow() {
  // A gift box closed before its reveal left the items' panel hidden.
  if (ge::ui::Widget* panel = GetNode("Panel")) panel->setVisible(true);
  if (!m_pArmature) return;
  m_pArmature->getAnimation()->play(kPlainMovement);
  screens::PlaySound("UI_petskillup");
}

void CUI_CommonRewardTips::OnBoxBombShow() {
  if (!m_pArmature) return;
  // Set before the movement starts, so that the reveal event finds its handler in place.
  m_pArmature->getAnimation()->setFrameEventCallFunc(
      [this](ge::Bone* bone, const std::string& name, int origin, int current) {
        OnBoxBombFrameEvent(bone, name, origin, current);
      });
  m_pArmature->stopAllActions();
  m_pArmature->getAnimation()->play(kBoxMovement);
  // Hidden only once an armature is known to exist, because the reveal depends on its frame event;
  // without one the early return above leaves the panel as it was.
  if (ge::ui::Widget* panel = GetNode("Panel")) panel->setVisible(false);
  screens::PlaySound("charm_star_burst");
}

void CUI_CommonRewardTips::OnBoxBombFrameEvent(ge::Bone* pBone, const std::string& strEvent, int nOriginFrame,
                                               int nCurrentFrame) {
  (void)pBone;
  (void)nOriginFrame;
  (void)nCurrentFrame;
  if (strEvent != kRevealEvent) return;
  if (ge::ui::Widget* panel = GetNode("Panel")) panel->setVisible(true);
}

void CUI_CommonRewardTips::OnClickSure() {
  Hide();
  // The map is still filled after Hide, since only OnShowPre changes it.
  auto coins = m_mapGoods.find(GOODS_COIN);
  if (coins == m_mapGoods.end()) return;
  const std::string tips =
      CStringUtil::Format(Tr("Congratulations! You getting %d coins").c_str(), coins->second);
  // The tip goes in translated and filled in, for example with 20 for 20 coins, while the button
  // texts go in as keys because the dialog translates those itself. A notice shows only the second
  // button, and with no callback its tap just closes the dialog.
  ShowComSure(tips, TrNoop("Yes"), TrNoop("Yes"), COM_SURE_NOTICE, nullptr);
}
