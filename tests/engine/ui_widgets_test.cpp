// The widget kinds beyond panels and images: buttons and their looks, the text widgets,
// label atlases, the list view (rows copied from a template, scrolling by drag), and
// their fields in layout files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "Guards.h"
#include "TestSupport.h"
#include "engine/Director.h"
#include "engine/DrawList.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"

namespace {

using ge::ui::Button;
using ge::ui::Layout;
using ge::ui::LayoutReader;
using ge::ui::ListView;
using ge::ui::Text;
using ge::ui::TextAtlas;
using ge::ui::TextBMFont;
using ge::ui::TouchEventType;
using ge::ui::Widget;

using Heard = std::vector<TouchEventType>;
constexpr TouchEventType kBegan = TouchEventType::BEGAN, kMoved = TouchEventType::MOVED,
                         kEnded = TouchEventType::ENDED, kCanceled = TouchEventType::CANCELED;

using glimmer_test::ErrorCapture;

// The box around every vertex a node drew.
struct Box {
  // The limits start inside out, so the first vertex sets both sides of each axis. With no vertex
  // at all minX stays above maxX, which is what empty() tests; the centre of such a box would come
  // out as 0, so check empty() before trusting arithmetic on it.
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  bool empty() const { return minX > maxX; }
};

// Shared ground for the widget tests: a running scene, drawing into a list that can be searched by
// node, and touches sent straight to the dispatcher. The drawing helpers each render a fresh
// frame, so a change to a widget shows up in the next call without stepping any clock here.
class UiWidgetsTest : public glimmer_test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RunScene();
    // Lets the tests and the layout texts name pictures and fonts by bare file name, such as
    // "btn_normal.png". It must come before the first widget is created from a file.
    ge::FileUtils::getInstance().addSearchPath(glimmer_test::SourcePath("tests/fixtures/ui"));
  }

  // Goes through the texture cache, so the pointer can be compared with the one a widget holds:
  // the same file is expected to give the same texture object.
  ge::Texture2D* Picture(const std::string& file) { return ge::TextureCache::getInstance().addImage(file); }

  // Everything drawn now, by whom; valid until the next Draw().
  const std::vector<ge::DrawCommand>& Draw() {
    // Drops the previous frame, so that a command found afterwards belongs to the current state of
    // the scene.
    drawn_.clear();
    director->drawScene(drawn_);
    return drawn_.commands();
  }
  // Counts just the commands issued by this very node. Children are left out: a button's title is
  // drawn by its own label and has to be measured by passing that label. A node that drew nothing
  // gives an empty box.
  Box DrawnBy(const void* node) {
    Box b;
    for (const ge::DrawCommand& c : Draw())
      if (c.node == node)
        for (const ge::DrawVertex& v : c.vertices) {
          b.minX = std::min(b.minX, v.position.x), b.maxX = std::max(b.maxX, v.position.x);
          b.minY = std::min(b.minY, v.position.y), b.maxY = std::max(b.maxY, v.position.y);
        }
    return b;
  }
  // The pointer leads into drawn_, so the next Draw(), DrawnBy() or FirstDrawnBy() makes it stale.
  // Fetch it again after each change, as the button test does around setBright().
  const ge::DrawCommand* FirstDrawnBy(const void* node) {
    for (const ge::DrawCommand& c : Draw())
      if (c.node == node) return &c;
    return nullptr;
  }

  // The default id makes Down, Move and Up parts of one finger's touch, so a test can chain them
  // without passing it.
  void Down(ge::Vec2 p, int id = 1) { director->getEventDispatcher()->dispatchTouchBegan(id, p); }
  void Move(ge::Vec2 p, int id = 1) { director->getEventDispatcher()->dispatchTouchMoved(id, p); }
  void Up(ge::Vec2 p, int id = 1) { director->getEventDispatcher()->dispatchTouchEnded(id, p); }
  // No move comes between, so a widget that takes the tap hears exactly kBegan and kEnded.
  void Tap(ge::Vec2 p) {
    Down(p);
    Up(p);
  }
  // The listener keeps the bare pointer, so `heard` must live for as long as touches can still
  // reach the widget.
  static void Record(Widget* w, Heard* heard) {
    w->addTouchEventListener([heard](ge::Ref*, TouchEventType t) { heard->push_back(t); });
  }

  // A member and not a local, because Draw() hands out a reference into it.
  ge::DrawList drawn_;
};

// ---- buttons ----

TEST_F(UiWidgetsTest, AButtonShowsTheLookOfItsState) {
  Button* b = Button::create("btn_normal.png", "btn_pressed.png", "btn_disabled.png");
  ASSERT_NE(b, nullptr);
  b->setPosition(100, 100);
  scene->addChild(b);
  Heard heard;
  Record(b, &heard);
  EXPECT_TRUE(b->isTouchEnabled());  // buttons take touches from the start
  EXPECT_EQ(b->getContentSize(), ge::Size(40, 20));
  EXPECT_EQ(b->getLookTexture(), Picture("btn_normal.png"));

  // The picture is 40 x 20 and centred on (100, 100), so the button covers 80 to 120 across and 90
  // to 110 up. Of the points used below, (200, 200) is off it and (110, 105) is on it.
  Down({100, 100});
  EXPECT_EQ(b->getLook(), Button::Look::PRESSED);
  EXPECT_EQ(b->getLookTexture(), Picture("btn_pressed.png"));
  EXPECT_FLOAT_EQ(b->getCurrentZoom(), 1);  // it has a pressed picture and no pressed action
  Move({200, 200});                         // slid off: back to normal
  EXPECT_EQ(b->getLook(), Button::Look::NORMAL);
  Move({110, 105});
  EXPECT_EQ(b->getLook(), Button::Look::PRESSED);
  Up({110, 105});
  // Both moves are heard, the one outside the button too. The touch ends as kEnded because the
  // finger was back on the button when it lifted.
  EXPECT_EQ(heard, (Heard{kBegan, kMoved, kMoved, kEnded}));
  EXPECT_EQ(b->getLook(), Button::Look::NORMAL);

  // Dimmed: the disabled picture, and touches still arrive.
  b->setBright(false);
  EXPECT_EQ(b->getLook(), Button::Look::DISABLED);
  EXPECT_EQ(b->getLookTexture(), Picture("btn_disabled.png"));
  heard.clear();
  Tap({100, 100});
  EXPECT_EQ(heard, (Heard{kBegan, kEnded}));
  // The press must not leave the button in its normal or pressed look: being dimmed outranks the
  // touch, even though the listener heard the whole tap.
  EXPECT_EQ(b->getLook(), Button::Look::DISABLED);

  // Without a disabled picture the normal one is shaded grey.
  b->loadTextureDisabled("");
  const ge::DrawCommand* cmd = FirstDrawnBy(b);
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(cmd->texture, Picture("btn_normal.png"));
  // An upper bound and not an exact shade, so the grey may be tuned. The check after
  // setBright(true) expects the full 255 again.
  EXPECT_LT(cmd->vertices[0].color.r, 200);
  b->setBright(true);
  cmd = FirstDrawnBy(b);
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(cmd->vertices[0].color.r, 255);
}

// The zoom is measured twice, once as the number the button reports and once on the drawn
// vertices, since the number alone would not show that the picture grows around its centre.
TEST_F(UiWidgetsTest, APressedButtonZoomsAboutItsCentre) {
  struct Case {
    const char* what;
    const char* pressed;
    bool action;
    float zoom;
  };
  // The last row is the special one: with no pressed picture of its own, the button zooms although
  // the action is off. At 1.1 the 40 x 20 picture is drawn 44 x 22, from 78 to 122 across and from
  // 89 to 111 up.
  const Case kCases[] = {
      {"own pressed picture, no action", "btn_pressed.png", false, 1.0f},
      {"own pressed picture, with action", "btn_pressed.png", true, 1.1f},
      {"borrowed pressed picture", "", false, 1.1f},
  };
  for (const Case& c : kCases) {
    Button* b = Button::create("btn_normal.png", c.pressed);
    b->setPressedActionEnabled(c.action);
    b->setPosition(100, 100);
    scene->addChild(b);
    Down({100, 100});
    EXPECT_FLOAT_EQ(b->getCurrentZoom(), c.zoom) << c.what;
    Box box = DrawnBy(b);
    EXPECT_NEAR(box.maxX - box.minX, 40 * c.zoom, 1e-3) << c.what;
    EXPECT_NEAR(box.maxY - box.minY, 20 * c.zoom, 1e-3) << c.what;
    EXPECT_NEAR((box.minX + box.maxX) / 2, 100, 1e-3) << c.what;
    EXPECT_NEAR((box.minY + box.maxY) / 2, 100, 1e-3) << c.what;
    // The zoom is gone in the first frame drawn after the touch ends; no time has to pass.
    Up({100, 100});
    box = DrawnBy(b);
    EXPECT_NEAR(box.maxX - box.minX, 40, 1e-3) << c.what;
    // Takes the button away before the next case puts another one on the same point, where the two
    // would compete for the touch. `b` is not used after this.
    b->removeFromParent();
  }
}

TEST_F(UiWidgetsTest, AButtonTitleIsCentredAndScaledToItsFontSize) {
  Button* b = Button::create("btn_wide.png");
  b->setPosition(300, 200);
  b->setTitleFontName("font.fnt");
  b->setTitleText("OK");
  scene->addChild(b);
  ge::Label* title = b->getTitleLabel();
  ASSERT_NE(title, nullptr);
  // Two letters of 7 advance each, one font line of 8 high.
  EXPECT_EQ(title->getContentSize(), ge::Size(14, 8));

  // Centred on 300, the 14 wide label spans 293 to 307. The blank last column of "K" makes the
  // drawn part end at 306, so its middle is 299.5.
  Box box = DrawnBy(title);
  ASSERT_FALSE(box.empty());
  EXPECT_NEAR((box.minX + box.maxX) / 2, 300 - 0.5f, 1e-3);  // "K" is drawn 6 wide in its 7 of advance
  EXPECT_NEAR(box.maxY - box.minY, 8, 1e-3);

  // The font's own line is 8 high, so size 16 draws the title at twice its scale. Centred on 200
  // it then runs from 192 to 208.
  b->setTitleFontSize(16);  // two font lines' worth
  box = DrawnBy(title);
  EXPECT_NEAR(box.maxY - box.minY, 16, 1e-3);
  EXPECT_NEAR((box.minY + box.maxY) / 2, 200, 1e-3);

  // A custom size stretches the picture and keeps the title centred.
  b->ignoreContentAdaptWithSize(false);
  // This size counts because the flag was switched off just before; while the flag is on, the size
  // follows the picture.
  b->setContentSize({120, 60});
  Box pic = DrawnBy(b);
  EXPECT_NEAR(pic.maxX - pic.minX, 120, 1e-3);
  EXPECT_NEAR(pic.maxY - pic.minY, 60, 1e-3);
  box = DrawnBy(title);
  EXPECT_NEAR((box.minY + box.maxY) / 2, 200, 1e-3);
}

// ---- texts ----

TEST_F(UiWidgetsTest, TextsTakeTheSizeOfWhatTheyShow) {
  // Both kinds go through the same steps. The casts give the list a single element type, and
  // SCOPED_TRACE names the kind when a check fails.
  for (Text* t : {static_cast<Text*>(Text::create()), static_cast<Text*>(TextBMFont::create())}) {
    SCOPED_TRACE(t->getDescription());
    scene->addChild(t);
    EXPECT_EQ(t->getContentSize(), ge::Size(0, 0));
    t->setString("Hi");  // the default font, "font.fnt"
    EXPECT_EQ(t->getLabel()->getBMFontFilePath().empty(), false);
    EXPECT_EQ(t->getContentSize(), ge::Size(14, 8));
    t->setFontSize(16);
    // Doubling the font size from its natural 8 doubles both sides, 14 x 8 to 28 x 16. Centred on
    // (100, 100), that puts the left edge at 86 and the text between 92 and 108.
    EXPECT_EQ(t->getContentSize(), ge::Size(28, 16));
    t->setPosition(100, 100);  // anchored at its centre
    Box box = DrawnBy(t->getLabel());
    EXPECT_NEAR(box.minX, 86, 1e-3);
    EXPECT_NEAR(box.minY, 92, 1e-3);
    EXPECT_NEAR(box.maxY, 108, 1e-3);
    t->setString("");
    // Clearing the string takes the size back to zero, so nothing of the earlier text is left in
    // the size or in the drawing.
    EXPECT_EQ(t->getContentSize(), ge::Size(0, 0));
    EXPECT_TRUE(DrawnBy(t->getLabel()).empty());
  }
}

// The widget's size and the text's size part ways here: the area stays 30 x 40 while the wrapped
// text inside is smaller, and the alignments decide where the spare room goes.
TEST_F(UiWidgetsTest, ATextAreaWrapsAndAlignsItsText) {
  Text* t = Text::create("aaa bbb", "font.fnt");
  t->ignoreContentAdaptWithSize(false);
  t->setContentSize({30, 40});
  // With the anchor in the lower left corner and no position set, the area starts at the origin,
  // so the corners in the table below can be compared directly with drawn coordinates.
  t->setAnchorPoint({0, 0});
  scene->addChild(t);
  EXPECT_EQ(t->getContentSize(), ge::Size(30, 40));
  // The string does not fit in a width of 30 and breaks at its space. Two lines of 8 give the text
  // height of 16.
  EXPECT_EQ(t->getLabel()->getStringNumLines(), 2);
  const ge::Size text = t->getTextSize();
  EXPECT_LE(text.width, 30);
  EXPECT_EQ(text.height, 16);

  struct Case {
    ge::TextHAlignment h;
    ge::ui::TextVAlignment v;
    float x, y;  // the label's corner
  };
  // The area is 40 high and the text 16, which leaves 24 to share out: all of it below the text
  // for TOP, 12 on either side for CENTER, none below for BOTTOM. The horizontal values come from
  // the measured text width in the same way.
  const Case kCases[] = {
      {ge::TextHAlignment::LEFT, ge::ui::TextVAlignment::TOP, 0, 24},
      {ge::TextHAlignment::CENTER, ge::ui::TextVAlignment::CENTER, (30 - text.width) / 2, 12},
      {ge::TextHAlignment::RIGHT, ge::ui::TextVAlignment::BOTTOM, 30 - text.width, 0},
  };
  for (const Case& c : kCases) {
    t->setTextHorizontalAlignment(c.h);
    t->setTextVerticalAlignment(c.v);
    Box box = DrawnBy(t->getLabel());
    EXPECT_NEAR(box.minY, c.y, 1e-3);
    EXPECT_NEAR(box.maxY, c.y + 16, 1e-3);
    // Across, the letters are held to limits and not to exact edges, because a letter may be drawn
    // narrower than its advance. Up and down the values are exact.
    EXPECT_GE(box.minX, c.x - 1e-3);
    EXPECT_LE(box.maxX, c.x + text.width + 1e-3);
    EXPECT_LE(box.minX, c.x + 1 + 1e-3);  // the first letter starts at the corner
  }
}

TEST_F(UiWidgetsTest, AMissingFontIsReportedAndTheTextKeepsItsFont) {
  Text* t = Text::create("Hi", "font.fnt");
  // Has to exist before the failing call, so that the report lands in its messages.
  ErrorCapture capture;
  t->setFontName("nothing.fnt");
  ASSERT_FALSE(capture.messages.empty());
  EXPECT_NE(capture.messages[0].find("nothing.fnt"), std::string::npos);
  EXPECT_EQ(t->getContentSize(), ge::Size(14, 8));
  // The name is the one asked for, not the one in use: the size above shows that the old font
  // still draws the text. So getFontName() does not tell whether a font was loaded.
  EXPECT_EQ(t->getFontName(), "nothing.fnt");
}

// The size comes from plain multiplication: 3 characters of 8 x 12 give 24 x 12, and 4 give 32 x
// 12.
TEST_F(UiWidgetsTest, ALabelAtlasDrawsOneCellACharacter) {
  TextAtlas* a = TextAtlas::create("123", "digits.png", 8, 12, "0");
  ASSERT_NE(a, nullptr);
  scene->addChild(a);
  EXPECT_EQ(a->getContentSize(), ge::Size(24, 12));
  a->setString("4567");
  EXPECT_EQ(a->getContentSize(), ge::Size(32, 12));
  a->setContentSize({100, 100});  // the text decides
  EXPECT_EQ(a->getContentSize(), ge::Size(32, 12));
  const ge::DrawCommand* cmd = FirstDrawnBy(a->getLabelAtlas());
  ASSERT_NE(cmd, nullptr);
  // One quad of two triangles, so 6 vertices, for each of the 4 characters.
  EXPECT_EQ(cmd->vertices.size(), 4u * 6u);

  ErrorCapture capture;
  // A missing picture does not make create() fail. The widget comes back with its string but
  // without a label and with no size, so getLabelAtlas() can be null on a widget that exists.
  TextAtlas* broken = TextAtlas::create("12", "no_digits.png", 8, 12, "0");
  ASSERT_NE(broken, nullptr);
  EXPECT_FALSE(capture.messages.empty());
  EXPECT_EQ(broken->getString(), "12");
  EXPECT_EQ(broken->getLabelAtlas(), nullptr);
  EXPECT_EQ(broken->getContentSize(), ge::Size(0, 0));
}

// Every field set here differs from what a fresh widget would have or has to survive next to
// another one, and the copy is then changed to show that nothing is shared with the original.
TEST_F(UiWidgetsTest, CopiesOfEveryKindAreIndependent) {
  Layout* row = Layout::create();
  Button* b = Button::create("btn_normal.png", "btn_pressed.png");
  b->setName("Bt");
  b->setTitleFontName("font.fnt");
  b->setTitleText("Go");
  b->setZoomScale(0.3f);
  b->setPressedActionEnabled(true);
  // Dimming and touch are separate: the copy below must be dimmed and still take touches.
  b->setBright(false);
  Text* t = TextBMFont::create("12", "font.fnt");
  t->setName("Num");
  t->setFontSize(16);
  t->setTextColor(ge::Color3B(1, 2, 3));
  TextAtlas* a = TextAtlas::create("7", "digits.png", 8, 12, "0");
  a->setName("Cell");
  row->addChild(b);
  row->addChild(t);
  row->addChild(a);

  Widget* copy = row->clone();
  auto* cb = dynamic_cast<Button*>(ge::ui::seekWidgetByName(copy, "Bt"));
  // The cast to the derived kind matters. A clone that came back as a plain Text would still show
  // "12" but fail here.
  auto* ct = dynamic_cast<TextBMFont*>(ge::ui::seekWidgetByName(copy, "Num"));
  auto* ca = dynamic_cast<TextAtlas*>(ge::ui::seekWidgetByName(copy, "Cell"));
  ASSERT_NE(cb, nullptr);
  ASSERT_NE(ct, nullptr);
  ASSERT_NE(ca, nullptr);
  EXPECT_EQ(cb->getNormalFile(), "btn_normal.png");
  EXPECT_EQ(cb->getPressedFile(), "btn_pressed.png");
  EXPECT_EQ(cb->getTitleText(), "Go");
  // The copied button needs a title label of its own; with a shared one, changing the copy's title
  // would change the original's too.
  EXPECT_NE(cb->getTitleLabel(), b->getTitleLabel());
  EXPECT_FLOAT_EQ(cb->getZoomScale(), 0.3f);
  EXPECT_TRUE(cb->isPressedActionEnabled());
  EXPECT_FALSE(cb->isBright());
  EXPECT_TRUE(cb->isTouchEnabled());
  EXPECT_EQ(cb->getContentSize(), ge::Size(40, 20));
  EXPECT_EQ(ct->getString(), "12");
  EXPECT_EQ(ct->getContentSize(), ge::Size(28, 16));
  EXPECT_EQ(ct->getTextColor(), ge::Color3B(1, 2, 3));
  EXPECT_EQ(ca->getString(), "7");
  EXPECT_EQ(ca->getContentSize(), ge::Size(8, 12));

  // Change the copies, then read the originals: a string or label still shared would show in the
  // three checks that follow.
  ct->setString("999");
  cb->setTitleText("Stop");
  ca->setString("55");
  EXPECT_EQ(t->getString(), "12");
  EXPECT_EQ(b->getTitleText(), "Go");
  EXPECT_EQ(a->getString(), "7");
}

// ---- list views ----

class ListViewTest : public UiWidgetsTest {
 protected:
  // A list of 200 x `height` at the origin, its rows 200 x 40 panels holding a button.
  ListView* List(float height, float margin = 0) {
    // The list is never given a position, so its own coordinates are also those of the touches. It
    // shows the strip from 0 to `height`.
    ListView* list = ListView::create();
    list->setContentSize({200, height});
    list->setItemsMargin(margin);
    scene->addChild(list);
    Layout* row = Layout::create();
    row->setName("item");
    row->setContentSize({200, 40});
    Button* enter = Button::create("btn_normal.png");
    enter->setName("Bt_Enter");
    // The 40 x 20 button covers 130 to 170 across in its row. Touches at x = 20 therefore land
    // beside it, and those at x = 150 on it.
    enter->setPosition(150, 20);
    // The handler is set on the template and reaches the rows when they are copied. It stores the
    // sender, since that is what tells one row's button from another's.
    enter->addTouchEventListener([this](ge::Ref* sender, TouchEventType t) {
      // A touch that ends as canceled is not counted, so `tapped` stays empty when a drag starts
      // on a button.
      if (t == kEnded) tapped.push_back(static_cast<Widget*>(sender));
    });
    row->addChild(enter);
    list->setItemModel(row);
    return list;
  }
  // Searches below the given row, so the name may repeat from row to row.
  static Widget* EnterOf(Widget* row) { return ge::ui::seekWidgetByName(row, "Bt_Enter"); }
  // Converted at the moment of the call, so after a scroll it gives the place where the widget is
  // now.
  static ge::Vec2 CentreOf(Widget* w) {
    return w->convertToWorldSpace({w->getContentSize().width / 2, w->getContentSize().height / 2});
  }

  std::vector<Widget*> tapped;
};

TEST_F(ListViewTest, RowsAreCopiesOfTheTemplateStackedFromTheTop) {
  ListView* list = List(300, 4);
  Widget* model = list->getItemModel();
  std::vector<Widget*> rows;
  for (int i = 0; i < 3; ++i) rows.push_back(list->pushBackDefaultItem());
  ASSERT_EQ(list->getItems(), rows);
  EXPECT_EQ(list->getItem(3), nullptr);
  EXPECT_EQ(list->getIndex(rows[2]), 2);
  EXPECT_EQ(list->getIndex(model), -1);
  // The template is no child of the list, so it is neither drawn nor touched along with the rows.
  EXPECT_EQ(model->getParent(), nullptr);

  // Each row starts 44 below the one before, its height of 40 plus the margin of 4. A row's
  // position is its lower left corner, hence the 40 taken off below.
  const float kTops[] = {300, 256, 212};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NE(rows[static_cast<size_t>(i)], model);
    EXPECT_EQ(rows[static_cast<size_t>(i)]->getName(), "item");
    EXPECT_EQ(rows[static_cast<size_t>(i)]->getPosition(), ge::Vec2(0, kTops[i] - 40));
    EXPECT_NE(EnterOf(rows[static_cast<size_t>(i)]), EnterOf(model));
  }
  // Three rows and the two gaps between them: 3 * 40 + 2 * 4. There is no margin after the last
  // row.
  EXPECT_FLOAT_EQ(list->getInnerContainerHeight(), 128);

  // Each copy's button works on its own, with the template's handler.
  Tap(CentreOf(EnterOf(rows[1])));
  ASSERT_EQ(tapped.size(), 1u);
  EXPECT_EQ(tapped[0], EnterOf(rows[1]));

  // The gravity places rows narrower than the list.
  Widget* narrow = Layout::create();
  narrow->setContentSize({100, 10});
  // Inserted on top, the 10 high row sits at 300 - 10 = 290 and, centred by default, at (200 -
  // 100) / 2 = 50. It pushes the old first row down to 300 - 10 - 4 - 40 = 246, which the last
  // check reads.
  list->insertCustomItem(narrow, 0);
  EXPECT_EQ(list->getItem(0), narrow);
  EXPECT_EQ(narrow->getPosition(), ge::Vec2(50, 290));
  list->setGravity(ListView::Gravity::RIGHT);
  EXPECT_EQ(narrow->getPosition(), ge::Vec2(100, 290));
  list->setGravity(ListView::Gravity::LEFT);
  EXPECT_EQ(narrow->getPosition(), ge::Vec2(0, 290));
  EXPECT_EQ(rows[0]->getPosition(), ge::Vec2(0, 246));
}

TEST_F(ListViewTest, RemovingAllRowsKeepsTheTemplate) {
  ListView* list = List(300);
  list->pushBackDefaultItem();
  list->pushBackDefaultItem();
  list->removeAllItems();
  EXPECT_TRUE(list->getItems().empty());
  // A search from the list does not reach into the template, so a name found there belongs to a
  // row.
  EXPECT_EQ(ge::ui::seekWidgetByName(list, "Bt_Enter"), nullptr);
  ASSERT_NE(list->pushBackDefaultItem(), nullptr);
  EXPECT_EQ(list->getItemCount(), 1u);

  // A row of the list may be the template itself (the "item" child of a layout file).
  Widget* own = list->getItem(0);
  // From here the same widget is both row and template. Removing the rows must take it out of the
  // list and yet keep it alive as the template, so the list has to hold the template apart from
  // its children.
  list->setItemModel(own);
  list->removeAllItems();
  EXPECT_EQ(own->getParent(), nullptr);
  ASSERT_NE(list->pushBackDefaultItem(), nullptr);
  ASSERT_NE(list->pushBackDefaultItem(), nullptr);
  EXPECT_EQ(list->getItemCount(), 2u);
  // New rows are copies even now; the template itself does not return to the list.
  EXPECT_NE(list->getItem(0), own);

  // A row taken away behind the list's back is forgotten, not left dangling.
  list->getItem(0)->removeFromParent();
  EXPECT_EQ(list->getItemCount(), 1u);
  // This clears through the general child call and not the list's own, and the list's record of
  // rows has to follow. The template survives it, as the next added row shows.
  list->removeAllChildrenWithCleanup(true);
  EXPECT_EQ(list->getItemCount(), 0u);
  list->pushBackDefaultItem();
  EXPECT_EQ(list->getItemCount(), 1u);

  // Without a template nothing is added.
  list->setItemModel(nullptr);
  // Callers have to be ready for null when no template is set.
  EXPECT_EQ(list->pushBackDefaultItem(), nullptr);
  EXPECT_EQ(list->getItemCount(), 1u);
}

TEST_F(ListViewTest, ADragScrollsWithinTheRows) {
  ListView* list = List(100);  // five rows of 40: 100 more than it shows
  for (int i = 0; i < 5; ++i) list->pushBackDefaultItem();
  // The five rows are 200 high and 100 of that is visible, so the offset can run from 0 to 100.
  // Offset 0 shows the first row at the top, its lower edge at 60.
  EXPECT_FLOAT_EQ(list->getMaxScrollOffset(), 100);
  Widget* first = list->getItem(0);
  EXPECT_EQ(first->getPosition(), ge::Vec2(0, 60));

  Down({20, 50});  // on the list itself, left of the row buttons
  Move({20, 55});  // within the threshold: nothing moves
  EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);
  Move({20, 90});
  EXPECT_TRUE(list->isDragging());
  // The whole way from 50 to 90 counts, including the first 5 that moved nothing: passing the
  // threshold does not shorten the drag.
  EXPECT_FLOAT_EQ(list->getScrollOffset(), 40);
  EXPECT_EQ(first->getPosition(), ge::Vec2(0, 100));
  // The finger is 350 above its start, but the offset stops at 100, where the last row rests on
  // the list's lower edge.
  Move({20, 400});  // held at the last row
  EXPECT_FLOAT_EQ(list->getScrollOffset(), 100);
  EXPECT_EQ(list->getItem(4)->getPosition(), ge::Vec2(0, 0));
  Move({20, -300});  // and at the first
  EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);
  Up({20, -300});
  EXPECT_FALSE(list->isDragging());

  list->jumpToBottom();
  EXPECT_FLOAT_EQ(list->getScrollOffset(), 100);
  // Rows taken away pull the offset back within what is left.
  list->removeLastItem();
  list->removeLastItem();
  EXPECT_FLOAT_EQ(list->getScrollOffset(), 20);
  list->removeLastItem();
  EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);
  EXPECT_TRUE(tapped.empty());

  // Rows that fit do not move.
  Down({20, 50});
  Move({20, 90});
  EXPECT_FLOAT_EQ(list->getScrollOffset(), 0);
  Up({20, 90});
}

TEST_F(ListViewTest, ADragThatStartsOnARowButtonScrollsInsteadOfTapping) {
  ListView* list = List(100);
  for (int i = 0; i < 5; ++i) list->pushBackDefaultItem();
  // The second row's lower edge is at 100 - 2 * 40 = 20 and the button's centre 20 above that.
  Widget* button = EnterOf(list->getItem(1));  // its centre: (150, 40)
  Heard heard;
  // This takes the place of the handler copied from the template, so the good tap further down
  // goes to `heard` and leaves `tapped` empty for the last check.
  button->addTouchEventListener([&heard](ge::Ref*, TouchEventType t) { heard.push_back(t); });

  Down({150, 40});
  Move({150, 70});  // the row rides up under the finger
  EXPECT_FLOAT_EQ(list->getScrollOffset(), 30);
  EXPECT_FALSE(button->isHighlighted());
  Up({150, 70});  // lifted on the button, but the touch was a drag
  // The button still hears the move that turned into a drag, and then kCanceled in place of
  // kEnded, so a handler that acts on kEnded does nothing.
  EXPECT_EQ(heard, (Heard{kBegan, kMoved, kCanceled}));

  heard.clear();
  // The scroll is still at 30, so the button's centre is now (150, 70); it has to be asked for
  // again.
  Down(CentreOf(button));
  Move(CentreOf(button) + ge::Vec2(0, 5));  // a trembling tap is still a tap
  Up(CentreOf(button) + ge::Vec2(0, 5));
  EXPECT_EQ(heard, (Heard{kBegan, kMoved, kEnded}));
  EXPECT_FLOAT_EQ(list->getScrollOffset(), 30);

  // Rows scrolled out of the list cannot be touched where they are drawn.
  heard.clear();
  // The first row's button was centred at 80 and has moved up by 30 to 110, above the list's upper
  // edge at 100. It still carries the template's handler, so a hit would show in `tapped`.
  Widget* above = EnterOf(list->getItem(0));
  ge::Vec2 p = CentreOf(above);
  ASSERT_GT(p.y, 100);
  Tap(p);
  EXPECT_TRUE(tapped.empty());
  EXPECT_TRUE(heard.empty());
}

TEST_F(ListViewTest, TheScrollBarShowsWhileTheRowsDoNotFit) {
  ListView* list = List(100);
  list->pushBackDefaultItem();
  list->pushBackDefaultItem();
  EXPECT_FALSE(list->isScrollBarShown());  // 80 of rows fit in 100
  for (int i = 0; i < 3; ++i) list->pushBackDefaultItem();
  ASSERT_TRUE(list->isScrollBarShown());
  ge::Rect bar = list->getScrollBarRect();
  // The bar's share of the list's height is the visible share of the rows: 100 of 200, so 50 of
  // 100. It touches the top at offset 0 and the bottom after jumpToBottom().
  EXPECT_FLOAT_EQ(bar.size.height, 50);  // shows half of the rows
  EXPECT_FLOAT_EQ(bar.maxY(), 100);
  EXPECT_FLOAT_EQ(bar.maxX(), 200 - ListView::kScrollBarInset);

  // The bar is recognised as a command by the list itself that has no texture. That works as long
  // as the list draws nothing else without one, which holds for this list, as the check with the
  // bar switched off shows.
  auto barDrawn = [&] {
    for (const ge::DrawCommand& c : Draw())
      if (c.node == list && !c.texture) return true;
    return false;
  };
  EXPECT_TRUE(barDrawn());
  list->jumpToBottom();
  EXPECT_FLOAT_EQ(list->getScrollBarRect().minY(), 0);
  list->setScrollBarEnabled(false);
  EXPECT_FALSE(list->isScrollBarShown());
  EXPECT_FALSE(barDrawn());
}

TEST_F(ListViewTest, ACopiedListCopiesItsRowsAndTemplate) {
  ListView* list = List(100, 6);
  list->pushBackDefaultItem();
  list->pushBackDefaultItem();
  list->setGravity(ListView::Gravity::RIGHT);
  list->setScrollBarEnabled(false);
  auto* copy = dynamic_cast<ListView*>(list->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getItemCount(), 2u);
  EXPECT_FLOAT_EQ(copy->getItemsMargin(), 6);
  EXPECT_EQ(copy->getGravity(), ListView::Gravity::RIGHT);
  EXPECT_FALSE(copy->isScrollBarEnabled());
  ASSERT_NE(copy->getItemModel(), nullptr);
  EXPECT_NE(copy->getItemModel(), list->getItemModel());
  EXPECT_NE(copy->getItem(0), list->getItem(0));
  // Both second rows lie at 100 - 40 - 6 - 40 = 14, so the copy laid its rows out with the copied
  // margin. The rows are as wide as the list, so gravity does not shift them.
  EXPECT_EQ(copy->getItem(1)->getPosition(), list->getItem(1)->getPosition());
  // The copied template has to work on its own, and the row it makes goes to the copy alone; the
  // original still counts two.
  EXPECT_NE(copy->pushBackDefaultItem(), nullptr);
  EXPECT_EQ(list->getItemCount(), 2u);
}

// ---- touches across windows ----

TEST_F(UiWidgetsTest, TheFrontMostVisibleButtonTakesTheTouch) {
  // Two windows, the later one in front; each has a button over the same point.
  Heard back, front;
  Layout* backWindow = Layout::create();
  Layout* frontWindow = Layout::create();
  backWindow->setContentSize({640, 1136});
  frontWindow->setContentSize({640, 1136});
  scene->addChild(backWindow, 0);
  scene->addChild(frontWindow, 1);
  // The buttons are 40 wide and centred on 300 and 310, so they overlap from 290 to 320. The
  // touches at 305 are on both, and the window's order has to decide.
  Button* b1 = Button::create("btn_normal.png");
  Button* b2 = Button::create("btn_normal.png");
  b1->setPosition(300, 300);
  b2->setPosition(310, 300);
  Record(b1, &back);
  Record(b2, &front);
  backWindow->addChild(b1);
  frontWindow->addChild(b2);

  Tap({305, 300});
  EXPECT_EQ(front, (Heard{kBegan, kEnded}));
  EXPECT_TRUE(back.empty());

  // A hidden window blocks nothing and takes nothing, whatever its buttons say.
  front.clear();
  frontWindow->setVisible(false);
  // The button's own flag does not change when its window hides, so taking touches has to depend
  // on the parents' visibility as well.
  EXPECT_TRUE(b2->isVisible());
  Tap({305, 300});
  EXPECT_TRUE(front.empty());
  EXPECT_EQ(back, (Heard{kBegan, kEnded}));

  // A press lifted after the window hid ends as canceled.
  frontWindow->setVisible(true);
  front.clear();
  Down({305, 300});
  frontWindow->setVisible(false);
  // The finger lifts right on the button, and the touch still ends as kCanceled because the window
  // went away during the press.
  Up({305, 300});
  EXPECT_EQ(front, (Heard{kBegan, kCanceled}));
}

// ---- layout files ----

TEST_F(UiWidgetsTest, LayoutFilesDescribeTheNewKinds) {
  // Must run before the layout is read: the widgets with "resType": "frame" name pictures inside
  // this sheet and not files.
  ge::SpriteFrameCache::getInstance().addSpriteFramesWithFile("ui_sheet.plist");
  const char* text = R"({"root": {"type": "Panel", "size": [640, 1136], "children": [
    {"type": "Button", "name": "Bt", "normal": "btn_normal.png", "pressed": "btn_pressed.png",
     "disabled": "btn_disabled.png", "pressedZoom": 0.2, "title": "Play", "titleFont": "font.fnt",
     "titleFontSize": 16, "titleColor": "#102030", "size": [80, 40], "touchEnabled": false},
    {"type": "Button", "name": "BtFrames", "normal": "ui_frame_a.png", "resType": "frame"},
    {"type": "Image", "name": "ImgFrame", "image": "ui_frame_b.png", "resType": "frame"},
    {"type": "Text", "name": "Lb", "text": "Hi", "font": "font.fnt", "fontSize": 16, "textColor": "#FF0000",
     "align": "right", "valign": "bottom", "size": [100, 50]},
    {"type": "TextBMFont", "name": "Bmf", "text": "123", "font": "font.fnt"},
    {"type": "TextAtlas", "name": "Atlas", "text": "42", "charMap": "digits.png", "itemSize": [8, 12],
     "startChar": "0"},
    {"type": "ListView", "name": "List", "size": [200, 100], "itemMargin": 3, "gravity": "left",
     "scrollBar": false, "backgroundColor": "#000000", "children": [
       {"type": "Panel", "name": "item", "size": [200, 30], "children": [
         {"type": "Button", "name": "Bt_Enter", "normal": "btn_normal.png"}]},
       {"type": "Panel", "name": "item2", "size": [150, 30]}]}]}})";
  // The count is taken beforehand and compared afterwards, so errors from earlier do not matter
  // here.
  int errors = ge::errorCount();
  Widget* root = LayoutReader::loadFromString(text, "kinds");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(ge::errorCount(), errors);

  auto* bt = dynamic_cast<Button*>(ge::ui::seekWidgetByName(root, "Bt"));
  ASSERT_NE(bt, nullptr);
  EXPECT_EQ(bt->getDisabledFile(), "btn_disabled.png");
  EXPECT_EQ(bt->getContentSize(), ge::Size(80, 40));
  // Giving a "size" also switches off the fit to the picture, which would otherwise make the
  // button 40 x 20.
  EXPECT_FALSE(bt->isIgnoreContentAdaptWithSize());
  EXPECT_FLOAT_EQ(bt->getZoomScale(), 0.2f);
  // The text has no field of its own for the pressed action; "pressedZoom" sets the scale and
  // turns the action on, even with a pressed picture present.
  EXPECT_TRUE(bt->isPressedActionEnabled());
  EXPECT_EQ(bt->getTitleText(), "Play");
  EXPECT_FLOAT_EQ(bt->getTitleFontSize(), 16);
  EXPECT_EQ(bt->getTitleColor(), ge::Color3B(0x10, 0x20, 0x30));
  EXPECT_FALSE(bt->isTouchEnabled());
  auto* frames = dynamic_cast<Button*>(ge::ui::seekWidgetByName(root, "BtFrames"));
  ASSERT_NE(frames, nullptr);
  EXPECT_TRUE(frames->isTouchEnabled());
  EXPECT_EQ(frames->getContentSize(), ge::Size(8, 8));
  // A frame shows its sheet's texture, while the size of 8 x 8 is that of the frame.
  EXPECT_EQ(frames->getLookTexture(), Picture("ui_sheet.png"));
  auto* image = dynamic_cast<ge::ui::ImageView*>(ge::ui::seekWidgetByName(root, "ImgFrame"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getTextureResType(), ge::ui::TextureResType::PLIST);
  EXPECT_EQ(image->getTexture(), Picture("ui_sheet.png"));

  auto* lb = dynamic_cast<Text*>(ge::ui::seekWidgetByName(root, "Lb"));
  ASSERT_NE(lb, nullptr);
  // TextBMFont is a Text as well, so the cast above would pass for either kind. This shows that
  // "Text" made the plain one.
  EXPECT_EQ(dynamic_cast<TextBMFont*>(lb), nullptr);
  EXPECT_EQ(lb->getString(), "Hi");
  // The box from "size" and the text inside it are measured apart: "Hi" at size 16 takes 28 x 16
  // of the 100 x 50.
  EXPECT_EQ(lb->getContentSize(), ge::Size(100, 50));
  EXPECT_EQ(lb->getTextSize(), ge::Size(28, 16));
  EXPECT_EQ(lb->getTextColor(), ge::Color3B(255, 0, 0));
  EXPECT_EQ(lb->getTextHorizontalAlignment(), ge::TextHAlignment::RIGHT);
  EXPECT_EQ(lb->getTextVerticalAlignment(), ge::ui::TextVAlignment::BOTTOM);
  auto* bmf = dynamic_cast<TextBMFont*>(ge::ui::seekWidgetByName(root, "Bmf"));
  ASSERT_NE(bmf, nullptr);
  EXPECT_EQ(bmf->getFntFile(), "font.fnt");
  EXPECT_EQ(bmf->getContentSize(), ge::Size(21, 8));
  auto* atlas = dynamic_cast<TextAtlas*>(ge::ui::seekWidgetByName(root, "Atlas"));
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->getContentSize(), ge::Size(16, 12));
  EXPECT_EQ(atlas->getStartChar(), '0');

  auto* list = dynamic_cast<ListView*>(ge::ui::seekWidgetByName(root, "List"));
  ASSERT_NE(list, nullptr);
  EXPECT_FLOAT_EQ(list->getItemsMargin(), 3);
  EXPECT_EQ(list->getGravity(), ListView::Gravity::LEFT);
  EXPECT_FALSE(list->isScrollBarEnabled());
  // The text names neither touch nor clipping, so these two show what a list has without being
  // told.
  EXPECT_TRUE(list->isTouchEnabled());
  EXPECT_TRUE(list->isClippingEnabled());
  EXPECT_EQ(list->getBackGroundColorType(), Layout::BackGroundColorType::SOLID);
  ASSERT_EQ(list->getItemCount(), 2u);  // the children are the rows
  EXPECT_EQ(list->getItem(0)->getName(), "item");
  // The second row lies below the first row of 30 and the margin of 3, at 37. It is 150 wide in a
  // list of 200, so x = 0 also proves the left gravity; centred it would be 25.
  EXPECT_EQ(list->getItem(1)->getPosition(), ge::Vec2(0, 100 - 30 - 3 - 30));
  EXPECT_NE(ge::ui::seekWidgetByName(root, "Bt_Enter"), nullptr);  // found inside a row
}

// Each text is valid JSON with a mistake in its fields. The promise tested is threefold: no widget
// comes back, one error is reported, and it says where the mistake is.
TEST_F(UiWidgetsTest, MalformedNewKindsFailCleanly) {
  struct Case {
    const char* what;
    const char* text;
    const char* expected;  // a part of the error report
  };
  // The expected parts begin with the path to the culprit, from $ for the whole document down
  // through names and child indexes. A missing pair of fields is reported at the widget itself,
  // since there is no field to point to.
  const Case kCases[] = {
      {"button field misspelt", R"({"root": {"type": "Button", "normall": "a.png"}})",
       "$.root.normall: unknown field"},
      {"empty picture name", R"({"root": {"type": "Button", "pressed": ""}})",
       "$.root.pressed: expected a file name"},
      {"zoom as text", R"({"root": {"type": "Button", "pressedZoom": "big"}})",
       "$.root.pressedZoom: expected a number"},
      {"title as number", R"({"root": {"type": "Button", "title": 5}})", "$.root.title: expected a string"},
      {"bad title colour", R"({"root": {"type": "Button", "titleColor": "#1234"}})", "$.root.titleColor"},
      {"negative title size", R"({"root": {"type": "Button", "titleFontSize": -2}})",
       "$.root.titleFontSize: expected a number of at least 0"},
      {"unknown picture kind", R"({"root": {"type": "Image", "image": "a.png", "resType": "sheet"}})",
       "$.root.resType: expected one of \"file\", \"frame\""},
      {"unknown alignment", R"({"root": {"type": "Text", "align": "middle"}})",
       "$.root.align: expected one of \"left\", \"center\", \"right\""},
      {"vertical alignment as number", R"({"root": {"type": "TextBMFont", "valign": 1}})",
       "$.root.valign: expected one of"},
      {"negative font size", R"({"root": {"type": "Text", "fontSize": -1}})", "$.root.fontSize"},
      {"text field on a panel", R"({"root": {"type": "Panel", "text": "x"}})", "$.root.text: unknown field"},
      {"atlas without picture", R"({"root": {"type": "TextAtlas", "itemSize": [8, 12]}})",
       "$.root: a TextAtlas needs both"},
      {"atlas without cell size", R"({"root": {"type": "TextAtlas", "charMap": "digits.png"}})",
       "$.root: a TextAtlas needs both"},
      {"empty cell", R"({"root": {"type": "TextAtlas", "charMap": "d.png", "itemSize": [0, 12]}})",
       "$.root.itemSize: expected [width, height]: two whole numbers"},
      {"fractional cell", R"({"root": {"type": "TextAtlas", "charMap": "d.png", "itemSize": [8.5, 12]}})",
       "$.root.itemSize"},
      {"huge cell", R"({"root": {"type": "TextAtlas", "charMap": "d.png", "itemSize": [8, 99999]}})",
       "$.root.itemSize"},
      {"two start characters", R"({"root": {"type": "TextAtlas", "charMap": "d.png", "itemSize": [8, 8],
         "startChar": "01"}})",
       "$.root.startChar: expected a string of one character"},
      {"negative margin", R"({"root": {"type": "ListView", "itemMargin": -1}})",
       "$.root.itemMargin: expected a number of at least 0"},
      {"unknown gravity", R"({"root": {"type": "ListView", "gravity": "middle"}})",
       "$.root.gravity: expected one of"},
      {"scroll bar as text", R"({"root": {"type": "ListView", "scrollBar": "no"}})",
       "$.root.scrollBar: expected true or false"},
      {"bad row deep in a list",
       R"({"root": {"type": "ListView", "children": [{"type": "Panel", "children": [{"type": "Button", "title": []}]}]}})",
       "$.root.children[0].children[0].title"},
  };
  for (const Case& c : kCases) {
    // Made anew for each case, so the count below covers this text alone.
    ErrorCapture capture;
    Widget* root = LayoutReader::loadFromString(c.text, "bad.json");
    // The result is all or nothing: a bad title two levels down in a list row also costs the whole
    // tree.
    EXPECT_EQ(root, nullptr) << c.what;
    // An assertion and not an expectation, because the next checks read messages[0]. It also holds
    // the reader to one report for each bad text, with no follow-up errors.
    ASSERT_EQ(capture.messages.size(), 1u) << c.what;
    EXPECT_NE(capture.messages[0].find("layout bad.json: "), std::string::npos) << c.what;
    EXPECT_NE(capture.messages[0].find(c.expected), std::string::npos)
        << c.what << ": " << capture.messages[0];
  }
}

}  // namespace
