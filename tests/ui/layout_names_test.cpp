// Every layout file the game ships loads cleanly, and holds every widget its window looks up
// by name, of the kind the window uses it as. One row per layout file: whoever adds a
// window adds the names its code asks for.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Widget.h"
#include "ui/UIBase.h"

namespace {

// Holds the layout files in assets/UI to what the game's code expects of them. One test loads
// whatever files the directory holds, found by ShippedLayouts(); another walks the hand-kept table
// in Rows() and looks up each listed widget by name and kind. Both go through the fixture's
// Load(), which empties `errors` before reading, so the Error log lines gathered there belong to
// the latest file. Load() also keeps every root it gets in `held`, so the plain pointers from
// Load() and Find() stay good to the end of a test. The last two tests pin positions, sizes and
// touch settings that a lookup by name cannot show.
struct Name {
  const char* name;
  // Compared for equality with getDescription(), so "Text" does not accept a "TextBMFont".
  const char* kind;  // the layout file's type: "Button", "Image", "Panel", "TextBMFont", "Text", ...
};

// A row with no names, as for UI_Login.json, still checks that the file is in assets/UI and loads.
struct Row {
  const char* file;
  std::vector<Name> names;
};

// The names each window's code looks up.
const std::vector<Row>& Rows() {
  // Take both spelling and kind from the layout, not from a similar row: the coin label is
  // Bmf_Coin, Bmf_coin or bmf_Coin depending on the file, and Bmf_Tips is a TextBMFont in
  // UI_Fight_Main.json but a Text in UI_Common_Sure.json.
  static const std::vector<Row> kRows = {
      {"UI_Login.json", {}},
      {"UI_Fight.json", {{"Img_Root", "Panel"}, {"ElementLayer", "Panel"}, {"ElementRoot", "Panel"}}},
      {"UI_Fight_Main.json",
       {{"Bt_Pause", "Button"},         {"Bt_Change", "Button"},        {"Bt_Mofa", "Button"},
        {"Bt_SelectHide", "Button"},    {"Bt_Color1", "Button"},        {"Bt_Color2", "Button"},
        {"Bt_Color3", "Button"},        {"Bt_Color4", "Button"},        {"Bt_Color5", "Button"},
        {"Bt_Free", "Button"},          {"Bt_Coin", "Button"},          {"Bt_UFO", "Button"},
        {"Bt_Gift", "Button"},          {"Img_Select", "Image"},        {"panel_Select", "Panel"},
        {"Img_Pass", "Image"},          {"Bmf_CurScore", "TextBMFont"}, {"Bmf_curTarget", "TextBMFont"},
        {"Bmf_curLevel", "TextBMFont"}, {"Bmf_Coin", "TextBMFont"},     {"Bmf_ColorTips", "TextBMFont"},
        {"Bmf_Tips", "TextBMFont"}}},
      {"UI_Fight_Pass.json", {{"Bmf_TarGrade", "TextBMFont"}, {"Bmf_CurGrade", "TextBMFont"}}},
      {"UI_Fight_Fail.json", {{"Bt_Revive", "Button"}, {"Bt_AdFree", "Button"}, {"Bt_Close", "Button"}}},
      {"UI_Fight_Pause.json",
       {{"Bmf_Best", "TextBMFont"}, {"Bt_Back", "Button"}, {"Bt_AdFree", "Button"}, {"Bt_Close", "Button"}}},
      {"UI_Main.json",
       {{"Bt_StarGame", "Button"},
        {"Bt_Sound", "Button"},
        {"Bt_Ad", "Button"},
        {"Bt_Coin", "Button"},
        {"Bt_More", "Button"},
        {"Bt_Level", "Button"},
        {"Bt_Help", "Button"},
        {"Bt_Classic", "Button"},
        {"Bt_Bank", "Button"},
        {"Text_Privacy", "Text"},
        {"BMF_Score", "TextBMFont"},
        {"Bmf_coin", "TextBMFont"},
        {"lb_MoneyTime", "Text"},
        {"lb_State", "Text"},
        {"Img_StateUnGet", "Image"},
        {"Img_StateGet", "Image"}}},
      {"UI_Main_Register.json",
       {{"Bt_Get", "Button"},
        {"Bt_Close", "Button"},
        {"lb_Coin", "TextBMFont"},
        {"Img_Day1", "Image"},
        {"Img_Day2", "Image"},
        {"Img_Day3", "Image"},
        {"Img_Day4", "Image"},
        {"Img_Day5", "Image"},
        {"Img_Day6", "Image"},
        {"Img_Day7", "Image"},
        {"lb_Num", "Text"},
        {"Img_Ok", "Image"}}},
      {"UI_Main_Levels.json",
       {{"Bt_Close", "Button"},
        {"listview", "ListView"},
        {"item", "Panel"},
        {"Bmf_Notion", "Text"},
        {"Img_Bg", "Image"},
        {"bmf_level", "TextAtlas"},
        {"lb_Score", "TextBMFont"},
        {"bmf_Coin", "TextBMFont"},
        {"Bt_Enter", "Button"}}},
      {"UI_Main_Help.json", {{"Bt_Close", "Button"}, {"Img_Bg", "Image"}}},
      {"UI_Common_Sure.json",
       {{"Bmf_Tips", "Text"},
        {"Bmf_Bt1", "TextBMFont"},
        {"Bmf_Bt2", "TextBMFont"},
        {"Bt_Sure1", "Button"},
        {"Bt_Sure2", "Button"},
        {"Bt_Close", "Button"}}},
      {"UI_CommonRewardTips.json",
       {{"Bt_Sure", "Button"},
        {"Panel_Box", "Panel"},
        {"Panel", "Panel"},
        {"Panel_Num_1", "Panel"},
        {"Panel_Num_2", "Panel"},
        {"Panel_Num_3", "Panel"},
        {"Panel_Num_4", "Panel"},
        {"Panel_Num_5", "Panel"},
        {"Panel_Num_6", "Panel"},
        {"Im_Item_0", "Image"},
        {"Im_Icon", "Image"},
        {"Bl_num", "TextBMFont"}}},
      {"UI_Common_Discoud.json", {{"Bt_OK", "Button"}, {"Bt_Close", "Button"}}},
      {"UI_Classic.json",
       {{"Panel_Board", "Panel"},    {"Bt_Home", "Button"},       {"Bt_Hint", "Button"},
        {"Bt_Undo", "Button"},       {"Bt_Redo", "Button"},       {"Bt_Restart", "Button"},
        {"Txt_Number", "Text"},      {"Txt_Preview", "Text"},     {"Txt_Hints", "Text"},
        {"Bmf_Score", "TextBMFont"}, {"Bmf_Stars", "TextBMFont"}, {"Bmf_Best", "TextBMFont"},
        {"Panel_End", "Panel"},      {"Txt_EndTitle", "Text"},    {"Txt_EndScore", "Text"},
        {"Txt_EndBonus", "Text"},    {"Txt_EndBot", "Text"},      {"Txt_EndAgree", "Text"},
        {"Bt_Again", "Button"},      {"Bt_NewBoard", "Button"},   {"Bt_Scores", "Button"},
        {"Txt_Toast", "Text"},       {"Txt_Dealing", "Text"}}},
      {"UI_Classic_Choices.json",
       {{"Bt_Size1", "Button"},       {"Bt_Size2", "Button"},        {"Bt_Size3", "Button"},
        {"Bt_WidthMinus", "Button"},  {"Bt_WidthPlus", "Button"},    {"Bt_HeightMinus", "Button"},
        {"Bt_HeightPlus", "Button"},  {"Bt_ColoursMinus", "Button"}, {"Bt_ColoursPlus", "Button"},
        {"Bmf_Width", "TextBMFont"},  {"Bmf_Height", "TextBMFont"},  {"Bmf_Colours", "TextBMFont"},
        {"Bt_Solvable", "Button"},    {"Txt_Solvable", "Text"},      {"Bt_Play", "Button"},
        {"Bt_Number", "Button"},      {"Bt_Scores", "Button"},       {"Bt_Close", "Button"},
        {"Panel_Choose", "Panel"},    {"Panel_Number", "Panel"},     {"Txt_NumberEntry", "Text"},
        {"Txt_NumberError", "Text"},  {"Bt_Paste", "Button"},        {"Bt_NumberPlay", "Button"},
        {"Bt_NumberCancel", "Button"}}},
  };
  return kRows;
}

class LayoutNamesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ge::FileUtils& files = ge::FileUtils::getInstance();
    // FileUtils is one instance shared by the whole program, so it is reset before this fixture's
    // paths go in.
    files.reset();
    files.setDefaultResourceRootPath(glimmer_test::SourcePath("assets"));
    // These folders lie under the root set just above. "UI" is the one that lets Load() take a
    // bare file name such as UI_Main.json.
    for (const char* folder :
         {"scp", "res", "UI", "UIImage", "Animation", "Music", "Levelmap", "Icon", "senceAnimation"})
      files.addSearchPath(folder);
    // The sink captures this fixture, so it must not outlive it; TearDown takes it out. Messages
    // of other levels are dropped, so a warning does not fail a layout.
    ge::setLogSink([this](ge::LogLevel level, const std::string& text) {
      if (level == ge::LogLevel::Error) errors.push_back(text);
    });
  }
  void TearDown() override {
    // Taken out first, so nothing logged by the clean-up below reaches `errors`.
    ge::setLogSink(nullptr);
    // The roots in `held` are not freed here: their references last until the fixture object
    // itself is destroyed, after TearDown.
    ge::AutoreleasePool::current().clear();
    ge::TextureCache::getInstance().removeAllTextures();
    ge::BMFontConfiguration::purgeCachedData();
    ge::FileUtils::getInstance().reset();
  }
  // Loads a layout file, held for the test.
  ge::ui::Widget* Load(const std::string& file) {
    errors.clear();
    ge::ui::Widget* root = ge::ui::LayoutReader::loadFile(file);
    // A failed load adds nothing to `held` and is returned as null, which the caller has to check.
    if (root != nullptr) held.push_back(ge::RefPtr<ge::ui::Widget>(root));
    return root;
  }
  // Null means either that no node has the name or that the node found is not a Widget; the cast
  // makes the two look alike.
  ge::ui::Widget* Find(ge::ui::Widget* root, const std::string& name) {
    return dynamic_cast<ge::ui::Widget*>(SeekNodeFromRootNode(root, name));
  }

  std::vector<std::string> errors;
  std::vector<ge::RefPtr<ge::ui::Widget>> held;
};

// Gives bare file names, without the directory, and does not go into subfolders. A directory that
// cannot be opened gives an empty list, not an error.
std::vector<std::string> ShippedLayouts() {
  std::vector<std::string> files;
  const std::string dir = glimmer_test::SourcePath("assets/UI");
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      // The size test keeps size() - 5 from wrapping round on short names such as "..". A name
      // that is only ".json" is left out too, while "a.json" is compared from index 1.
      if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) files.push_back(name);
    }
    closedir(d);
  }
  // readdir promises no order; sorting keeps the order of loads and failure reports the same from
  // run to run.
  std::sort(files.begin(), files.end());
  return files;
}

TEST_F(LayoutNamesTest, EveryShippedLayoutLoadsWithEveryPictureAndFontItNames) {
  const std::vector<std::string> files = ShippedLayouts();
  // With an empty list the loop below would check nothing and the test would pass.
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    ge::ui::Widget* root = Load(file);
    // A failure here does not stop the loop, so one run reports every bad file.
    EXPECT_NE(root, nullptr) << file;
    std::string report;
    for (const std::string& e : errors) report += "\n  " + e;
    // A root alone is not enough: a file that loads but logs an Error on the way fails here, with
    // the messages listed under its name.
    EXPECT_TRUE(errors.empty()) << file << ":" << report;
  }
}

TEST_F(LayoutNamesTest, EveryNameAWindowLooksUpIsInItsLayoutWithItsKind) {
  const std::vector<std::string> shipped = ShippedLayouts();
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.file);
    EXPECT_NE(std::find(shipped.begin(), shipped.end(), row.file), shipped.end()) << "not in assets/UI";
    ge::ui::Widget* root = Load(row.file);
    // This ends the whole test, so the rows after a file that does not load go unchecked in that
    // run.
    ASSERT_NE(root, nullptr);
    // Made anew for each row, since different files may share a name, as many do with Bt_Close.
    std::map<std::string, int> seen;
    for (const Name& n : row.names) {
      ge::ui::Widget* widget = Find(root, n.name);
      EXPECT_NE(widget, nullptr) << n.name << " is missing";
      if (widget != nullptr) {
        EXPECT_EQ(widget->getDescription(), n.kind) << n.name;
      }
      // The count is 1 at a name's first entry and 2 at a repeat, which fails. It counts entries
      // in the table, not widgets in the layout.
      EXPECT_EQ(++seen[n.name], 1) << n.name << " is listed twice";
    }
  }
}

TEST_F(LayoutNamesTest, TheStarLayerAndTheBoardAreaShareTheScreensOrigin) {
  ge::ui::Widget* root = Load("UI_Fight.json");
  ASSERT_NE(root, nullptr);
  ge::ui::Widget* area = Find(root, "ElementLayer");
  ge::ui::Widget* stars = Find(root, "ElementRoot");
  ASSERT_NE(area, nullptr);
  ASSERT_NE(stars, nullptr);
  ASSERT_EQ(area->getParent(), Find(root, "Img_Root"));
  // If the area had no parent and Img_Root were not found, the comparison above would hold as null
  // against null; this rules that out.
  ASSERT_NE(area->getParent(), nullptr);
  // A cell's screen point is a point in the star layer and in the board area's parent alike.
  for (const ge::Vec2& p : {ge::Vec2(0, 0), ge::Vec2(50, 130), ge::Vec2(590, 730)}) {
    // The three points do not lie on one line, so a node transform that leaves them all in place
    // has no shift, scale or turn.
    EXPECT_EQ(stars->convertToWorldSpace(p), p);
    EXPECT_EQ(area->getParent()->convertToWorldSpace(p), p);
  }
  // The board: ten cells of whole units each way, on screen.
  const ge::Size size = area->getContentSize();
  const ge::Vec2 pos = area->getPosition();
  // The bounds below rest on this anchor: pos.x is the middle of the board and pos.y its bottom
  // edge.
  EXPECT_EQ(area->getAnchorPoint(), ge::Vec2(0.5f, 0)) << "the position is the middle of the bottom edge";
  // A width of 600 gives cells of 60 units; 605 would leave 5 over and fail.
  EXPECT_EQ(static_cast<int>(size.width) % 10, 0);
  EXPECT_EQ(static_cast<int>(size.height) % 10, 0);
  // A board 600 wide placed at x = 320 reaches from 20 to 620, inside the screen's 0 to 640.
  EXPECT_GE(pos.x - size.width / 2, 0);
  EXPECT_LE(pos.x + size.width / 2, 640);
  EXPECT_GE(pos.y, 0);
  EXPECT_LE(pos.y + size.height, 1136);
}

TEST_F(LayoutNamesTest, TheHudLetsBoardTouchesThroughAndTheDialogsHoldThem) {
  ge::ui::Widget* hud = Load("UI_Fight_Main.json");
  ASSERT_NE(hud, nullptr);
  EXPECT_FALSE(hud->isTouchEnabled()) << "the HUD's root would swallow every tap on the board";
  ge::ui::Widget* holder = Find(hud, "panel_Select");
  ASSERT_NE(holder, nullptr);
  EXPECT_FALSE(holder->isTouchEnabled()) << "the picker's holder may stay visible after the picker has gone";
  // The labels fly to the score and the pass animation lands on the stamp in the root's space.
  for (const char* name : {"Bmf_CurScore", "Img_Pass"}) {
    ASSERT_NE(Find(hud, name), nullptr) << name;
    EXPECT_EQ(Find(hud, name)->getParent(), hud) << name;
  }
  // With this anchor the position names the picture's bottom edge, so at y = 1136 all of it lies
  // above a screen of that height.
  EXPECT_EQ(Find(hud, "Img_Select")->getAnchorPoint(), ge::Vec2(0.5f, 0)) << "parked just above the top edge";

  for (const char* file : {"UI_Fight_Pass.json", "UI_Fight_Fail.json", "UI_Fight_Pause.json"}) {
    ge::ui::Widget* dialog = Load(file);
    ASSERT_NE(dialog, nullptr) << file;
    EXPECT_TRUE(dialog->isTouchEnabled()) << file << ": the board and the HUD wait under the dialog";
    // Taking touches is not enough by itself: a root smaller than the screen would leave a rim
    // where taps miss the dialog.
    EXPECT_EQ(dialog->getContentSize(), ge::Size(640, 1136)) << file;
  }
}

}  // namespace
