// Layouts: showing with and without preloading, the order and progress of a preload,
// one logic step a frame, exclusive layouts, hiding, and the layout registry.
#include "ui/LayoutBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UITestSupport.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "ui/LayoutMgr.h"

namespace {

using ui_test::Log;

// A layout that writes each hook into a log as "<name>.<hook>", and queues what its test
// asks for when it preloads.
class CLogLayout : public CLayoutBase {
 public:
  // Name and exclusiveness go into the base's own fields here, before Make calls Create, so the
  // layout can be looked up under this name once created.
  CLogLayout(const std::string& strName, bool bMutex, Log* pLog) : m_pLog(pLog) {
    m_strName = strName;
    m_bMutex = bMutex;
  }
  bool OnCreate() override { return Note("OnCreate"), true; }
  void OnRelease() override { Note("OnRelease"); }
  bool OnLoadLayer() override { return Note("OnLoadLayer"), true; }
  void OnFreeLayer() override { Note("OnFreeLayer"); }
  void OnPreLoad(void* pData, int nSize) override {
    Note("OnPreLoad");
    // The queue is filled inside the hook, so by the time OnPreLoad returns Show can tell whether
    // there is anything to wait for. With nothing queued, OnShow follows within the same Show
    // call.
    if (fnQueue) fnQueue(this);
  }
  void OnPreLoading(int nDone, int nTotal) override {
    Note("OnPreLoading " + std::to_string(nDone) + "/" + std::to_string(nTotal));
    if (fnProgress) fnProgress(nDone);
  }
  void OnPreLoadEnd() override { Note("OnPreLoadEnd"); }
  void OnShow(void* pData, int nSize) override {
    Note("OnShow");
    // Taken inside the hook because the answer depends on the path: false when nothing was queued,
    // true when OnShow comes at the end of a preload.
    bShownVisible = IsVisible();
    // The bytes are copied by length, so the payload needs no terminator. A null payload gives the
    // non-empty text "(null)", which lets tests use a non-empty strShowBytes as the sign that
    // OnShow has run.
    strShowBytes =
        pData ? std::string(static_cast<const char*>(pData), static_cast<size_t>(nSize)) : "(null)";
    if (fnOnShow) fnOnShow();
  }
  void OnHide() override { Note("OnHide"); }

  std::function<void(CLogLayout*)> fnQueue;
  std::function<void(int)> fnProgress;
  std::function<void()> fnOnShow;
  bool bShownVisible = false;
  std::string strShowBytes;

 private:
  void Note(const std::string& strHook) { m_pLog->push_back(m_strName + "." + strHook); }
  Log* m_pLog;
};

class LayoutTest : public ui_test::UITest {
 protected:
  // Gives back a layout that is created and has a hidden layer under the scene. It is also
  // remembered for TearDown, so a test must not release it itself.
  CLogLayout* Make(const std::string& strName, bool bMutex = false) {
    auto* pLayout = new CLogLayout(strName, bMutex, &log);
    EXPECT_TRUE(pLayout->Create());
    EXPECT_TRUE(pLayout->LoadLayer(scene, 0));
    made.push_back(pLayout);
    return pLayout;
  }
  void TearDown() override {
    // Layouts go before the base fixture is torn down, and while the log is still alive, because
    // Release writes OnFreeLayer and OnRelease into it.
    for (CLogLayout* p : made) p->Release();
    ui_test::UITest::TearDown();
  }
  // The log entries made since the last call.
  Log Fresh() {
    // The log only grows and "seen" marks how far it was read: with 4 entries and seen at 1, this
    // returns the last 3. Clearing the log without resetting "seen" would put the start past the
    // end.
    Log out(log.begin() + static_cast<long>(seen), log.end());
    seen = log.size();
    return out;
  }
  Log log;
  size_t seen = 0;
  std::vector<CLogLayout*> made;
};

TEST_F(LayoutTest, ALayoutWithNothingToPreloadShowsWithinShow) {
  CLogLayout* p = Make("Plain");
  Fresh();
  std::string bytes = "start";
  ASSERT_TRUE(p->Show(&bytes[0], static_cast<int>(bytes.size())));
  bytes = "XXXXX";  // the layout kept its own copy
  EXPECT_EQ(Fresh(), (Log{"Plain.OnPreLoad", "Plain.OnPreLoadEnd", "Plain.OnShow"}));
  EXPECT_FALSE(p->bShownVisible);  // OnShow came before the layer showed
  EXPECT_EQ(p->strShowBytes, "start");
  EXPECT_TRUE(p->IsVisible());

  // Shown again while visible: no hook, and the stored payload stays the old one.
  std::string other = "other";
  // Show answers true for a layout that is already visible, so the result alone does not tell
  // whether the new payload was taken.
  EXPECT_TRUE(p->Show(&other[0], 5));
  EXPECT_TRUE(Fresh().empty());
  EXPECT_EQ(std::string(static_cast<const char*>(p->GetShowData()), 5), "start");

  // Without a payload OnShow gets null.
  p->Hide();
  // The Hide before this is needed: a visible layout would ignore the call and keep "start" as its
  // payload.
  p->Show(nullptr, 0);
  EXPECT_EQ(p->strShowBytes, "(null)");
  EXPECT_EQ(p->GetShowData(), nullptr);
}

TEST_F(LayoutTest, LogicStepsRunOnePerFrameAndOnShowFollowsTheLast) {
  CLogLayout* p = Make("Menu");
  std::vector<int> stepFrames;
  p->fnQueue = [&](CLogLayout* self) {
    // The steps run after this lambda has returned, so what they capture by reference has to
    // outlive the preload; stepFrames and the fixture's frame counter do.
    for (int i = 0; i < 5; ++i) self->PreLoadLogic([&] { stepFrames.push_back(frames); });
  };
  int showFrame = -1;
  p->fnOnShow = [&] { showFrame = frames; };
  Fresh();
  ASSERT_TRUE(p->Show(nullptr, 0));
  EXPECT_TRUE(p->IsVisible());  // visible at once while the steps run
  // The first step runs inside Show itself, at frame 0; the other four take frames 1 to 4.
  EXPECT_EQ(stepFrames, (std::vector<int>{0}));
  EXPECT_EQ(p->GetPreLoadTotal(), 5);
  Frames(6);
  EXPECT_EQ(stepFrames, (std::vector<int>{0, 1, 2, 3, 4}));
  // The last step ran in frame 4 and OnShow comes one frame later. The sixth frame run above shows
  // that nothing is called twice.
  EXPECT_EQ(showFrame, 5);
  EXPECT_EQ(p->GetPreLoadTotal(), 0);
  EXPECT_EQ(Fresh(),
            (Log{"Menu.OnPreLoad", "Menu.OnPreLoading 1/5", "Menu.OnPreLoading 2/5", "Menu.OnPreLoading 3/5",
                 "Menu.OnPreLoading 4/5", "Menu.OnPreLoading 5/5", "Menu.OnPreLoadEnd", "Menu.OnShow"}));
  EXPECT_TRUE(p->bShownVisible);
}

TEST_F(LayoutTest, SheetsThenImagesThenArmaturesThenLogic) {
  CLogLayout* p = Make("Loader");
  ge::SpriteFrameCache& sheets = ge::SpriteFrameCache::getInstance();
  ge::TextureCache& textures = ge::TextureCache::getInstance();
  ge::ArmatureDataManager* armatures = ge::ArmatureDataManager::getInstance();
  bool logicRan = false;
  // Queued in the opposite order of the one they load in.
  p->fnQueue = [&](CLogLayout* self) {
    self->PreLoadLogic([&] { logicRan = true; });
    self->PreLoadAnimate("ui_anim.ExportJson");
    self->PreLoadImage("row.png");
    self->PreLoadPlist("ui_sheet");
  };
  // What is there as each item finishes.
  Log states;
  p->fnProgress = [&](int done) {
    // Each entry lists everything present at that moment, so it also proves what is still absent:
    // "2 sheet image" means neither the armature nor the logic step has had its turn.
    states.push_back(std::to_string(done) + (sheets.getSpriteFrameByName("ui_frame_a.png") ? " sheet" : "") +
                     (textures.getTextureForKey("row.png") ? " image" : "") +
                     (armatures->getArmatureData("UiAnim") ? " armature" : "") + (logicRan ? " logic" : ""));
  };
  Fresh();
  ASSERT_TRUE(p->Show(nullptr, 0));
  // Runs until OnShow has filled strShowBytes, without assuming how many frames the loads take.
  // The limit of 100 turns a stalled preload into a failed comparison instead of an endless loop.
  for (int i = 0; i < 100 && p->strShowBytes.empty(); ++i) Frame();
  EXPECT_EQ(states,
            (Log{"1 sheet", "2 sheet image", "3 sheet image armature", "4 sheet image armature logic"}));
  EXPECT_EQ(Fresh(), (Log{"Loader.OnPreLoad", "Loader.OnPreLoading 1/4", "Loader.OnPreLoading 2/4",
                          "Loader.OnPreLoading 3/4", "Loader.OnPreLoading 4/4", "Loader.OnPreLoadEnd",
                          "Loader.OnShow"}));
}

TEST_F(LayoutTest, AnItemThatCannotBeLoadedStillCountsAsDone) {
  ge::setLogSilenced(true);  // the engine reports the missing files
  CLogLayout* p = Make("Loader");
  p->fnQueue = [](CLogLayout* self) {
    self->PreLoadPlist("no_sheet");
    self->PreLoadImage("no_picture.png");
    self->PreLoadAnimate("no_armature.ExportJson");
  };
  Fresh();
  ASSERT_TRUE(p->Show(nullptr, 0));
  for (int i = 0; i < 100 && p->strShowBytes.empty(); ++i) Frame();
  // If a failed item were not counted, the progress would stop short of 3/3 and OnShow would never
  // come.
  EXPECT_EQ(Fresh(), (Log{"Loader.OnPreLoad", "Loader.OnPreLoading 1/3", "Loader.OnPreLoading 2/3",
                          "Loader.OnPreLoading 3/3", "Loader.OnPreLoadEnd", "Loader.OnShow"}));
}

TEST_F(LayoutTest, AnExclusiveLayoutHidesTheOtherBeforeItPreloads) {
  CLogLayout* pMain = Make("MainLayout", true);
  CLogLayout* pFight = Make("FightLayout", true);
  CLogLayout* pCommon = Make("CommonLayout");
  // Shown before the exclusive layouts, so that it is visible when they change places and can
  // prove it is not affected.
  pCommon->Show(nullptr, 0);
  pMain->Show(nullptr, 0);
  pMain->GetLayer()->addChild(ge::Node::create());  // a window tree of the menu
  EXPECT_EQ(CLayoutMgr::getInstance()->GetMutexCurShow(), pMain);
  Fresh();

  pFight->Show(nullptr, 0);
  EXPECT_EQ(Fresh(), (Log{"MainLayout.OnHide", "FightLayout.OnPreLoad", "FightLayout.OnPreLoadEnd",
                          "FightLayout.OnShow"}));
  EXPECT_FALSE(pMain->IsVisible());
  EXPECT_EQ(pMain->GetLayer()->getChildrenCount(), 0u);  // hiding destroyed what it held
  EXPECT_TRUE(pCommon->IsVisible());                     // not exclusive: left alone
  EXPECT_EQ(CLayoutMgr::getInstance()->GetMutexCurShow(), pFight);

  // Going back preloads again: the earlier showing of this layout does not spare it OnPreLoad.
  pMain->Show(nullptr, 0);
  EXPECT_EQ(Fresh(), (Log{"FightLayout.OnHide", "MainLayout.OnPreLoad", "MainLayout.OnPreLoadEnd",
                          "MainLayout.OnShow"}));
  EXPECT_EQ(CLayoutMgr::getInstance()->GetMutexCurShow(), pMain);
}

TEST_F(LayoutTest, HidingALayoutNeverShownDropsUnusedTexturesOnly) {
  CLogLayout* p = Make("Idle");
  ge::TextureCache& textures = ge::TextureCache::getInstance();
  // The returned texture is not kept, so after the pool is cleared the cache alone holds it and it
  // counts as unused. The next one stays in use through the RefPtr.
  textures.addImage("row.png");
  ge::RefPtr<ge::Texture2D> held = textures.addImage("btn_normal.png");
  ge::AutoreleasePool::current().clear();  // the frame that loaded them is over
  Fresh();
  // The layout is hidden already, so no hook runs, yet the call still clears the texture cache of
  // what nobody uses.
  p->Hide();
  EXPECT_TRUE(Fresh().empty());  // no OnHide
  EXPECT_EQ(textures.getTextureForKey("row.png"), nullptr);
  EXPECT_EQ(textures.getTextureForKey("btn_normal.png"), held.get());

  // Without a layer there is nothing to hide, show or free.
  auto* pBare = new CLogLayout("Bare", false, &log);
  pBare->Create();
  pBare->Hide();
  EXPECT_FALSE(pBare->Show(nullptr, 0));
  EXPECT_FALSE(pBare->IsVisible());
  EXPECT_EQ(pBare->GetLayer(), nullptr);
  EXPECT_FALSE(pBare->LoadLayer(nullptr, 0));
  EXPECT_EQ(Fresh(), (Log{"Bare.OnCreate"}));
  pBare->Release();
}

TEST_F(LayoutTest, HidingStopsAPreloadInProgress) {
  CLogLayout* p = Make("Menu");
  int steps = 0;
  p->fnQueue = [&](CLogLayout* self) {
    for (int i = 0; i < 5; ++i) self->PreLoadLogic([&] { ++steps; });
  };
  p->Show(nullptr, 0);
  Frames(2);
  // One step ran inside Show and one in each of the two frames, which leaves two of the five
  // waiting.
  EXPECT_EQ(steps, 3);
  Fresh();
  p->Hide();
  Frames(10);
  // Ten frames are more than enough for the two waiting steps, so an unchanged count means they
  // were dropped and not just delayed.
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(Fresh(), (Log{"Menu.OnHide"}));
  EXPECT_EQ(p->GetPreLoadLeft(), 0);

  // The next showing starts afresh.
  p->Show(nullptr, 0);
  Frames(6);
  // 3 steps from the broken-off showing plus 5 new ones. Had the two leftovers survived the Hide,
  // the count would be higher.
  EXPECT_EQ(steps, 8);
  EXPECT_EQ(Fresh(),
            (Log{"Menu.OnPreLoad", "Menu.OnPreLoading 1/5", "Menu.OnPreLoading 2/5", "Menu.OnPreLoading 3/5",
                 "Menu.OnPreLoading 4/5", "Menu.OnPreLoading 5/5", "Menu.OnPreLoadEnd", "Menu.OnShow"}));
}

TEST_F(LayoutTest, ALayoutReleasedDuringItsPreloadIsNeverCalledAgain) {
  // Not made with Make, since the test releases it midway and TearDown would release it a second
  // time.
  auto* p = new CLogLayout("Gone", false, &log);
  p->Create();
  p->LoadLayer(scene, 0);
  p->fnQueue = [](CLogLayout* self) {
    // Images load before logic steps, so the layout is still waiting for this picture when it is
    // released.
    self->PreLoadImage("row.png");
    self->PreLoadLogic([] {});
  };
  p->Show(nullptr, 0);
  Fresh();
  p->Release();
  // Release frees the layer before the layout's own OnRelease, and does so without OnHide even
  // though a showing was under way.
  EXPECT_EQ(Fresh(), (Log{"Gone.OnFreeLayer", "Gone.OnRelease"}));
  Frames(5);  // the picture's completion arrives for a layout that is gone
  EXPECT_TRUE(Fresh().empty());
  EXPECT_EQ(CLayoutMgr::getInstance()->GetLayout("Gone"), nullptr);
}

TEST_F(LayoutTest, FreeingTheLayerEndsTheLayoutsScreen) {
  CLogLayout* p = Make("Screen");
  // A second layer is refused whatever order is asked for; the first has to be freed before
  // another can be loaded.
  EXPECT_FALSE(p->LoadLayer(scene, 1));  // has one already
  ge::Layer* layer = p->GetLayer();
  EXPECT_EQ(layer->getParent(), scene);
  EXPECT_FALSE(layer->isVisible());
  Fresh();
  p->FreeLayer();
  EXPECT_EQ(Fresh(), (Log{"Screen.OnFreeLayer"}));
  EXPECT_EQ(p->GetLayer(), nullptr);
  EXPECT_FALSE(p->Show(nullptr, 0));
  // Freeing took only the layer: the layout object lives on with its name and accepts a new layer.
  EXPECT_TRUE(p->LoadLayer(scene, 0));
  EXPECT_EQ(p->GetName(), "Screen");
}

TEST_F(LayoutTest, TheRegistryFindsLayoutsByName) {
  CLogLayout* pMain = Make("MainLayout", true);
  CLogLayout* pCommon = Make("CommonLayout");
  CLayoutMgr* pMgr = CLayoutMgr::getInstance();
  EXPECT_EQ(pMgr->GetLayout("MainLayout"), pMain);
  EXPECT_EQ(pMgr->GetLayout("Nothing"), nullptr);

  // Only in the map of all layouts: removed and answered.
  EXPECT_EQ(pMgr->RemoveLayout("CommonLayout"), pCommon);
  EXPECT_EQ(pMgr->GetLayout("CommonLayout"), nullptr);
  EXPECT_EQ(pMgr->RemoveLayout("CommonLayout"), nullptr);
  // In both maps: gone from both.
  pMain->Show(nullptr, 0);
  EXPECT_EQ(pMgr->GetMutexCurShow(), pMain);
  EXPECT_EQ(pMgr->RemoveLayout("MainLayout"), pMain);
  EXPECT_EQ(pMgr->GetMutexCurShow(), nullptr);

  EXPECT_TRUE(pMgr->AddLayout(pCommon, "Shared"));
  // Answers true for a name in use as well. The displaced pCommon is not destroyed, and TearDown
  // still releases it.
  EXPECT_TRUE(pMgr->AddLayout(pMain, "Shared"));  // replaces
  EXPECT_EQ(pMgr->GetLayout("Shared"), pMain);
  pMgr->Release();
  // Has to be checked before the next line, because getInstance creates a new, empty registry
  // while peekInstance only looks.
  EXPECT_EQ(CLayoutMgr::peekInstance(), nullptr);
  EXPECT_EQ(CLayoutMgr::getInstance()->GetLayout("Shared"), nullptr);
}

}  // namespace
