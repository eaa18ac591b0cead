#include "screens/UI_Com_Sure.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "board/Element.h"
#include "board/ElementMgr.h"
#include "board/FightUnit.h"
#include "core/Catalogue.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "host/OssEngine.h"
#include "player/CommonPart.h"
#include "player/PlayerAccess.h"
#include "player/SLObject.h"
#include "screens/ScreenServices.h"
#include "screens/UI_Com_Util.h"
#include "ui/FightLayout.h"
#include "ui/UIMgr.h"

namespace {

// The dialog's own ad, shown while it is open.
constexpr int32_t kDialogAdCode = 9;

ProcessExitFn& InstalledExit() {
  static ProcessExitFn fn;
  return fn;
}

}  // namespace

ProcessExitFn SetProcessExitFn(ProcessExitFn fn) {
  ProcessExitFn previous = std::move(InstalledExit());
  InstalledExit() = std::move(fn);
  return previous;
}

void EndProcess(int nStatus) {
  if (InstalledExit()) {
    ProcessExitFn fn = InstalledExit();  // the function may replace itself
    fn(nStatus);
    return;
  }
  std::fflush(nullptr);
  std::_Exit(nStatus);
}

bool ShowComSure(const std::string& strTips, const std::string& strBt1, const std::string& strBt2,
                 int32_t nMode, std::function<void(int)> fnCallback) {
  CUIBase* dialog = CUIMgr::getInstance()->GetWnd("UI_Com_Sure");
  if (!dialog) return false;
  sComSureData data;
  data.strTips = strTips;
  data.strBt1 = strBt1;
  data.strBt2 = strBt2;
  data.nMode = nMode;
  data.fnCallback = std::move(fnCallback);
  return dialog->Show(&data, 0);
}

CUI_Com_Sure::CUI_Com_Sure() {
  m_strWndName = "UI_Com_Sure";
  m_strLayoutName = "UI_Common_Sure.json";
}

bool CUI_Com_Sure::OnLoadWidget() {
  FitRootToVisibleArea(GetRootNode());
  OnWidgetTapped(GetNode("Bt_Sure1"), [this] {
    screens::PlaySound("click");
    OnClickSure1();
  });
  OnWidgetTapped(GetNode("Bt_Sure2"), [this] {
    screens::PlaySound("click");
    OnClickSure2();
  });
  OnWidgetTapped(GetNode("Bt_Close"), [this] { OnClickClose(); });
  ge::ui::Widget* sure1 = GetNode("Bt_Sure1");
  ge::ui::Widget* sure2 = GetNode("Bt_Sure2");
  if (sure2) {
    m_Sure2Home = sure2->getPosition();
    m_fNoticeX = sure1 ? (sure1->getPositionX() + m_Sure2Home.x) / 2 : m_Sure2Home.x;
  }
  return true;
}

void CUI_Com_Sure::OnShowPre(void* pData, int nSize) {
  (void)nSize;
  if (!pData) return;
  const sComSureData& data = *static_cast<const sComSureData*>(pData);
  if (IOssEngine* oss = services::Oss()) oss->PlayAd(AD_DIALOG, kDialogAdCode);
  m_fnCallback = data.fnCallback;
  m_nMode = data.nMode;
  m_strFirstButton = data.strBt1;
  auto* tips = GetNodeAs<ge::ui::Text>("Bmf_Tips");
  auto* bt1 = GetNodeAs<ge::ui::Text>("Bmf_Bt1");
  auto* bt2 = GetNodeAs<ge::ui::Text>("Bmf_Bt2");
  if (!tips || !bt1 || !bt2) return;
  tips->setString(data.strTips);
  bt1->setString(Tr(data.strBt1));
  bt2->setString(Tr(data.strBt2));
  if (ge::ui::Widget* sure1 = GetNode("Bt_Sure1")) sure1->setVisible(m_nMode != COM_SURE_NOTICE);
  // A lone answer stands in the middle rather than where its partner left a gap.
  if (ge::ui::Widget* sure2 = GetNode("Bt_Sure2"))
    sure2->setPosition(m_nMode == COM_SURE_NOTICE ? ge::Vec2(m_fNoticeX, m_Sure2Home.y) : m_Sure2Home);
}

void CUI_Com_Sure::OnHidePre() {
  m_mapElements.clear();
  if (IOssEngine* oss = services::Oss()) oss->HideAd(AD_DIALOG, kDialogAdCode);
}

void CUI_Com_Sure::OnRelease() {
  m_mapElements.clear();
}

void CUI_Com_Sure::OnClickSure1() {
  // The answer belongs to the question on screen now: a callback that asks the next
  // question replaces both.
  std::function<void(int)> callback = m_fnCallback;
  const int32_t mode = m_nMode;
  Hide();
  if (callback) callback(1);
  if (mode == COM_SURE_QUIT && QuitGame()) EndProcess(0);
}

void CUI_Com_Sure::OnClickSure2() {
  std::function<void(int)> callback = m_fnCallback;
  Hide();
  if (callback) callback(2);
}

void CUI_Com_Sure::OnClickClose() {
  Hide();
}

bool CUI_Com_Sure::QuitGame() {
  ICommonPart* common = GetMainCommonPart();
  if (!common) return false;
  ISL_Player* player = GetMainPlayer();
  if (common->GetCurScene() == COM_SCENE_FIGHT) {
    // The board in play is stored so that the next start can continue it.
    IFightPart* fight = GetMainFightPart();
    CFightUnit* unit = CFightLayout::FindFightUnit();
    CElementMgr* grid = unit ? unit->GetElementMgr("BGEMgr") : nullptr;
    if (!fight || !grid) return false;
    // The points still flying count, and a board left during its clearing is stored as
    // the end of its level.
    if (!unit->StoreForLeaving()) return false;
    m_mapElements.clear();
    std::map<int32_t, sElementInfo*> records = unit->MakeSnapshot();
    for (const auto& entry : records) m_mapElements[entry.first] = *entry.second;
    CFightUnit::FreeSnapshot(records);
  }
  // Coins granted since the last save (a watched video) live only in memory: the player
  // is saved in every scene before the process ends.
  if (player) player->Save();
  return true;
}
