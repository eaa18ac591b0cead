// The help window "UI_Main_Help".
#pragma once

#include "engine/Types.h"
#include "ui/UIBase.h"

// Shows how the game is played. The instructions are the content of its layout file; the
// window only slides its panel in when it opens and hides when it is closed. On the
// desktop it also lists the keyboard's keys (a part of the layout a phone never shows).
class CUI_Main_Help : public CUIBase {
 public:
  static constexpr float kSlideSeconds = 0.3f;

  CUI_Main_Help();

  bool OnLoadWidget() override;
  void OnShowPre(void* pData, int nSize) override;
  void OnHidePre() override {}

  void OnClickClose();

  // Whether the page lists the desktop's keys: off unless the desktop program turns it on
  // (before the page loads; the next load shows it).
  static void SetShowsDesktopKeys(bool bOn);
  static bool ShowsDesktopKeys();

 private:
  // Where the panel rests, as the layout placed it.
  ge::Vec2 m_BgHome;
};
