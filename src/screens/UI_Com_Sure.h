// The confirmation dialog "UI_Com_Sure": every question the game asks the player.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/Types.h"
#include "player/FightPart.h"
#include "ui/UIBase.h"

// What the dialog is for.
enum eComSureMode : int32_t {
  COM_SURE_QUESTION = 0,  // a question with two answers
  COM_SURE_QUIT = 1,      // the Back key's "quit the game?": the first answer quits
  COM_SURE_NOTICE = 2,    // a notice: only the second button shows
};

// The show payload of the dialog. The caller builds it on its own stack, passes its address
// to Show with size 0 and may destroy it as soon as Show returns: the dialog copies what
// it keeps.
struct sComSureData {
  // The tip as shown: the caller translates it (a format before it is filled in).
  std::string strTips;
  // Called with the answer: 1 for the first button, 2 for the second. May be empty.
  std::function<void(int)> fnCallback;
  // The answers' keys (marked with TrNoop); the dialog shows their translations.
  std::string strBt1;
  std::string strBt2;
  int32_t nMode = COM_SURE_QUESTION;
};

// One shared dialog: a tip, one or two answer buttons with the caller's texts, a close
// button, and the caller's callback for the answer. The dialog hides before it calls
// back, so a callback may show it again at once with a new question. In the quit mode the
// first answer stores the board being played (when there is one), saves the player and
// ends the process: coins paid by a video since the last save live only in memory, so the
// quit saves on the menu too. Owns the copies of the callback and the board records of a
// quit.
class CUI_Com_Sure : public CUIBase {
 public:
  CUI_Com_Sure();

  bool OnLoadWidget() override;
  // A null payload keeps the previous question on screen.
  void OnShowPre(void* pData, int nSize) override;
  void OnHidePre() override;
  void OnRelease() override;

  void OnClickSure1();
  void OnClickSure2();
  // Hides without calling back.
  void OnClickClose();

  int32_t GetMode() const { return m_nMode; }
  // The first answer's key as the caller gave it (before any translation), which the
  // keyboard focus reads to tell a video's offer.
  const std::string& GetFirstButtonText() const { return m_strFirstButton; }

 private:
  // The quit answer: false (nothing ends) when a board is in play but cannot be stored.
  bool QuitGame();

  std::function<void(int)> m_fnCallback;
  int32_t m_nMode = COM_SURE_QUESTION;
  std::string m_strFirstButton;
  // The board records of the quit, by star id.
  std::map<int32_t, sElementInfo> m_mapElements;
  // Where the layout puts the second button; a notice centres it under the tip.
  ge::Vec2 m_Sure2Home;
  float m_fNoticeX = 0;
};

// Shows the dialog with a question (a translated tip, the answers' keys); false when the
// dialog does not exist or would not show.
bool ShowComSure(const std::string& strTips, const std::string& strBt1, const std::string& strBt2,
                 int32_t nMode, std::function<void(int)> fnCallback);

// How the quit answer ends the process. The default flushes the standard streams and ends
// at once with the status (the save is on disk by then); a runner that must close down in
// order, or a test, installs its own. An empty function puts the default back; the
// previous one is answered.
using ProcessExitFn = std::function<void(int nStatus)>;
ProcessExitFn SetProcessExitFn(ProcessExitFn fn);
void EndProcess(int nStatus);
