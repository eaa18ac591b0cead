// Windows: the order of their hooks over loading, showing, hiding and freeing, lazy
// loading, failed loads, searches of their trees, the window registry, and the window's
// animation.
#include "ui/UIBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestSupport.h"
#include "engine/Armature.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Event.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Widget.h"
#include "ui/UIMgr.h"

namespace {

using ui_test::Log;

// A window that writes each hook into a log, with the tree's visibility at that moment.
class CLogWnd : public CUIBase {
 public:
  CLogWnd(const std::string& strName, const std::string& strFile, Log* pLog) : m_pLog(pLog) {
    m_strWndName = strName;
    m_strLayoutName = strFile;
  }
  bool OnCreate() override { return Note("OnCreate"), true; }
  void OnRelease() override { Note("OnRelease"); }
  bool OnLoadWidget() override { return Note("OnLoadWidget"), bLoadAnswer; }
  void OnFreeWidget() override { Note("OnFreeWidget"); }
  void OnShowPre(void* pData, int nSize) override {
    Note("OnShowPre");
    pShowData = pData;
    nShowSize = nSize;
    if (bHideInShowPre) Hide();
  }
  void OnShowEnd(void* pData, int nSize) override {
    Note("OnShowEnd");
    EXPECT_EQ(pData, pShowData);
    EXPECT_EQ(nSize, nShowSize);
  }
  void OnHidePre() override { Note("OnHidePre"); }
  void OnHideEnd() override { Note("OnHideEnd"); }

  bool bLoadAnswer = true;
  bool bHideInShowPre = false;
  void* pShowData = nullptr;
  int nShowSize = -1;

 private:
  // "hook" while no tree is loaded, "hook:hidden" or "hook:shown" while one is.
  void Note(const std::string& strHook) {
    ge::ui::Widget* pRoot = GetRootNode();
    m_pLog->push_back(pRoot ? strHook + (pRoot->isVisible() ? ":shown" : ":hidden") : strHook);
  }
  Log* m_pLog;
};

class WindowTest : public ui_test::UITest {
 protected:
  CLogWnd* Make(const std::string& strFile = "UI_Test_Window.json", const std::string& strName = "UI_Test") {
    auto* pWnd = new CLogWnd(strName, strFile, &log);
    EXPECT_TRUE(pWnd->Create());
    return pWnd;
  }
  ge::Layer* Layer() {
    ge::Layer* pLayer = ge::Layer::create();
    scene->addChild(pLayer);
    return pLayer;
  }
  void Tap(ge::Vec2 p) {
    director->getEventDispatcher()->dispatchTouchBegan(1, p);
    director->getEventDispatcher()->dispatchTouchEnded(1, p);
  }
  Log log;
};

TEST_F(WindowTest, HooksRunInOrderOverAFullCycle) {
  CLogWnd* pWnd = Make();
  EXPECT_EQ(CUIMgr::getInstance()->GetWnd("UI_Test"), pWnd);
  ge::Layer* pFather = Layer();
  pWnd->SetFather(pFather, 3);
  EXPECT_EQ(pWnd->GetRootNode(), nullptr);  // SetFather loads nothing
  EXPECT_FALSE(pWnd->IsVisible());

  char payload[4] = {1, 2, 3, 4};
  EXPECT_TRUE(pWnd->Show(payload, 4));  // loads first, then shows
  EXPECT_EQ(pWnd->pShowData, payload);
  EXPECT_EQ(pWnd->nShowSize, 4);
  ASSERT_NE(pWnd->GetRootNode(), nullptr);
  EXPECT_EQ(pWnd->GetRootNode()->getParent(), pFather);
  EXPECT_EQ(pWnd->GetRootNode()->getLocalZOrder(), 3);
  EXPECT_TRUE(pWnd->IsVisible());
  EXPECT_TRUE(pWnd->Show(nullptr, 0));  // shown already: no hook
  pWnd->Hide();
  pWnd->Hide();  // hidden already: no hook
  EXPECT_FALSE(pWnd->IsVisible());
  EXPECT_TRUE(pWnd->Show(nullptr, 0));
  pWnd->Release();  // hides, frees, releases

  EXPECT_EQ(log, (Log{"OnCreate", "OnLoadWidget:hidden", "OnShowPre:hidden", "OnShowEnd:shown",
                      "OnHidePre:shown", "OnHideEnd:hidden", "OnShowPre:hidden", "OnShowEnd:shown",
                      "OnHidePre:shown", "OnHideEnd:hidden", "OnFreeWidget:hidden", "OnRelease"}));
  EXPECT_EQ(CUIMgr::getInstance()->GetWnd("UI_Test"), nullptr);
  EXPECT_EQ(pFather->getChildrenCount(), 0u);
}

TEST_F(WindowTest, HidingOrFreeingAWindowNeverLoadedDoesNothing) {
  CLogWnd* pWnd = Make();
  log.clear();
  pWnd->Hide();
  pWnd->FreeWidget();
  EXPECT_FALSE(pWnd->IsVisible());
  EXPECT_EQ(pWnd->GetNode("Panel_Root"), nullptr);
  EXPECT_TRUE(log.empty());
  // Without a father a window cannot load itself.
  EXPECT_FALSE(pWnd->Show(nullptr, 0));
  EXPECT_TRUE(log.empty());
  pWnd->Release();
}

TEST_F(WindowTest, FreeingAShownWindowHidesItFirstAndItCanLoadAgain) {
  CLogWnd* pWnd = Make();
  ge::Layer* pFather = Layer();
  pWnd->SetFather(pFather, 0);
  ASSERT_TRUE(pWnd->Show(nullptr, 0));
  log.clear();
  pWnd->FreeWidget();
  EXPECT_EQ(log, (Log{"OnHidePre:shown", "OnHideEnd:hidden", "OnFreeWidget:hidden"}));
  EXPECT_EQ(pWnd->GetRootNode(), nullptr);
  EXPECT_EQ(pFather->getChildrenCount(), 0u);
  EXPECT_EQ(CUIMgr::getInstance()->GetWnd("UI_Test"), pWnd);  // still registered

  // The recorded father lets the next Show load the tree anew.
  log.clear();
  EXPECT_TRUE(pWnd->Show(nullptr, 0));
  EXPECT_EQ(log, (Log{"OnLoadWidget:hidden", "OnShowPre:hidden", "OnShowEnd:shown"}));

  // Loaded with LoadWidget alone, a freed window has no father to load under.
  CLogWnd* pOther = Make("UI_Test_Other.json", "UI_Other");
  ASSERT_TRUE(pOther->LoadWidget(pFather, 1));
  pOther->FreeWidget();
  log.clear();
  EXPECT_FALSE(pOther->Show(nullptr, 0));
  EXPECT_TRUE(log.empty());
  pWnd->Release();
  pOther->Release();
}

TEST_F(WindowTest, LoadingALoadedWindowChangesNothing) {
  CLogWnd* pWnd = Make();
  ge::Layer* pFirst = Layer();
  ge::Layer* pSecond = Layer();
  EXPECT_FALSE(pWnd->LoadWidget(nullptr, 0));
  ASSERT_TRUE(pWnd->LoadWidget(pFirst, 0));
  ge::ui::Widget* pRoot = pWnd->GetRootNode();
  EXPECT_FALSE(pRoot->isVisible());  // loaded hidden
  log.clear();
  EXPECT_FALSE(pWnd->LoadWidget(pSecond, 0));
  EXPECT_EQ(pWnd->GetRootNode(), pRoot);
  EXPECT_EQ(pRoot->getParent(), pFirst);
  EXPECT_EQ(pSecond->getChildrenCount(), 0u);
  EXPECT_TRUE(log.empty());

  // A window that only SetFather was told loads on its first Show, before OnShowPre.
  CLogWnd* pLazy = Make("UI_Test_Other.json", "UI_Lazy");
  pLazy->SetFather(pSecond, 2);
  log.clear();
  ASSERT_TRUE(pLazy->Show(nullptr, 0));
  EXPECT_EQ(log, (Log{"OnLoadWidget:hidden", "OnShowPre:hidden", "OnShowEnd:shown"}));
  EXPECT_EQ(pLazy->GetRootNode()->getParent(), pSecond);
  pWnd->Release();
  pLazy->Release();
}

TEST_F(WindowTest, AFileThatCannotBeLoadedMakesTheLoadFail) {
  ge::setLogSilenced(true);  // the engine reports the file
  for (const char* file : {"UI_Nothing.json", "UI_Test_Broken.json"}) {
    SCOPED_TRACE(file);
    log.clear();
    CLogWnd* pWnd = Make(file);
    ge::Layer* pFather = Layer();
    EXPECT_FALSE(pWnd->LoadWidget(pFather, 0));
    EXPECT_EQ(pWnd->GetRootNode(), nullptr);
    pWnd->SetFather(pFather, 0);
    EXPECT_FALSE(pWnd->Show(nullptr, 0));
    EXPECT_FALSE(pWnd->IsVisible());
    EXPECT_EQ(pFather->getChildrenCount(), 0u);
    EXPECT_EQ(log, (Log{"OnCreate"}));  // OnLoadWidget never ran
    pWnd->Release();
  }

  // A window without a file has no tree; it still runs OnLoadWidget and answers it.
  log.clear();
  CLogWnd* pBare = Make("");
  pBare->bLoadAnswer = false;
  EXPECT_FALSE(pBare->LoadWidget(Layer(), 0));
  pBare->bLoadAnswer = true;
  EXPECT_TRUE(pBare->LoadWidget(Layer(), 0));
  EXPECT_EQ(pBare->GetRootNode(), nullptr);
  EXPECT_EQ(log, (Log{"OnCreate", "OnLoadWidget", "OnLoadWidget"}));
  pBare->Release();
}

TEST_F(WindowTest, AWindowHiddenFromItsOwnShowEndsHidden) {
  CLogWnd* pWnd = Make();
  pWnd->SetFather(Layer(), 0);
  pWnd->bHideInShowPre = true;  // a window that refuses its payload
  log.clear();
  EXPECT_TRUE(pWnd->Show(nullptr, 0));
  EXPECT_FALSE(pWnd->IsVisible());
  EXPECT_EQ(log, (Log{"OnLoadWidget:hidden", "OnShowPre:hidden", "OnShowEnd:shown", "OnHidePre:shown",
                      "OnHideEnd:hidden"}));
  pWnd->Release();
}

TEST_F(WindowTest, GetNodeSearchesOnlyTheWidgetTree) {
  CLogWnd* pWnd = Make();
  ASSERT_TRUE(pWnd->LoadWidget(Layer(), 0));
  // Nested two panels deep, and inside a row of a list.
  auto* pNested = pWnd->GetNodeAs<ge::ui::Button>("Bt_Nested");
  ASSERT_NE(pNested, nullptr);
  EXPECT_EQ(pNested->getParent()->getName(), "Panel_Inner");
  EXPECT_NE(pWnd->GetNode("Bt_Enter"), nullptr);
  EXPECT_EQ(pWnd->GetNode("Panel_Root"), pWnd->GetRootNode());  // the root itself counts
  EXPECT_EQ(pWnd->GetNodeAs<ge::ui::ListView>("Bt_Nested"), nullptr);
  EXPECT_EQ(pWnd->GetNode("bt_nested"), nullptr);
  EXPECT_EQ(pWnd->GetNode("Missing"), nullptr);

  // A widget under a plain node (a sprite, an armature) is outside the search...
  ge::Node* pPlain = ge::Node::create();
  pPlain->setName("Plain");
  ge::ui::Widget* pHidden = ge::ui::Button::create();
  pHidden->setName("Under_Plain");
  pPlain->addChild(pHidden);
  pWnd->GetNode("Panel_Box")->addChild(pPlain);
  EXPECT_EQ(pWnd->GetNode("Under_Plain"), nullptr);
  EXPECT_EQ(pWnd->GetNode("Plain"), nullptr);
  // ...unless the search starts at the plain node.
  EXPECT_EQ(SeekNodeFromRootNode(pPlain, "Plain"), pPlain);
  EXPECT_EQ(SeekNodeFromRootNode(pPlain, "Under_Plain"), pHidden);
  EXPECT_EQ(SeekNodeFromRootNode(nullptr, "Plain"), nullptr);

  // The first match in pre-order wins.
  ge::ui::Widget* pTwin = ge::ui::Button::create();
  pTwin->setName("Bt_Nested");
  pWnd->GetRootNode()->addChild(pTwin, 100);
  EXPECT_EQ(pWnd->GetNode("Bt_Nested"), pNested);
  pWnd->Release();
}

TEST_F(WindowTest, AHiddenWindowTakesNoTouch) {
  CLogWnd* pWnd = Make();
  pWnd->SetFather(Layer(), 0);
  ASSERT_TRUE(pWnd->Show(nullptr, 0));
  pWnd->Hide();
  auto* pButton = pWnd->GetNodeAs<ge::ui::Button>("Bt_Nested");
  ASSERT_NE(pButton, nullptr);
  int taps = 0;
  pButton->addTouchEventListener(
      [&](ge::Ref*, ge::ui::TouchEventType t) { taps += t == ge::ui::TouchEventType::ENDED; });
  ge::Vec2 centre = pButton->convertToWorldSpace({20, 10});
  Tap(centre);
  EXPECT_EQ(taps, 0);
  pWnd->Show(nullptr, 0);
  Tap(centre);
  EXPECT_EQ(taps, 1);
  pWnd->Release();
}

TEST_F(WindowTest, TheRegistryFindsWindowsByName) {
  CUIMgr* pMgr = CUIMgr::getInstance();
  EXPECT_EQ(CUIMgr::getInstance(), pMgr);
  CLogWnd* pFirst = Make("UI_Test_Other.json", "UI_Same");
  CLogWnd* pSecond = new CLogWnd("UI_Second", "", &log);
  EXPECT_TRUE(pMgr->AddWnd(pSecond, "UI_Same"));  // replaces the first
  EXPECT_EQ(pMgr->GetWnd("UI_Same"), pSecond);
  EXPECT_EQ(pMgr->RemoveWnd("UI_Absent"), nullptr);
  EXPECT_EQ(pMgr->RemoveWnd("UI_Same"), pSecond);  // not destroyed
  EXPECT_EQ(pMgr->GetWnd("UI_Same"), nullptr);
  EXPECT_EQ(pSecond->GetWndName(), "UI_Second");

  pMgr->AddWnd(pFirst, "UI_Same");
  pMgr->Release();
  EXPECT_EQ(CUIMgr::peekInstance(), nullptr);
  EXPECT_EQ(CUIMgr::getInstance()->GetWnd("UI_Same"), nullptr);  // a new, empty registry
  pFirst->Release();
  pSecond->Release();
}

TEST_F(WindowTest, TheWindowsAnimationPlaysInALoop) {
  CLogWnd* pWnd = Make();
  pWnd->PlayAction("spin");  // no animation: nothing happens
  pWnd->PauseAction();
  pWnd->ResumeAction();
  EXPECT_FALSE(pWnd->IsPlayingAction());
  EXPECT_EQ(pWnd->GetActionRoot(), nullptr);

  ASSERT_TRUE(ge::ArmatureDataManager::getInstance()->addArmatureFileInfo("ui_anim.ExportJson"));
  ge::Armature* pAnim = ge::Armature::create("UiAnim");
  ASSERT_NE(pAnim, nullptr);
  scene->addChild(pAnim);
  pWnd->SetActionRoot(pAnim);
  EXPECT_EQ(pWnd->GetActionRoot(), pAnim);
  pWnd->PlayAction("spin");
  Frames(45);  // past the movement's 20 frames: it loops
  EXPECT_TRUE(pWnd->IsPlayingAction());
  pWnd->PauseAction();
  EXPECT_FALSE(pWnd->IsPlayingAction());
  pWnd->ResumeAction();
  EXPECT_TRUE(pWnd->IsPlayingAction());
  pWnd->Release();
}

}  // namespace
