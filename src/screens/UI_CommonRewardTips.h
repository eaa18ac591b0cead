// The reward window "UI_CommonRewardTips": shows what the player has just received.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/Armature.h"  // held by reference
#include "engine/Ref.h"
#include "host/RewardShowData.h"
#include "ui/UIBase.h"

// Shows one to six kinds of goods, each with its icon and count, introduced by a burst
// effect: a plain burst, or a gift box that bursts open and reveals the items on the
// effect's "show" frame event. The window only shows; the caller has granted the goods.
// Confirming hides it and, when coins were part of the reward, adds a notice of them.
// Owns its copy of the goods shown and holds the effect armature (a child of its
// "Panel_Box").
//
// It always reveals its items: a plain burst (or no effect) shows the items' panel even when
// an earlier gift box was closed before it burst, and a new reward replaces the fill still
// pending from the last. The OK button sits with the items, so a gift box can be confirmed
// only once it has opened.
class CUI_CommonRewardTips : public CUIBase {
 public:
  // Item panels exist for one to six kinds of goods.
  static constexpr int kMaxItems = 6;
  // The items appear this long after the window opens, under the start of the effect.
  static constexpr float kItemDelay = 0.2f;

  CUI_CommonRewardTips();

  bool OnCreate() override { return true; }
  void OnRelease() override {}
  bool OnLoadWidget() override;
  void OnFreeWidget() override;
  // The payload is a sRewardShowData; a null one changes nothing.
  void OnShowPre(void* pData, int nSize) override;

  void OnClickSure();
  // Fills the item panel for the number of goods, in ascending goods id order.
  void InitShow();
  void OnNormalShow();
  void OnBoxBombShow();
  void OnBoxBombFrameEvent(ge::Bone* pBone, const std::string& strEvent, int nOriginFrame, int nCurrentFrame);

  const std::map<int32_t, int32_t>& GetGoods() const { return m_mapGoods; }
  ge::Armature* GetArmature() const { return m_pArmature.get(); }

 private:
  ge::RefPtr<ge::Armature> m_pArmature;
  std::map<int32_t, int32_t> m_mapGoods;
};
