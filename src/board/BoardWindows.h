// How the board reaches the windows of the board screen: the HUD "UI_Fight_Main" and the
// windows it loads into its layer and shows with a payload ("UI_Fight_Pass",
// "UI_Fight_Fail", "UI_Fight_Pause"). The board goes through the Find functions only and
// does nothing where a window does not exist. What it may ask of them is handed down as
// callables by the side that owns the windows, so the board never calls up into them.
#pragma once

#include <functional>

#include "engine/Types.h"

namespace ge {
class Node;
}

// What the board asks of the HUD. An empty callable does nothing.
struct sBoardHud {
  // Shows a transient tip ("%d Blocks %d points" after each removal).
  std::function<void(const char*)> playTips;
  // Closes the colour picker.
  std::function<void()> hideSelect;
  // Where the score display stands; the point labels fly there.
  std::function<ge::Vec2()> gradePos;
  // Holds a preview of a move on the tip line ("3 Blocks 45 points") until it is hidden or
  // a move's own tip replaces it; hiding leaves a move's tip alone. The desktop's preview
  // uses them; a HUD without a tip line leaves them empty.
  std::function<void(const char*)> showPreviewTips;
  std::function<void()> hidePreviewTips;
};

// A window the board shows with an opaque payload (pointer and byte count), and that the
// board unit loads into its window layer while it lives.
struct sBoardWnd {
  std::function<bool(void*, int)> show;
  // Builds the window's tree under the layer at that z-order.
  std::function<void(ge::Node*, int)> load;
  // Takes the window's tree down again.
  std::function<void()> free;
};

// Finds the board's windows by name; handed to the board unit by whoever makes the board
// screen. `owner` names who installed it, so that only it takes it back.
struct sBoardWindows {
  const void* owner = nullptr;
  std::function<const sBoardHud*()> hud;
  std::function<const sBoardWnd*(const char* pszName)> window;
};

// The HUD, or null while it does not exist.
const sBoardHud* FindFightMainWnd();
// The window of that name, or null while it does not exist.
const sBoardWnd* FindBoardWnd(const char* pszName);
// Installs the finder (an empty one: no window exists) and answers the one installed
// before. Until someone installs one, every lookup answers null.
sBoardWindows SetBoardWndFinder(sBoardWindows windows);
// Who installed the finder in use (null for none).
const void* BoardWndFinderOwner();

// The HUD's calls, each doing nothing without a HUD or without that call.
void HudPlayTips(const char* pszText);
void HudHideSelect();
// False (and `pos` as it was) without a HUD that says where its score stands.
bool HudGradePos(ge::Vec2& pos);
void HudShowPreviewTips(const char* pszText);
void HudHidePreviewTips();

// Shows, loads or frees the window of that name; false (nothing done) without it.
bool ShowBoardWnd(const char* pszName, void* pData, int nSize);
bool LoadBoardWnd(const char* pszName, ge::Node* pLayer, int nZOrder);
bool FreeBoardWnd(const char* pszName);

// The HUD of the game's window registry registers what the board may ask of it for as
// long as it lives (null: it is gone), and the registry's finder answers with it.
void SetRegisteredHud(const sBoardHud* pHud);
const sBoardHud* RegisteredHud();
