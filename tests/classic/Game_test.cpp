/*
 * Checks a played game of the classic rules against independent replays: after taps, undos, redos,
 * restarts, saves and loads, its board and score must equal what the rules core gives for the same
 * taps. Most tests deal one fixed board, play it with seeded random taps through the game object,
 * then move along its history and compare. The last tests tap the bot's hints and check that the
 * review of such a game counts agreement by group. Boards depend only on the number they are dealt
 * from, so an expected board is dealt afresh rather than stored.
 */
#include "classic/Game.h"

#include <gtest/gtest.h>

#include "bot/Search.h"
#include "classic/Construct.h"

namespace classic {
namespace {

// Reads as 15x10-4-3 in text form. The saved texts below spell that out, and the random cells and
// the cells just off the board assume 15 columns and 10 rows, so a change here must be carried to
// them.
const Number kNumber{{15, 10, 4, false}, 3};

// Deals straight from the options without the bounds check that FromNumber makes, so callers pass
// options within the limits.
Game NewGame(const Number& number = kNumber) {
  return Game(number, DealSeed(number.options, number.seed));
}

// The board and the groups' points of the first `n` taps, replayed on the rules core.
std::pair<Board, int> ReplayPrefix(const std::vector<Cell>& taps, size_t n) {
  // The replay starts from kNumber's deal, so it fits only taps of a game made with that number.
  Board board = DealSeed(kNumber.options, kNumber.seed);
  int points = 0;
  for (size_t i = 0; i < n; ++i) {
    rules::Turn turn;
    // An ASSERT cannot be used in a function that returns a value, so a refused tap is recorded
    // here and the replay goes on.
    EXPECT_TRUE(board.Play(taps[i], turn));
    points += turn.points;
  }
  return {board, points};
}

int ExpectedScore(const Board& board, int points) {
  // The bonus counts only when no move is left: 120 points with a group still on the board stay
  // 120, while 120 with three lone stars left become 120 plus EndBonus(3).
  return points + (board.HasMove() ? 0 : rules::EndBonus(board.Stars()));
}

// Taps random groups (and now and then a lone star or an empty cell) to the end.
std::vector<Cell> PlayRandomly(Game& game, uint64_t seed) {
  bot::Rng rng(seed);
  std::vector<rules::Move> moves;
  while (game.GetBoard().Moves(moves) > 0) {
    const Board before = game.GetBoard();
    const Cell any{static_cast<int8_t>(rng.Below(15)), static_cast<int8_t>(rng.Below(10))};
    // A size below 2 covers both a lone star and an empty cell. A cell inside a real group is left
    // alone, so the board is still the one `moves` was listed for when the group is chosen below.
    if (before.GroupSize(any) < 2) {
      EXPECT_FALSE(game.Tap(any));
      EXPECT_EQ(game.GetBoard(), before);
    }
    const rules::Move& m = moves[static_cast<size_t>(rng.Below(static_cast<int>(moves.size())))];
    const auto turn = game.Tap(m.cell);
    EXPECT_TRUE(turn);
    // A failed EXPECT does not stop the function, so the result is tested again before it is
    // dereferenced.
    if (turn) {
      EXPECT_EQ(turn->points, rules::GroupScore(m.size));
    }
  }
  return game.Taps();
}

TEST(ClassicGameTest, EveryUndoAndRedoStepIsTheReplayOfItsTaps) {
  Game game = NewGame();
  const std::vector<Cell> taps = PlayRandomly(game, 11);
  ASSERT_GT(taps.size(), 20u);
  ASSERT_TRUE(game.IsOver());
  // The loop has no condition because an unsigned n is never below zero. It leaves at n == 0
  // before the undo and the decrement: three taps give checks at 3, 2, 1 and 0 with three undos
  // between them.
  for (size_t n = taps.size();; --n) {
    const auto [board, points] = ReplayPrefix(taps, n);
    ASSERT_EQ(game.GetBoard(), board) << n;
    ASSERT_EQ(game.Score(), ExpectedScore(board, points)) << n;
    ASSERT_EQ(game.Taps().size(), n);
    ASSERT_EQ(game.RedoList().size(), taps.size() - n);
    EXPECT_EQ(game.StarsLeft(), board.Stars());
    if (n == 0) break;
    ASSERT_TRUE(game.Undo());
  }
  EXPECT_FALSE(game.CanUndo());
  EXPECT_FALSE(game.Undo());
  for (size_t n = 1; n <= taps.size(); ++n) {
    ASSERT_TRUE(game.Redo());
    const auto [board, points] = ReplayPrefix(taps, n);
    ASSERT_EQ(game.GetBoard(), board) << n;
    ASSERT_EQ(game.Score(), ExpectedScore(board, points)) << n;
  }
  EXPECT_FALSE(game.CanRedo());
  EXPECT_FALSE(game.Redo());
  EXPECT_EQ(game.Taps(), taps);
}

TEST(ClassicGameTest, TheEndBonusComesOnceAtTheEndAndGoesWithTheLastGroup) {
  Game game = NewGame();
  PlayRandomly(game, 5);
  const Board end = game.GetBoard();
  const int bonus = rules::EndBonus(end.Stars());
  EXPECT_EQ(game.Bonus(), bonus);
  const int finalScore = game.Score();
  // Taking back the last group restores at least that one move, so the game is open again and the
  // bonus has to go.
  ASSERT_TRUE(game.Undo());
  EXPECT_FALSE(game.IsOver());
  EXPECT_EQ(game.Bonus(), 0);
  ASSERT_TRUE(game.Redo());
  EXPECT_EQ(game.Score(), finalScore);
  // A tap once the game is over changes nothing.
  EXPECT_FALSE(game.Tap(Cell{0, 0}));
  EXPECT_EQ(game.Score(), finalScore);
}

TEST(ClassicGameTest, ANewTapAfterAnUndoDropsTheRedoList) {
  Game game = NewGame();
  std::vector<rules::Move> moves;
  ASSERT_GT(game.GetBoard().Moves(moves), 2);
  ASSERT_TRUE(game.Tap(moves[0].cell));
  ASSERT_TRUE(game.Undo());
  ASSERT_TRUE(game.CanRedo());
  // A lone star or a cell off the board is no tap: the redo list stays.
  EXPECT_FALSE(game.Tap(Cell{-1, 0}));
  EXPECT_FALSE(game.Tap(Cell{15, 0}));
  EXPECT_FALSE(game.Tap(Cell{0, 10}));
  EXPECT_TRUE(game.CanRedo());
  // The undo brought back the starting board, so the moves listed before the first tap still hold.
  ASSERT_TRUE(game.Tap(moves[1].cell));
  EXPECT_FALSE(game.CanRedo());
  EXPECT_EQ(game.Taps(), std::vector<Cell>{moves[1].cell});
}

TEST(ClassicGameTest, RestartDealsTheSameBoardWithNoHistory) {
  Game game = NewGame();
  PlayRandomly(game, 2);
  // Leaves a tap to redo, so the restart has both lists to empty.
  game.Undo();
  game.Restart();
  EXPECT_EQ(game.GetBoard(), DealSeed(kNumber.options, kNumber.seed));
  EXPECT_EQ(game.Score(), 0);
  EXPECT_FALSE(game.CanUndo());
  EXPECT_FALSE(game.CanRedo());
  EXPECT_EQ(game.GetNumber(), kNumber);
}

TEST(ClassicGameTest, FromNumberRefusesOptionsOutOfBounds) {
  Game game = NewGame();
  std::string error;
  EXPECT_FALSE(Game::FromNumber({{31, 10, 5, false}, 1}, game, error));
  EXPECT_FALSE(error.empty());
  // The limit itself is already refused; the largest seed allowed is one less.
  EXPECT_FALSE(Game::FromNumber({{10, 10, 5, false}, kSeedLimit}, game, error));
  ASSERT_TRUE(Game::FromNumber(kNumber, game, error)) << error;
  EXPECT_EQ(game.GetBoard(), DealSeed(kNumber.options, kNumber.seed));
}

TEST(ClassicGameTest, ASolvableNumberDealsItsBuiltBoard) {
  const Number asked{{8, 6, 5, true}, 49};
  Game game = NewGame();
  std::string error;
  ASSERT_TRUE(Game::FromNumber(asked, game, error)) << error;
  const Solvable built = Construct(asked.options, asked.seed);
  EXPECT_EQ(game.GetNumber(), asked);
  EXPECT_EQ(game.GetBoard(), built.board);
  // Played to its end by the solution, the game takes the whole end bonus.
  Game played = game;
  for (const Cell& tap : built.solution) ASSERT_TRUE(played.Tap(tap));
  EXPECT_TRUE(played.IsOver());
  EXPECT_EQ(played.StarsLeft(), 0);
  EXPECT_EQ(played.Bonus(), rules::EndBonus(0));
  // Saved and loaded, part played, it keeps the number and its board.
  Game part = game;
  for (size_t i = 0; i < built.solution.size() / 2; ++i) ASSERT_TRUE(part.Tap(built.solution[i]));
  // Starts on another number, so the number and board checked below can only come from the loaded
  // text.
  Game back = NewGame();
  ASSERT_TRUE(Load(Save(part), back, error)) << error;
  EXPECT_EQ(back.GetNumber(), asked);
  EXPECT_EQ(back.Start(), game.GetBoard());
  EXPECT_EQ(back.GetBoard(), part.GetBoard());
}

TEST(ClassicGameTest, ASavedGameComesBackWithItsHistory) {
  Game game = NewGame();
  const std::vector<Cell> taps = PlayRandomly(game, 9);
  // Splits the history: the last four taps move to the redo list, and the saved text must carry
  // both parts.
  for (int i = 0; i < 4; ++i) game.Undo();
  const std::string text = Save(game);
  Game back = NewGame({{5, 5, 2, false}, 0});
  std::string error;
  ASSERT_TRUE(Load(text, back, error)) << error << "\n" << text;
  EXPECT_EQ(back.GetNumber(), game.GetNumber());
  EXPECT_EQ(back.GetBoard(), game.GetBoard());
  EXPECT_EQ(back.Score(), game.Score());
  EXPECT_EQ(back.Taps(), game.Taps());
  EXPECT_EQ(back.RedoList(), game.RedoList());
  EXPECT_EQ(Save(back), text);
  while (back.Redo()) {
  }
  EXPECT_EQ(back.Taps(), taps);
}

TEST(ClassicGameTest, ABadSavedGameIsRefused) {
  Game game = NewGame();
  std::vector<rules::Move> moves;
  game.GetBoard().Moves(moves);
  game.Tap(moves[0].cell);
  const std::string good = Save(game);
  const std::string head = "glimmer-classic 1\nnumber 15x10-4-3\n";
  const std::string lone = [&] {
    // The starting board is searched, not the tapped one, because the saved taps are replayed from
    // the deal.
    const Board b = game.Start();
    for (int x = 0; x < 15; ++x)
      for (int y = 0; y < 10; ++y)
        if (b.GroupSize(Cell{static_cast<int8_t>(x), static_cast<int8_t>(y)}) == 1)
          return std::to_string(x) + "," + std::to_string(y);
    return std::string("0,0");
  }();
  // The accepted form is four lines, header, number, taps and redo, each closed by a bare line
  // feed, with single spaces between cells and no leading zeros.
  const std::string bad[] = {
      "",
      "glimmer-classic 2\nnumber 15x10-4-3\ntaps\nredo\n",
      "glimmer-classic 1\n",
      head + "taps\nredo",      // no last line end
      head + "taps\nredo\n\n",  // a fifth line
      "glimmer-classic 1\nnumber 15x10-4-I\ntaps\nredo\n",
      "glimmer-classic 1\nnumbr 15x10-4-3\ntaps\nredo\n",
      head + "taps 1\nredo\n",
      head + "taps 1,\nredo\n",
      head + "taps  1,1\nredo\n",
      head + "taps 01,1\nredo\n",
      head + "taps 1,1 \nredo\n",
      head + "taps 99,1\nredo\n",
      head + "taps " + lone + "\nredo\n",  // a lone star
      head + "taps\nredo " + lone + "\n",
      head + "taps 14,9 14,9\nredo\n",
      head + "redo\ntaps\n",
      good.substr(0, good.size() - 1) + "\r\n",
  };
  for (const std::string& text : bad) {
    Game out = NewGame();
    std::string error;
    EXPECT_FALSE(Load(text, out, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(ClassicGameTest, AGamePlayedByTheHintsAgreesWithTheBotAtEveryTap) {
  const Number number{{8, 6, 3, false}, 21};
  Game game = NewGame(number);
  while (!game.IsOver()) {
    const std::optional<Cell> hint = Hint(game);
    ASSERT_TRUE(hint);
    EXPECT_EQ(Hint(game), hint);  // repeatable
    ASSERT_TRUE(game.Tap(*hint));
  }
  EXPECT_FALSE(Hint(game));
  const Review review = ReviewGame(game, 20000);
  EXPECT_EQ(review.taps, static_cast<int>(game.Taps().size()));
  EXPECT_EQ(review.agreed, review.taps);
  EXPECT_EQ(review.playerScore, game.Score());
  bot::SearchOptions search;
  search.timeMs = 0;
  // Has to match the budget given to ReviewGame above, since a search with another budget may end
  // on another total.
  search.moveBudget = 20000;
  EXPECT_EQ(review.botScore, bot::Search(game.Start(), search).Total());
}

TEST(ClassicGameTest, AgreementCountsTheSameGroupNotTheSameCell) {
  const Number number{{8, 6, 3, false}, 21};
  Game game = NewGame(number);
  const std::optional<Cell> hint = Hint(game);
  ASSERT_TRUE(hint);
  // Another cell of the hinted group, and then a group that is not the hint's.
  const std::vector<Cell> group = game.GetBoard().GroupCells(*hint);
  ASSERT_GE(group.size(), 2u);
  // With a hint on the last cell the first is taken, otherwise the last; two cells are enough for
  // these to differ.
  const Cell other = group.back() == *hint ? group.front() : group.back();
  ASSERT_TRUE(game.Tap(other));
  Review review = ReviewGame(game, 1000);
  EXPECT_EQ(review.agreed, 1);
  game.Restart();
  std::vector<rules::Move> moves;
  game.GetBoard().Moves(moves);
  for (const rules::Move& m : moves)
    if (game.GetBoard().GroupSize(*hint) != 0 &&
        game.GetBoard().GroupCells(m.cell) != game.GetBoard().GroupCells(*hint)) {
      ASSERT_TRUE(game.Tap(m.cell));
      // The tap changes the board, so neither the hint nor the remaining moves can be relied on
      // after it.
      break;
    }
  review = ReviewGame(game, 1000);
  // Also shows that the loop found a group other than the hinted one and tapped it.
  EXPECT_EQ(review.taps, 1);
  EXPECT_EQ(review.agreed, 0);
}

}  // namespace
}  // namespace classic
