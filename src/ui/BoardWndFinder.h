// How the board reaches its windows through the window registry.
#pragma once

#include "board/BoardWindows.h"

// The board's window lookups answered from CUIMgr by name: the HUD that "UI_Fight_Main"
// registered while that window exists, and any registered window for a load, a show with
// a payload or a free. Owns nothing; the windows belong to the registry's owners.
sBoardWindows UIBoardWindows();
