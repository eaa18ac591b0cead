// What the screen windows find inside their layouts beyond a name at the top: the parts of
// each sign-in day, the slots of each reward item panel and the level select's row.
#include "ScreensTestSupport.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"

namespace screens_test {
namespace {

class LayoutStructureTest : public ScreensTest {
 protected:
  ge::ui::Widget* Load(const std::string& file) {
    ge::ui::Widget* root = ge::ui::LayoutReader::loadFile(file);
    if (root) held.push_back(root);
    return root;
  }
  static std::string KindOf(ge::ui::Widget* parent, const std::string& name) {
    ge::ui::Widget* w = parent ? ge::ui::seekWidgetByName(parent, name) : nullptr;
    return w ? w->getDescription() : "missing";
  }
  std::vector<ge::RefPtr<ge::ui::Widget>> held;
};

TEST_F(LayoutStructureTest, EverySignInDayHoldsItsAmountAndMark) {
  ge::ui::Widget* root = Load("UI_Main_Register.json");
  ASSERT_NE(root, nullptr);
  for (int id = 1; id <= 7; ++id) {
    ge::ui::Widget* day = ge::ui::seekWidgetByName(root, "Img_Day" + std::to_string(id));
    ASSERT_NE(day, nullptr) << id;
    EXPECT_EQ(KindOf(day, "lb_Num"), "Text") << id;
    EXPECT_EQ(KindOf(day, "Img_Ok"), "Image") << id;
    EXPECT_FALSE(ge::ui::seekWidgetByName(day, "Img_Ok")->isVisible()) << id;
  }
}

TEST_F(LayoutStructureTest, EveryItemPanelHoldsOneSlotPerItem) {
  ge::ui::Widget* root = Load("UI_CommonRewardTips.json");
  ASSERT_NE(root, nullptr);
  for (int n = 1; n <= 6; ++n) {
    ge::ui::Widget* panel = ge::ui::seekWidgetByName(root, "Panel_Num_" + std::to_string(n));
    ASSERT_NE(panel, nullptr) << n;
    EXPECT_FALSE(panel->isVisible()) << n;
    for (int k = 0; k < 6; ++k) {
      ge::ui::Widget* slot = ge::ui::seekWidgetByName(panel, "Im_Item_" + std::to_string(k));
      EXPECT_EQ(slot != nullptr, k < n) << n << " items, slot " << k;
      if (!slot) continue;
      EXPECT_EQ(KindOf(slot, "Im_Icon"), "Image");
      EXPECT_EQ(KindOf(slot, "Bl_num"), "TextBMFont");
    }
  }
  // The effect plays behind the items, and the button shows with them.
  ge::ui::Widget* box = ge::ui::seekWidgetByName(root, "Panel_Box");
  ge::ui::Widget* items = ge::ui::seekWidgetByName(root, "Panel");
  ASSERT_TRUE(box && items);
  EXPECT_EQ(box->getParent(), items->getParent());
  EXPECT_NE(ge::ui::seekWidgetByName(items, "Bt_Sure"), nullptr);
}

TEST_F(LayoutStructureTest, TheLevelRowIsADirectChildOfTheListWithItsLevelOnTop) {
  ge::ui::Widget* root = Load("UI_Main_Levels.json");
  ASSERT_NE(root, nullptr);
  ge::ui::Widget* list = ge::ui::seekWidgetByName(root, "listview");
  ASSERT_NE(list, nullptr);
  auto* item = dynamic_cast<ge::ui::Widget*>(list->getChildByName("item"));
  ASSERT_NE(item, nullptr);
  EXPECT_NE(item->getChildByName("bmf_level"), nullptr);
  for (const char* name : {"lb_Score", "bmf_Coin", "Bt_Enter"})
    EXPECT_NE(ge::ui::seekWidgetByName(item, name), nullptr) << name;
  // Ten rows, the most the history keeps, fit without scrolling: the list draws
  // beyond its edges.
  const float rows =
      10 * item->getContentSize().height + 9 * static_cast<ge::ui::ListView*>(list)->getItemsMargin();
  EXPECT_LE(rows, list->getContentSize().height);
}

}  // namespace
}  // namespace screens_test
