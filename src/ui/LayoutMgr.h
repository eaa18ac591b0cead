// The registry of layouts by name, and of the layouts that exclude each other.
#pragma once

#include <map>
#include <string>

class ILayoutBase;

// The one registry through which the game switches screens:
//
//   if (ILayoutBase* p = CLayoutMgr::getInstance()->GetLayout("FightLayout")) p->Show(&start, sizeof start);
//
// It keeps two maps by name: every layout, and the exclusive ones, of which at most one
// shows at a time (OnMutexShow hides the others). Neither map owns its layouts.
class CLayoutMgr {
 public:
  // The registry; the first call makes it and runs Create.
  static CLayoutMgr* getInstance();
  // The registry if it exists, without making one.
  static CLayoutMgr* peekInstance();

  // Empties the map of all layouts; true.
  virtual bool Create();
  // Empties both maps and destroys the registry; the next getInstance makes a new one.
  virtual void Release();
  // Stores the layout under the name, replacing an earlier one; true.
  virtual bool AddLayout(ILayoutBase* pLayout, const std::string& strName);
  // Takes the layout of that name out of the map of all layouts (and the name out of the
  // exclusive map) and answers it; null when it is not in the map of all layouts. The
  // layout is not destroyed.
  virtual ILayoutBase* RemoveLayout(const std::string& strName);
  // The layout of that name, or null.
  virtual ILayoutBase* GetLayout(const std::string& strName);
  // Stores the layout as exclusive under the name, replacing an earlier one; true.
  virtual bool AddMutexLayout(ILayoutBase* pLayout, const std::string& strName);
  // Hides every visible exclusive layout, in name order. The layout about to show is
  // not consulted: it is never visible at this point.
  virtual void OnMutexShow(ILayoutBase* pLayout);
  // The first visible exclusive layout in name order, or null.
  virtual ILayoutBase* GetMutexCurShow();

 protected:
  CLayoutMgr() = default;
  virtual ~CLayoutMgr() = default;

 private:
  std::map<std::string, ILayoutBase*> m_mapLayout;
  std::map<std::string, ILayoutBase*> m_mapMutexLayout;
};
