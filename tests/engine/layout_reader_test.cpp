// UI widgets and the layout reader: the shipped login layout, the fields of the format,
// malformed files failing cleanly, searches by name, touches and copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "Guards.h"
#include "TestSupport.h"
#include "engine/Director.h"
#include "engine/DrawList.h"
#include "engine/Event.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"

namespace {

using ge::ui::ImageView;
using ge::ui::Layout;
using ge::ui::LayoutReader;
using ge::ui::TouchEventType;
using ge::ui::Widget;

using glimmer_test::ErrorCapture;

// Fixture for the tests that feed the reader, either from a file found through the search paths or
// from a string in the test. Each test then looks at the returned widget tree, the error log, or
// the draw list that a visit fills.
class LayoutReaderTest : public glimmer_test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ge::FileUtils& files = ge::FileUtils::getInstance();
    // Layouts and pictures are asked for by bare name, as in "UI_Login.json" or "swatch.png", so
    // the asset root and both search paths must be in place before a test body loads something.
    files.setDefaultResourceRootPath(glimmer_test::SourcePath("assets"));
    files.addSearchPath("UI");
    files.addSearchPath(glimmer_test::SourcePath("tests/fixtures/engine"));
  }
};

TEST_F(LayoutReaderTest, LoadsTheLoginScreen) {
  // The error count keeps running across loads, so a clean load is shown by comparing it with the
  // value taken beforehand, not with zero.
  int errors = ge::errorCount();
  Widget* root = LayoutReader::loadFile("UI_Login.json");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(ge::errorCount(), errors);

  // The reader returns a plain Widget pointer; the cast shows that a root of type "Panel" really
  // was built as a Layout, and gives access to the background getters.
  auto* panel = dynamic_cast<Layout*>(root);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getContentSize(), ge::Size(640, 1136));
  EXPECT_EQ(panel->getPosition(), ge::Vec2(0, 0));
  EXPECT_EQ(panel->getAnchorPoint(), ge::Vec2(0, 0));
  EXPECT_NE(panel->getBackGroundColorType(), Layout::BackGroundColorType::NONE);

  // The title band lies inside the screen and holds the five star colours.
  auto* band = dynamic_cast<Layout*>(ge::ui::seekWidgetByName(root, "Panel_TitleBand"));
  ASSERT_NE(band, nullptr);
  ge::Rect box = band->getBoundingBox();
  EXPECT_GE(box.minX(), 0);
  EXPECT_LE(box.maxX(), 640);
  EXPECT_GE(box.minY(), 0);
  EXPECT_LE(box.maxY(), 1136);
  for (const char* star : {"Star_Red", "Star_Yellow", "Star_Pink", "Star_Blue", "Star_Green"}) {
    // Searching from the band instead of the root proves that the star sits in the band's own
    // subtree, not merely somewhere on the screen.
    Widget* w = ge::ui::seekWidgetByName(band, star);
    ASSERT_NE(w, nullptr) << star;
    // Half the content size is the widget's middle in its own coordinates. Testing that one point
    // lets a star stick out over the band's edge without failing.
    ge::Vec2 centre = w->convertToWorldSpace({w->getContentSize().width / 2, w->getContentSize().height / 2});
    EXPECT_TRUE(box.containsPoint(centre)) << star;
  }

  // Drawn, the screen paints its background first and covers the design area.
  ge::DrawList list;
  // The tree is visited directly with an identity transform, so the commands come straight from
  // the widgets without a scene or a frame being run.
  root->visit(list, ge::AffineTransform::identity());
  ASSERT_FALSE(list.commands().empty());
  EXPECT_EQ(list.commands().front().node, root);
}

TEST_F(LayoutReaderTest, AppliesEveryField) {
  // The root's values differ from the defaults checked on "Plain" further down, so a field that
  // was skipped would show. "meta" appears both at the top and inside a widget with arbitrary
  // nested content, and must be accepted without an error.
  const char* text = R"({
    "version": 1,
    "meta": {"tool": "hand"},
    "root": {
      "type": "Panel", "name": "Root", "tag": 7, "actionTag": 70, "position": [10, 20], "anchor": [0.25, 0.75],
      "size": [300, 400], "scale": [2, 0.5], "rotation": 30, "visible": false, "opacity": 128,
      "color": "#FF8000", "zOrder": 3, "touchEnabled": true, "clipping": true,
      "backgroundGradient": ["#102030", "#a0B0c0"], "backgroundOpacity": 99, "backgroundImage": "swatch.png",
      "meta": {"anything": [1, {"goes": true}]},
      "children": [
        {"type": "Image", "name": "Pic", "image": "swatch.png", "size": [50, 60], "scale": 1.5, "zOrder": -1},
        {"type": "Panel", "name": "Plain", "backgroundColor": "#00ff00"}
      ]
    }
  })";
  int errors = ge::errorCount();
  Widget* root = LayoutReader::loadFromString(text, "fields");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(ge::errorCount(), errors);

  auto* panel = dynamic_cast<Layout*>(root);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getName(), "Root");
  EXPECT_EQ(panel->getTag(), 7);
  EXPECT_EQ(panel->getActionTag(), 70);
  EXPECT_EQ(panel->getPosition(), ge::Vec2(10, 20));
  EXPECT_EQ(panel->getAnchorPoint(), ge::Vec2(0.25f, 0.75f));
  EXPECT_EQ(panel->getContentSize(), ge::Size(300, 400));
  EXPECT_FLOAT_EQ(panel->getScaleX(), 2);
  EXPECT_FLOAT_EQ(panel->getScaleY(), 0.5f);
  EXPECT_FLOAT_EQ(panel->getRotation(), 30);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(panel->getOpacity(), 128);
  // Colours are written as #RRGGBB: FF is 255, 80 is 128 and 00 is 0.
  EXPECT_EQ(panel->getColor(), ge::Color3B(255, 128, 0));
  EXPECT_EQ(panel->getLocalZOrder(), 3);
  EXPECT_TRUE(panel->isTouchEnabled());
  EXPECT_TRUE(panel->isClippingEnabled());
  EXPECT_EQ(panel->getBackGroundColorType(), Layout::BackGroundColorType::GRADIENT);
  EXPECT_EQ(panel->getBackGroundStartColor(), ge::Color3B(0x10, 0x20, 0x30));
  // The source text is "#a0B0c0", so this also covers hex digits in mixed case.
  EXPECT_EQ(panel->getBackGroundEndColor(), ge::Color3B(0xa0, 0xb0, 0xc0));
  EXPECT_EQ(panel->getBackGroundColorOpacity(), 99);
  EXPECT_EQ(panel->getBackGroundImageFile(), "swatch.png");
  EXPECT_NE(panel->getBackGroundImageTexture(), nullptr);

  // Children are kept in z-order, then file order; opacity and colour cascade.
  ASSERT_EQ(panel->getChildrenCount(), 2u);
  auto* pic = dynamic_cast<ImageView*>(panel->getChildren()[0]);
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->getName(), "Pic");
  EXPECT_EQ(pic->getFileName(), "swatch.png");
  EXPECT_NE(pic->getTexture(), nullptr);
  // Giving "size" switches off adapting to the picture. Otherwise the 50 x 60 would be replaced by
  // the picture's own 8 x 4.
  EXPECT_FALSE(pic->isIgnoreContentAdaptWithSize());
  EXPECT_EQ(pic->getContentSize(), ge::Size(50, 60));
  // A single number for "scale" applies to both axes, whereas the root's pair [2, 0.5] sets them
  // separately.
  EXPECT_FLOAT_EQ(pic->getScaleX(), 1.5f);
  EXPECT_FLOAT_EQ(pic->getScaleY(), 1.5f);
  // "Pic" names no opacity or colour of its own, so what it displays is exactly the panel's 128
  // and orange, passed down to it.
  EXPECT_EQ(pic->getDisplayedOpacity(), 128);
  EXPECT_EQ(pic->getDisplayedColor(), ge::Color3B(255, 128, 0));

  // Defaults of a bare widget.
  auto* plain = dynamic_cast<Layout*>(panel->getChildren()[1]);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->getTag(), ge::Node::INVALID_TAG);
  // A panel is anchored at its lower left corner by default; an image is anchored at its centre,
  // as the test for an image without size shows.
  EXPECT_EQ(plain->getAnchorPoint(), ge::Vec2(0, 0));
  EXPECT_TRUE(plain->isVisible());
  EXPECT_FALSE(plain->isTouchEnabled());
  EXPECT_EQ(plain->getOpacity(), 255);
  // The background type follows from which field is present: "backgroundColor" gives SOLID,
  // "backgroundGradient" gives GRADIENT.
  EXPECT_EQ(plain->getBackGroundColorType(), Layout::BackGroundColorType::SOLID);
  EXPECT_EQ(plain->getBackGroundColor(), ge::Color3B(0, 255, 0));
}

TEST_F(LayoutReaderTest, ShowsTextsAndTitlesThroughTheTextFilter) {
  // One widget of each kind that shows text, plus a Text with no "text" field, to tell which of
  // them consult the filter.
  const char* text = R"({"root": {"type": "Panel", "name": "Root", "children": [
    {"type": "Text", "name": "T", "text": "Yes", "font": "tiny.fnt"},
    {"type": "TextBMFont", "name": "B", "text": "No", "font": "tiny.fnt"},
    {"type": "Button", "name": "Bt", "normal": "swatch.png", "title": "Yes", "titleFont": "tiny.fnt"},
    {"type": "TextAtlas", "name": "A", "text": "12", "charMap": "digits.png", "itemSize": [6, 8], "startChar": "0"},
    {"type": "Text", "name": "Empty", "font": "tiny.fnt"}
  ]}})";
  std::vector<std::string> asked;
  // The filter records each string it is given and wraps it in angle brackets, so the test sees
  // both that it was asked and that its answer was used.
  LayoutReader::setTextFilter([&asked](const std::string& s) {
    asked.push_back(s);
    return "<" + s + ">";
  });
  Widget* root = LayoutReader::loadFromString(text, "filtered");
  // The filter is static and its lambda refers to the local `asked`. It has to be removed before
  // the first ASSERT, which may leave the test early and would otherwise let later loads call into
  // a dead vector.
  LayoutReader::setTextFilter(nullptr);
  ASSERT_NE(root, nullptr);
  // Meant for names that exist and belong to a Text, since the result of the cast is used
  // directly. It also serves "B", so a TextBMFont entry must yield a Text as well.
  auto textOf = [root](const char* name) {
    return dynamic_cast<ge::ui::Text*>(ge::ui::seekWidgetByName(root, name))->getString();
  };
  EXPECT_EQ(textOf("T"), "<Yes>");
  EXPECT_EQ(textOf("B"), "<No>");
  EXPECT_EQ(dynamic_cast<ge::ui::Button*>(ge::ui::seekWidgetByName(root, "Bt"))->getTitleText(), "<Yes>");
  // An atlas draws digits from a picture: nothing to translate.
  EXPECT_EQ(dynamic_cast<ge::ui::TextAtlas*>(ge::ui::seekWidgetByName(root, "A"))->getString(), "12");
  EXPECT_EQ(textOf("Empty"), "");
  // Three calls in file order: "T", "B", then the button's title. "Yes" is asked for twice because
  // repeated strings are not remembered, while the atlas and the widget without text ask nothing.
  EXPECT_EQ(asked, (std::vector<std::string>{"Yes", "No", "Yes"}));

  // Without a filter the texts are shown as written.
  Widget* plain = LayoutReader::loadFromString(text, "plain");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(dynamic_cast<ge::ui::Text*>(ge::ui::seekWidgetByName(plain, "T"))->getString(), "Yes");
}

TEST_F(LayoutReaderTest, AnImageWithoutSizeTakesItsPicturesSize) {
  Widget* root = LayoutReader::loadFromString(R"({"root": {"type": "Image", "image": "swatch.png"}})");
  auto* image = dynamic_cast<ImageView*>(root);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getAnchorPoint(), ge::Vec2(0.5f, 0.5f));
  EXPECT_TRUE(image->isIgnoreContentAdaptWithSize());
  // With no "size" in the layout, the 8 x 4 of swatch.png becomes the content size.
  EXPECT_EQ(image->getContentSize(), ge::Size(8, 4));

  // It draws its picture over its content rectangle, centred on its position.
  ge::DrawList list;
  image->visit(list, ge::AffineTransform::identity());
  ASSERT_EQ(list.commands().size(), 1u);
  const ge::DrawCommand& cmd = list.commands()[0];
  EXPECT_EQ(cmd.texture, image->getTexture());
  // Two triangles make up the rectangle. With the anchor at the centre and the position at 0,0, an
  // 8 x 4 picture reaches from (-4, -2) to (4, 2), which are the opposite corners held at indices
  // 0 and 2.
  ASSERT_EQ(cmd.vertices.size(), 6u);
  EXPECT_EQ(cmd.vertices[0].position, ge::Vec2(-4, -2));
  EXPECT_EQ(cmd.vertices[2].position, ge::Vec2(4, 2));
}

TEST_F(LayoutReaderTest, AMissingPictureIsReportedButTheScreenStillLoads) {
  ErrorCapture capture;
  Widget* root = LayoutReader::loadFromString(
      R"({"root": {"type": "Panel", "children": [{"type": "Image", "name": "Gone", "image": "gone.png", "size": [30, 40]}]}})");
  ASSERT_NE(root, nullptr);
  // Exactly one message is wanted. The ASSERT also guards the access to the first element on the
  // next line.
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_NE(capture.messages[0].find("gone.png"), std::string::npos);
  auto* image = dynamic_cast<ImageView*>(ge::ui::seekWidgetByName(root, "Gone"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getTexture(), nullptr);
  // The size comes from the layout, so it holds even though there is no picture to measure.
  EXPECT_EQ(image->getContentSize(), ge::Size(30, 40));
  ge::DrawList list;
  root->visit(list, ge::AffineTransform::identity());
  // The panel has no background and the image has no texture, so neither adds a draw command.
  EXPECT_TRUE(list.commands().empty());
}

// Builds a layout whose tree is `levels` panels deep, the root included. It starts from the
// innermost panel and wraps it levels - 1 times: Nested(1) is a lone root, Nested(3) a root, a
// child and a grandchild.
std::string Nested(int levels) {
  std::string s = R"({"type": "Panel"})";
  for (int i = 1; i < levels; ++i) s = R"({"type": "Panel", "children": [)" + s + "]}";
  return R"({"root": )" + s + "}";
}

// Every case must give no widget and exactly one error, which names the source and holds the
// expected fragment. For a bad field that fragment starts with its path from "$", such as
// $.root.children[0], so an author can find the spot in a large file.
TEST_F(LayoutReaderTest, MalformedFilesFailCleanly) {
  struct Case {
    const char* what;
    // A std::string because some texts are put together at run time, by Nested() or by repeating
    // brackets.
    std::string text;
    const char* expected;  // a part of the error report
  };
  // Some values sit just past a limit. 1e300 is a valid double but too large for a float, and
  // 5000000000 does not fit in 32 bits. Nested() is asked for one level over kMaxWidgetDepth, and
  // the message pins that constant to 32. The 200 brackets stand inside "meta", whose content is
  // otherwise free, so the bracket limit holds there too.
  const Case kCases[] = {
      {"empty file", "", "$: the file is empty"},
      {"only blanks", "  \n\t ", "$: the file is empty"},
      {"not JSON", R"({"root": {"type": "Panel",)", "not valid JSON"},
      {"not JSON at all", "<layout/>", "line 1, column 1"},
      {"bad UTF-8", "{\"root\": {\"type\": \"Pa\xff\"}}", "not valid JSON"},
      {"not an object", "[1, 2]", "$: expected an object"},
      {"missing root", R"({"version": 1})", "$: missing \"root\""},
      {"unknown top field", R"({"root": {"type": "Panel"}, "rooot": 1})", "$.rooot: unknown field"},
      {"newer version", R"({"version": 2, "root": {"type": "Panel"}})",
       "$.version: unsupported format version 2"},
      {"version as text", R"({"version": "1", "root": {"type": "Panel"}})",
       "$.version: expected a whole number"},
      {"root not an object", R"({"root": 5})", "$.root: expected a widget object"},
      {"missing type", R"({"root": {"name": "x"}})", "$.root: missing \"type\""},
      {"type not a string", R"({"root": {"type": 3}})", "$.root.type: expected a string"},
      {"unknown type", R"({"root": {"type": "Spinner"}})", "$.root.type: unknown widget type \"Spinner\""},
      {"unknown field", R"({"root": {"type": "Panel", "posiiton": [1, 2]}})",
       "$.root.posiiton: unknown field"},
      {"field of another type", R"({"root": {"type": "Panel", "image": "a.png"}})",
       "$.root.image: unknown field"},
      {"odd key printed safely", "{\"root\": {\"type\": \"Panel\", \"a\\nb\": 1}}", "$.root[\"a\\x0ab\"]"},
      {"position as text", R"({"root": {"type": "Panel", "position": "1,2"}})",
       "$.root.position: expected [x, y]"},
      {"position too short", R"({"root": {"type": "Panel", "position": [1]}})",
       "$.root.position: expected [x, y]"},
      {"negative size", R"({"root": {"type": "Panel", "size": [-1, 5]}})",
       "$.root.size: expected [width, height]"},
      {"huge number", R"({"root": {"type": "Panel", "rotation": 1e300}})",
       "$.root.rotation: expected a number"},
      {"opacity above 255", R"({"root": {"type": "Panel", "opacity": 300}})",
       "$.root.opacity: expected a whole"},
      {"opacity not whole", R"({"root": {"type": "Panel", "opacity": 1.5}})",
       "$.root.opacity: expected a whole"},
      {"tag not whole", R"({"root": {"type": "Panel", "tag": 1.5}})", "$.root.tag: expected a whole number"},
      {"tag too big", R"({"root": {"type": "Panel", "tag": 5000000000}})",
       "$.root.tag: expected a whole number"},
      {"visible as text", R"({"root": {"type": "Panel", "visible": "yes"}})",
       "$.root.visible: expected true or false"},
      {"short colour", R"({"root": {"type": "Panel", "color": "#12345"}})",
       "$.root.color: expected a colour"},
      {"named colour", R"({"root": {"type": "Panel", "backgroundColor": "red"}})", "$.root.backgroundColor"},
      {"one-colour gradient", R"({"root": {"type": "Panel", "backgroundGradient": ["#000000"]}})",
       "$.root.backgroundGradient: expected"},
      {"scale as text", R"({"root": {"type": "Panel", "scale": "big"}})",
       "$.root.scale: expected a number or"},
      {"name as number", R"({"root": {"type": "Panel", "name": 7}})", "$.root.name: expected a string"},
      {"empty image name", R"({"root": {"type": "Image", "image": ""}})",
       "$.root.image: expected a file name"},
      {"children not an array", R"({"root": {"type": "Panel", "children": {}}})",
       "$.root.children: expected an array"},
      {"child not an object", R"({"root": {"type": "Panel", "children": [5]}})",
       "$.root.children[0]: expected a widget object"},
      {"error deep in the tree",
       R"({"root": {"type": "Panel", "children": [{"type": "Panel", "children": [
            {"type": "Image"}, {"type": "Panel", "opacity": -1}]}]}})",
       "$.root.children[0].children[1].opacity"},
      {"widgets nested too deep", Nested(LayoutReader::kMaxWidgetDepth + 1), "nested deeper than 32 levels"},
      {"brackets nested too deep",
       R"({"meta": )" + std::string(200, '[') + std::string(200, ']') + R"(, "root": {"type": "Panel"}})",
       "$: brackets nested deeper than 96 levels (line 1)"},
  };
  for (const Case& c : kCases) {
    // Made anew for each case, so `messages` holds just what this load reported.
    ErrorCapture capture;
    int errors = ge::errorCount();
    Widget* root = LayoutReader::loadFromString(c.text, "bad.json");
    EXPECT_EQ(root, nullptr) << c.what;
    // Exactly one more: a file is reported once, without follow-up errors from the same defect.
    EXPECT_EQ(ge::errorCount(), errors + 1) << c.what;
    ASSERT_EQ(capture.messages.size(), 1u) << c.what;
    // The second argument of loadFromString is the name the report gives to the source, here
    // "bad.json".
    EXPECT_NE(capture.messages[0].find("layout bad.json: "), std::string::npos)
        << c.what << ": " << capture.messages[0];
    EXPECT_NE(capture.messages[0].find(c.expected), std::string::npos)
        << c.what << ": " << capture.messages[0];
  }
}

// The other side of the limit tested above: kMaxWidgetDepth levels load, one more is refused.
TEST_F(LayoutReaderTest, TheDeepestAllowedTreeLoads) {
  Widget* root = LayoutReader::loadFromString(Nested(LayoutReader::kMaxWidgetDepth));
  ASSERT_NE(root, nullptr);
  // The root counts as level one and each step down to a first child adds one, so 32 levels take
  // 31 steps.
  int depth = 1;
  for (ge::Node* n = root; !n->getChildren().empty(); n = n->getChildren()[0]) ++depth;
  EXPECT_EQ(depth, LayoutReader::kMaxWidgetDepth);
}

TEST_F(LayoutReaderTest, AMissingFileIsReported) {
  ErrorCapture capture;
  EXPECT_EQ(LayoutReader::loadFile("UI_Nothing.json"), nullptr);
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_NE(capture.messages[0].find("UI_Nothing.json"), std::string::npos);
}

TEST_F(LayoutReaderTest, SearchesFollowTheWidgetTree) {
  // Both images share the name "Twin" and the action tag 9, and differ in their tag: 2 for the one
  // inside "A", 3 for the direct child of the root. The tag therefore tells which one a search
  // found.
  Widget* root = LayoutReader::loadFromString(R"({"root": {"type": "Panel", "name": "Root", "children": [
      {"type": "Panel", "name": "A", "tag": 1, "children": [
        {"type": "Image", "name": "Twin", "tag": 2, "actionTag": 9}]},
      {"type": "Image", "name": "Twin", "tag": 3, "actionTag": 9}]}})");
  ASSERT_NE(root, nullptr);
  Widget* a = ge::ui::seekWidgetByName(root, "A");
  ASSERT_NE(a, nullptr);

  EXPECT_EQ(ge::ui::seekWidgetByName(root, "Root"), root);  // the start itself counts
  // Depth first: the twin inside "A" comes before the later sibling.
  EXPECT_EQ(ge::ui::seekWidgetByName(root, "Twin")->getTag(), 2);
  EXPECT_EQ(ge::ui::seekActionWidgetByActionTag(root, 9)->getTag(), 2);
  // Only the later twin has tag 3, so the search must go on past the whole of "A" to reach it.
  EXPECT_EQ(ge::ui::seekWidgetByTag(root, 3)->getName(), "Twin");
  EXPECT_EQ(ge::ui::seekWidgetByName(root, "twin"), nullptr);  // exact match only
  EXPECT_EQ(ge::ui::seekWidgetByName(root, "Missing"), nullptr);
  EXPECT_EQ(ge::ui::seekWidgetByName(nullptr, "Root"), nullptr);

  // A widget under a plain node is outside the widget tree's search.
  ge::Node* plain = ge::Node::create();
  // This widget is linked into the node tree through a plain Node under "A". The search walks from
  // widget to widget and does not look through a node that is not one.
  Widget* hidden = ImageView::create();
  hidden->setName("UnderPlain");
  plain->addChild(hidden);
  a->addChild(plain);
  EXPECT_EQ(ge::ui::seekWidgetByName(root, "UnderPlain"), nullptr);
}

// ---- touches ----

class WidgetTouchTest : public glimmer_test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    RunScene();
    // Needed by the clone test, whose layout names swatch.png.
    ge::FileUtils::getInstance().addSearchPath(glimmer_test::SourcePath("tests/fixtures/engine"));
  }

  // A touch-enabled panel of 100 x 100 at `origin`, recording what it hears.
  Layout* Panel(ge::Node* parent, ge::Vec2 origin, std::vector<TouchEventType>* heard, int z = 0) {
    // The panel's lower left corner lies at `origin`, so {100, 100} covers 100 to 200 on both
    // axes. The listener keeps the `heard` pointer, so that vector must outlive any touch sent to
    // the panel.
    Layout* p = Layout::create();
    p->setContentSize({100, 100});
    p->setPosition(origin);
    p->setTouchEnabled(true);
    p->addTouchEventListener([heard](ge::Ref*, TouchEventType t) { heard->push_back(t); });
    parent->addChild(p, z);
    return p;
  }
  // Plays one whole touch with id 1. A move is sent even when `down` and `up` are equal, which is
  // why the expected lists contain kMoved for a tap that stays in place.
  void Tap(ge::Vec2 down, ge::Vec2 up) {
    ge::EventDispatcher* d = director->getEventDispatcher();
    d->dispatchTouchBegan(1, down);
    d->dispatchTouchMoved(1, up);
    d->dispatchTouchEnded(1, up);
  }
};

using Heard = std::vector<TouchEventType>;
constexpr TouchEventType kBegan = TouchEventType::BEGAN, kMoved = TouchEventType::MOVED,
                         kEnded = TouchEventType::ENDED, kCanceled = TouchEventType::CANCELED;

TEST_F(WidgetTouchTest, EndedOnlyWhenTheTouchIsLiftedInside) {
  Heard heard;
  int clicks = 0;
  Layout* p = Panel(scene, {100, 100}, &heard);
  // The click listener stands beside the touch listener set in Panel(): both are told about the
  // same touch.
  p->addClickEventListener([&](ge::Ref*) { ++clicks; });

  // The panel covers 100 to 200, so (190, 110) is still inside and the lift counts as a click.
  Tap({150, 150}, {190, 110});
  EXPECT_EQ(heard, (Heard{kBegan, kMoved, kEnded}));
  EXPECT_EQ(clicks, 1);

  heard.clear();
  // x = 250 is past the right edge at 200. The widget keeps the touch it claimed but hears
  // CANCELED in place of ENDED, and no click is added.
  Tap({150, 150}, {250, 150});  // slid off before lifting
  EXPECT_EQ(heard, (Heard{kBegan, kMoved, kCanceled}));
  EXPECT_EQ(clicks, 1);

  heard.clear();
  Tap({50, 50}, {150, 150});  // began outside: never claimed
  EXPECT_TRUE(heard.empty());

  heard.clear();
  // Sent by hand with another id because Tap() always ends its touch, while this one is cancelled
  // from outside. The highlight has to go away on that path too.
  director->getEventDispatcher()->dispatchTouchBegan(2, {120, 120});
  EXPECT_TRUE(p->isHighlighted());
  director->getEventDispatcher()->dispatchTouchCancelled(2);
  EXPECT_EQ(heard, (Heard{kBegan, kCanceled}));
  EXPECT_FALSE(p->isHighlighted());
}

TEST_F(WidgetTouchTest, TheFrontMostWidgetTakesTheTouch) {
  Heard back, front;
  // The back panel covers 100 to 200 and the front one 150 to 250, so (175, 175) lies in both and
  // the z-order decides.
  Panel(scene, {100, 100}, &back, 0);
  Layout* f = Panel(scene, {150, 150}, &front, 1);

  Tap({175, 175}, {175, 175});  // where both overlap
  EXPECT_EQ(front, (Heard{kBegan, kMoved, kEnded}));
  EXPECT_TRUE(back.empty());

  front.clear();
  f->setSwallowTouches(false);  // then the one behind hears it too
  Tap({175, 175}, {175, 175});
  EXPECT_EQ(front, (Heard{kBegan, kMoved, kEnded}));
  EXPECT_EQ(back, (Heard{kBegan, kMoved, kEnded}));

  front.clear();
  back.clear();
  // A disabled widget does not block either: it is still in front at this point, yet the touch
  // reaches the one behind.
  f->setTouchEnabled(false);
  Tap({175, 175}, {175, 175});
  EXPECT_TRUE(front.empty());
  EXPECT_EQ(back, (Heard{kBegan, kMoved, kEnded}));
}

TEST_F(WidgetTouchTest, HiddenOrClippedWidgetsAreNotTouched) {
  Heard heard;
  Layout* holder = Layout::create();
  holder->setContentSize({100, 100});
  scene->addChild(holder);
  // The holder covers 0 to 100 and the panel 50 to 150. (60, 60) is in both, (120, 120) in the
  // panel alone.
  Layout* p = Panel(holder, {50, 50}, &heard);  // reaches past the holder's edge

  // Hiding the parent is enough; the panel's own visible flag is left alone.
  holder->setVisible(false);
  Tap({60, 60}, {60, 60});
  EXPECT_TRUE(heard.empty());

  holder->setVisible(true);
  holder->setClippingEnabled(true);
  Tap({120, 120}, {120, 120});  // inside the panel, outside the clipping holder
  EXPECT_TRUE(heard.empty());
  Tap({60, 60}, {60, 60});
  EXPECT_EQ(heard, (Heard{kBegan, kMoved, kEnded}));
  // The touches were held back by the holder's state, not by switching off the panel's own flag.
  EXPECT_TRUE(p->isTouchEnabled());
}

TEST_F(WidgetTouchTest, AWidgetAddedAgainStillHearsTouches) {
  Heard heard;
  Layout* p = Panel(scene, {0, 0}, &heard);
  // Removing the panel drops the scene's reference. This extra one keeps it alive until the scene
  // holds it again, after which it is given back.
  p->retain();
  p->removeFromParent();  // cleanup drops its listener
  scene->addChild(p);
  p->release();
  Tap({50, 50}, {50, 50});
  EXPECT_EQ(heard, (Heard{kBegan, kMoved, kEnded}));
}

TEST_F(WidgetTouchTest, ACallbackMayRemoveItsWidget) {
  Heard heard;
  Layout* p = Panel(scene, {0, 0}, &heard);
  // Takes the place of the listener set in Panel(). If both stayed, each event would be recorded
  // twice and the list below would not match.
  p->addTouchEventListener([&heard](ge::Ref* sender, TouchEventType t) {
    heard.push_back(t);
    // The widget leaves its parent while its own callback is still running, so the dispatcher has
    // to get through the rest of the touch without relying on it being in the tree.
    if (t == kEnded) static_cast<Widget*>(sender)->removeFromParent();
  });
  Tap({50, 50}, {50, 50});
  director->mainLoop(1.0f / 60);
  EXPECT_EQ(heard, (Heard{kBegan, kMoved, kEnded}));
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  Tap({50, 50}, {50, 50});
  // Still the three events of the first tap: the second one finds nobody at that place.
  EXPECT_EQ(heard.size(), 3u);
}

TEST_F(WidgetTouchTest, AParentWidgetSeesItsChildrensTouches) {
  // Records what reaches the parent through the intercept hook. Nothing makes the spy
  // touch-enabled, so its entries come from touches on the child.
  struct Spy : Layout {
    Heard seen;
    void interceptTouchEvent(TouchEventType t, Widget*, ge::Touch*) override { seen.push_back(t); }
  };
  // Built by hand, as create() would make a plain Layout. The new object's own reference is
  // released once the scene holds it, leaving the scene as owner.
  auto* spy = new Spy();
  spy->init();
  spy->setContentSize({300, 300});
  scene->addChild(spy);
  spy->release();
  Heard heard;
  Widget* child = Panel(spy, {0, 0}, &heard);
  Tap({50, 50}, {50, 50});
  EXPECT_EQ(spy->seen, (Heard{kBegan, kMoved, kEnded}));
  spy->seen.clear();
  // Set on the child, not the parent: the widget that takes the touch decides whether its
  // ancestors hear of it.
  child->setPropagateTouchEvents(false);
  Tap({50, 50}, {50, 50});
  EXPECT_TRUE(spy->seen.empty());
}

TEST_F(WidgetTouchTest, AWidgetMovedOutOfAFadedPanelLosesTheFade) {
  Layout* faded = Layout::create();
  faded->setOpacity(100);
  faded->setColor(ge::Color3B(0, 0, 0));
  Widget* child = ImageView::create();
  faded->addChild(child);
  // The fade applies as soon as the child is added, without a frame being run.
  EXPECT_EQ(child->getDisplayedOpacity(), 100);
  child->retain();
  child->removeFromParent();
  scene->addChild(child);  // the scene does not cascade
  child->release();
  // The child's own opacity and colour were never changed, only the displayed ones, so it returns
  // to full opacity and white.
  EXPECT_EQ(child->getDisplayedOpacity(), 255);
  EXPECT_EQ(child->getDisplayedColor(), ge::Color3B(255, 255, 255));
}

TEST_F(WidgetTouchTest, ACloneIsAnIndependentCopy) {
  Widget* model = LayoutReader::loadFromString(R"({"root": {"type": "Panel", "name": "Row", "size": [200, 50],
      "backgroundColor": "#336699", "backgroundOpacity": 80, "clipping": true, "children": [
        {"type": "Image", "name": "Icon", "image": "swatch.png", "position": [100, 25], "size": [40, 40],
         "actionTag": 5, "touchEnabled": true}]}})");
  ASSERT_NE(model, nullptr);
  // The model now has two children, the icon and this node. The copy is expected to have one.
  model->addChild(ge::Node::create());  // a plain node is not copied
  int taps = 0;
  auto* modelIcon = ge::ui::seekWidgetByName(model, "Icon");
  // Adds one for ENDED and nothing for the other events, so it counts completed taps. The counter
  // is captured by reference and is shared by the model's callback and the copied one.
  modelIcon->addTouchEventListener([&](ge::Ref*, TouchEventType t) { taps += t == kEnded; });

  Widget* copy = model->clone();
  auto* row = dynamic_cast<Layout*>(copy);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->getName(), "Row");
  EXPECT_EQ(row->getContentSize(), ge::Size(200, 50));
  EXPECT_EQ(row->getBackGroundColor(), ge::Color3B(0x33, 0x66, 0x99));
  EXPECT_EQ(row->getBackGroundColorOpacity(), 80);
  EXPECT_TRUE(row->isClippingEnabled());
  ASSERT_EQ(row->getChildrenCount(), 1u);
  auto* icon = dynamic_cast<ImageView*>(ge::ui::seekWidgetByName(copy, "Icon"));
  ASSERT_NE(icon, nullptr);
  EXPECT_NE(icon, modelIcon);
  EXPECT_EQ(icon->getFileName(), "swatch.png");
  // The copy is a separate widget, but both point at the same texture, so cloning rows does not
  // load the picture again.
  EXPECT_EQ(icon->getTexture(), static_cast<ImageView*>(modelIcon)->getTexture());
  EXPECT_EQ(icon->getContentSize(), ge::Size(40, 40));
  EXPECT_EQ(icon->getActionTag(), 5);
  EXPECT_TRUE(icon->isTouchEnabled());

  // The copy works on its own, with the model's callback.
  scene->addChild(copy);
  // (20, 20) is the middle of the 40 x 40 icon. The icon is centred on (100, 25) in a 200 x 50
  // row, so the point also lies inside the clipping panel.
  Tap(icon->convertToWorldSpace({20, 20}), icon->convertToWorldSpace({20, 20}));
  // The model was never put into the scene, so this tap can only have come through the copy.
  EXPECT_EQ(taps, 1);
  icon->setName("Changed");
  EXPECT_EQ(modelIcon->getName(), "Icon");
}

}  // namespace
