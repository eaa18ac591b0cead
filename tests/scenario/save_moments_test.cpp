// Every save the game writes holds one state of the game. Whole sessions are played through
// the headless runner (taps, the colour tool and the reshuffle, coins from the host, a trip
// to the background, leaving through the pause window, a level passed, a level failed and
// revived or given up), and at every save the file is decoded and held against the game at
// that moment: the level, the scores, the coins and the board. Then each state saved is
// launched again as a kill at that moment would leave it, and "Continue" must deal exactly
// that board with that score.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "board/AnimationActionMgr.h"
#include "board/EliminateCtrl.h"
#include "config/GameDataCenter.h"
#include "config/LevelConfigLoader.h"
#include "core/Services.h"
#include "player/Player.h"
#include "player/PlayerSaveFile.h"

namespace {

using game_test::GameTest;
using Board = std::set<std::array<int32_t, 3>>;

// What a save file says of the game.
struct Stored {
  int32_t level = 0;
  int32_t grade = 0;  // gained in the level
  int32_t carried = 0;
  int32_t coins = 0;
  Board board;
};

Stored Read(const std::string& bytes) {
  sPlayerDBContextV1 record;
  CPlayerSaveFile::Decode(bytes, record, nullptr);
  Stored s;
  const sDBLevelEntry& current = record.levels[0];
  s.grade = ReadDB32(current.grade);
  s.level = ReadDB32(current.level);
  s.carried = ReadDB32(current.carriedGrade);
  for (const uint8_t* cell : current.cells) {
    if (cell[2] == 0) break;
    s.board.insert({cell[0], cell[1], cell[2]});
  }
  for (const sDBGoodsEntry& goods : record.goods)
    if (goods.containerType == CONTAINER_PACK && ReadDB32(goods.goodsId) == GOODS_COIN)
      s.coins = ReadDB32(goods.count);
  return s;
}

bool HasMove(const Board& board) {
  for (const auto& a : board)
    for (const auto& b : board)
      if (a[2] == b[2] && std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) == 1) return true;
  return false;
}

// A reward's window, then the notice it leaves, each closed by its button.
constexpr const char* kTakeReward = "wait 1.5\ntap Bt_Sure\ntap Bt_Sure2\n";

class SaveMoments : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Watch();
  }

  // Every save from now on is checked as it is made.
  void Watch() {
    auto* player = dynamic_cast<CPlayer*>(Player());
    ASSERT_NE(player, nullptr);
    player->SetSaveWatcher([this] { CheckSave(); });
  }

  // Runs script lines under a name that a failed check reports.
  void Play(const std::string& step, const std::string& script) {
    step_ = step;
    ASSERT_TRUE(Run(script)) << step;
  }
  void StartContinue(const std::string& step) {
    // The board a continued level deals is the one stored when it starts.
    continuing_ = StoredBoard();
    Play(step, "start continue");
  }
  // Gives up the failed level: the game ends, the board on screen is no one's.
  void GiveUp() {
    givenUp_ = true;
    Play("given up", "tap Bt_Close\nwait 1.5");
  }
  void StartNew(const std::string& step) {
    continuing_.clear();
    Play(step, "start new");
  }

  std::string TapLargest() {
    sCoord cell;
    EXPECT_TRUE(FindGroupCell(2, 100, true, cell)) << step_;
    return "tap-cell " + std::to_string(cell.x) + " " + std::to_string(cell.y);
  }
  // Taps groups, the largest or the smallest first, until the level is over.
  void PlayOut(bool largest) {
    sCoord cell;
    for (int taps = 0; taps < 100 && Unit() != nullptr && !Unit()->GetEliminateCtrl()->IsLevelOver();
         ++taps) {
      if (!FindGroupCell(2, 100, largest, cell)) break;
      Play("playing the level out",
           "tap-cell " + std::to_string(cell.x) + " " + std::to_string(cell.y) + "\nwait 0.1");
    }
  }

  Board StoredBoard() {
    Board board;
    std::vector<sElementInfo*> stars;
    Fight()->GetElementInfo(stars);
    for (const sElementInfo* s : stars) board.insert({s->x, s->y, s->value});
    return board;
  }

  // The board a save made now must hold: what the rules hold on the grid while a level is
  // played; the board the level ended with while it ends; none while a fresh board waits to
  // be dealt, and the stored board while a continued one does; and the stored board when
  // no board is shown or the game on it was given up.
  Board BoardInPlay() {
    if (Unit() == nullptr || givenUp_) return StoredBoard();
    CEliminateCtrl* rules = Unit()->GetEliminateCtrl();
    if (rules->IsDealPending()) return rules->GetInitType() == INIT_RESTORE ? continuing_ : Board();
    Board board;
    if (rules->IsLevelOver()) {
      for (const sElement_Dead& s : rules->GetEndedBoard()) board.insert({s.x, s.y, s.value});
      return board;
    }
    for (const auto& s : Stars()) board.insert(s);
    return board;
  }

  void CheckSave() {
    std::ifstream in(Data().File("PlayerData.db"), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Stored s = Read(bytes);
    auto* fight = dynamic_cast<CFightPart*>(Fight());
    const int32_t flying = Unit() != nullptr ? Unit()->GetAnimationActionMgr()->GetFlyingPoints() : 0;
    EXPECT_EQ(s.level, fight->GetCurLevel()) << step_;
    EXPECT_EQ(s.carried, fight->GetCarriedGrade()) << step_;
    EXPECT_EQ(s.grade, fight->GetLevelGrade() + flying) << step_ << ": the points still flying count";
    EXPECT_EQ(s.coins, Coins()) << step_;
    EXPECT_EQ(s.board, BoardInPlay()) << step_ << ": the board stored is the board of the score stored";
    if (std::find(saves_.begin(), saves_.end(), bytes) == saves_.end()) {
      saves_.push_back(bytes);
      steps_.push_back(step_);
    }
  }

  // Launches each state saved, as a kill right after its save leaves it, and continues.
  void ContinueEachSave() {
    ASSERT_FALSE(saves_.empty());
    const std::vector<std::string> saves = saves_;
    const std::vector<std::string> steps = steps_;
    for (size_t i = 0; i < saves.size(); ++i) {
      SCOPED_TRACE("the save made at: " + steps[i]);
      const Stored s = Read(saves[i]);
      ShutDown();
      std::remove(Data().File("PlayerData.db.backup").c_str());
      std::ofstream(Data().File("PlayerData.db"), std::ios::binary | std::ios::trunc) << saves[i];
      Boot();
      ASSERT_TRUE(Run("start continue\nwait 6"));
      EXPECT_EQ(Coins(), s.coins);
      if (s.board.empty()) {
        EXPECT_EQ(Fight()->GetCurLevel(), s.level);
        EXPECT_EQ(Fight()->GetCurGrade(), s.grade + s.carried);
        EXPECT_EQ(LiveStars(), 100) << "a fresh board for the level saved between two boards";
      } else if (HasMove(s.board)) {
        EXPECT_EQ(Fight()->GetCurLevel(), s.level);
        EXPECT_EQ(Fight()->GetCurGrade(), s.grade + s.carried);
        const auto live = Stars();
        EXPECT_EQ(Board(live.begin(), live.end()), s.board) << "Continue deals the board saved";
      } else {
        // A board saved as its level ended ends that level again, without a second bonus.
        const bool passed = s.grade + s.carried >= LevelTarget(s.level);
        EXPECT_EQ(Visible("UI_Fight_Fail"), !passed);
        EXPECT_EQ(Fight()->GetCurLevel(), passed ? s.level + 1 : s.level);
        EXPECT_EQ(Fight()->GetCurGrade(), s.grade + s.carried);
      }
    }
  }
  static int32_t LevelTarget(int32_t level) {
    return services::DataCenter()->GetLevelConfLoader()->GetLevelTarget(level);
  }

  int SaveCount() const { return static_cast<int>(saves_.size()); }

  std::string step_ = "launch";

 private:
  bool givenUp_ = false;
  Board continuing_;
  std::vector<std::string> saves_;
  std::vector<std::string> steps_;
};

TEST_F(SaveMoments, EverySaveOnTheBoardHoldsTheBoardOfItsScore) {
  StartNew("a new game");
  Play("the first board lands", "wait 6");
  Play("a tap", TapLargest() + "\nwait 2");
  Play("a trip to the background", "background\nforeground\nwait 0.5");
  Play("a second tap", TapLargest() + "\nwait 2");
  Play("coins from a video after the second tap", std::string("ad 5 1\n") + kTakeReward + "wait 1.5");
  Play("coins from a video while points fly",
       TapLargest() + "\nwait 0.1\nad 5 1\n" + kTakeReward + "wait 1.5");
  SetCoins(40);
  Play("a colour change paid for",
       "wait 1.5\ntap Bt_Mofa\nwait 0.4\ntap Bt_Color2\n" + TapLargest() + "\nwait 1.5");
  Play("a reshuffle paid for", "tap Bt_Change\nwait 3");
  Play("leaving through the pause window", "key p\nwait 0.5\ntap Bt_Back\nwait 1.5");
  SetCoins(30);
  Play("coins on the menu", "wait 1.5");
  StartContinue("continued, to the background during the level window");
  Play("continued, to the background during the level window", "wait 1\nbackground\nforeground\nwait 5");
  Play("coins on the continued board", std::string("ad 5 1\n") + kTakeReward + "wait 1.5");
  PlayOut(true);
  Play("the level passed", "wait 6");
  ASSERT_EQ(Fight()->GetCurLevel(), 2) << "seed 7, largest groups first: level 1 is passed";
  Play("the next board", std::string("wait 6\nad 5 1\n") + kTakeReward + "wait 1.5");
  Play("a tap on the next board", TapLargest() + "\nwait 2\nad 5 1\n" + kTakeReward + "wait 1.5");
  EXPECT_GE(SaveCount(), 10);
  ContinueEachSave();
}

TEST_F(SaveMoments, AFailedLevelRevivedForCoinsOrGivenUpIsSavedAsItStands) {
  // Levels passed by score alone, up to one that asks far more than a board gives when
  // its smallest groups are taken first.
  step_ = "levels passed by score";
  for (int i = 0; i < 60 && Fight()->GetTarget() - Fight()->GetCurGrade() < 4000; ++i) {
    Fight()->AddGrade(Fight()->GetTarget() - Fight()->GetCurGrade());
    Fight()->SysCountTarget();
  }
  ASSERT_GE(Fight()->GetTarget() - Fight()->GetCurGrade(), 4000);
  SetCoins(20);
  StartContinue("the level started");
  Play("the first board lands", "wait 6");
  PlayOut(false);
  Play("the level failed", "wait 6");
  ASSERT_TRUE(Visible("UI_Fight_Fail"));
  Play("to the background under the failed window", "background\nforeground\nwait 1.5");
  Play("a revive paid for", "tap Bt_Revive\nwait 1.5");
  EXPECT_EQ(Coins(), 15);
  Play("the revived level's board", std::string("wait 6\nad 5 1\n") + kTakeReward + "wait 1.5");
  PlayOut(false);
  Play("the revived level failed", "wait 6");
  ASSERT_TRUE(Visible("UI_Fight_Fail"));
  GiveUp();
  EXPECT_EQ(Fight()->GetCurLevel(), 1);
  EXPECT_GE(SaveCount(), 6);
  ContinueEachSave();
}

}  // namespace
