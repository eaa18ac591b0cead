// A whole visit played by keyboard alone, as a desktop player without a mouse plays it: from
// a fresh data folder through the day's sign-in and its reward, the menu, a first board with
// a tool, the pause window back to the menu, the continue question, the rest of the level
// to its pass and the level window, and back to the menu. Only `key` and `wait` drive the
// game; the test reads the state dump to decide which key a player would press next.
#include <gtest/gtest.h>

#include <array>

#include "GameTestSupport.h"
#include "bot/Search.h"
#include "port/KeyTable.h"

namespace {

using desktop_keys::Screen;
using game_test::GameTest;
using game_test::kBoardReadySeconds;

class KeyboardFlow : public GameTest {
 protected:
  Screen Front() { return desktop_keys::CurrentScreen(false); }
  void Key(const std::string& name) {
    ASSERT_TRUE(Run("key " + name));
    ASSERT_TRUE(Runner().LastKey().done) << name << ": " << Runner().LastKey().Describe();
  }
  std::string Focus() {
    const nlohmann::json state = Dump();
    return state["focus"].is_null() ? "" : state["focus"].get<std::string>();
  }
  void TabTo(const std::string& name) {
    for (int i = 0; i < 30 && Focus() != name; ++i) Key("tab");
    ASSERT_EQ(Focus(), name);
  }
  // The board as the rules see it, from the state dump.
  bot::Board BoardNow() {
    std::array<uint8_t, bot::kCells> colours{};
    const nlohmann::json state = Dump();
    for (const auto& star : state["board"]["stars"])
      colours[static_cast<size_t>(star[0].get<int>() * bot::kSize + star[1].get<int>())] =
          static_cast<uint8_t>(star[2].get<int>());
    bot::Board board;
    board.SetAll(colours);
    return board;
  }
  // Walks the cursor to the cell with the arrows and taps it with Enter.
  void TapByKeys(int x, int y) {
    if (Dump()["board"]["cursor"].is_null()) Key("right");  // the first arrow shows it
    const nlohmann::json cursor = Dump()["board"]["cursor"];
    ASSERT_FALSE(cursor.is_null());
    for (int cx = cursor[0]; cx < x; ++cx) Key("right");
    for (int cx = cursor[0]; cx > x; --cx) Key("left");
    for (int cy = cursor[1]; cy < y; ++cy) Key("up");
    for (int cy = cursor[1]; cy > y; --cy) Key("down");
    ASSERT_EQ(Dump()["board"]["cursor"], nlohmann::json({x, y}));
    Key("enter");
  }
  // Plays `taps` of the bot's best game on the board as it stands (all of them for 0),
  // waiting for each fall before the next.
  void PlayByKeys(size_t taps) {
    bot::SearchOptions options;
    options.timeMs = 0;
    options.moveBudget = 20000;
    const bot::Game game = bot::Search(BoardNow(), options);
    ASSERT_FALSE(game.taps.empty());
    const size_t count = taps == 0 ? game.taps.size() : std::min(taps, game.taps.size());
    for (size_t i = 0; i < count; ++i) {
      for (int w = 0; w < 40 && !InputOpen(); ++w) Wait(0.1);
      ASSERT_TRUE(InputOpen()) << "tap " << i;
      TapByKeys(game.taps[i].x, game.taps[i].y);
    }
  }
};

TEST_F(KeyboardFlow, AFreshPlayerPassesALevelAndComesBackToTheMenuByKeysAlone) {
  // The day's sign-in opens on Claim; its reward opens with a gift box, then its OK, then a
  // notice of the coins.
  ASSERT_EQ(Front(), Screen::kSignIn);
  EXPECT_EQ(Focus(), "Bt_Get");
  Key("enter");
  Run("wait 1.5");
  ASSERT_EQ(Front(), Screen::kReward);
  EXPECT_EQ(Focus(), "Bt_Sure");
  Key("enter");
  Run("wait 0.3");
  ASSERT_EQ(Front(), Screen::kDialog);
  Key("enter");
  Run("wait 0.5");
  if (Front() == Screen::kSignIn) Key("escape");  // claimed: the window may stay to show it
  ASSERT_EQ(Front(), Screen::kMenu);
  const int32_t coins = Coins();
  ASSERT_GE(coins, 5) << "the day's coins";

  // PLAY: a new game, nothing to continue.
  EXPECT_EQ(Focus(), "Bt_StarGame");
  Key("enter");
  Run("wait " + std::to_string(kBoardReadySeconds));
  ASSERT_EQ(Front(), Screen::kPlaying);
  EXPECT_EQ(Focus(), "") << "the board opens on its cursor";

  // A tool: the reshuffle, reached with Tab and paid for.
  TabTo("Bt_Change");
  Key("enter");
  Run("wait 2");
  EXPECT_LT(Coins(), coins) << "the reshuffle was paid";
  Key("shift+tab");
  for (int i = 0; i < 10 && !Focus().empty(); ++i) Key("tab");
  ASSERT_EQ(Focus(), "") << "Tab comes back to the cursor";

  // Two groups, then to the menu through the pause window.
  PlayByKeys(2);
  Run("wait 2");
  const int32_t scored = Fight()->GetCurGrade();
  ASSERT_GT(scored, 0);
  Key("escape");
  ASSERT_EQ(Front(), Screen::kPaused);
  EXPECT_EQ(Focus(), "Bt_Close");
  TabTo("Bt_Back");
  Key("enter");
  Run("wait 0.5");
  ASSERT_EQ(Front(), Screen::kMenu);

  // PLAY again asks, on "Contuine".
  Key("enter");
  Run("wait 0.3");
  ASSERT_EQ(Front(), Screen::kDialog);
  EXPECT_EQ(Focus(), "Bt_Sure2");
  Key("enter");
  Run("wait " + std::to_string(kBoardReadySeconds));
  ASSERT_EQ(Front(), Screen::kPlaying);
  EXPECT_EQ(Fight()->GetCurGrade(), scored) << "the same level, its score kept";

  // The rest of the board, the bot's way, to the level's end: passed, the level window.
  PlayByKeys(0);
  bool levelWindow = false;
  for (int w = 0; w < 100 && Fight()->GetCurLevel() == 1; ++w) {
    Wait(0.1);
    levelWindow = levelWindow || Front() == Screen::kLevelWindow;
  }
  ASSERT_EQ(Fight()->GetCurLevel(), 2) << "level 1 passed";
  for (int w = 0; w < 100 && !levelWindow; ++w) {
    levelWindow = Front() == Screen::kLevelWindow;
    Wait(0.1);
  }
  EXPECT_TRUE(levelWindow);
  Run("wait " + std::to_string(kBoardReadySeconds));
  ASSERT_EQ(Front(), Screen::kPlaying) << "level 2's board";

  // Back to the menu: Backspace pauses as Escape does, and the arrows reach "Main menu".
  Key("backspace");
  ASSERT_EQ(Front(), Screen::kPaused);
  Key("down");
  Key("down");
  ASSERT_EQ(Focus(), "Bt_Back");
  Key("space");
  Run("wait 0.5");
  EXPECT_EQ(Front(), Screen::kMenu);
  EXPECT_EQ(Focus(), "Bt_StarGame");
  const nlohmann::json state = Dump();
  EXPECT_EQ(state["player"]["level"], 2);
  EXPECT_GT(state["player"]["carried_grade"].get<int>(), 0);
}

}  // namespace
