#include "ui/BoardWndFinder.h"

#include <memory>

#include "ui/UIBase.h"
#include "ui/UIMgr.h"

namespace {

// The board shows, loads or frees the window at once and keeps nothing, so one forwarder
// serves every lookup: it acts on the window it was last pointed at.
struct sForwarder {
  CUIBase* pWnd = nullptr;
  sBoardWnd calls;
};

}  // namespace

sBoardWindows UIBoardWindows() {
  auto forwarder = std::make_shared<sForwarder>();
  sForwarder* pForwarder = forwarder.get();
  forwarder->calls.show = [pForwarder](void* pData, int nSize) {
    return pForwarder->pWnd != nullptr && pForwarder->pWnd->Show(pData, nSize);
  };
  forwarder->calls.load = [pForwarder](ge::Node* pLayer, int nZOrder) {
    if (pForwarder->pWnd != nullptr) pForwarder->pWnd->LoadWidget(pLayer, nZOrder);
  };
  forwarder->calls.free = [pForwarder] {
    if (pForwarder->pWnd != nullptr) pForwarder->pWnd->FreeWidget();
  };
  sBoardWindows windows;
  windows.hud = []() -> const sBoardHud* {
    return CUIMgr::getInstance()->GetWnd("UI_Fight_Main") != nullptr ? RegisteredHud() : nullptr;
  };
  windows.window = [forwarder](const char* pszName) -> const sBoardWnd* {
    if (pszName == nullptr) return nullptr;
    CUIBase* pWnd = CUIMgr::getInstance()->GetWnd(pszName);
    if (pWnd == nullptr) return nullptr;
    forwarder->pWnd = pWnd;
    return &forwarder->calls;
  };
  return windows;
}
