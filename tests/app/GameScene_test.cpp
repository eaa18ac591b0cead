// The game scene's layouts: made, created and loaded in order, and a layout that cannot
// be created takes the ones made before it (and itself) off the registry again.
#include "app/GameScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "ui/LayoutBase.h"
#include "ui/LayoutMgr.h"

namespace {

// A layout that notes its life in a log and whose OnCreate answers as told.
class CNotedLayout : public CLayoutBase {
 public:
  CNotedLayout(const std::string& name, bool bCreates, std::vector<std::string>& log)
      : m_bCreates(bCreates), m_Log(log) {
    m_strName = name;
  }
  bool OnCreate() override {
    m_Log.push_back(m_strName + ".create");
    return m_bCreates;
  }
  bool OnLoadLayer() override {
    m_Log.push_back(m_strName + ".load");
    return true;
  }
  void OnRelease() override { m_Log.push_back(m_strName + ".release"); }

 protected:
  ~CNotedLayout() override { m_Log.push_back(m_strName + ".gone"); }

 private:
  bool m_bCreates;
  std::vector<std::string>& m_Log;
};

TEST(GameSceneTest, ALayoutThatCannotBeCreatedLeavesNoLayoutLeakedOrRegistered) {
  std::vector<std::string> log;
  ge::RefPtr<ge::Node> scene(ge::Node::create());
  auto slot = [&log](const char* name, bool creates, int z) {
    return CGameScene::sLayoutSlot{[&log, name, creates] { return new CNotedLayout(name, creates, log); },
                                   nullptr, z};
  };
  std::vector<CLayoutBase*> made;
  EXPECT_FALSE(CGameScene::BuildLayouts(
      scene.get(), {slot("A", true, 0), slot("B", false, 2), slot("C", true, 10)}, made));
  EXPECT_TRUE(made.empty());
  EXPECT_EQ(log, (std::vector<std::string>{"A.create", "A.load", "B.create", "B.release", "B.gone",
                                           "A.release", "A.gone"}))
      << "C is never made; B and then A are released and freed";
  CLayoutMgr* layouts = CLayoutMgr::getInstance();
  EXPECT_EQ(layouts->GetLayout("A"), nullptr);
  EXPECT_EQ(layouts->GetLayout("B"), nullptr);
  EXPECT_TRUE(scene->getChildren().empty()) << "A's layer left the scene with it";

  log.clear();
  ASSERT_TRUE(CGameScene::BuildLayouts(scene.get(), {slot("A", true, 0), slot("C", true, 10)}, made));
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(layouts->GetLayout("C"), made[1]);
  EXPECT_EQ(scene->getChildren().size(), 2u);
  for (CLayoutBase* layout : made) layout->Release();
  EXPECT_EQ(layouts->GetLayout("A"), nullptr);
  scene = nullptr;
  ge::AutoreleasePool::current().clear();  // the scene and the layers were made autoreleased
}

}  // namespace
