// The one-board game's screen.
#pragma once

#include <cstdint>
#include <vector>

#include "classic/Game.h"
#include "engine/Types.h"
#include "ui/RunWidget.h"
#include "ui/UIBase.h"

class CClassicBoardView;

// The window "UI_Classic", the whole screen of the classic layout: the board of the game in
// progress (classic_session), fitted between the HUD's rows, and the HUD: the stars left,
// the score, the best score of this kind of board, the board's number (a tap copies it), the
// home button, the hint with the hints left, undo, restart and redo (greyed while there is
// nothing to do), and the end panel with the bot's score on the same board.
//
// Every change to the game is stored at once, so leaving or quitting keeps it.
class CUI_Classic : public CUIBase {
 public:
  CUI_Classic();
  // The screen while it shows with its board, or null.
  static CUI_Classic* Shown();

  bool OnLoadWidget() override;
  void OnFreeWidget() override;
  void OnShowPre(void* pData, int nSize) override;
  void OnHideEnd() override;

  // Shows the game kept now (a new deal, or the board on its way); nothing while hidden.
  void ShowGame();

  // What the buttons and keys do; each does nothing where it cannot.
  bool TapCell(rules::Cell cell);
  bool Undo();
  bool Redo();
  void Restart();
  bool Hint();
  void CopyNumber();
  void NewBoard();
  void GoHome();
  void ShowScores();

  // The keyboard cursor: a step shows it (where it was) or moves it; a press taps its cell.
  void StepCursor(int dx, int dy);
  void HideCursor();
  // The point of the cursor's cell, to be tapped there; false while there is no board.
  bool CursorPoint(ge::Vec2& point);
  // The pointer's hover shows the group it is over, as the cursor does.
  void PointerMoved(const ge::Vec2& point);

  CClassicBoardView* GetBoardView() const { return m_pView; }
  // The end panel is up (the game is over and counted).
  bool IsEndShown() const { return m_bEndShown; }
  // The bot's review of the ended game has come back.
  bool HasReview() const { return m_bReviewed; }
  const classic::Review& GetReview() const { return m_Review; }

 protected:
  ~CUI_Classic() override;

 private:
  void UpdateHud();
  void UpdatePreview();
  void SetEnabled(const char* pszButton, bool bOn);
  void ShowToast(const std::string& text);
  void FlyPoints(const rules::Turn& turn);
  void CheckEnd();
  void ShowEnd();
  void HideEnd();
  // Places the HUD for the visible area: rows above and below the board on a tall screen,
  // columns beside it on a wide one; and where the board goes between them.
  void ArrangeForShape();

  CClassicBoardView* m_pView = nullptr;  // a child of Panel_Board
  CRunTextBMFont m_Score;
  ge::Rect m_BoardArea;  // in the board panel's space
  bool m_bEndShown = false;
  bool m_bReviewed = false;
  classic::Review m_Review;
  uint64_t m_nReviewFor = 0;
  int m_nNewRank = 0;  // the ended game's place in its table, until the table has shown it  // which ending
                       // the review on its way belongs to
  ge::Vec2 m_Hover;
  bool m_bHovering = false;
};
