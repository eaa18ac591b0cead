// The main menu layout: the home screen and the windows opened from it.
#pragma once

#include "ui/LayoutBase.h"

// The main menu layout "MainLayout" (exclusive with the board). Every showing loads its
// windows under its layer one per frame (after one frame of pause), then shows the
// main menu, and on the first visit of a day opens the daily sign-in over it; hiding
// frees the four windows. The composition root makes them once (screens/Windows.h).
// Owns nothing beyond the base.
class CMainLayout : public CLayoutBase {
 public:
  static constexpr const char* kName = "MainLayout";
  // The windows, in the order they are loaded.
  static constexpr const char* kWindows[5] = {"UI_Main", "UI_Main_Register", "UI_Main_Levels", "UI_Main_Help",
                                              "UI_Classic_Choices"};
  static constexpr int32_t kSignCycleDays = 7;

  CMainLayout();

  void OnPreLoad(void* pData, int nSize) override;
  void OnPreLoading(int nDone, int nTotal) override {}
  void OnPreLoadEnd() override {}
  void OnShow(void* pData, int nSize) override;
  void OnHide() override;

 protected:
  ~CMainLayout() override = default;

 private:
  void LoadWindow(const char* pszName, int nZOrder);
};
