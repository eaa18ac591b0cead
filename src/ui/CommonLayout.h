// The common layout: the dialogs both the main menu and the board use.
#pragma once

#include "engine/Types.h"
#include "ui/LayoutBase.h"

namespace ge {
class Layer;
}

// The common layout "CommonLayout". It is shown once at start and never hidden, above
// both other layouts, so its dialogs (the confirmation dialog, the reward window, the
// rate-for-reward dialog) can open over either screen. The composition root makes them
// once (screens/Windows.h); its showing
// puts them on a fresh dialog layer (the rate-for-reward dialog loads at its first show).
// The dialog layer belongs to the layout's layer.
class CCommonLayout : public CLayoutBase {
 public:
  static constexpr const char* kName = "CommonLayout";

  CCommonLayout();

  void OnShow(void* pData, int nSize) override;
  void OnHide() override;

  ge::Layer* GetDialogLayer() const { return m_pDialogLayer; }
  // The dialogs are laid out for the visible area they were loaded in; when the platform
  // gave the game another since (the whole of a wide window for the one-board game), they
  // are loaded again, as soon as none of them shows.
  void FitToVisibleArea();

 protected:
  ~CCommonLayout() override = default;

 private:
  void LoadDialogs();

  ge::Layer* m_pDialogLayer = nullptr;  // a child of the layout's layer
  ge::Size m_LaidOutFor;
};
