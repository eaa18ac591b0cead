// The keyboard cursor and the move preview in the whole game, through the headless script:
// what the dump says, what the HUD's tip line shows, and that Enter taps like a touch.
#include <gtest/gtest.h>

#include "GameTestSupport.h"
#include "board/BoardPreview.h"
#include "engine/ui/Text.h"

namespace {

using game_test::GameTest;

class PreviewTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    StartAndLand();
    ASSERT_TRUE(InputOpen());
  }
  nlohmann::json Board() { return Dump()["board"]; }
  // The previewed cells as the dump lists them: sorted column by column.
  nlohmann::json GroupOf(const sCoord& cell) {
    std::vector<std::array<int32_t, 2>> cells;
    for (const CElement* star : CMathEliminate::FindGroup(Grid(), Grid()->GetNode(cell)))
      cells.push_back({star->GetCoord().x, star->GetCoord().y});
    std::sort(cells.begin(), cells.end());
    nlohmann::json list = nlohmann::json::array();
    for (const auto& c : cells) list.push_back({c[0], c[1]});
    return list;
  }
  std::string Cell(const sCoord& c) { return std::to_string(c.x) + " " + std::to_string(c.y); }
  ge::ui::Text* Tip() { return dynamic_cast<ge::ui::Text*>(Widget("UI_Fight_Main", "Bmf_Tips")); }
  // Walks the cursor from where it is to the cell with the arrows.
  void CursorTo(const sCoord& target) {
    nlohmann::json at = Board()["cursor"];
    if (at.is_null()) {
      Run("key up");  // the first press shows it at (0, 0)
      at = Board()["cursor"];
    }
    for (int x = at[0].get<int>(); x < target.x; ++x) Run("key right");
    for (int x = at[0].get<int>(); x > target.x; --x) Run("key left");
    for (int y = at[1].get<int>(); y < target.y; ++y) Run("key up");
    for (int y = at[1].get<int>(); y > target.y; --y) Run("key down");
    ASSERT_EQ(Board()["cursor"], nlohmann::json({target.x, target.y}));
  }
};

TEST_F(PreviewTest, NothingShowsUntilTheKeysOrThePointerAreUsed) {
  const nlohmann::json board = Board();
  EXPECT_TRUE(board["cursor"].is_null());
  EXPECT_EQ(board["highlight"], nlohmann::json::array());
  EXPECT_TRUE(board["highlight_points"].is_null());
  EXPECT_EQ(Unit()->PeekBoardPreview(), nullptr) << "a phone-like run never makes the preview";
}

TEST_F(PreviewTest, TheArrowsShowTheCursorAtTheBottomLeftAndKeepItOnTheBoard) {
  Run("key right");
  EXPECT_EQ(Board()["cursor"], nlohmann::json({0, 0})) << "the first press shows the ring where it starts";
  for (int i = 0; i < 12; ++i) Run("key right");
  EXPECT_EQ(Board()["cursor"], nlohmann::json({9, 0}));
  for (int i = 0; i < 12; ++i) Run("key up");
  EXPECT_EQ(Board()["cursor"], nlohmann::json({9, 9}));
  Run("key left\nkey down");
  EXPECT_EQ(Board()["cursor"], nlohmann::json({8, 8}));
  for (int i = 0; i < 12; ++i) Run("key down\nkey left");
  EXPECT_EQ(Board()["cursor"], nlohmann::json({0, 0}));
  // The cursor's group is previewed; the pointer moving hides the cursor.
  sCoord cell;
  ASSERT_TRUE(FindGroupCell(2, 100, true, cell));
  CursorTo(cell);
  EXPECT_EQ(Board()["highlight"], GroupOf(cell));
  Run("hover 5 5");
  EXPECT_TRUE(Board()["cursor"].is_null());
  Run("key right");
  EXPECT_EQ(Board()["cursor"], nlohmann::json({cell.x, cell.y})) << "it comes back where it was";
}

TEST_F(PreviewTest, ThePointersGroupLightsUpWithItsStarsAndPointsOnTheTipLine) {
  sCoord cell;
  ASSERT_TRUE(FindGroupCell(2, 100, true, cell));
  Run("hover-cell " + Cell(cell));
  nlohmann::json board = Board();
  const int n = GroupSize(cell.x, cell.y);
  EXPECT_EQ(board["highlight"], GroupOf(cell));
  EXPECT_EQ(board["highlight_points"], 5 * n * n);
  ASSERT_NE(Tip(), nullptr);
  EXPECT_EQ(Tip()->getString(), std::to_string(n) + " Blocks " + std::to_string(5 * n * n) + " points");
  Wait(6);
  EXPECT_EQ(Tip()->getOpacity(), 255) << "the preview stays while the pointer rests";

  // A lone star, or a point off the board, previews nothing and the tip goes.
  sCoord lone;
  ASSERT_TRUE(FindGroupCell(1, 1, false, lone));
  Run("hover-cell " + Cell(lone));
  board = Board();
  EXPECT_EQ(board["highlight"], nlohmann::json::array());
  EXPECT_TRUE(board["highlight_points"].is_null());
  Wait(0.5);
  EXPECT_EQ(Tip()->getOpacity(), 0);
  Run("hover-cell " + Cell(cell) + "\nhover 320 5");
  EXPECT_EQ(Board()["highlight"], nlohmann::json::array());
}

TEST_F(PreviewTest, EnterTapsTheCursorsCellAsATouchThereWould) {
  sCoord lone, cell;
  ASSERT_TRUE(FindGroupCell(1, 1, false, lone));
  ASSERT_TRUE(FindGroupCell(2, 100, true, cell));
  // The first Enter only shows where a tap would land.
  const auto before = Stars();
  Run("key enter");
  EXPECT_EQ(Board()["cursor"], nlohmann::json({0, 0}));
  EXPECT_EQ(Stars(), before);
  // A lone star: nothing, as for a touch.
  CursorTo(lone);
  Run("key space\nwait 1");
  EXPECT_EQ(Stars(), before);
  // A group: it goes and scores 5 n n, and the tip is the move's own.
  CursorTo(cell);
  const int n = GroupSize(cell.x, cell.y);
  const int32_t grade = Fight()->GetCurGrade();
  Run("key enter");
  EXPECT_EQ(LiveStars(), 100 - n);
  Run("wait 0.1");
  EXPECT_EQ(Board()["highlight"], nlohmann::json::array()) << "after a tap, until the cursor moves";
  EXPECT_EQ(Tip()->getString(), std::to_string(n) + " Blocks " + std::to_string(5 * n * n) + " points");
  EXPECT_GT(Tip()->getOpacity(), 0) << "the preview going does not take the move's tip with it";
  Run("wait 6");
  EXPECT_EQ(Fight()->GetCurGrade(), grade + 5 * n * n) << "the points land with their labels";
  // Moving on previews again; a mouse tap disarms it the same way.
  sCoord next;
  ASSERT_TRUE(FindGroupCell(2, 100, true, next));
  CursorTo(next);
  EXPECT_EQ(Board()["highlight"], GroupOf(next));
  Run("tap-cell " + Cell(next) + "\nwait 0.1");
  EXPECT_EQ(Board()["highlight"], nlohmann::json::array());
}

TEST_F(PreviewTest, NothingIsPreviewedWhileTheBoardIsCoveredOrWaitsForAColour) {
  sCoord cell;
  ASSERT_TRUE(FindGroupCell(2, 100, true, cell));
  Run("hover-cell " + Cell(cell));
  ASSERT_NE(Board()["highlight"], nlohmann::json::array());
  Run("key p\nwait 0.1");
  EXPECT_EQ(Board()["highlight"], nlohmann::json::array()) << "paused";
  Run("key p\nwait 0.1");
  EXPECT_EQ(Board()["highlight"], GroupOf(cell)) << "resumed";
  // A chosen colour paints the tapped star instead of clearing its group.
  SetCoins(50);
  Run("tap Bt_Mofa\nwait 0.5\ntap Bt_Color1\nwait 0.1");
  EXPECT_EQ(Board()["highlight"], nlohmann::json::array());
}

TEST_F(PreviewTest, ANewBoardStartsWithTheCursorHidden) {
  Run("key right\nkey right");
  ASSERT_FALSE(Board()["cursor"].is_null());
  Run("key p\ntap Bt_Back\nwait 1\nstart continue");
  Wait(game_test::kBoardReadySeconds);
  EXPECT_TRUE(Board()["cursor"].is_null());
  Run("key left");
  EXPECT_EQ(Board()["cursor"], nlohmann::json({0, 0}));
}

}  // namespace
