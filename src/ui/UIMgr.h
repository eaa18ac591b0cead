// The registry of windows by name.
#pragma once

#include <map>
#include <string>

class CUIBase;

// The one registry through which any part of the game fetches a window by its name
// ("UI_Fight_Pause") and shows or hides it without knowing its class:
//
//   if (CUIBase* pWnd = CUIMgr::getInstance()->GetWnd("UI_Fight_Pause")) pWnd->Show(nullptr, 0);
//
// Windows register themselves in their Create and leave in their Release. The map holds
// the windows; it does not own them.
class CUIMgr {
 public:
  // The registry; the first call makes it and runs Create.
  static CUIMgr* getInstance();
  // The registry if it exists, without making one.
  static CUIMgr* peekInstance();

  // Empties the map; true.
  virtual bool Create();
  // Empties the map and destroys the registry; the next getInstance makes a new one.
  virtual void Release();
  // Stores the window under the name, replacing any window stored under it; true.
  virtual bool AddWnd(CUIBase* pWnd, const std::string& strName);
  // Takes the window of that name out of the map and answers it (null when absent);
  // the window is not destroyed.
  virtual CUIBase* RemoveWnd(const std::string& strName);
  // The window of that name, or null.
  virtual CUIBase* GetWnd(const std::string& strName);

  // The names in byte order, with their windows.
  const std::map<std::string, CUIBase*>& GetAllWnd() const { return m_mapWnd; }

 protected:
  CUIMgr() = default;
  virtual ~CUIMgr() = default;

 private:
  std::map<std::string, CUIBase*> m_mapWnd;
};
