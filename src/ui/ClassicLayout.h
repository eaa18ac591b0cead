// The one-board game's layout.
#pragma once

#include "ui/LayoutBase.h"

// The layout "ClassicLayout" (exclusive with the main menu and the board): the one-board
// game's screen, the window "UI_Classic", loaded at every showing and freed at every hiding.
// The composition root makes the window once (screens/Windows.h). Owns nothing beyond the
// base.
class CClassicLayout : public CLayoutBase {
 public:
  static constexpr const char* kName = "ClassicLayout";
  static constexpr const char* kWindow = "UI_Classic";

  CClassicLayout();

  void OnPreLoad(void* pData, int nSize) override;
  void OnPreLoading(int nDone, int nTotal) override {}
  void OnPreLoadEnd() override {}
  void OnShow(void* pData, int nSize) override;
  void OnHide() override;

 protected:
  ~CClassicLayout() override = default;
};
