/*
 * Drives a window through loading, showing, hiding and freeing its widget tree, calling the hooks
 * between the state changes. Visibility is read from the root widget itself, not from a separate
 * flag. Show loads on demand, FreeWidget hides first, and Release frees before it unregisters.
 * Since hooks can release the window, the steps around them hold a reference to it and check the
 * root again.
 */
#include "ui/UIBase.h"

#include "engine/Armature.h"
#include "engine/Node.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "ui/UIMgr.h"

CUIBase::CUIBase() = default;

CUIBase::CUIBase(const std::string& strWndName, const std::string& strLayoutName)
    : m_strWndName(strWndName), m_strLayoutName(strLayoutName) {}

CUIBase::~CUIBase() {
  // A window that goes without Release must not stay reachable by its name, nor leave a
  // tree whose handlers point at it.
  if (CUIMgr* pMgr = CUIMgr::peekInstance())
    if (pMgr->GetWnd(m_strWndName) == this) pMgr->RemoveWnd(m_strWndName);
  if (m_pRootWidget) {
    if (m_pRootWidget->getParent())
      m_pRootWidget->removeFromParentAndCleanup(true);
    else
      m_pRootWidget->cleanup();
  }
  SetRoot(nullptr);
  SetActionRoot(nullptr);
  SetFatherNode(nullptr);
}

// Takes the new reference before dropping the old one, so setting the same widget again cannot
// destroy it. The two setters below follow the same order.
void CUIBase::SetRoot(ge::ui::Widget* pRoot) {
  if (pRoot) pRoot->retain();
  if (m_pRootWidget) m_pRootWidget->release();
  m_pRootWidget = pRoot;
}

void CUIBase::SetFatherNode(ge::Node* pFather) {
  if (pFather) pFather->retain();
  if (m_pFather) m_pFather->release();
  m_pFather = pFather;
}

void CUIBase::SetActionRoot(ge::Armature* pAction) {
  if (pAction) pAction->retain();
  if (m_pActionRoot) m_pActionRoot->release();
  m_pActionRoot = pAction;
}

// ---- life cycle ----

bool CUIBase::Create() {
  // Registered before OnCreate, so the hook can already find the window by name.
  CUIMgr::getInstance()->AddWnd(this, m_strWndName);
  return OnCreate();
}

void CUIBase::Release() {
  FreeWidget();
  OnRelease();
  // Only this window's own entry is removed; another window registered under the same name stays.
  // Peeking avoids making a registry during shutdown.
  if (CUIMgr* pMgr = CUIMgr::peekInstance())
    if (pMgr->GetWnd(m_strWndName) == this) pMgr->RemoveWnd(m_strWndName);
  // Must stay last: it may destroy the window, so no member can be touched after it.
  release();
}

void CUIBase::SetFather(ge::Node* pFather, int nZOrder) {
  SetFatherNode(pFather);
  m_nZOrder = nZOrder;
}

bool CUIBase::LoadWidget(ge::Node* pFather, int nZOrder) {
  if (!pFather || m_pRootWidget) return false;
  if (!m_strLayoutName.empty()) {
    // The engine reports a missing or malformed file; the window only answers false.
    ge::ui::Widget* pTree = ge::ui::LayoutReader::loadFile(m_strLayoutName);
    if (!pTree) return false;
    // Hidden before it is attached, so the tree is not seen until Show has run OnShowPre.
    pTree->setVisible(false);
    pFather->addChild(pTree, nZOrder);
    SetRoot(pTree);
  }
  return OnLoadWidget();
}

void CUIBase::FreeWidget() {
  if (!m_pRootWidget) return;
  ge::RefPtr<CUIBase> keep(this);  // a hook may release the window
  // Hiding comes first so that OnHidePre and OnHideEnd still find the tree, and OnFreeWidget runs
  // after them.
  if (m_pRootWidget->isVisible()) Hide();
  OnFreeWidget();
  if (!m_pRootWidget) return;  // freed by a hook already
  // A tree already detached from its parent still needs its clean-up, so that is called directly.
  if (m_pRootWidget->getParent())
    m_pRootWidget->removeFromParentAndCleanup(true);
  else
    m_pRootWidget->cleanup();
  SetRoot(nullptr);
}

bool CUIBase::Show(void* pData, int nSize) {
  ge::RefPtr<CUIBase> keep(this);  // a hook may release the window
  if (!m_pRootWidget && !LoadWidget(m_pFather, m_nZOrder)) return false;
  // An already visible window returns here: the new payload reaches no hook and the show count
  // stays as it is.
  if (m_pRootWidget && m_pRootWidget->isVisible()) return true;
  m_bInShowPre = true;
  // Clears an old request, so only a Hide made during this OnShowPre counts.
  m_bHidePending = false;
  OnShowPre(pData, nSize);
  m_bInShowPre = false;
  if (m_pRootWidget) m_pRootWidget->setVisible(true);
  ++m_nShowCount;
  OnShowEnd(pData, nSize);
  // Runs after OnShowEnd, so a refused showing still gives the full hook order: OnShowPre,
  // OnShowEnd, OnHidePre, OnHideEnd. Show answers true even then.
  if (m_bHidePending) {
    m_bHidePending = false;
    Hide();
  }
  return true;
}

void CUIBase::Hide() {
  if (m_bInShowPre) {
    m_bHidePending = true;
    return;
  }
  if (!m_pRootWidget || !m_pRootWidget->isVisible()) return;
  ge::RefPtr<CUIBase> keep(this);  // a hook may release the window
  OnHidePre();
  // OnHidePre may have freed the tree, so the root is checked again; OnHideEnd runs either way.
  if (m_pRootWidget) m_pRootWidget->setVisible(false);
  OnHideEnd();
}

// ---- the tree ----

ge::ui::Widget* CUIBase::GetRootNode() {
  return m_pRootWidget;
}

ge::ui::Widget* CUIBase::GetNode(const std::string& strName) {
  if (!m_pRootWidget) return nullptr;
  // The root is a widget and only widgets are matched below it.
  return dynamic_cast<ge::ui::Widget*>(SeekNodeFromRootNode(m_pRootWidget, strName));
}

bool CUIBase::IsVisible() {
  return m_pRootWidget && m_pRootWidget->isVisible();
}

// ---- the window's animation ----

void CUIBase::PlayAction(const std::string& strName) {
  if (m_pActionRoot) m_pActionRoot->getAnimation()->play(strName, -1, 1);
}

void CUIBase::PauseAction() {
  if (m_pActionRoot) m_pActionRoot->getAnimation()->pause();
}

void CUIBase::ResumeAction() {
  if (m_pActionRoot) m_pActionRoot->getAnimation()->resume();
}

bool CUIBase::IsPlayingAction() {
  return m_pActionRoot && m_pActionRoot->getAnimation()->isPlaying();
}

ge::Armature* CUIBase::GetActionRoot() {
  return m_pActionRoot;
}

bool CUIBase::SetNodeText(const std::string& strName, const std::string& strText) {
  // Null covers three cases: no tree loaded, no widget of that name, or a widget that is not a
  // text.
  auto* pText = GetNodeAs<ge::ui::Text>(strName);
  if (pText == nullptr) return false;
  pText->setString(strText);
  return true;
}
