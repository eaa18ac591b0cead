// Windows: one screen element of the user interface (a HUD, a dialog, a menu panel) whose
// widget tree comes from a layout file.
#pragma once

#include <string>

#include "core/NodeSearch.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace ge {
class Armature;
class Node;
namespace ui {
class Widget;
}
}  // namespace ge

// Messages a window may be sent through OnWndMsg. No window of the game sends or reads
// any yet; kinds a game adds start at WND_MSG_USER.
enum eWndMsg {
  WND_MSG_NONE = 0,
  WND_MSG_USER = 100,
};

// The base of every window. It owns the window's life cycle — create, load the widget
// tree, show, hide, free the tree, release — and calls a fixed set of hooks in a fixed
// order, so a concrete window overrides only the hooks it needs:
//
//   OnCreate (at Create) → OnLoadWidget (tree added, still invisible)
//   → for each showing: OnShowPre → visible → OnShowEnd
//   → for each hiding:  OnHidePre → invisible → OnHideEnd
//   → OnFreeWidget (after any hiding, before the tree goes) → OnRelease (before unregistering)
//
// Showing a shown window and hiding a hidden one call no hook, so the hooks of a showing
// and a hiding always alternate. The window holds its widget tree, its father node and
// its animation with a reference of its own, so none of them can vanish under it while
// it points at them; the tree is destroyed when the window frees it.
//
// A concrete window uses the default constructor and names itself in its own:
//
//   class CUI_Fight_Pause : public CUIBase {
//    public:
//     CUI_Fight_Pause() { m_strWndName = "UI_Fight_Pause"; m_strLayoutName = "UI_Fight_Pause.json"; }
//     bool OnLoadWidget() override { ... GetNode("Bt_Close") ... return true; }
//   };
//
// and is made once with `(new CUI_Fight_Pause())->Create()`; everyone else reaches it
// through CUIMgr by its name.
class CUIBase : public ge::Ref {
 public:
  CUIBase();
  CUIBase(const std::string& strWndName, const std::string& strLayoutName);
  CUIBase(const CUIBase&) = delete;
  CUIBase& operator=(const CUIBase&) = delete;

  // ---- hooks ----
  virtual bool OnCreate() { return true; }
  virtual void OnRelease() {}
  virtual bool OnLoadWidget() { return true; }
  virtual void OnFreeWidget() {}
  virtual void OnShowPre(void* pData, int nSize) {}
  virtual void OnShowEnd(void* pData, int nSize) {}
  virtual void OnHidePre() {}
  virtual void OnHideEnd() {}
  virtual bool OnWndMsg(eWndMsg eMsg, void* pData, int nSize) { return true; }
  virtual void OnTouchEnable(bool bEnable) {}
  virtual void OnNewGuidCallback(const ge::Vec2& point) {}

  // ---- life cycle ----
  // Registers the window in CUIMgr under its name and answers OnCreate.
  virtual bool Create();
  // Frees the widgets, unregisters the window and drops the creator's reference, which
  // normally destroys it.
  virtual void Release();
  // Records where Show loads the tree when it is not loaded yet; loads nothing.
  virtual void SetFather(ge::Node* pFather, int nZOrder);
  // Loads the tree now under `pFather`, invisible. False without a father, when the tree
  // is loaded already (it stays where it is), when the layout file cannot be loaded, or
  // when OnLoadWidget answers false.
  virtual bool LoadWidget(ge::Node* pFather, int nZOrder);
  // Destroys the tree (hiding it first); the window stays registered and can load again.
  virtual void FreeWidget();
  // The payload (pointer, byte count) goes to OnShowPre and OnShowEnd as it is; the window
  // does not copy it, so a hook that needs it later copies it. Loads the tree first when
  // needed (from the father of SetFather); false when that fails.
  virtual bool Show(void* pData, int nSize);
  virtual void Hide();

  // ---- the tree ----
  virtual ge::ui::Widget* GetRootNode();
  // The first widget of that name in the tree (see SeekNodeFromRootNode), or null.
  virtual ge::ui::Widget* GetNode(const std::string& strName);
  // False while not loaded, else whether the tree is visible.
  virtual bool IsVisible();

  // ---- the window's animation ----
  // An armature animation attached to the window (none of the game's windows has one):
  // PlayAction plays one of its movements in a loop; the others pause, resume and ask.
  // Each does nothing (or answers false or null) while none is attached.
  virtual void PlayAction(const std::string& strName);
  virtual void PauseAction();
  virtual void ResumeAction();
  virtual bool IsPlayingAction();
  virtual ge::Armature* GetActionRoot();
  // Attaches an animation (null detaches); the window keeps a reference to it.
  void SetActionRoot(ge::Armature* pAction);

  // A named widget of a given kind, or null when it is missing or of another kind:
  // `GetNodeAs<ge::ui::Button>("Bt_Close")`.
  template <typename T>
  T* GetNodeAs(const std::string& strName) {
    return dynamic_cast<T*>(GetNode(strName));
  }

  // Sets the text of a named text widget; false when there is none of that name.
  bool SetNodeText(const std::string& strName, const std::string& strText);

  const std::string& GetWndName() const { return m_strWndName; }
  // How many times the window was shown (a hidden window made visible), so that whoever
  // watches it can tell a window shown again from one that stayed.
  int GetShowCount() const { return m_nShowCount; }
  const std::string& GetLayoutName() const { return m_strLayoutName; }
  ge::Node* GetFather() const { return m_pFather; }
  int GetZOrder() const { return m_nZOrder; }

 protected:
  ~CUIBase() override;

  std::string m_strWndName;
  std::string m_strLayoutName;
  ge::ui::Widget* m_pRootWidget = nullptr;  // held with a reference while set
  ge::Armature* m_pActionRoot = nullptr;    // held with a reference while set
  ge::Node* m_pFather = nullptr;            // held with a reference while set
  int m_nZOrder = 0;

 private:
  void SetRoot(ge::ui::Widget* pRoot);
  void SetFatherNode(ge::Node* pFather);

  // A Hide asked for from inside OnShowPre (a window that refuses its payload) waits
  // until the showing is complete, so the hooks still alternate and the window ends up
  // hidden.
  bool m_bInShowPre = false;
  int m_nShowCount = 0;
  bool m_bHidePending = false;
};
