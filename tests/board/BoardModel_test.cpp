// The board's model: the coordinate transform, the grid and its id index, the registry of
// grids, the stars' steps and drop animation, and a star leaving play.
#include <gtest/gtest.h>

#include <cstring>

#include "BoardTestSupport.h"
#include "action/MoveToAction.h"
#include "core/EventDefine.h"

namespace {

using board_test::Stage;
using board_test::TestUnit;

// The transform places a centre at origin plus cell times size plus half a size, so column 2 at
// width 61 gives 20 + 122 + 30 = 172. It is one shared instance, and each Init replaces the
// previous geometry. TestUnit calls Init again in its constructor, so the zero size left at the
// end does not reach tests that build a unit.
TEST(CoordTransformTest, CellCentresAndTheCellUnderAPoint) {
  CCoordTransform* t = CCoordTransform::getInstance();
  EXPECT_EQ(t, CCoordTransform::getInstance());
  struct Case {
    int cellWidth;
    sCoord cell;
    ge::Vec2 centre;
  };
  // An odd width halves down: 61 / 2 = 30.
  const Case kCases[] = {
      {60, {0, 0}, {50, 130}}, {61, {0, 0}, {50, 130}}, {60, {9, 9}, {590, 670}}, {61, {2, 0}, {172, 130}}};
  for (const Case& c : kCases) {
    t->Init(20, 100, c.cellWidth, 60);
    EXPECT_EQ(t->CoordToScreen(c.cell), c.centre) << c.cellWidth << " " << c.cell.x;
    EXPECT_EQ(t->ScreenToCoord(c.centre), c.cell);
  }

  // Back to square cells, since the loop above ended on width 61 and the points below assume 60.
  t->Init(20, 100, 60, 60);
  struct Point {
    ge::Vec2 at;
    sCoord cell;
  };
  // Left of or below the origin the cell is lowered by 2 more, so it never lands on the board.
  const Point kPoints[] = {{{19, 130}, {-2, 0}}, {{50, 99}, {0, -2}},       {{-41, 99}, {-3, -2}},
                           {{20, 100}, {0, 0}},  {{79.9f, 159.9f}, {0, 0}}, {{80, 160}, {1, 1}},
                           {{619, 699}, {9, 9}}, {{620, 700}, {10, 10}}};
  CElementMgr* grid = CElementMgr::GetElementMgr("TransformTest");
  grid->Create(sCoord(10, 10));
  // The expected cells fit a quotient cut toward zero and then lowered: x = 19 is -1 / 60 = 0,
  // then -2, and x = -41 is -61 / 60 = -1, then -3. Without the lowering, a point just left of the
  // board would fall in column 0.
  for (const Point& p : kPoints) {
    sCoord cell = t->ScreenToCoord(p.at);
    EXPECT_EQ(cell, p.cell) << p.at.x << "," << p.at.y;
    // Beyond the far edges the transform still returns a cell, such as (10, 10). It is isInArea
    // that rejects it, so callers need both calls.
    EXPECT_EQ(grid->isInArea(cell), cell.x >= 0 && cell.x < 10 && cell.y >= 0 && cell.y < 10);
  }
  grid->Release();

  // Without a cell size no point is on the board (and nothing divides by zero).
  t->Init(0, 0, 0, 0);
  EXPECT_EQ(t->ScreenToCoord(ge::Vec2(5, 5)), sCoord(-2, -2));
}

TEST(ElementMgrTest, IdsAreNeverReusedAndListedInAscendingOrder) {
  Stage stage;
  TestUnit unit(stage);
  CElementMgr* fresh = CElementMgr::GetElementMgr("Fresh");
  // Ids start at 1 in each new grid and are handed out even when no star takes them.
  EXPECT_EQ(fresh->GenerateID(), 1);
  EXPECT_EQ(fresh->GenerateID(), 2);
  fresh->Release();
  EXPECT_EQ(CElementMgr::FindElementMgr("Fresh"), nullptr);

  CElementMgr* grid = unit.Grid();
  // Ten stars are inserted and closed in turn, which uses up ids 1 to 10. The grid is empty
  // afterwards, yet the next star gets 11, so an id kept from a dead star cannot come to mean a
  // new one.
  for (int i = 0; i < 10; ++i) unit.Put(i, 0, ELEMENT_RED)->Close(0);
  EXPECT_EQ(unit.LiveCount(), 0);
  CElement* eleventh = unit.Put(0, 0, ELEMENT_BLUE);
  EXPECT_EQ(eleventh->GetID(), 11);

  // The list follows the ids, not the cells nor the order of insertion.
  CElementMgr* other = CElementMgr::GetElementMgr("Order");
  other->Create(sCoord(3, 1));
  // Four ids are spent first, so the stars at x = 2, 0, 1 receive 5, 6 and 7.
  for (int i = 0; i < 4; ++i) other->GenerateID();
  std::vector<CElement*> stars;
  for (int x : {2, 0, 1}) {
    CElement* star = new CElement();
    star->Create(x, 0);
    ASSERT_TRUE(star->InsertToMgr(other));
    stars.push_back(star);
  }
  // Taking the first star out and putting it back makes it the latest insertion. It keeps id 5,
  // because InsertNode does not number a star again, and so it still leads the list.
  other->RemoveNode(stars[0]);
  ASSERT_TRUE(other->InsertNode(stars[0]));
  // The 77 is leftover content: GetAllNode replaces what the vector held and returns the number of
  // ids.
  std::vector<int32_t> ids = {77};
  EXPECT_EQ(other->GetAllNode(ids), 3);
  EXPECT_EQ(ids, (std::vector<int32_t>{5, 6, 7}));
  EXPECT_EQ(other->GetNode(5), stars[0]);
  EXPECT_EQ(other->GetNode(5)->GetCoord(), sCoord(2, 0));
  other->Release();
  (void)grid;
}

TEST(ElementMgrTest, AnOccupiedCellOrAMissingCellRefusesAStar) {
  Stage stage;
  TestUnit unit(stage);
  CElementMgr* grid = unit.Grid();
  CElement* first = unit.Put(3, 4, ELEMENT_RED);
  // Built by hand because Put releases a refused star and returns null, while this test still
  // needs the pointer.
  CElement* second = new CElement();
  second->Create(3, 4);
  EXPECT_FALSE(second->InsertToMgr(grid));
  EXPECT_EQ(grid->GetNode(3, 4), first);
  // A refused star must not be reachable by id either, or the index would point at a star the grid
  // does not hold.
  EXPECT_EQ(grid->GetNode(second->GetID()), nullptr);
  // Ownership passes to the grid only when the insertion succeeds, so the caller releases a
  // refused star.
  second->Release();
  EXPECT_FALSE(grid->InsertNode(nullptr));

  CElement* outside = new CElement();
  outside->Create(10, 0);
  EXPECT_FALSE(outside->InsertToMgr(grid));
  outside->Release();
  EXPECT_EQ(grid->GetNode(10, 0), nullptr);
  EXPECT_EQ(grid->GetNode(-1, 0), nullptr);
  // The row 10 is one past the last. A refused move leaves the star registered in its old cell.
  EXPECT_FALSE(grid->UpdateElementCoord(first, 0, 10));
  EXPECT_EQ(grid->GetNode(3, 4), first);
}

TEST(ElementMgrTest, ClosingAStarAnnouncesItOnceAndHidesItFromEveryLookup) {
  Stage stage;
  TestUnit unit(stage);
  CElement* star = unit.Put(2, 3, ELEMENT_PINK);
  // A recognisable value, expected again in the sixth word of the death event.
  star->SetEffect(25);
  const int32_t id = star->GetID();
  // Counted before the close, since the last check compares against it.
  const size_t pictures = stage.Layer()->getChildren().size();
  star->Close(0);
  EXPECT_EQ(unit.Grid()->GetNode(2, 3), nullptr);
  EXPECT_EQ(unit.Grid()->GetNode(id), nullptr);
  EXPECT_EQ(unit.Grid()->GetElementCount(), 0u);
  // Put stops the entrance animation, so no landing event comes first and fires[0] is the death.
  // The assertion also guards that index.
  ASSERT_EQ(unit.events.Count(EVENT_ELEMENT_DEAD, EVENT_SRC_ELEMENT), 1u);
  const std::string& payload = unit.events.fires[0].payload;
  // Seven 32-bit words make 28 bytes. The size is asserted first so that the copy below stays
  // inside the payload.
  ASSERT_EQ(payload.size(), 28u);
  int32_t words[7];
  std::memcpy(words, payload.data(), sizeof(words));
  EXPECT_EQ(words[0], id);
  EXPECT_EQ(words[1], 2);
  EXPECT_EQ(words[2], 3);
  EXPECT_EQ(words[3], ELEMENT_PINK);
  EXPECT_EQ(words[4], 0);
  EXPECT_EQ(words[5], 25);
  // A released star leaves nothing behind: its picture is off the layer at once, so a
  // board screen does not gather a hundred hidden sprites a level.
  EXPECT_EQ(stage.Layer()->getChildren().size(), pictures - 1);
}

TEST(ElementMgrTest, ClearReleasesEveryStarWithoutADeathAndTheRegistryEmpties) {
  Stage stage;
  TestUnit unit(stage);
  unit.Lay({"RGB", "YPR"});
  EXPECT_EQ(unit.LiveCount(), 6);
  // Clear drops the stars and the layer but keeps the grid registered, so looking up the name
  // afterwards returns the same object. No death event is sent, so listeners do not hear of these
  // stars.
  unit.Grid()->Clear();
  EXPECT_EQ(unit.LiveCount(), 0);
  EXPECT_EQ(unit.Grid()->GetLayer(), nullptr);
  EXPECT_EQ(unit.events.Count(EVENT_ELEMENT_DEAD, EVENT_SRC_ELEMENT), 0u);
  CElementMgr* same = CElementMgr::GetElementMgr("BGEMgr");
  EXPECT_EQ(same, unit.Grid());
  // Stars made while the grid has no layer have no picture.
  unit.Lay({"RR"});
  // LoadFacade fails on a null layer, and Put then skips placing the picture. The star itself is
  // in the grid and can be found.
  EXPECT_EQ(unit.Grid()->GetNode(0, 0)->GetRootNode(), nullptr);
  CElementMgr::ClearAllMgr();
  EXPECT_EQ(CElementMgr::FindElementMgr("BGEMgr"), nullptr);
  EXPECT_EQ(CElementMgr::FindElementMgr("EffectEMgr"), nullptr);
  // The unit's own clear-up finds the registry empty and makes nothing new.
}

TEST(ElementTest, StepsRememberOnlyTheCellBeforeTheLastStep) {
  Stage stage;
  TestUnit unit(stage);
  CElement* left = unit.Put(0, 5, ELEMENT_RED);
  // A step off the left edge is ignored, and the star stays registered in its cell.
  left->SetTargetPos(MOVE_LEFT);
  EXPECT_EQ(left->GetCoord(), sCoord(0, 5));
  EXPECT_EQ(unit.Grid()->GetNode(0, 5), left);

  CElement* faller = unit.Put(4, 3, ELEMENT_BLUE);
  // Three steps go 3, 2, 1, 0, and each overwrites the previous cell, so (4, 1) is remembered
  // rather than the start (4, 3). The grid is updated with the steps, before any animation runs.
  for (int i = 0; i < 3; ++i) faller->SetTargetPos(MOVE_DOWN);
  EXPECT_EQ(faller->GetCoord(), sCoord(4, 0));
  EXPECT_EQ(faller->GetPrevCoord(), sCoord(4, 1));
  EXPECT_EQ(unit.Grid()->GetNode(4, 3), nullptr);
  EXPECT_EQ(unit.Grid()->GetNode(4, 0), faller);
  faller->SetTargetPos(MOVE_DOWN);
  EXPECT_EQ(faller->GetCoord(), sCoord(4, 0));
}

TEST(ElementTest, ADropGlidesAfterAPauseAndAStepLeftJumps) {
  Stage stage;
  TestUnit unit(stage);
  CCoordTransform* t = CCoordTransform::getInstance();
  CElement* glider = unit.Put(1, 3, ELEMENT_RED);
  for (int i = 0; i < 3; ++i) glider->SetTargetPos(MOVE_DOWN);
  CElement* jumper = unit.Put(3, 1, ELEMENT_GREEN);
  jumper->SetTargetPos(MOVE_DOWN);
  // The last step decides the kind of move: this star fell first, but its final step is to the
  // left, so its duration is 0 and it jumps.
  jumper->SetTargetPos(MOVE_LEFT);
  EXPECT_FLOAT_EQ(glider->DropDuration(), 0.1f);
  EXPECT_FLOAT_EQ(jumper->DropDuration(), 0.0f);
  glider->MoveTo();
  jumper->MoveTo();
  // MoveTo uses up the pending move by setting the previous cell to the current one, which is why
  // a second call below starts nothing.
  EXPECT_EQ(glider->GetPrevCoord(), glider->GetCoord());

  // The samples bracket the timing. At 0.18 both pictures still wait, at 0.23 the jumper has
  // arrived while the glider is on its way, and at 0.33 the glider has landed too.
  stage.Run(0.18);
  EXPECT_EQ(glider->GetRootNode()->getPosition(), t->CoordToScreen(1, 3));
  EXPECT_EQ(jumper->GetRootNode()->getPosition(), t->CoordToScreen(3, 1));
  stage.Run(0.05);
  EXPECT_EQ(jumper->GetRootNode()->getPosition(), t->CoordToScreen(2, 0));
  EXPECT_NE(glider->GetRootNode()->getPosition(), t->CoordToScreen(1, 0));
  stage.Run(0.1);
  EXPECT_EQ(glider->GetRootNode()->getPosition(), t->CoordToScreen(1, 0));

  // Nothing to animate when the star has not moved.
  glider->MoveTo();
  EXPECT_EQ(glider->GetRootNode()->getNumberOfRunningActions(), 0u);
}

TEST(ElementTest, TheEntranceFallsFromTheTopAndAnnouncesTheLanding) {
  Stage stage;
  TestUnit unit(stage);
  // Put would stop the entrance and snap the picture to its cell, so this star is assembled by
  // hand to let the fall play.
  CElement* star = new CElement();
  star->Create(2, 2);
  ASSERT_TRUE(star->InsertToMgr(unit.Grid()));
  star->SetValue(ELEMENT_YELLOW);
  EXPECT_FALSE(star->LoadFacade(nullptr));
  ASSERT_TRUE(star->LoadFacade(stage.Layer()));
  EXPECT_FLOAT_EQ(star->GetRootNode()->getPositionY(), 1136.0f);
  stage.Run(0.75);
  // The landing is announced between 0.75 and 0.85 seconds, once, and by then the picture is at
  // its cell.
  EXPECT_EQ(unit.events.Count(EVENT_ELEMENT_INIT_END, EVENT_SRC_GAME), 0u);
  stage.Run(0.1);
  EXPECT_EQ(unit.events.Count(EVENT_ELEMENT_INIT_END, EVENT_SRC_GAME), 1u);
  EXPECT_EQ(star->GetRootNode()->getPosition(), CCoordTransform::getInstance()->CoordToScreen(2, 2));
  // Filled again, the star keeps one picture.
  ASSERT_TRUE(star->LoadFacade(stage.Layer()));
  size_t sprites = 0;
  for (ge::Node* child : stage.Layer()->getChildren()) sprites += dynamic_cast<ge::Sprite*>(child) != nullptr;
  EXPECT_EQ(sprites, 1u);
}

TEST(ElementTest, ResetCoordRefusesAnOccupiedCellAndMovesAtEightHundred) {
  Stage stage;
  TestUnit unit(stage);
  CElement* a = unit.Put(0, 0, ELEMENT_RED);
  CElement* b = unit.Put(5, 0, ELEMENT_BLUE);
  // The star leaves the grid first; ResetCoord then registers it in the new cell itself. When that
  // cell is taken it returns null and the star keeps its coordinate.
  unit.Grid()->RemoveNode(b);
  EXPECT_EQ(b->ResetCoord(sCoord(0, 0)), nullptr);
  EXPECT_EQ(b->GetCoord(), sCoord(5, 0));
  CMoveToAction* move = b->ResetCoord(sCoord(1, 0));
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(unit.Grid()->GetNode(1, 0), b);
  // Both cells are now equal, so no drop is left pending beside the returned action.
  EXPECT_EQ(b->GetPrevCoord(), sCoord(1, 0));
  EXPECT_FLOAT_EQ(move->GetSpeed(), 800.0f);
  EXPECT_EQ(move->GetTarget(), CCoordTransform::getInstance()->CoordToScreen(1, 0));
  // Not started: the picture has not moved.
  EXPECT_EQ(b->GetRootNode()->getNumberOfRunningActions(), 0u);
  // The action was never run, so the caller gives up its reference here.
  move->Release();
  (void)a;
}

TEST(ElementTest, AHintPulsesOnceHoweverOftenItIsAskedForAndStopsAtOnce) {
  Stage stage;
  TestUnit unit(stage);
  CElement* star = unit.Put(0, 0, ELEMENT_RED);
  ge::Sprite* sprite = star->GetRootNode();
  star->eleTips(true);
  star->eleTips(true);
  // A second request adds no action; two pulses would both drive the same scale.
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
  stage.Run(0.3);
  EXPECT_NEAR(sprite->getScale(), 0.8f, 0.03f);
  star->eleTips(false);
  EXPECT_EQ(sprite->getActionByTag(CElement::kTipsActionTag), nullptr);
  // Stopping midway has to restore the scale too, or the star would stay shrunk near 0.8.
  EXPECT_FLOAT_EQ(sprite->getScale(), 1.0f);
}

TEST(ElementTest, ColourChangeSwapsThePictureAndFadesIn) {
  Stage stage;
  TestUnit unit(stage);
  CElement* star = unit.Put(0, 0, ELEMENT_RED);
  // A fixed seed keeps any random draw in the colour change the same from run to run.
  srand48(7);
  star->UpdateValue(ELEMENT_GREEN);
  EXPECT_EQ(star->GetValue(), ELEMENT_GREEN);
  // The value changes at once while the new picture starts invisible, so the rules already see
  // green during the fade.
  EXPECT_EQ(star->GetRootNode()->getOpacity(), 0);
  EXPECT_NE(star->GetRootNode()->getTexture()->getPath().find("Element_green.png"), std::string::npos);
  stage.Run(0.85);
  EXPECT_EQ(star->GetRootNode()->getOpacity(), 255);
}

}  // namespace
