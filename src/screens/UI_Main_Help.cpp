#include "screens/UI_Main_Help.h"

#include "engine/ui/Widget.h"
#include "screens/UI_Com_Util.h"
#include "screens/UI_Main_Levels.h"

CUI_Main_Help::CUI_Main_Help() {
  m_strWndName = "UI_Main_Help";
  m_strLayoutName = "UI_Main_Help.json";
}

bool CUI_Main_Help::OnLoadWiget() {
  FitRootToVisibleArea(GetRootNode());
  OnWidgetTapped(GetNode("Bt_Close"), [this] { OnClickClose(); });
  if (ge::ui::Widget* bg = GetNode("Img_Bg")) m_BgHome = bg->getPosition();
  return true;
}

void CUI_Main_Help::OnShowPre(void* pData, int nSize) {
  (void)pData;
  (void)nSize;
  SlideInPanel(GetNode("Img_Bg"), m_BgHome, kSlideSeconds);
}

void CUI_Main_Help::OnClickClose() {
  Hide();
}
