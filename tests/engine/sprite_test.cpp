// Sprites and sprite frames: sizes from pictures, what they draw, frame lists (.plist)
// of every format, and broken frame lists failing cleanly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineFixture.h"
#include "TestSupport.h"
#include "engine/Director.h"
#include "engine/DrawList.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/ui/Layout.h"

namespace {

// Fixture pictures (tests/fixtures/engine): swatch.png 8 x 4, sheet.png 64 x 32 with the
// frames of sheet.plist.
class SpriteTest : public glimmer_test::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Bare names in the tests, such as swatch.png or sheet.plist, are looked up under this folder.
    ge::FileUtils::getInstance().setDefaultResourceRootPath(
        glimmer_test::SourcePath("tests/fixtures/engine"));
  }

  // Draws a node alone, with its anchor at the origin.
  static ge::DrawList Draw(ge::Node* node) {
    // The walk starts from the identity, so every corner in the list is in the space of the node's
    // parent. A node moved to (100, 50) draws there, not at zero. Each call fills a fresh list, so
    // commands of an earlier draw never mix in.
    ge::DrawList list;
    node->visit(list, ge::AffineTransform::identity());
    return list;
  }

  // An in-memory 64 x 32 picture for frame lists given as text.
  static ge::Texture2D* Sheet() {
    // Four bytes a pixel, all 255: opaque white. Only the size matters to the frame lists, whose
    // rectangles must fit inside 64 x 32.
    return ge::Texture2D::createWithData(std::vector<uint8_t>(64 * 32 * 4, 255), 64, 32);
  }
};

// Compares with a tolerance because turned and scaled corners are not exact in floating point. The
// label tells which corner or uv was off.
void ExpectNear(const ge::Vec2& a, const ge::Vec2& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-5) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5) << what;
}

// Vertex order of a quad: bottom-left, bottom-right, top-right, bottom-left, top-right, top-left.
void ExpectQuad(const ge::DrawCommand& cmd, ge::Vec2 bl, ge::Vec2 tr, ge::Vec2 uvBl, ge::Vec2 uvBr,
                ge::Vec2 uvTr, ge::Vec2 uvTl) {
  // Stops before indexing a short list. A failed ASSERT leaves only this helper, so the calling
  // test runs on. Entries 3 and 4 repeat 0 and 2. A flip or a quarter turn shows in which uv goes
  // with which corner, so all four uvs are compared.
  ASSERT_EQ(cmd.vertices.size(), 6u);
  ExpectNear(cmd.vertices[0].position, bl, "bottom-left corner");
  ExpectNear(cmd.vertices[2].position, tr, "top-right corner");
  ExpectNear(cmd.vertices[0].texCoord, uvBl, "bottom-left uv");
  ExpectNear(cmd.vertices[1].texCoord, uvBr, "bottom-right uv");
  ExpectNear(cmd.vertices[2].texCoord, uvTr, "top-right uv");
  ExpectNear(cmd.vertices[5].texCoord, uvTl, "top-left uv");
}

TEST_F(SpriteTest, ASpriteTakesItsPicturesSizeAndDrawsIt) {
  ge::Sprite* s = ge::Sprite::create("swatch.png");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getContentSize(), ge::Size(8, 4));
  EXPECT_EQ(s->getAnchorPoint(), ge::Vec2(0.5f, 0.5f));
  EXPECT_EQ(s->getTexture(), ge::TextureCache::getInstance().getTextureForKey("swatch.png"));
  s->setColor(ge::Color3B(10, 20, 30));
  s->setOpacity(128);

  ge::DrawList list = Draw(s);
  ASSERT_EQ(list.commands().size(), 1u);
  // This refers into the list, so it must not be read once the list is assigned again below.
  const ge::DrawCommand& cmd = list.commands()[0];
  EXPECT_EQ(cmd.texture, s->getTexture());
  EXPECT_EQ(cmd.node, s);
  // The centre anchor spreads 8 x 4 from (-4, -2) to (4, 2). Height grows upwards on screen while
  // v grows downwards from the picture's top row, so the bottom corners have v = 1.
  ExpectQuad(cmd, {-4, -2}, {4, 2}, {0, 1}, {1, 1}, {1, 0}, {0, 0});
  // Opacity goes into alpha alone; the colour is not scaled by it, so 10, 20, 30 arrive unchanged
  // at opacity 128.
  EXPECT_EQ(cmd.vertices[0].color, ge::Color4B(10, 20, 30, 128));

  // Flipped sideways, the picture's left edge is drawn on the right.
  s->setFlippedX(true);
  list = Draw(s);
  // The corners stay put; only the u values change sides.
  ExpectQuad(list.commands()[0], {-4, -2}, {4, 2}, {1, 1}, {0, 1}, {0, 0}, {1, 0});

  // A rectangle of the picture (top-left origin) becomes the sprite's size.
  ge::Sprite* part = ge::Sprite::create("swatch.png", ge::Rect(4, 0, 4, 2));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->getContentSize(), ge::Size(4, 2));
  list = Draw(part);
  // In an 8 x 4 picture the rectangle spans u from 4/8 to 8/8 and v from 0 to 2/4, so its bottom
  // edge has v = 0.5.
  ExpectQuad(list.commands()[0], {-2, -1}, {2, 1}, {0.5f, 0.5f}, {1, 0.5f}, {1, 0}, {0.5f, 0});
}

TEST_F(SpriteTest, MissingPicturesAndBadRectanglesGiveNull) {
  // Silencing hides the expected reports but does not stop errorCount from counting them, which
  // the total below relies on.
  ge::setLogSilenced(true);
  int errors = ge::errorCount();
  EXPECT_EQ(ge::Sprite::create("nothing.png"), nullptr);
  EXPECT_EQ(ge::Sprite::create("swatch.png", ge::Rect(6, 0, 4, 4)), nullptr);  // past the right edge
  EXPECT_EQ(ge::Sprite::createWithTexture(nullptr), nullptr);
  EXPECT_EQ(ge::Sprite::createWithSpriteFrameName("nothing.png"), nullptr);
  EXPECT_EQ(ge::errorCount(), errors + 4);
  // The setting lasts until changed, so it is undone here to let later errors be seen. The checks
  // in between are EXPECTs, so a failing one still reaches this line.
  ge::setLogSilenced(false);
}

TEST_F(SpriteTest, SetTextureShowsTheWholeNewPicture) {
  // Starts from a 2 x 2 part so that a rectangle left over from the old picture would show up as a
  // wrong size.
  ge::Sprite* s = ge::Sprite::create("swatch.png", ge::Rect(0, 0, 2, 2));
  ASSERT_NE(s, nullptr);
  s->setTexture("sheet.png");
  EXPECT_EQ(s->getContentSize(), ge::Size(64, 32));
  EXPECT_EQ(s->getTextureRect().size, ge::Size(64, 32));
  ge::setLogSilenced(true);
  s->setTexture("nothing.png");  // reported; the sprite keeps its picture
  ge::setLogSilenced(false);
  EXPECT_EQ(s->getTexture(), ge::TextureCache::getInstance().getTextureForKey("sheet.png"));
}

TEST_F(SpriteTest, APlainSpriteWithARectangleDrawsItsColour) {
  ge::Sprite* s = ge::Sprite::create();
  ASSERT_NE(s, nullptr);
  // With neither picture nor rectangle there is no area to fill, so not even an empty command is
  // added.
  EXPECT_TRUE(Draw(s).commands().empty());
  s->setTextureRect(ge::Rect(0, 0, 10, 6));
  s->setColor(ge::Color3B(1, 2, 3));
  ge::DrawList list = Draw(s);
  ASSERT_EQ(list.commands().size(), 1u);
  // A null texture marks a quad filled with plain colour. The rectangle still sets the size: 10 x
  // 6 about its centre ends at (5, 3).
  EXPECT_EQ(list.commands()[0].texture, nullptr);
  EXPECT_EQ(list.commands()[0].vertices[0].color, ge::Color4B(1, 2, 3, 255));
  ExpectNear(list.commands()[0].vertices[2].position, {5, 3}, "top-right corner");
}

TEST_F(SpriteTest, FramesFromAFrameListDrawTheirPartOfTheSheet) {
  ge::SpriteFrameCache& frames = ge::SpriteFrameCache::getInstance();
  ASSERT_TRUE(frames.addSpriteFramesWithFile("sheet.plist"));
  EXPECT_TRUE(frames.isSpriteFramesWithFileLoaded("sheet.plist"));
  EXPECT_EQ(frames.getSpriteFrameCount(), 3u);
  // The test never asks for sheet.png itself; loading the frame list must have put it in the cache
  // under that name.
  ge::Texture2D* sheet = ge::TextureCache::getInstance().getTextureForKey("sheet.png");
  ASSERT_NE(sheet, nullptr);

  // A trimmed frame: the sprite has the untrimmed size; the piece sits off centre.
  ge::Sprite* trimmed = ge::Sprite::createWithSpriteFrameName("trimmed.png");
  ASSERT_NE(trimmed, nullptr);
  EXPECT_EQ(trimmed->getTexture(), sheet);
  EXPECT_EQ(trimmed->getContentSize(), ge::Size(20, 20));
  ge::DrawList list = Draw(trimmed);
  // The margins are (20 - 10) / 2 = 5 and (20 - 12) / 2 = 4, and the offset is (2, -1). Counted
  // from the box's corner at (-10, -10), the piece starts at (-3, -7) and ends 10 across and 12
  // up, at (7, 5).
  ASSERT_EQ(list.commands().size(), 1u);
  // Untrimmed 20 x 20 centred on the origin; the 10 x 12 piece at (5 + 2, 4 - 1) in it.
  ExpectQuad(list.commands()[0], {-3, -7}, {7, 5}, {16 / 64.f, 12 / 32.f}, {26 / 64.f, 12 / 32.f},
             {26 / 64.f, 0}, {16 / 64.f, 0});

  // A frame stored a quarter turn clockwise: 24 x 8 on screen from an 8 x 24 area.
  ge::Sprite* turned = ge::Sprite::createWithSpriteFrameName("turned.png");
  ASSERT_NE(turned, nullptr);
  EXPECT_EQ(turned->getContentSize(), ge::Size(24, 8));
  EXPECT_TRUE(turned->isTextureRectRotated());
  list = Draw(turned);
  // Turning clockwise moves the frame's bottom-left corner to the top-left of its stored area.
  // Going right along the sprite's bottom edge therefore runs down the area's left side, from v =
  // 0 to 24/32 at u = 32/64.
  ExpectQuad(list.commands()[0], {-12, -4}, {12, 4}, {32 / 64.f, 0}, {32 / 64.f, 24 / 32.f},
             {40 / 64.f, 24 / 32.f}, {40 / 64.f, 0});

  // Switching frames changes the picture and the size.
  turned->setSpriteFrame("plain.png");
  EXPECT_EQ(turned->getContentSize(), ge::Size(16, 16));
  EXPECT_TRUE(turned->isFrameDisplayed(frames.getSpriteFrameByName("plain.png")));
  EXPECT_FALSE(turned->isFrameDisplayed(frames.getSpriteFrameByName("trimmed.png")));

  // Removing the list drops its frames and also forgets that it was loaded.
  frames.removeSpriteFramesFromFile("sheet.plist");
  EXPECT_EQ(frames.getSpriteFrameCount(), 0u);
  EXPECT_FALSE(frames.isSpriteFramesWithFileLoaded("sheet.plist"));
  // The sprite keeps the picture it shows.
  EXPECT_EQ(turned->getTexture(), sheet);
}

// Wraps frame entries in a complete property list. The text goes in unescaped, so callers pass
// finished XML, and the metadata section is left out altogether when empty.
std::string Plist(const std::string& frames, const std::string& metadata = "") {
  return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames + "</dict>" +
         (metadata.empty() ? "" : "<key>metadata</key><dict>" + metadata + "</dict>") + "</dict></plist>";
}

TEST_F(SpriteTest, FrameListsOfEveryFormatAreRead) {
  ge::SpriteFrameCache& frames = ge::SpriteFrameCache::getInstance();
  ge::Texture2D* sheet = Sheet();
  // Format 0 spells every number out under its own key. Integers and reals are mixed on purpose,
  // since both must be read.
  const std::string format0 =
      "<key>a</key><dict><key>x</key><integer>2</integer><key>y</key><integer>4</integer>"
      "<key>width</key><integer>6</integer><key>height</key><real>8</real>"
      "<key>offsetX</key><real>1</real><key>offsetY</key><real>-1</real>"
      "<key>originalWidth</key><integer>10</integer><key>originalHeight</key><integer>12</integer></dict>";
  const std::string format1 =
      "<key>b</key><dict><key>frame</key><string>{{ 0, 16 }, { 8, 8 }}</string></dict>";
  const std::string format3 =
      "<key>c</key><dict><key>textureRect</key><string>{{40,0},{8,4}}</string>"
      "<key>spriteSourceSize</key><string>{8,4}</string><key>textureRotated</key><false/></dict>";
  // The list declares format 3, yet holds entries with the keys of three formats, and all of them
  // must be read.
  ASSERT_TRUE(frames.addSpriteFramesWithString(
      Plist(format0 + format1 + format3, "<key>format</key><integer>3</integer>"), sheet, "mixed.plist"));
  ge::SpriteFrame* a = frames.getSpriteFrameByName("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->getRect().origin, ge::Vec2(2, 4));
  EXPECT_EQ(a->getRect().size, ge::Size(6, 8));
  EXPECT_EQ(a->getOffset(), ge::Vec2(1, -1));
  EXPECT_EQ(a->getOriginalSize(), ge::Size(10, 12));
  ge::SpriteFrame* b = frames.getSpriteFrameByName("b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->getRect().origin, ge::Vec2(0, 16));
  // The entry gives no untrimmed size, so the rectangle's own 8 x 8 stands in for it.
  EXPECT_EQ(b->getOriginalSize(), ge::Size(8, 8));
  ge::SpriteFrame* c = frames.getSpriteFrameByName("c");
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->isRotated());
  EXPECT_EQ(c->getTexture(), sheet);
}

TEST_F(SpriteTest, BrokenFrameListsAddNothing) {
  // This valid frame comes first in the cases built with it. If a reader stored frames as it went,
  // it would be left behind when the next one fails, so the cases also check that a list is added
  // whole or not at all.
  const std::string good = "<key>ok</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>";
  struct Case {
    const char* what;
    std::string text;
  };
  // Two cases depend on the 64 x 32 sheet. A frame at x = 60 and 8 wide ends at 68, past 64. A 40
  // x 8 frame would fit upright, but turned it covers 8 x 40, and 40 is more than 32.
  const Case kCases[] = {
      {"not XML", "<plist><dict>"},
      {"not a property list", "<html><dict/></html>"},
      {"no frames", "<plist><dict><key>metadata</key><dict/></dict></plist>"},
      {"frames not a dict", "<plist><dict><key>frames</key><array/></dict></plist>"},
      {"frame without dict", Plist(good + "<key>bad</key><string>x</string>")},
      {"frame without a name", Plist(good + "<key></key><dict/>")},
      {"rectangle not numbers",
       Plist(good + "<key>bad</key><dict><key>frame</key><string>{{a,0},{4,4}}</string></dict>")},
      {"rectangle too short",
       Plist(good + "<key>bad</key><dict><key>frame</key><string>{{0,0},{4}}</string></dict>")},
      {"negative size",
       Plist(good + "<key>bad</key><dict><key>frame</key><string>{{0,0},{-4,4}}</string></dict>")},
      {"outside the picture",
       Plist(good + "<key>bad</key><dict><key>frame</key><string>{{60,0},{8,8}}</string></dict>")},
      {"turned outside the picture",
       Plist(good + "<key>bad</key><dict><key>frame</key><string>{{0,0},{40,8}}</string><key>rotated</"
                    "key><true/></dict>")},
      {"rotated not a boolean", Plist(good + "<key>bad</key><dict><key>frame</key><string>{{0,0},{4,4}}</"
                                             "string><key>rotated</key><string>yes</string></dict>")},
      {"format 0 without a number",
       Plist(good + "<key>bad</key><dict><key>x</key><integer>1</integer></dict>")},
      {"unknown format", Plist(good, "<key>format</key><integer>7</integer>")},
  };
  ge::SpriteFrameCache& frames = ge::SpriteFrameCache::getInstance();
  ge::Texture2D* sheet = Sheet();
  ge::setLogSilenced(true);
  for (const Case& c : kCases) {
    // Read anew for each case, so a wrong count in one does not spoil the next.
    int errors = ge::errorCount();
    EXPECT_FALSE(frames.addSpriteFramesWithString(c.text, sheet, "bad.plist")) << c.what;
    EXPECT_EQ(ge::errorCount(), errors + 1) << c.what;
    // Needs the frame cache to be empty when the test begins, as it counts all frames and not just
    // those of this list.
    EXPECT_EQ(frames.getSpriteFrameCount(), 0u) << c.what;
  }
  int errors = ge::errorCount();
  // The text itself is valid here, so the missing picture is what makes it fail.
  EXPECT_FALSE(frames.addSpriteFramesWithString(Plist(good), nullptr, "no picture.plist"));
  EXPECT_FALSE(frames.addSpriteFramesWithFile("nothing.plist"));
  EXPECT_EQ(ge::errorCount(), errors + 2);
  ge::setLogSilenced(false);
}

TEST_F(SpriteTest, APanelDrawsItsPictureOverItsColour) {
  ge::ui::Layout* panel = ge::ui::Layout::create();
  panel->setContentSize({100, 50});
  panel->setBackGroundColor(ge::Color3B(0, 0, 0));
  panel->setBackGroundImage("swatch.png");
  ge::DrawList list = Draw(panel);
  // Commands are drawn in list order, so the colour must come first or it would cover the picture.
  ASSERT_EQ(list.commands().size(), 2u);
  EXPECT_EQ(list.commands()[0].texture, nullptr);
  EXPECT_EQ(list.commands()[1].texture, panel->getBackGroundImageTexture());
  // The 8 x 4 picture is stretched over the whole 100 x 50 panel, which starts at its own origin
  // rather than around its centre.
  ExpectQuad(list.commands()[1], {0, 0}, {100, 50}, {0, 1}, {1, 1}, {1, 0}, {0, 0});
}

// Draws a plain 2 x 2 square at its origin, whatever its opacity.
class Marker : public ge::Node {
 public:
  static Marker* create() { return ge::createNode<Marker>(); }
  void draw(ge::DrawList& list, const ge::AffineTransform& t) override {
    // The fixed colour ignores the node's opacity, and passing itself lets a test tell whose
    // command it is. The quad starts at (0, 0), so its first corner shows exactly where the
    // handed-down transform puts the origin.
    list.addQuad(nullptr, t, ge::Rect(0, 0, 2, 2), ge::Rect(0, 0, 1, 1), ge::Color4B(1, 1, 1, 1), this);
  }
};

TEST_F(SpriteTest, AFadedOutPictureDrawsNothingButKeepsItsPlaceAndItsChildrenTheirs) {
  // parent (moved) → faded sprite (turned, scaled) → a node that draws at any opacity,
  // and a faded sprite with no children beside it.
  ge::Node* root = ge::Node::create();
  root->setPosition(100, 50);
  ge::Sprite* faded = ge::Sprite::create("swatch.png");
  ASSERT_NE(faded, nullptr);
  faded->setOpacity(0);
  faded->setPosition(10, 0);
  faded->setRotation(90);
  faded->setScale(2);
  Marker* marker = Marker::create();
  marker->setPosition(1, 0);
  faded->addChild(marker);
  ge::Sprite* beside = ge::Sprite::create("swatch.png");
  beside->setOpacity(0);
  root->addChild(faded);
  root->addChild(beside);

  ge::DrawList list = Draw(root);
  // Neither faded sprite adds a command, but the walk must still go on into the children of the
  // first.
  ASSERT_EQ(list.commands().size(), 1u);
  EXPECT_EQ(list.commands()[0].node, marker);
  // The marker's origin: (1, 0) in the sprite, scaled twice, turned a quarter clockwise
  // about the sprite's anchor (4, 2), placed at (10, 0) in the root at (100, 50).
  const ge::Vec2 expected = root->getNodeToParentTransform()
                                .concat(faded->getNodeToParentTransform())
                                .concat(marker->getNodeToParentTransform())
                                .apply({0, 0});
  // In numbers: (1, 0) lies (-3, -2) from the anchor, (-6, -4) once doubled and (-4, 6) after the
  // clockwise turn. Adding (10, 0) and (100, 50) gives (106, 56).
  ExpectNear(list.commands()[0].vertices[0].position, expected, "the marker's corner");
  // The root has no parent and was drawn from the identity, so world space and the drawn space are
  // the same.
  ExpectNear(expected, marker->convertToWorldSpace({0, 0}), "against the node's own transform");
  // Every node still gets its place in the drawing order, which touches go by.
  EXPECT_LT(faded->getVisitOrder(), marker->getVisitOrder());
  // The last sprite has neither a command nor children, yet it must be numbered after the marker:
  // leaving out the drawing must not leave out the numbering.
  EXPECT_LT(marker->getVisitOrder(), beside->getVisitOrder());

  // Shown again, both pictures draw where they belong.
  faded->setOpacity(255);
  beside->setOpacity(255);
  list = Draw(root);
  // A parent comes before its child, and siblings follow in the order they were added.
  ASSERT_EQ(list.commands().size(), 3u);
  EXPECT_EQ(list.commands()[0].node, faded);
  EXPECT_EQ(list.commands()[1].node, marker);
  EXPECT_EQ(list.commands()[2].node, beside);
  // An 8 x 4 picture centred on the root's (100, 50) starts at (100 - 4, 50 - 2).
  ExpectNear(list.commands()[2].vertices[0].position, {96, 48}, "the picture beside");
}

TEST_F(SpriteTest, AFrameReusingTheDrawListShowsOnlyItsOwnCommands) {
  // The list keeps its commands' storage from frame to frame; what it shows must still be
  // exactly the frame just drawn, whatever the frame before held in the same places.
  ge::Texture2D* sheet = Sheet();
  // The two vertices differ in position, uv and colour, so a leftover of one cannot pass for the
  // other.
  const ge::DrawVertex v{{1, 2}, {0, 0}, ge::Color4B(1, 2, 3, 4)};
  const ge::DrawVertex w{{5, 6}, {1, 1}, ge::Color4B(5, 6, 7, 8)};
  ge::DrawList list;
  // Fills the first place with a texture, a node and 12 vertices, all of which the next frame must
  // replace. The last argument is only compared as an address here, so a texture or the list
  // itself will do.
  list.addTriangles(sheet, std::vector<ge::DrawVertex>(12, v), sheet);
  list.addQuad(nullptr, ge::AffineTransform::identity(), ge::Rect(0, 0, 2, 2), ge::Rect(0, 0, 1, 1),
               ge::Color4B(9, 9, 9, 9), nullptr);
  list.addTriangles(nullptr, {v, v, v}, nullptr);
  ASSERT_EQ(list.commands().size(), 3u);

  list.clear();
  EXPECT_TRUE(list.commands().empty());
  list.addTriangles(nullptr, {w, w, w}, &list);
  ASSERT_EQ(list.commands().size(), 1u);
  const ge::DrawCommand& first = list.commands()[0];
  EXPECT_EQ(first.texture, nullptr);
  EXPECT_EQ(first.node, &list);
  // Three, not 12: the longer run held in this place before must be cut off, not just overwritten
  // at its start.
  ASSERT_EQ(first.vertices.size(), 3u);
  for (const ge::DrawVertex& x : first.vertices) EXPECT_EQ(x.position, w.position);

  // Two frames longer than the last: the new commands come after the kept ones.
  list.clear();
  list.addCommand(sheet, nullptr);
  // Appending adds to the last command, so one must have been opened first. Two appends of three
  // vertices make one command of six.
  list.append({w, w, w});
  list.append({w, w, w});
  // The same texture as the command before, but each call still starts a command of its own.
  list.addTriangles(sheet, {v, v, v}, nullptr);
  list.addTriangles(sheet, {w, w, w}, nullptr);
  ASSERT_EQ(list.commands().size(), 3u);
  EXPECT_EQ(list.commands()[0].vertices.size(), 6u);
  EXPECT_EQ(list.commands()[1].vertices[0].position, v.position);
  // The third place last held the first vertex, at (1, 2), two frames ago; finding (5, 6) shows
  // that it was refilled.
  EXPECT_EQ(list.commands()[2].vertices[0].position, w.position);
}

}  // namespace
