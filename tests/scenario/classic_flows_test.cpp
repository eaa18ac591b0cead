// The one-board game played the way a player plays it: through the headless runner's
// script, from the menu or the start command, with taps, keys and relaunches, checked
// against the rules core's own replay of the same taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "bot/Search.h"
#include "classic/Game.h"
#include "classic/Number.h"

namespace {

using game_test::GameTest;

class ClassicFlowsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The first launch opens the daily sign-in over the menu.
    Run("wait 1\ntap Bt_Close\nwait 1");
  }

  nlohmann::json Board() {
    nlohmann::json board = Dump()["board"];
    EXPECT_FALSE(board.is_null()) << "no board shows";
    return board;
  }

  // The game the screen plays, from its number, as the rules core deals it.
  classic::Game CoreGame() {
    const std::string text = Board()["board_number"].get<std::string>();
    classic::Number number;
    std::string error;
    EXPECT_TRUE(classic::Parse(text, number, error)) << error;
    classic::Game game(number, classic::Board(number.options.width, number.options.height));
    EXPECT_TRUE(classic::Game::FromNumber(number, game, error)) << error;
    return game;
  }

  static nlohmann::json StarsOf(const classic::Board& board) {
    nlohmann::json stars = nlohmann::json::array();
    for (int x = 0; x < board.Cols(); ++x)
      for (int y = 0; y < board.Rows(); ++y)
        if (board.At(x, y) != 0) stars.push_back({x, y, board.At(x, y)});
    return stars;
  }

  void TapCell(rules::Cell cell) {
    ASSERT_TRUE(Run("tap-cell " + std::to_string(cell.x) + " " + std::to_string(cell.y) + "\nwait 0.5"));
  }

  // Checks the screen against the core's game: its stars, score and undo and redo.
  void ExpectShows(const classic::Game& game, const std::string& where) {
    SCOPED_TRACE(where);
    const nlohmann::json board = Board();
    EXPECT_EQ(board["stars"], StarsOf(game.GetBoard()));
    EXPECT_EQ(board["score"], game.Score());
    EXPECT_EQ(board["can_undo"], game.CanUndo());
    EXPECT_EQ(board["can_redo"], game.CanRedo());
    EXPECT_EQ(board["stars_left"], game.StarsLeft());
  }
};

TEST_F(ClassicFlowsTest, UndoToTheStartAndRedoToTheEndMatchTheCoresReplay) {
  ASSERT_TRUE(Run("start classic 10 10 3\nwait 1"));
  EXPECT_EQ(Board()["mode"], "classic");
  EXPECT_EQ(Board()["width"], 10);
  classic::Game core = CoreGame();
  ExpectShows(core, "the deal");

  // Six of the bot's taps, each also played on the core's game.
  std::vector<classic::Game> seen{core};
  for (int i = 0; i < 6 && !core.IsOver(); ++i) {
    const std::optional<rules::Cell> tap = classic::Hint(core);
    ASSERT_TRUE(tap);
    ASSERT_TRUE(core.Tap(*tap));
    TapCell(*tap);
    ExpectShows(core, "after tap " + std::to_string(i + 1));
    seen.push_back(core);
  }
  const size_t taps = seen.size() - 1;
  for (size_t i = taps; i > 0; --i) {
    ASSERT_TRUE(Run("key ctrl+z\nwait 0.3"));
    ASSERT_TRUE(core.Undo());
    ExpectShows(core, "undone to " + std::to_string(i - 1));
    EXPECT_EQ(Board()["stars"], StarsOf(seen[i - 1].GetBoard()));
  }
  EXPECT_EQ(Board()["can_undo"], false) << "back at the start";
  EXPECT_EQ(Board()["score"], 0);
  // Both redo keys go forward again, to the end of what was played.
  for (size_t i = 1; i <= taps; ++i) {
    ASSERT_TRUE(Run(i % 2 == 0 ? "key ctrl+y\nwait 0.3" : "key ctrl+shift+z\nwait 0.3"));
    ASSERT_TRUE(core.Redo());
    EXPECT_EQ(Board()["stars"], StarsOf(seen[i].GetBoard())) << "redone to " << i;
  }
  ExpectShows(core, "redone to the end");

  // A tap after an undo drops what could be redone.
  ASSERT_TRUE(Run("key ctrl+z\nwait 0.3"));
  ASSERT_TRUE(core.Undo());
  EXPECT_EQ(Board()["can_redo"], true);
  const std::optional<rules::Cell> other = classic::Hint(core);
  ASSERT_TRUE(other);
  ASSERT_TRUE(core.Tap(*other));
  TapCell(*other);
  ExpectShows(core, "a new tap after an undo");

  // F5 plays the same board again from its start.
  ASSERT_TRUE(Run("key f5\nwait 0.3"));
  EXPECT_EQ(Board()["stars"], StarsOf(seen.front().GetBoard()));
  EXPECT_EQ(Board()["score"], 0);
  EXPECT_EQ(Board()["can_undo"], false);
  EXPECT_EQ(Board()["can_redo"], false);
}

TEST_F(ClassicFlowsTest, ANumberedBoardDealsTheSameInTwoRunsAndCopiesItsNumber) {
  ASSERT_TRUE(Run("start classic 15 10 4\nwait 1"));
  const std::string number = Board()["board_number"];
  ASSERT_TRUE(Run("key ctrl+c"));
  EXPECT_EQ(Dump()["clipboard"], number);
  const nlohmann::json first = Board()["stars"];

  // Another seed, another launch: the number deals the same board.
  ShutDown();
  Boot(99);
  Run("wait 1");
  ASSERT_TRUE(Run("start classic --board " + number + "\nwait 1"));
  EXPECT_EQ(Board()["board_number"], number);
  EXPECT_EQ(Board()["width"], 15);
  EXPECT_EQ(Board()["stars"], first);

  EXPECT_NE(RunError("start classic --board 15x10-4-IIII"), "");
  EXPECT_NE(RunError("start classic 31 10 5"), "") << "wider than the widest board";
  EXPECT_NE(RunError("start classic 10 10"), "");
}

TEST_F(ClassicFlowsTest, ASolvableBoardIsClearedByTheBotAndEndsWithTheBotsScore) {
  ASSERT_TRUE(Run("start classic 10 10 3 --solvable\nwait 1"));
  const std::string number = Board()["board_number"];
  EXPECT_NE(number.find("-3S-"), std::string::npos) << number;
  classic::Game core = CoreGame();
  // The bot's game that clears it, played tap by tap on the screen.
  bot::SearchOptions options;
  options.timeMs = 0;
  options.moveBudget = classic::kClearBudget;
  options.threads = 1;
  options.stopWhenCleared = true;
  const bot::Game game = bot::Search(core.GetBoard(), options);
  for (const rules::Cell& tap : game.taps) {
    ASSERT_TRUE(core.Tap(tap));
    TapCell(tap);
  }
  Run("wait 2");
  const nlohmann::json board = Board();
  EXPECT_EQ(board["stars_left"], 0) << "the board was cleared";
  EXPECT_EQ(board["over"], true);
  EXPECT_EQ(board["score"], core.Score());
  EXPECT_EQ(board["end_shown"], true);
  ASSERT_FALSE(board["review"].is_null()) << "the bot's review came back";
  EXPECT_EQ(board["review"]["player"], core.Score());
  EXPECT_GE(board["review"]["bot"].get<int>(), 0);
  EXPECT_EQ(board["review"]["taps"], static_cast<int>(core.Taps().size()));
}

TEST_F(ClassicFlowsTest, HintsShowTheBotsGroupThreeTimesAGame) {
  ASSERT_TRUE(Run("start classic 10 10 4\nwait 1"));
  classic::Game core = CoreGame();
  ASSERT_TRUE(Run("key h\nwait 0.2"));
  const std::optional<rules::Cell> tap = classic::Hint(core);
  ASSERT_TRUE(tap);
  std::vector<rules::Cell> group = core.GetBoard().GroupCells(*tap);
  std::sort(group.begin(), group.end(), [](rules::Cell a, rules::Cell b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  nlohmann::json expected = nlohmann::json::array();
  for (const rules::Cell& c : group) expected.push_back({c.x, c.y});
  EXPECT_EQ(Board()["hint"], expected);
  EXPECT_EQ(Board()["hints_used"], 1);
  Run("key h\nwait 0.2");
  EXPECT_EQ(Board()["hints_used"], 1) << "the hint on show still stands";
  for (int i = 0; i < 3; ++i) {
    const std::optional<rules::Cell> next = classic::Hint(core);
    ASSERT_TRUE(next && core.Tap(*next));
    TapCell(*next);
    Run("key h\nwait 0.2");
  }
  EXPECT_EQ(Board()["hints_used"], 3) << "three a game";
  EXPECT_EQ(Board()["hint"], nlohmann::json::array()) << "none left after the third";
}

TEST_F(ClassicFlowsTest, TheGameLeftMidBoardIsOfferedAgainAfterAQuit) {
  ASSERT_TRUE(Run("start classic 10 10 3\nwait 1"));
  classic::Game core = CoreGame();
  for (int i = 0; i < 2; ++i) {
    const std::optional<rules::Cell> tap = classic::Hint(core);
    ASSERT_TRUE(tap && core.Tap(*tap));
    TapCell(*tap);
  }
  ASSERT_TRUE(Run("key ctrl+z\nwait 0.3"));
  ASSERT_TRUE(core.Undo());
  // Quit mid-board, without going home first.
  ShutDown();
  Boot(11);
  Run("wait 1\ntap Bt_Close\nwait 1");
  ASSERT_TRUE(Run("key c\nwait 0.5"));
  EXPECT_TRUE(Visible("UI_Com_Sure")) << "the continue question";
  ASSERT_TRUE(Run("tap Bt_Sure2\nwait 1"));
  ExpectShows(core, "continued");
  EXPECT_EQ(Board()["board_number"], classic::Format(core.GetNumber()));
  ASSERT_TRUE(Run("key ctrl+z\nwait 0.3"));
  ASSERT_TRUE(core.Undo());
  ExpectShows(core, "its undo history came back too");
  // Escape goes home; the choices then come up when the player asks for a new board.
  ASSERT_TRUE(Run("key escape\nwait 1"));
  EXPECT_TRUE(Visible("UI_Main"));
  // (The sign-in, never claimed here, opens again with the menu.)
  ASSERT_TRUE(Run("tap Bt_Close\nwait 0.5\ntap Bt_Classic\nwait 1"));
  EXPECT_TRUE(Visible("UI_Com_Sure"));
  ASSERT_TRUE(Run("tap Bt_Sure1\nwait 0.5"));
  EXPECT_TRUE(Visible("UI_Classic_Choices"));
}

}  // namespace
