// The one-board game's layout.
#pragma once

#include "engine/Types.h"
#include "ui/LayoutBase.h"

// The layout "ClassicLayout" (exclusive with the main menu and the board): the one-board
// game's screen, the window "UI_Classic", loaded at every showing and freed at every hiding.
// The composition root makes the window once (screens/Windows.h). The screen fits any shape,
// so the platform may give it the whole window (port::WantsWholeWindow).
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
  // The screen is laid out for the visible area it was loaded in; when the platform gave it
  // another since (the whole of a wide window, a new window shape), it is loaded again.
  void FitToVisibleArea();

 protected:
  ~CClassicLayout() override = default;

 private:
  ge::Size m_LaidOutFor;
};
