// How the board reaches its windows through the window registry.
#pragma once

#include "board/BoardWindows.h"

class CUIBase;

// Answers the board's window lookups from CUIMgr by name: the HUD "UI_Fight_Main" when
// the registered window of that name is a HUD, and any registered window for a show with
// a payload. Owns nothing; the windows belong to the registry's owners.
class CUIBoardWndFinder : public IBoardWndFinder {
 public:
  CUIBoardWndFinder() = default;
  CUIBoardWndFinder(const CUIBoardWndFinder&) = delete;
  CUIBoardWndFinder& operator=(const CUIBoardWndFinder&) = delete;
  ~CUIBoardWndFinder() override = default;

  IFightMainWnd* GetFightMainWnd() override;
  IBoardWnd* GetBoardWnd(const char* pszName) override;

 private:
  // Shows the registered window it was last pointed at.
  class CWndShow final : public IBoardWnd {
   public:
    bool Show(void* pData, int nSize) override;
    void Load(ge::Node* pLayer, int nZOrder) override;
    void Free() override;
    CUIBase* m_pWnd = nullptr;
  };
  CWndShow m_Show;
};
