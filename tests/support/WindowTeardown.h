// Taking down what the window tests leave registered: the windows and their registry,
// and the layouts and theirs. Windows go first, while their trees' engine still runs.
#pragma once

#include <map>
#include <string>

#include "ui/LayoutMgr.h"
#include "ui/UIBase.h"
#include "ui/UIMgr.h"

namespace glimmer_test {

// Releases every window still registered, then the window registry.
inline void ReleaseWindows() {
  CUIMgr* wnds = CUIMgr::peekInstance();
  if (wnds == nullptr) return;
  std::map<std::string, CUIBase*> left = wnds->GetAllWnd();
  for (auto& entry : left)
    if (entry.second) entry.second->Release();
  wnds->Release();
}

// Releases the layout registry.
inline void ReleaseLayouts() {
  if (CLayoutMgr* layouts = CLayoutMgr::peekInstance()) layouts->Release();
}

}  // namespace glimmer_test
