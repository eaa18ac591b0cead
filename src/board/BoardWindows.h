// How the board reaches the windows of the board screen: the HUD "UI_Fight_Main" and the
// windows it shows with a payload ("UI_Fight_Pass", "UI_Fight_Fail"). The board goes
// through the two Find functions only and does nothing where a window does not exist.
#pragma once

#include "engine/Types.h"

// What the board asks of the HUD.
class IFightMainWnd {
 public:
  // Shows a transient tip ("%d Blocks %d points" after each removal).
  virtual void PlayTips(const char* pszText) = 0;
  // Closes the colour picker.
  virtual void HideSelect() = 0;
  // Where the score display stands; the point labels fly there.
  virtual ge::Vec2 GetGradePos() = 0;
  // Holds a preview of a move on the tip line ("3 stars: 45 points") until it is hidden or
  // a move's own tip replaces it; hiding leaves a move's tip alone. The desktop's preview
  // uses them; a HUD without a tip line ignores them.
  virtual void ShowPreviewTips(const char* pszText) { (void)pszText; }
  virtual void HidePreviewTips() {}

 protected:
  ~IFightMainWnd() = default;
};

namespace ge {
class Node;
}

// A window the board shows with an opaque payload (pointer and byte count), and that the
// board unit loads into its window layer while it lives.
class IBoardWnd {
 public:
  virtual bool Show(void* pData, int nSize) = 0;
  // Builds the window's tree under `pLayer` at that z-order; nothing for a window that
  // needs no loading.
  virtual void Load(ge::Node* pLayer, int nZOrder) {}
  // Takes the window's tree down again.
  virtual void Free() {}

 protected:
  ~IBoardWnd() = default;
};

// Finds the board's windows by name. The board unit owns the finder it is given, so it is
// deleted through this interface.
class IBoardWndFinder {
 public:
  virtual ~IBoardWndFinder() = default;
  virtual IFightMainWnd* GetFightMainWnd() = 0;
  virtual IBoardWnd* GetBoardWnd(const char* pszName) = 0;
};

// The HUD "UI_Fight_Main", or null while it does not exist.
IFightMainWnd* FindFightMainWnd();
// The window of that name, or null while it does not exist.
IBoardWnd* FindBoardWnd(const char* pszName);
// Installs the finder (null: no window exists) and answers the one installed before. Until
// the window registry installs one, every lookup answers null.
IBoardWndFinder* SetBoardWndFinder(IBoardWndFinder* pFinder);
