#include "screens/Windows.h"

#include "screens/UI_Classic.h"
#include "screens/UI_Classic_Choices.h"
#include "screens/UI_Classic_Scores.h"
#include "screens/UI_Com_Discoud.h"
#include "screens/UI_Com_Sure.h"
#include "screens/UI_CommonRewardTips.h"
#include "screens/UI_Fight_Fail.h"
#include "screens/UI_Fight_Main.h"
#include "screens/UI_Fight_Pass.h"
#include "screens/UI_Fight_Pause.h"
#include "screens/UI_Main.h"
#include "screens/UI_Main_Help.h"
#include "screens/UI_Main_Levels.h"
#include "screens/UI_Main_Register.h"

// Each window registers itself with the window registry in Create and belongs to it.

void CreateMainWindows() {
  // ---- the main-menu windows, one line each, in the order of CMainLayout::kWindows ----
  (new CUI_Main())->Create();
  (new CUI_Main_Register())->Create();
  (new CUI_Main_Levels())->Create();
  (new CUI_Main_Help())->Create();
  (new CUI_Classic_Choices())->Create();
  // ---- end of the main-menu windows ----
}

void CreateFightWindows() {
  (new CUI_Fight_Main())->Create();
  (new CUI_Fight_Pass())->Create();
  (new CUI_Fight_Fail())->Create();
  (new CUI_Fight_Pause())->Create();
}

void CreateClassicWindows() {
  (new CUI_Classic())->Create();
}

void CreateCommonWindows() {
  // ---- the common dialogs, one line each ----
  (new CUI_Com_Sure())->Create();
  (new CUI_CommonRewardTips())->Create();
  (new CUI_Com_Discoud())->Create();
  (new CUI_Classic_Scores())->Create();
  // ---- end of the common dialogs ----
}
