// The one-board game played the way a player plays it: through the headless runner's
// script, from the menu or the start command, with taps, keys and relaunches, checked
// against the rules core's own replay of the same taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "bot/Search.h"
#include "classic/Game.h"
#include "classic/Number.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"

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
  std::sort(group.begin(), group.end(),
            [](rules::Cell a, rules::Cell b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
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

// Every size of board in every window shape: the board lies inside what shows, clear of
// every button and of the score band, centred across the screen, its cells as large as the
// shape allows (a wide window gives a wide board larger cells than a phone's frame does).
TEST_F(ClassicFlowsTest, EveryBoardFitsEveryWindowShapeClearOfTheButtons) {
  struct Shape {
    int width, height;
  };
  const Shape kShapes[] = {{640, 1136}, {1280, 720}, {1920, 1080}, {1080, 2400}, {1000, 1000}, {2560, 1080}};
  struct Size {
    int cols, rows;
  };
  const Size kSizes[] = {{5, 5}, {10, 10}, {15, 10}, {20, 15}, {30, 20}};
  std::map<std::pair<int, int>, float> portraitCell;
  for (const Shape& shape : kShapes) {
    ShutDown();
    Boot(7, shape.width, shape.height);
    Run("wait 1\ntap Bt_Close\nwait 0.5");
    for (const Size& size : kSizes) {
      SCOPED_TRACE(std::to_string(shape.width) + "x" + std::to_string(shape.height) + " window, " +
                   std::to_string(size.cols) + "x" + std::to_string(size.rows) + " board");
      ASSERT_TRUE(Run("start classic " + std::to_string(size.cols) + " " + std::to_string(size.rows) +
                      " 4\nwait 0.5"));
      const nlohmann::json board = Board();
      ASSERT_EQ(board["width"], size.cols);
      const float x = board["rect"][0], y = board["rect"][1], w = board["rect"][2], h = board["rect"][3];
      const float cell = board["cell"];
      EXPECT_FLOAT_EQ(w, cell * static_cast<float>(size.cols));
      EXPECT_FLOAT_EQ(h, cell * static_cast<float>(size.rows));
      ge::Director* director = ge::Director::getInstance();
      const ge::Vec2 origin = director->getVisibleOrigin();
      const ge::Size visible = director->getVisibleSize();
      EXPECT_GE(x, origin.x);
      EXPECT_LE(x + w, origin.x + visible.width);
      EXPECT_GE(y, origin.y);
      EXPECT_LE(y + h, origin.y + visible.height);
      EXPECT_NEAR(x + w / 2, origin.x + visible.width / 2, 1.0f) << "centred across";
      const ge::Rect rect(x, y, w, h);
      for (const char* name :
           {"Bt_Home", "Bt_Hint", "Bt_Undo", "Bt_Redo", "Bt_Restart", "Txt_Number", "Panel_HudBand"}) {
        ge::Node* node = Widget("UI_Classic", name);
        ASSERT_NE(node, nullptr) << name;
        const ge::Size size2 = node->getContentSize();
        const ge::Vec2 low = node->convertToWorldSpace(ge::Vec2(0, 0));
        const ge::Vec2 high = node->convertToWorldSpace(ge::Vec2(size2.width, size2.height));
        const bool apart =
            high.x <= rect.minX() || low.x >= rect.maxX() || high.y <= rect.minY() || low.y >= rect.maxY();
        EXPECT_TRUE(apart) << name;
      }
      if (shape.width == 640) portraitCell[std::make_pair(size.cols, size.rows)] = cell;
      if (shape.width > shape.height && size.cols >= 15) {
        EXPECT_GT(cell, portraitCell[std::make_pair(size.cols, size.rows)] * 1.3f)
            << "a wide window gives larger cells";
      }
    }
  }
}

TEST_F(ClassicFlowsTest, ABoardNumberTypedOrPastedDealsThatBoard) {
  ASSERT_TRUE(Run("start classic 15 10 4\nwait 1\nkey ctrl+c"));
  const std::string number = Board()["board_number"];
  const nlohmann::json stars = Board()["stars"];
  ASSERT_TRUE(Run("start classic 10 10 5\nwait 1\nkey escape\nwait 1"));
  if (Visible("UI_Main_Register")) {
    ASSERT_TRUE(Run("tap Bt_Close\nwait 0.3"));
  }

  // Typed in lower case, with a slip put right.
  ASSERT_TRUE(Run("key c\nwait 0.3\ntap Bt_Number\nwait 0.2"));
  std::string lower = number;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  ASSERT_TRUE(Run("type " + lower.substr(0, lower.size() - 1) + "x\nkey backspace\ntype " +
                  lower.substr(lower.size() - 1)));
  ASSERT_TRUE(Run("key enter\nwait 1"));
  EXPECT_EQ(Board()["board_number"], number);
  EXPECT_EQ(Board()["stars"], stars);

  // Pasted, and a number that is none is refused where it was typed.
  ASSERT_TRUE(Run("key escape\nwait 1"));
  if (Visible("UI_Main_Register")) {
    ASSERT_TRUE(Run("tap Bt_Close\nwait 0.3"));
  }
  ASSERT_TRUE(Run("key c\nwait 0.3\ntap Bt_Number\nwait 0.2\ntype 12x\nkey enter\nwait 0.2"));
  EXPECT_TRUE(Visible("UI_Classic_Choices")) << "a wrong number keeps the entry open";
  ASSERT_TRUE(Run("key ctrl+v\nkey enter\nwait 1"));
  EXPECT_EQ(Board()["board_number"], number);
}

TEST_F(ClassicFlowsTest, AFinishedGameJoinsTheTableOnceUnderTheNameTyped) {
  ASSERT_TRUE(Run("start classic 5 5 3\nwait 1"));
  auto playToTheEnd = [this] {
    // Each lone star's tap does nothing; each group's plays it, until none is left.
    for (int round = 0; round < 25 && !Board()["over"].get<bool>(); ++round)
      for (int x = 0; x < 5 && !Board()["over"].get<bool>(); ++x)
        for (int y = 0; y < 5 && !Board()["over"].get<bool>(); ++y)
          ASSERT_TRUE(Run("tap-cell " + std::to_string(x) + " " + std::to_string(y) + "\nwait 0.05"));
    ASSERT_TRUE(Run("wait 2"));
  };
  playToTheEnd();
  ASSERT_TRUE(Board()["over"].get<bool>());
  EXPECT_TRUE(Visible("UI_Classic_Scores")) << "a first game makes the table and asks the name";
  ASSERT_TRUE(Run("type Ann\nkey enter\nwait 0.2\nkey escape\nwait 0.3"));
  nlohmann::json kind = Dump()["classic_scores"]["kinds"][0];
  EXPECT_EQ(kind["played"], 1);
  EXPECT_EQ(kind["entries"][0]["name"], "Ann");
  EXPECT_EQ(kind["entries"][0]["score"], Board()["score"]);
  EXPECT_EQ(kind["entries"][0]["number"], Board()["board_number"]);

  // Undone and ended again: the same game, counted once.
  ASSERT_TRUE(Run("key ctrl+z\nwait 0.3"));
  EXPECT_FALSE(Board()["end_shown"].get<bool>());
  ASSERT_TRUE(Run("key ctrl+y\nwait 2"));
  EXPECT_EQ(Dump()["classic_scores"]["kinds"][0]["played"], 1);
  // Played again from its start: a new game.
  ASSERT_TRUE(Run("key f5\nwait 0.3"));
  playToTheEnd();
  if (Visible("UI_Classic_Scores")) {
    ASSERT_TRUE(Run("key escape\nwait 0.3"));
  }
  EXPECT_EQ(Dump()["classic_scores"]["kinds"][0]["played"], 2);
}

TEST_F(ClassicFlowsTest, TheWholeGameByKeys) {
  // From the menu: C opens the choices on Play, Enter deals the chosen board.
  ASSERT_TRUE(Run("key c\nwait 0.3"));
  EXPECT_TRUE(Visible("UI_Classic_Choices"));
  EXPECT_EQ(Dump()["focus"], "Bt_Play");
  ASSERT_TRUE(Run("key enter\nwait 1"));
  EXPECT_EQ(Board()["mode"], "classic");
  classic::Game core = CoreGame();

  // The arrows walk the cursor from the bottom-left cell; Enter taps the bot's group.
  const std::optional<rules::Cell> tap = classic::Hint(core);
  ASSERT_TRUE(tap);
  ASSERT_TRUE(Run("key right"));
  EXPECT_EQ(Board()["cursor"], nlohmann::json({0, 0})) << "the first arrow shows the cursor";
  for (int i = 0; i < tap->x; ++i) ASSERT_TRUE(Run("key right"));
  for (int i = 0; i < tap->y; ++i) ASSERT_TRUE(Run("key up"));
  EXPECT_EQ(Board()["cursor"], nlohmann::json({tap->x, tap->y}));
  ASSERT_TRUE(Run("key enter\nwait 0.5"));
  ASSERT_TRUE(core.Tap(*tap));
  ExpectShows(core, "a tap by the keys");

  // Tab goes from the cursor to the buttons and round; Enter presses the one focused.
  ASSERT_TRUE(Run("key tab"));
  const std::string first = Dump()["focus"].is_null() ? "" : Dump()["focus"].get<std::string>();
  EXPECT_FALSE(first.empty()) << "a button has the focus";
  EXPECT_TRUE(Board()["cursor"].is_null()) << "the cursor hides while a button has the focus";
  std::vector<std::string> round{first};
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(Run("key tab"));
    if (Dump()["focus"].is_null()) break;  // back on the cursor
    round.push_back(Dump()["focus"]);
  }
  for (const char* name : {"Bt_Home", "Bt_Hint", "Bt_Undo", "Bt_Restart"})
    EXPECT_NE(std::find(round.begin(), round.end(), name), round.end()) << name << " is in the round";
  EXPECT_EQ(std::find(round.begin(), round.end(), "Bt_Redo"), round.end()) << "a greyed button is no stop";
  while (Dump()["focus"] != "Bt_Undo") ASSERT_TRUE(Run("key tab"));
  ASSERT_TRUE(Run("key enter\nwait 0.3"));
  ASSERT_TRUE(core.Undo());
  ExpectShows(core, "undone by the focused button");
  // Escape goes home with the game kept; C and the question's default answer come back to it.
  ASSERT_TRUE(Run("key escape\nwait 1"));
  if (Visible("UI_Main_Register")) {
    ASSERT_TRUE(Run("key escape\nwait 0.3"));
  }
  ASSERT_TRUE(Run("key c\nwait 0.3"));
  EXPECT_EQ(Dump()["focus"], "Bt_Sure2") << "the safe answer keeps the game";
  ASSERT_TRUE(Run("key enter\nwait 1"));
  ExpectShows(core, "continued by the keys");
}

TEST_F(ClassicFlowsTest, ADamagedKeptGameIsSetAsideAndTheModeStartsAfresh) {
  ASSERT_TRUE(Run("start classic 10 10 3\nwait 1"));
  const std::string path = Data().Path() + "/ClassicGame.txt";
  std::string kept;
  ASSERT_TRUE(ge::FileUtils::readFileAtPath(path, kept));
  EXPECT_EQ(kept.rfind("glimmer-classic-session 1\nchoice 10 10 3 0\n", 0), 0u) << kept;
  ShutDown();
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n == 0 ? "the first damaged file" : "a second one beside it");
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << "glimmer-classic-session 1\nchoice 99 10 3 0\n";
    }
    Boot(5);
    Run("wait 1\ntap Bt_Close\nwait 0.5\nkey c\nwait 0.3");
    EXPECT_TRUE(Visible("UI_Classic_Choices")) << "no game to continue";
    std::string aside;
    EXPECT_TRUE(ge::FileUtils::readFileAtPath(path + (n == 0 ? ".damaged" : ".damaged-2"), aside));
    EXPECT_EQ(aside, "glimmer-classic-session 1\nchoice 99 10 3 0\n");
    ShutDown();
  }
  Boot(5);
}

}  // namespace
