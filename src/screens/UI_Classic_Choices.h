// The one-board game's choices window, and how the mode is entered.
#pragma once

#include <string>

#include "classic/Number.h"
#include "ui/UIBase.h"

// The window "UI_Classic_Choices", opened from the main menu: the board's size (three
// sizes, or any width and height within the limits), its colours, whether only boards that
// can be cleared are dealt, and Play; "Board number..." plays a numbered board typed or
// pasted in; Scores opens the table of the kind chosen. The choice is kept for the next
// visit.
class CUI_Classic_Choices : public CUIBase {
 public:
  CUI_Classic_Choices();

  bool OnLoadWidget() override;
  void OnShowPre(void* pData, int nSize) override;

  void OnClickPlay();
  void OnClickScores();
  void OnClickClose();
  // The number entry: it opens over the choices; typed text and a paste go into it.
  void OpenNumberEntry();
  void CloseNumberEntry();
  bool IsNumberEntryOpen() const { return m_bNumberOpen; }
  void TypeNumber(const std::string& text);
  void EraseNumber();
  void PasteNumber();
  // Plays the number typed; false (and the reason shown) for a number that is not one.
  bool PlayTypedNumber();

  const classic::Options& GetChoice() const { return m_Choice; }

 private:
  void Change(int dWidth, int dHeight, int dColours);
  void Refresh();

  classic::Options m_Choice;
  bool m_bNumberOpen = false;
  std::string m_strNumber;
};

// Enters the mode from the menu: the game left mid-board is offered to be continued, else
// the choices open.
void OpenClassicMode();
// Shows the mode's screen and deals the number's board on it.
void PlayClassicNumber(const classic::Number& number);
// Shows the mode's screen with the game kept (none: the choices open).
void ContinueClassic();
