/*
 * Forwards window lookups to one replaceable finder held here; nothing is cached, so each call
 * goes to the finder installed last.
 */
#include "board/BoardWindows.h"

namespace {

IBoardWndFinder* g_pFinder = nullptr;

}  // namespace

IBoardWndFinder* SetBoardWndFinder(IBoardWndFinder* pFinder) {
  IBoardWndFinder* pPrevious = g_pFinder;
  g_pFinder = pFinder;
  return pPrevious;
}

IFightMainWnd* FindFightMainWnd() {
  return g_pFinder != nullptr ? g_pFinder->GetFightMainWnd() : nullptr;
}

IBoardWnd* FindBoardWnd(const char* pszName) {
  if (g_pFinder == nullptr || pszName == nullptr) return nullptr;
  return g_pFinder->GetBoardWnd(pszName);
}
