/*
 * Ends the screens through the two registries, layouts before windows. Both are reached with
 * peekInstance, so a shutdown that never made a registry does not make one now.
 */
#include "ui/LayoutTeardown.h"

#include <map>
#include <string>
#include <vector>

#include "ui/LayoutBase.h"
#include "ui/LayoutMgr.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

void ReleaseLayoutsAndWindows() {
  if (CLayoutMgr* pLayouts = CLayoutMgr::peekInstance()) {
    // All four names are looked up before the first Release; a missing name gives null and is
    // skipped.
    std::vector<CLayoutBase*> layouts;
    for (const char* pszName : {"MainLayout", "FightLayout", "ClassicLayout", "CommonLayout"}) {
      if (auto* pLayout = dynamic_cast<CLayoutBase*>(pLayouts->GetLayout(pszName)))
        layouts.push_back(pLayout);
    }
    for (CLayoutBase* pLayout : layouts) pLayout->Release();
    pLayouts->Release();
  }
  if (CUIMgr* pWnds = CUIMgr::peekInstance()) {
    // A copy: each window leaves the registry as it is released.
    std::map<std::string, CUIBase*> wnds = pWnds->GetAllWnd();
    for (auto& entry : wnds) {
      if (entry.second != nullptr) entry.second->Release();
    }
    pWnds->Release();
  }
}
