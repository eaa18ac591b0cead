// The level select "UI_Main_Levels": restart from one of the highest levels reached.
#pragma once

#include <cstdint>

#include "engine/Types.h"
#include "ui/UIBase.h"

namespace ge {
namespace ui {
class ListView;
}
}  // namespace ge

// Lists the fight part's score history, one row per level reached with the score it was
// reached with. Entering a level costs as many coins as its number and starts the board
// there with that score carried in; too few coins bring the offer of a coin video
// instead. The rows are built at every showing from the row template "item" and removed
// at every hiding. Holds no widget of its own (the list belongs to the tree).
class CUI_Main_Levels : public CUIBase {
 public:
  // The panel slides up into place in this long.
  static constexpr float kSlideSeconds = 0.3f;

  CUI_Main_Levels();

  bool OnLoadWidget() override;
  void OnFreeWidget() override;
  void OnShowPre(void* pData, int nSize) override;
  void OnHidePre() override;

  void OnUpdateUI();
  void OnClickEnter(int32_t nLevel);
  void OnPlayAd();
  void OnClickClose();

  ge::ui::ListView* GetListView() const { return m_pListView; }

 private:
  ge::ui::ListView* m_pListView = nullptr;  // in the tree; null while it is not loaded
  // Where the panel rests, as the layout placed it.
  ge::Vec2 m_BgHome;
};

// Slides a panel (anchored at its centre) up from below the screen to `home`, as the level
// select and the help open.
void SlideInPanel(ge::ui::Widget* pPanel, const ge::Vec2& home, float fSeconds);
