// The board screen's controller plays its taps on the rules core that the bot searches
// on: crafted boards pin the corner cases of a tap, a fall and the closing of columns, and
// the grid, the tip and the score of the screen must say what the core says. The bot's
// own games replay to their score.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../board/BoardTestSupport.h"
#include "board/MathEliminate.h"
#include "bot/Board.h"
#include "bot/Search.h"

namespace {

using board_test::Stage;
using board_test::TestUnit;

// Lays the bot's board on the game's grid.
void LayOnGrid(TestUnit& unit, const bot::Board& board) {
  for (int x = 0; x < bot::kSize; ++x)
    for (int y = 0; y < bot::kSize; ++y)
      if (board.At(x, y) != 0) unit.Put(x, y, board.At(x, y));
}

// The game's grid as the bot's board text.
std::string GridText(TestUnit& unit) {
  std::string text;
  for (int y = bot::kSize - 1; y >= 0; --y) {
    for (int x = 0; x < bot::kSize; ++x) {
      CElement* star = unit.Grid()->GetNode(x, y);
      text += static_cast<char>('0' + (star != nullptr ? star->GetValue() : 0));
    }
    text += '\n';
  }
  return text;
}

// What the game says a tap gave, from the HUD's tip ("n Blocks s points"); 0 without one.
int TipPoints(TestUnit& unit, size_t tipsBefore) {
  if (unit.windows.hud.tips.size() == tipsBefore) return 0;
  const std::string& tip = unit.windows.hud.tips.back();
  int n = 0, points = 0;
  if (std::sscanf(tip.c_str(), "%d Blocks %d points", &n, &points) != 2) return -1;
  return points;
}

bot::Board FromRows(const std::vector<std::string>& rows) {
  bot::Board board;
  std::string error;
  EXPECT_TRUE(bot::Board::Parse(rows, board, error)) << error;
  return board;
}

std::string Text(const std::vector<std::string>& rows) {
  std::string text;
  for (const std::string& r : rows) text += r + "\n";
  return text;
}

TEST(BotRulesTest, CraftedBoardsFallCloseAndScoreAsTheGameDoes) {
  struct Case {
    const char* what;
    std::vector<std::string> before;
    int x, y;
    std::vector<std::string> after;
    int points;  // of the tap
    int bonus;   // when the tap ends the board, else 0
  };
  const std::string e = "0000000000";
  const Case kCases[] = {
      {"a pair at the bottom: the stars above fall and the columns close",
       {e, e, e, e, e, e, e, "3000000000", "4000000000", "1120000000"},
       0,
       0,
       {e, e, e, e, e, e, e, e, "3000000000", "4200000000"},
       20,
       1820},
      {"a whole column goes and the rest close to the left",
       {e, e, e, e, e, e, e, "1000000000", "1000000000", "1230000000"},
       0,
       0,
       {e, e, e, e, e, e, e, e, e, "2300000000"},
       45,
       1920},
      {"a ring of one colour around another is one group",
       {e, e, e, e, e, e, e, "1110000000", "1210000000", "1110000000"},
       0,
       0,
       {e, e, e, e, e, e, e, e, e, "2000000000"},
       320,
       1980},
      {"a lone star changes nothing",
       {e, e, e, e, e, e, e, e, "1000000000", "2110000000"},
       0,
       0,
       {e, e, e, e, e, e, e, e, "1000000000", "2110000000"},
       0,
       0},
      {"an empty cell changes nothing",
       {e, e, e, e, e, e, e, e, "1000000000", "2110000000"},
       5,
       5,
       {e, e, e, e, e, e, e, e, "1000000000", "2110000000"},
       0,
       0},
      {"clearing the board earns the whole bonus",
       {e, e, e, e, e, e, e, e, e, "4444444444"},
       9,
       0,
       {e, e, e, e, e, e, e, e, e, e},
       500,
       2000},
      {"ten stars left earn no bonus",
       {e, e, e, e, e, e, e, e, "5500000000", "1212121212"},
       0,
       1,
       {e, e, e, e, e, e, e, e, e, "1212121212"},
       20,
       0},
      {"nine stars left earn 380",
       {e, e, e, e, e, e, e, e, "5500000000", "1212121210"},
       1,
       1,
       {e, e, e, e, e, e, e, e, e, "1212121210"},
       20,
       380},
      {"a column emptied in the middle closes under a full one",
       {"5000000000", "5000000000", "5000000000", "5000000000", "5000000000", "5000000000", "5000000000",
        "5200000000", "5230000000", "5234000000"},
       1,
       0,
       {"5000000000", "5000000000", "5000000000", "5000000000", "5000000000", "5000000000", "5000000000",
        "5000000000", "5300000000", "5340000000"},
       45,
       0},
      {"the group follows the steps over columns of different heights",
       {e, e, e, e, e, e, e, "0000000000", "0110000000", "1121000000"},
       1,
       1,
       {e, e, e, e, e, e, e, e, e, "2100000000"},
       80,
       1920},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const bot::Board before = FromRows(c.before);
    bot::Board mine = before;
    const int points = mine.Play(bot::Cell{static_cast<int8_t>(c.x), static_cast<int8_t>(c.y)});
    EXPECT_EQ(mine.ToText(), Text(c.after));
    EXPECT_EQ(points, c.points);
    EXPECT_EQ(mine.Bonus(), c.bonus);

    Stage stage;
    TestUnit unit(stage);
    LayOnGrid(unit, before);
    sCoord cell(c.x, c.y);
    unit.ctrl.Execute(&cell);
    EXPECT_EQ(GridText(unit), mine.ToText());
    EXPECT_EQ(TipPoints(unit, 0), points);
    // The bonus reaches the score at once; the group's points arrive with their labels.
    EXPECT_EQ(unit.Score(), mine.Bonus());
    stage.RunUntil([&] { return stage.Channels()->GetAutoCount() == 0; }, 30);
    EXPECT_EQ(unit.Score(), points + mine.Bonus());
  }
}

// Every game the bot plays is legal and scores what it says, and it beats simple play.
TEST(BotSearchTest, GamesReplayToTheirScoreAndBeatLargestFirst) {
  bot::Rng rng(7);
  int bot = 0, largest = 0;
  for (int b = 0; b < 10; ++b) {
    const bot::Board board = bot::RandomBoard(rng);
    bot::SearchOptions options;
    options.timeMs = 0;
    options.moveBudget = 100000;
    options.seed = static_cast<uint64_t>(b);
    const bot::Game game = bot::Search(board, options);
    bot::Board end;
    const bot::Game replay = bot::Replay(board, game.taps, &end);
    EXPECT_EQ(replay.Total(), game.Total());
    EXPECT_FALSE(end.HasMove());
    for (size_t i = 0; i < game.taps.size(); ++i) {
      bot::Board at = board;
      for (size_t j = 0; j < i; ++j) at.Play(game.taps[j]);
      EXPECT_GE(at.GroupSize(game.taps[i]), 2) << "tap " << i << " of board " << b;
    }
    // The same seed and tap budget play the same game.
    EXPECT_EQ(bot::Search(board, options).taps, game.taps);
    bot += game.Total();
    largest += bot::PlayLargestFirst(board).Total();
  }
  EXPECT_GT(bot, 2 * largest);
}

}  // namespace
