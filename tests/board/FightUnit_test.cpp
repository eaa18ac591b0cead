// The board unit and its touch input in the whole game: the first board by start mode,
// taps while the previous turn still animates, touches off the board, the colour tool on an
// empty cell, and the snapshot taken when the app goes to the background.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "GameTestSupport.h"
#include "board/AnimationActionMgr.h"
#include "board/CoordTransform.h"
#include "engine/Event.h"
#include "player/PlayerDBContext.h"
#include "player/PlayerSaveFile.h"
#include "screens/UI_Fight_Main.h"

namespace {

using game_test::GameTest;

// Every test here drives the running game through the GameTest helpers. The members below add what
// those helpers lack: the fight window by its own type, a touch sent straight to the input, a
// level passed without playing it, and a look into the save file.
class FightUnitTest : public GameTest {
 protected:
  // Null when the window is missing or of another type, and the tests use the result unchecked, so
  // call it only while the fight window is registered.
  CUI_Fight_Main* Hud() { return dynamic_cast<CUI_Fight_Main*>(Wnd("UI_Fight_Main")); }
  // Whether the input claims a touch at that point (a claimed touch is a tap).
  bool Claims(const ge::Vec2& point) {
    ge::RefPtr<ge::Touch> touch(ge::Touch::create(7, point));
    // Not a mere question: a claimed touch plays its tap before this returns, so the board may
    // have changed. Read group sizes and star counts before calling it.
    return Unit()->GetInputMgr()->onTouchBegan(touch.get(), nullptr);
  }
  // Passes the current level by score alone, so the next level is recorded in the history.
  void PassLevel() {
    // Adds just the points still missing, so the score lands exactly on the target: with a target
    // of 1000 and a score of 300 it adds 700. Tests can therefore predict the score carried into
    // the next level.
    Fight()->AddGrade(Fight()->GetTarget() - Fight()->GetCurGrade());
    Fight()->SysCountTarget();
  }
  void LeaveBoard() { CLayoutMgr::getInstance()->GetLayout("MainLayout")->Show(nullptr, 0); }
  // The stars of the snapshot in the save file on disk.
  int SavedSnapshotStars() {
    // Binary mode keeps the bytes as they were written. A missing, empty or undecodable file gives
    // -1, which stays distinct from 0, a readable save without stars.
    std::ifstream in(Data().File(CPlayerSaveFile::kFileName), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    sPlayerDBContextV1 record;
    if (bytes.empty() || !CPlayerSaveFile::Decode(bytes, record, nullptr)) return -1;
    // Counts cells from the front until the first one whose third number is 0, so it relies on the
    // stars being packed without gaps. The bound of 100 stops the count on a full board, where no
    // such cell ends it.
    int n = 0;
    while (n < 100 && record.levels[0].cells[n][2] != 0) ++n;
    return n;
  }
};

TEST_F(FightUnitTest, ANewGameFillsTheBoardAfterTheLevelWindowAndOpensInputWhenTheStarsLand) {
  // Points left from before the start make the later check for a score of 0 meaningful.
  Fight()->AddGrade(700);
  ASSERT_TRUE(Run("start new"));
  ASSERT_NE(Unit(), nullptr);
  EXPECT_EQ(Fight()->GetCurLevel(), 1);
  EXPECT_EQ(Fight()->GetCurGrade(), 0) << "a new game starts from nothing";
  EXPECT_TRUE(Visible("UI_Fight_Pass"));
  EXPECT_TRUE(Visible("UI_Fight_Main"));
  EXPECT_EQ(LiveStars(), 0) << "the board is dealt when the level window is done";
  // This moment lies between the deal and the first landing: the stars exist but input is still
  // closed. The further 0.85 seconds, 5.9 in total, take the board past the landing.
  Wait(5.05);
  EXPECT_EQ(LiveStars(), 100);
  EXPECT_FALSE(Visible("UI_Fight_Pass"));
  EXPECT_FALSE(InputOpen()) << "input waits for the first star to land";
  Wait(0.85);
  EXPECT_TRUE(InputOpen());
}

TEST_F(FightUnitTest, ASecondTapDuringTheExplosionsOfTheFirstIsAccepted) {
  StartAndLand();
  sCoord first;
  ASSERT_TRUE(FindGroupCell(2, 100, true, first));
  const int firstGroup = GroupSize(first.x, first.y);
  ASSERT_TRUE(Run("tap-cell " + std::to_string(first.x) + " " + std::to_string(first.y)));
  EXPECT_EQ(LiveStars(), 100 - firstGroup);
  EXPECT_GT(Unit()->GetAnimationActionMgr()->GetRunningCount(), 0u) << "the explosions still play";
  EXPECT_TRUE(InputOpen()) << "the turn's model is final within the tap";

  // Searched only after the first tap, because stars have moved by then and a cell picked earlier
  // could hold another star or none.
  sCoord second;
  ASSERT_TRUE(FindGroupCell(2, 100, true, second));
  const int secondGroup = GroupSize(second.x, second.y);
  Frames(2);
  // Guards the point of the test: if the explosions had ended within these two frames, the second
  // tap would prove nothing about overlapping turns.
  ASSERT_GT(Unit()->GetAnimationActionMgr()->GetRunningCount(), 0u);
  ASSERT_TRUE(Run("tap-cell " + std::to_string(second.x) + " " + std::to_string(second.y)));
  // Both groups must be gone exactly once: groups of 4 and 3 stars leave 93.
  EXPECT_EQ(LiveStars(), 100 - firstGroup - secondGroup);
}

TEST_F(FightUnitTest, TouchesOffTheBoardOrWhileInputIsClosedAreDeclined) {
  StartAndLand();
  CCoordTransform* t = CCoordTransform::getInstance();
  const float left = static_cast<float>(t->GetOriginX());
  const float bottom = static_cast<float>(t->GetOriginY());
  const float cell = static_cast<float>(t->GetCellWidth());
  struct Case {
    const char* what;
    ge::Vec2 point;
  };
  // Each point misses the board along one axis and stays inside it along the other, so a refusal
  // can be traced to a single edge. The points are derived from the transform's origin and cell
  // width and follow the board if its layout changes.
  const Case kDeclined[] = {
      {"one unit left of the board", {left - 1, bottom + cell / 2}},
      {"one unit below the board", {left + cell / 2, bottom - 1}},
      {"right of the last column", {left + 10 * cell + 1, bottom + cell / 2}},
      {"above the top row", {left + cell / 2, bottom + 10 * cell + 1}},
  };
  const auto before = Stars();
  for (const Case& c : kDeclined) {
    EXPECT_FALSE(Claims(c.point)) << c.what;
    EXPECT_TRUE(InputOpen()) << c.what << ": a declined touch starts no turn";
  }
  EXPECT_EQ(Stars(), before);

  // Cell (0, 0) is claimed once input is launched again, so the closed input alone explains this
  // refusal.
  Unit()->GetInputMgr()->stop();
  EXPECT_FALSE(Claims(t->CoordToScreen(0, 0))) << "input closed";
  Unit()->GetInputMgr()->launch();
  // Taken before the claim, since the claim itself removes the group. A lone star stays and leaves
  // 100, while a group of 3 leaves 97.
  const int group = GroupSize(0, 0);
  EXPECT_TRUE(Claims(ge::Vec2(left, bottom))) << "the board's corner is cell (0, 0)";
  EXPECT_EQ(LiveStars(), group >= 2 ? 100 - group : 100) << "the claimed touch was a tap on cell (0, 0)";
}

TEST_F(FightUnitTest, AColourChosenThenAnEmptyCellTappedRecoloursNothingAndClearsTheChoice) {
  StartAndLand();
  sCoord group;
  ASSERT_TRUE(FindGroupCell(2, 100, true, group));
  ASSERT_TRUE(Run("tap-cell " + std::to_string(group.x) + " " + std::to_string(group.y)));
  // The group's stars fell away: the top of some column is empty now.
  sCoord empty(-1, -1);
  // Row 9 is the top row, so a null there means the column has lost at least one star. The
  // negative x marks "not found yet" and ends the loop at the first such column.
  for (int x = 0; x < 10 && empty.x < 0; ++x)
    if (Grid()->GetNode(x, 9) == nullptr) empty = sCoord(x, 9);
  ASSERT_GE(empty.x, 0);
  // Enough for the colour, which takes 5 coins when it is applied, so a lack of money can't be why
  // nothing is recoloured.
  SetCoins(20);
  Hud()->OnClickMofa();
  Hud()->SelectColor(3);
  EXPECT_EQ(Unit()->GetSelectColor(), 3);
  EXPECT_FALSE(Widget("UI_Fight_Main", "Bt_Color3")->isBright());
  ASSERT_TRUE(InputOpen()) << "a chosen colour waits for the next tap";

  const auto before = Stars();
  // Stars are compared by position and colour, not just counted, because a recolouring would leave
  // the count unchanged.
  ASSERT_TRUE(Run("tap-cell " + std::to_string(empty.x) + " " + std::to_string(empty.y)));
  EXPECT_EQ(Stars(), before) << "no star took the colour";
  EXPECT_EQ(Unit()->GetSelectColor(), 0);
  EXPECT_TRUE(Widget("UI_Fight_Main", "Bt_Color3")->isBright());
  EXPECT_FALSE(Hud()->IsSelectOpen());
  EXPECT_TRUE(InputOpen()) << "the turn ended as after any tap";

  // The next tap on a star is an ordinary tap again.
  sCoord next;
  ASSERT_TRUE(FindGroupCell(2, 100, true, next));
  const int n = GroupSize(next.x, next.y);
  const int live = LiveStars();
  ASSERT_TRUE(Run("tap-cell " + std::to_string(next.x) + " " + std::to_string(next.y)));
  // A choice that had survived the empty tap would recolour this star and leave the count at its
  // old value, so the drop by the group's size shows it is gone.
  EXPECT_EQ(LiveStars(), live - n);
}

TEST_F(FightUnitTest, AChosenColourRecoloursTheNextTappedStar) {
  StartAndLand();
  SetCoins(20);
  Hud()->OnClickMofa();
  EXPECT_FALSE(InputOpen()) << "the open picker holds the board";
  Hud()->SelectColor(3);
  EXPECT_EQ(Coins(), 20) << "the choice itself costs nothing";
  // Only the button of the chosen colour loses its bright look; the other four keep it.
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(Widget("UI_Fight_Main", "Bt_Color" + std::to_string(n))->isBright(), n != 3) << n;
  // A star that is not pink yet.
  sCoord cell(-1, -1);
  // Both loops test the same marker, so the first match ends them together. The nodes are used
  // without a null check because the board has just landed full.
  for (int x = 0; x < 10 && cell.x < 0; ++x)
    for (int y = 0; y < 10 && cell.x < 0; ++y)
      if (Grid()->GetNode(x, y)->GetValue() != ELEMENT_PINK) cell = sCoord(x, y);
  const int live = LiveStars();
  ASSERT_TRUE(Run("tap-cell " + std::to_string(cell.x) + " " + std::to_string(cell.y)));
  ASSERT_NE(Grid()->GetNode(cell), nullptr);
  EXPECT_EQ(Grid()->GetNode(cell)->GetValue(), ELEMENT_PINK);
  EXPECT_EQ(LiveStars(), live) << "recolouring removes nothing";
  // The 5 coins are taken when the star changes colour: 20 remained after the choice, 15 remain
  // now.
  EXPECT_EQ(Coins(), 15);
}

TEST_F(FightUnitTest, TheStartModeChoosesTheFirstBoard) {
  // History: levels 2 and 3, reached with the targets of levels 1 and 2.
  Fight()->ClearCur();
  PassLevel();
  const int32_t carriedInto2 = Fight()->GetCurGrade();
  PassLevel();
  const int32_t carriedInto3 = Fight()->GetCurGrade();
  // These points belong to no level's start, so a case that wrongly kept them would show a score
  // 120 too high.
  Fight()->AddGrade(120);  // part of level 3 played
  struct Case {
    const char* start;
    int32_t level;
    int32_t score;
  };
  const Case kCases[] = {
      {"level 2", 2, carriedInto2},
      {"level 3", 3, carriedInto3},
      // Not in the history: the current level is played with the score it has.
      {"level 9", 3, carriedInto3},
      {"level 0", 3, carriedInto3},
      {"new", 1, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.start);
    // Starting level 2 leaves the game on level 2, so each case is put back to level 3 and doesn't
    // depend on the one before. A new game needs no such footing.
    if (std::string(c.start) != "new") {
      ASSERT_TRUE(Fight()->SetCurLevel(3));  // back to level 3 from its start
    }
    StartAndLand(c.start);
    EXPECT_EQ(Fight()->GetCurLevel(), c.level);
    EXPECT_EQ(Fight()->GetCurGrade(), c.score);
    EXPECT_EQ(LiveStars(), 100) << "a fresh board";
    EXPECT_TRUE(InputOpen());
    // The board must be left before the next case, because a start requested while it shows is
    // ignored.
    LeaveBoard();
    EXPECT_EQ(Unit(), nullptr);
  }
}

TEST_F(FightUnitTest, ContinueRestoresTheSnapshotAndDealsAFreshBoardWhenItHoldsNoStar) {
  // Puts the game on level 2, so that continuing can be told apart from a new game, which would be
  // on level 1.
  PassLevel();
  std::map<int32_t, sElementInfo*> records;
  // The fields are id, column, row and colour. The ids have gaps, and each record is keyed by its
  // own id in the map.
  sElementInfo a{4, 0, 0, ELEMENT_RED}, b{9, 0, 1, ELEMENT_RED}, c{12, 5, 0, ELEMENT_GREEN};
  records[4] = &a;
  records[9] = &b;
  records[12] = &c;
  Fight()->SysElementInfo(records);
  StartAndLand("continue");
  EXPECT_EQ(Fight()->GetCurLevel(), 2);
  const std::vector<std::array<int32_t, 3>> restored = {
      {0, 0, ELEMENT_RED}, {0, 1, ELEMENT_RED}, {5, 0, ELEMENT_GREEN}};
  EXPECT_EQ(Stars(), restored);
  EXPECT_TRUE(InputOpen());
  LeaveBoard();

  // A snapshot taken while no star was on the board (between two levels).
  Fight()->SysElementInfo({});
  StartAndLand("continue");
  EXPECT_EQ(Fight()->GetCurLevel(), 2) << "the saved level is kept";
  EXPECT_EQ(LiveStars(), 100);
  EXPECT_TRUE(InputOpen()) << "the game does not stall on an empty board";
}

TEST_F(FightUnitTest, AShowWithoutAStartRequestPlaysTheCurrentLevel) {
  PassLevel();
  // Takes the score past the level's starting value, so a restart of level 2 from its history
  // would be noticed as 40 lost points.
  Fight()->AddGrade(40);
  const int32_t score = Fight()->GetCurGrade();
  // Shows the layout directly, without the start command, so the wait for the stars to land has to
  // follow by hand.
  ASSERT_TRUE(CLayoutMgr::getInstance()->GetLayout("FightLayout")->Show(nullptr, 0));
  Wait(game_test::kBoardReadySeconds);
  EXPECT_EQ(Fight()->GetCurLevel(), 2);
  EXPECT_EQ(Fight()->GetCurGrade(), score) << "nothing of the progress is lost";
  EXPECT_EQ(LiveStars(), 100);
}

TEST_F(FightUnitTest, ASecondStartWhileTheBoardShowsChangesNothing) {
  StartAndLand();
  CFightUnit* unit = Unit();
  const auto stars = Stars();
  // The command still reports success. The same unit and the same stars show that no second board
  // was built, which the level number alone would not prove.
  ASSERT_TRUE(Run("start level 5"));
  EXPECT_EQ(Unit(), unit);
  EXPECT_EQ(Stars(), stars);
  EXPECT_EQ(Fight()->GetCurLevel(), 1);
}

TEST_F(FightUnitTest, GoingToTheBackgroundSavesTheBoardOf37StarsKeyedByTheirIds) {
  StartAndLand();
  std::vector<int32_t> ids;
  Grid()->GetAllNode(ids);
  // The first 37 ids stay and the other 63 stars of the full board are closed.
  for (size_t i = 37; i < ids.size(); ++i) Grid()->GetNode(ids[i])->Close(0);
  ASSERT_EQ(LiveStars(), 37);
  // With the old file gone, the stars read back later can only come from a save made by going to
  // the background.
  std::remove(Data().File(CPlayerSaveFile::kFileName).c_str());

  ASSERT_TRUE(Run("background"));
  std::vector<sElementInfo*> snapshot;
  ASSERT_EQ(Fight()->GetElementInfo(snapshot), 37);
  // Compares by index, so the snapshot must list its stars in the same order as the grid lists its
  // ids.
  for (size_t i = 0; i < snapshot.size(); ++i) {
    const CElement* star = Grid()->GetNode(ids[i]);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(snapshot[i]->id, ids[i]);
    EXPECT_EQ(snapshot[i]->x, star->GetCoord().x);
    EXPECT_EQ(snapshot[i]->y, star->GetCoord().y);
    EXPECT_EQ(snapshot[i]->value, star->GetValue());
  }
  // The loop above checked the snapshot in memory; this one reads the file.
  EXPECT_EQ(SavedSnapshotStars(), 37) << "the board is on disk";
  ASSERT_TRUE(Run("foreground"));
  EXPECT_EQ(LiveStars(), 37) << "the board plays on";
}

TEST_F(FightUnitTest, LeavingTheBoardReleasesTheUnitItsGridsAndItsWindows) {
  StartAndLand();
  ASSERT_NE(Unit(), nullptr);
  LeaveBoard();
  EXPECT_EQ(Unit(), nullptr);
  EXPECT_EQ(Grid(), nullptr);
  EXPECT_EQ(CElementMgr::FindElementMgr("EffectEMgr"), nullptr);
  for (const char* name : {"UI_Fight_Main", "UI_Fight_Pass", "UI_Fight_Fail", "UI_Fight_Pause"}) {
    // A window outlives its contents: it stays registered while its root node is freed. The null
    // check must come first, as the next line uses the pointer.
    ASSERT_NE(Wnd(name), nullptr) << name << " stays registered";
    EXPECT_EQ(Wnd(name)->GetRootNode(), nullptr) << name << " is freed";
  }
  EXPECT_TRUE(LayoutVisible("MainLayout"));
  EXPECT_FALSE(LayoutVisible("FightLayout"));
  // Going to the background now stores no board.
  Fight()->SysElementInfo({});
  // The snapshot was emptied just before, so a count above 0 afterwards would mean that a board
  // was stored although none is shown.
  ASSERT_TRUE(Run("background\nforeground"));
  std::vector<sElementInfo*> snapshot;
  EXPECT_EQ(Fight()->GetElementInfo(snapshot), 0);
}

}  // namespace
