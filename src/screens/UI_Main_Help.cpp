/*
 * Shows a ready-made help page whose panel slides in from below each time it opens; the key texts
 * are switched while the layout loads, and the panel's resting place is noted then for the later
 * slides.
 */
#include "screens/UI_Main_Help.h"

#include "engine/ui/Widget.h"
#include "screens/UI_Com_Util.h"
#include "screens/UI_Main_Levels.h"

namespace {

bool g_bDesktopKeys = false;

// The keys' heading and text, hidden in the layout.
constexpr const char* kDesktopKeyWidgets[] = {"Text_Head5", "Text_Rule5", "Text_Rule7"};

}  // namespace

void CUI_Main_Help::SetShowsDesktopKeys(bool bOn) {
  g_bDesktopKeys = bOn;
}

bool CUI_Main_Help::ShowsDesktopKeys() {
  return g_bDesktopKeys;
}

CUI_Main_Help::CUI_Main_Help() {
  m_strWndName = "UI_Main_Help";
  m_strLayoutName = "UI_Main_Help.json";
}

bool CUI_Main_Help::OnLoadWidget() {
  FitRootToVisibleArea(GetRootNode());
  OnWidgetTapped(GetNode("Bt_Close"), [this] { OnClickClose(); });
  // Read before the first slide moves the panel; read during a slide, it would make a halfway
  // point the resting place.
  if (ge::ui::Widget* bg = GetNode("Img_Bg")) m_BgHome = bg->getPosition();
  for (const char* name : kDesktopKeyWidgets)
    if (ge::ui::Widget* widget = GetNode(name)) widget->setVisible(g_bDesktopKeys);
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
