// The end of a level played the way players play it, through the headless runner on the
// real assets and the manual clock: a colour change that leaves no group, leaving the
// board during its clearing and continuing, a board cleared with its last points still
// flying, leaving through the pause window with points in the air, a chosen colour and a
// reshuffle, the first frame of a continued board, what the state dump says while a
// dialog covers the board, and what a level leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "GameTestSupport.h"
#include "board/CoordTransform.h"
#include "engine/Sprite.h"
#include "screens/UI_Com_Sure.h"
#include "screens/UI_Fight_Main.h"

namespace {

using game_test::GameTest;

std::string TapCell(int x, int y) {
  return "tap-cell " + std::to_string(x) + " " + std::to_string(y);
}

class LevelEnd : public GameTest {
 protected:
  CUI_Fight_Main* Hud() { return dynamic_cast<CUI_Fight_Main*>(Wnd("UI_Fight_Main")); }

  // Replaces the landed board with the rows given (the top row first, "RYPBG" for the
  // colours, '.' for an empty cell), each star standing at its cell.
  void Lay(const std::vector<std::string>& rows) {
    std::vector<int32_t> ids;
    Grid()->GetAllNode(ids);
    for (int32_t id : ids) Grid()->GetNode(id)->Release();
    const int h = static_cast<int>(rows.size());
    for (int r = 0; r < h; ++r) {
      const std::string& row = rows[static_cast<size_t>(r)];
      for (int x = 0; x < static_cast<int>(row.size()); ++x) {
        const size_t k = std::string(".RYPBG").find(row[static_cast<size_t>(x)]);
        if (k == 0 || k == std::string::npos) continue;
        CElement* star = new CElement();
        star->Create(x, h - 1 - r);
        ASSERT_TRUE(star->InsertToMgr(Grid()));
        star->SetValue(static_cast<int32_t>(k));
        ASSERT_TRUE(star->LoadFacade(Grid()->GetLayer()));
        star->GetRootNode()->stopAllActions();
        star->SysFacadeCoord();
      }
    }
  }
  int Level() { return Fight()->GetCurLevel(); }
  int Total() { return Fight()->GetCurGrade(); }
  int Carried() {
    auto* part = dynamic_cast<CFightPart*>(Fight());
    return part != nullptr ? part->GetCarriedGrade() : -1;
  }
  int LevelScore() {
    auto* part = dynamic_cast<CFightPart*>(Fight());
    return part != nullptr ? part->GetLevelGrade() : -1;
  }
  // Passes levels by score alone (exactly their targets) until the current level's step
  // from the score carried into it is at least `step`.
  void PassLevelsUntilStep(int step) {
    for (int i = 0; i < 60 && Fight()->GetTarget() - Total() < step; ++i) {
      Fight()->AddGrade(Fight()->GetTarget() - Total());
      Fight()->SysCountTarget();
    }
    ASSERT_GE(Fight()->GetTarget() - Total(), step);
  }
  bool DumpSaysInputOpen() { return Dump()["board"]["input_open"].get<bool>(); }
  // The save and its backup as they are now ("" for a file that is not there).
  std::map<std::string, std::string> SaveFiles() {
    std::map<std::string, std::string> files;
    for (const char* name : {"PlayerData.db", "PlayerData.db.backup"}) {
      std::ifstream in(Data().File(name), std::ios::binary);
      files[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
  }
  // The app ended where it stood (in the background, with no orderly shutdown to save
  // again) and launched again: it finds the save files given.
  void KilledAndRelaunched(const std::map<std::string, std::string>& files) {
    ShutDown();
    for (const auto& file : files) {
      std::filesystem::remove(Data().File(file.first));
      if (file.second.empty()) continue;
      std::ofstream out(Data().File(file.first), std::ios::binary);
      out << file.second;
    }
    Boot();
  }
  // The game started again on an empty data folder (no save, no backup of one).
  void FreshInstall(int width = 640, int height = 1136) {
    ShutDown();
    for (const auto& entry : std::filesystem::directory_iterator(Data().Path()))
      std::filesystem::remove_all(entry.path());
    Boot(7, width, height);
  }
};

// A colour change that leaves no group ends the level; the picker closing inside it must
// not open the board again, so neither a tap on a star nor the reshuffle during the
// clearing pays the bonus again or ends the level twice.
TEST_F(LevelEnd, AColourChangeThatLeavesNoGroupEndsTheLevelOnceWithInputClosed) {
  for (const char* second : {"tap-cell 0 0", "tap Bt_Change"}) {
    SCOPED_TRACE(second);
    FreshInstall();
    StartAndLand();
    SetCoins(20);
    Lay({"RRG"});
    ASSERT_TRUE(Run("tap Bt_Mofa\nwait 0.4\ntap Bt_Color4\n" + TapCell(1, 0)));
    EXPECT_EQ(Stars(), (std::vector<std::array<int32_t, 3>>{{0, 0, 1}, {1, 0, 4}, {2, 0, 5}}));
    EXPECT_EQ(Total(), 1820) << "three stars left: the bonus, once";
    EXPECT_EQ(Coins(), 15);
    EXPECT_FALSE(InputOpen()) << "the level is over: the board takes no tap during its clearing";
    EXPECT_FALSE(DumpSaysInputOpen());

    ASSERT_TRUE(Run("wait 0.5\n" + std::string(second) + "\nwait 0.2"));
    EXPECT_EQ(Total(), 1820) << "no second bonus";
    EXPECT_EQ(Coins(), 15) << "no reshuffle was paid for";
    ASSERT_TRUE(Run("wait 6"));
    EXPECT_EQ(Level(), 2) << "level 1 is passed once, not twice";
    EXPECT_EQ(Carried(), 1820);
    EXPECT_TRUE(Visible("UI_Fight_Pass"));
  }
}

// Leaving during the clearing (through the pause window or the app going away and being
// ended) stores the board as the end of its level: "Continue" then ends it at once, passed
// or failed by the score it had, the bonus counted once, never a board without a move on
// which the player is stuck.
TEST_F(LevelEnd, ABoardLeftDuringItsClearingComesBackAsTheEndOfItsLevel) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;  // one pair to tap at (0, 0), then no move
    const char* leave;
    int total;    // after the pair's 20 and the bonus
    bool passed;  // level 1 asks about a thousand
  };
  const Case kCases[] = {
      {"one star left, pause and back", {"RRG"}, "tap Bt_Pause\ntap Bt_Back\nwait 1", 20 + 1980, true},
      {"eight stars left, pause and back",
       {"RRGBGBGBGB"},
       "tap Bt_Pause\ntap Bt_Back\nwait 1",
       20 + 720,
       false},
      {"one star left, background and relaunch", {"RRG"}, "background", 20 + 1980, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FreshInstall();
    StartAndLand();
    ASSERT_EQ(c.total >= Fight()->GetTarget(), c.passed) << "level 1's target";
    Lay(c.rows);
    // The clearing blinks for 2 s before its first explosion.
    ASSERT_TRUE(Run(TapCell(0, 0) + "\nwait 1.5"));
    ASSERT_TRUE(Run(c.leave));
    if (std::string(c.leave) == "background") {
      ShutDown();
      Boot();
    }
    EXPECT_EQ(Total(), c.total) << "the group's points and the bonus, each once";
    ASSERT_TRUE(Run("start continue\nwait 5.5"));
    EXPECT_EQ(Total(), c.total) << "no second bonus";
    EXPECT_EQ(LiveStars(), 0) << "no board without a move is dealt to play on";
    EXPECT_FALSE(InputOpen());
    if (c.passed) {
      EXPECT_EQ(Level(), 2);
      EXPECT_EQ(Carried(), c.total);
      EXPECT_TRUE(Visible("UI_Fight_Pass"));
      ASSERT_TRUE(Run("wait 6"));
      EXPECT_EQ(LiveStars(), 100) << "the next level's board";
      EXPECT_TRUE(InputOpen());
      // The stored board's level is over: nothing of it stays to come back on the next
      // level, also when the game is then ended without leaving the board.
      std::vector<sElementInfo*> kept;
      EXPECT_EQ(Fight()->GetElementInfo(kept), 0);
      ShutDown();
      Boot();
      EXPECT_EQ(Fight()->GetElementInfo(kept), 0) << "as saved when the level ended";
      ASSERT_TRUE(Run("start continue\nwait 6.5"));
      EXPECT_EQ(Level(), 2);
      EXPECT_EQ(LiveStars(), 100) << "a fresh board for the level, not the old one's end";
    } else {
      EXPECT_EQ(Level(), 1);
      EXPECT_TRUE(Visible("UI_Fight_Fail"));
    }
  }
}

// A restored board without a move, whatever stored it, ends its level at once.
TEST_F(LevelEnd, ARestoredBoardWithoutAMoveEndsItsLevelWithoutASecondBonus) {
  sElementInfo a{1, 0, 0, ELEMENT_RED}, b{2, 1, 0, ELEMENT_BLUE};
  std::map<int32_t, sElementInfo*> snapshot = {{1, &a}, {2, &b}};
  Fight()->SysElementInfo(snapshot);
  Fight()->AddGrade(1500);
  ASSERT_LT(Fight()->GetTarget(), 1500);
  ASSERT_TRUE(Run("start continue\nwait 5.2"));
  EXPECT_EQ(Total(), 1500);
  EXPECT_EQ(Level(), 2) << "1500 reaches level 1's target";
  EXPECT_TRUE(Visible("UI_Fight_Pass"));
  EXPECT_FALSE(InputOpen());
}

// A board cleared by its last pair ends within the tap, while the pair's points still fly:
// they count toward the target. The carried score is the score of that moment and the
// pair's points land in the next level.
TEST_F(LevelEnd, AClearedBoardPassesWhenItsScorePlusThePointsStillFlyingReachTheTarget) {
  PassLevelsUntilStep(2100);
  const int target = Fight()->GetTarget();
  ASSERT_TRUE(Run("start continue"));
  Wait(game_test::kBoardReadySeconds);
  Lay({"RR"});
  Fight()->SetCurGrade(LevelScore() + (target - 2010 - Total()));
  ASSERT_EQ(Total(), target - 2010);
  const int level = Level();
  ASSERT_TRUE(Run(TapCell(0, 0)));
  EXPECT_EQ(Total(), target - 10) << "the bonus is in, the pair's 20 still fly";
  EXPECT_EQ(Level(), level + 1) << "the level is passed within the tap";
  EXPECT_EQ(Carried(), target - 10);
  ASSERT_TRUE(Run("wait 3"));
  EXPECT_EQ(LevelScore(), 20) << "the pair's points land in the next level";
  EXPECT_EQ(Total(), target + 10);
  EXPECT_FALSE(Visible("UI_Fight_Fail"));
  EXPECT_TRUE(Visible("UI_Fight_Pass"));
}

// Points still flying when the board is left through the pause window, or by quitting,
// are the level's: the score saved is the score earned, and nothing lands twice.
TEST_F(LevelEnd, PointsStillFlyingWhenTheBoardIsLeftAreCredited) {
  std::vector<int> exits;
  auto previousExit = SetProcessExitFn([&exits](int status) { exits.push_back(status); });
  for (const char* leave : {"pause", "quit"}) {
    SCOPED_TRACE(leave);
    FreshInstall();
    StartAndLand();
    sCoord cell;
    ASSERT_TRUE(FindGroupCell(4, 100, true, cell));
    const int n = GroupSize(cell.x, cell.y);
    ASSERT_TRUE(Run(TapCell(cell.x, cell.y) + "\nwait 0.2"));
    ASSERT_EQ(Total(), 0) << "the labels are in the air";
    if (std::string(leave) == "pause") {
      ASSERT_TRUE(Run("tap Bt_Pause\ntap Bt_Back\nwait 3"));
    } else {
      sComSureData ask;
      ask.strTips = "Do you want to quit the game?";
      ask.strBt1 = "Yes";
      ask.strBt2 = "No";
      ask.nMode = COM_SURE_QUIT;
      ASSERT_TRUE(Wnd("UI_Com_Sure")->Show(&ask, 0));
      ASSERT_TRUE(Run("tap Bt_Sure1"));
      EXPECT_EQ(exits.size(), 1u);
      exits.clear();
    }
    EXPECT_EQ(Total(), 5 * n * n);
    ShutDown();
    Boot();
    EXPECT_EQ(Total(), 5 * n * n) << "saved";
  }
  SetProcessExitFn(previousExit);
}

// Going to the background in a turn does not leave the board, but the app may be ended
// there: the points still flying are credited at once, so that the save made on the way
// holds them, and back in the foreground their labels land without counting them again. A
// cleared board's points, in the air when its level passes, are the next level's as ever.
TEST_F(LevelEnd, PointsStillFlyingWhenTheAppGoesToTheBackgroundAreSaved) {
  StartAndLand();
  sCoord cell;
  ASSERT_TRUE(FindGroupCell(4, 100, true, cell));
  const int first = 5 * GroupSize(cell.x, cell.y) * GroupSize(cell.x, cell.y);
  ASSERT_TRUE(Run(TapCell(cell.x, cell.y) + "\nwait 0.2"));
  ASSERT_EQ(Total(), 0) << "the labels are in the air";
  ASSERT_TRUE(Run("background"));
  EXPECT_EQ(Total(), first);
  const auto saved = SaveFiles();
  ASSERT_FALSE(saved.at("PlayerData.db").empty());
  // The last of a group's labels lands (n + 1) * 0.2 + 0.9 s after the tap.
  ASSERT_TRUE(Run("foreground\nwait 5"));
  EXPECT_EQ(Total(), first) << "the labels landed without adding again";
  ASSERT_TRUE(InputOpen()) << "the turn went on";
  ASSERT_TRUE(FindGroupCell(2, 100, true, cell));
  const int second = 5 * GroupSize(cell.x, cell.y) * GroupSize(cell.x, cell.y);
  ASSERT_TRUE(Run(TapCell(cell.x, cell.y) + "\nwait 5"));
  EXPECT_EQ(Total(), first + second) << "a later group's labels add as usual";
  KilledAndRelaunched(saved);
  EXPECT_EQ(Total(), first) << "the save made on the way to the background";

  // A board cleared by its last pair: the level passes within the tap, and the pair's 20,
  // still flying, belong to the next level whether they land or are credited.
  PassLevelsUntilStep(2100);
  const int target = Fight()->GetTarget();
  ASSERT_TRUE(Run("start continue"));
  Wait(game_test::kBoardReadySeconds);
  Lay({"RR"});
  Fight()->SetCurGrade(LevelScore() + (target - 2010 - Total()));
  const int level = Level();
  ASSERT_TRUE(Run(TapCell(0, 0) + "\nwait 0.2\nbackground"));
  EXPECT_EQ(Level(), level + 1);
  EXPECT_EQ(Carried(), target - 10);
  EXPECT_EQ(LevelScore(), 20);
  const auto cleared = SaveFiles();
  ASSERT_TRUE(Run("foreground\nwait 3"));
  EXPECT_EQ(LevelScore(), 20) << "not counted twice";
  EXPECT_TRUE(Visible("UI_Fight_Pass"));
  KilledAndRelaunched(cleared);
  EXPECT_EQ(Level(), level + 1);
  EXPECT_EQ(Carried(), target - 10);
  EXPECT_EQ(LevelScore(), 20) << "saved in the next level";
}

// A reshuffle drops a chosen colour (the picker closes with it), and a colour change
// checks its price when it is charged.
TEST_F(LevelEnd, AReshuffleClearsAChosenColourAndTheColourPriceIsCheckedWhenCharged) {
  StartAndLand();
  SetCoins(10);
  ASSERT_TRUE(Run("tap Bt_Mofa\nwait 0.4\ntap Bt_Color2\ntap Bt_Change"));
  EXPECT_EQ(Coins(), 5) << "the reshuffle is paid";
  EXPECT_EQ(Unit()->GetSelectColor(), 0);
  EXPECT_FALSE(Hud()->IsSelectOpen());
  ASSERT_TRUE(Run("wait 2"));
  ASSERT_TRUE(InputOpen());
  sCoord lone(-1, -1);
  for (int x = 0; x < 10 && lone.x < 0; ++x)
    for (int y = 0; y < 10 && lone.x < 0; ++y)
      if (GroupSize(x, y) == 1 && Grid()->GetNode(x, y)->GetValue() != ELEMENT_YELLOW) lone = sCoord(x, y);
  ASSERT_GE(lone.x, 0);
  const auto before = Stars();
  ASSERT_TRUE(Run(TapCell(lone.x, lone.y)));
  EXPECT_EQ(Stars(), before) << "an ordinary tap on a lone star: nothing recoloured";
  EXPECT_EQ(Coins(), 5);

  // Chosen with 5 coins, the colour finds 4 when the star is tapped.
  ASSERT_TRUE(Run("tap Bt_Mofa\nwait 0.4\ntap Bt_Color2"));
  ASSERT_EQ(Unit()->GetSelectColor(), ELEMENT_YELLOW);
  SetCoins(4);
  ASSERT_TRUE(Run(TapCell(lone.x, lone.y)));
  EXPECT_EQ(Stars(), before) << "not paid, not recoloured";
  EXPECT_EQ(Coins(), 4);
  EXPECT_TRUE(InputOpen()) << "the turn ends as usual";
}

// A continued board's stars stand at their cells from their first frame.
TEST_F(LevelEnd, AContinuedBoardAppearsAtItsCellsFromItsFirstFrame) {
  for (auto size : {std::pair<int, int>{640, 1136}, {720, 1600}, {1200, 900}}) {
    SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
    FreshInstall(size.first, size.second);
    StartAndLand();
    sCoord cell;
    ASSERT_TRUE(FindGroupCell(2, 100, true, cell));
    ASSERT_TRUE(Run(TapCell(cell.x, cell.y) + "\nwait 2\ntap Bt_Pause\ntap Bt_Back\nwait 1\nstart continue"));
    int frames = 0;
    while (LiveStars() == 0 && frames++ < 600) Frames(1);
    ASSERT_GT(LiveStars(), 0);
    Frames(1);
    std::vector<int32_t> ids;
    Grid()->GetAllNode(ids);
    int misplaced = 0;
    for (int32_t id : ids) {
      const CElement* star = Grid()->GetNode(id);
      const ge::Vec2 home = CCoordTransform::getInstance()->CoordToScreen(star->GetCoord());
      if (star->GetRootNode()->getPosition() != home) ++misplaced;
    }
    EXPECT_EQ(misplaced, 0);
    ASSERT_TRUE(Run("wait 1"));
    EXPECT_TRUE(InputOpen()) << "input opens when the board has appeared";
  }
}

// The dump's input_open says whether a tap on a cell would reach the board now.
TEST_F(LevelEnd, TheDumpSaysInputIsClosedWhileADialogCoversTheBoard) {
  StartAndLand();
  ASSERT_TRUE(DumpSaysInputOpen());
  Hud()->OnClickUfo();  // the caught balloon's offer
  ASSERT_TRUE(Visible("UI_Com_Sure"));
  EXPECT_FALSE(DumpSaysInputOpen());
  sCoord cell;
  ASSERT_TRUE(FindGroupCell(2, 100, true, cell));
  const auto before = Stars();
  ASSERT_TRUE(Run(TapCell(cell.x, cell.y)));
  EXPECT_EQ(Stars(), before) << "indeed, the tap did not reach the board";
  ASSERT_TRUE(Run("tap Bt_Sure2\nwait 0.5"));
  EXPECT_TRUE(DumpSaysInputOpen());

  ASSERT_TRUE(Run("tap Bt_Mofa\nwait 0.4"));
  EXPECT_FALSE(DumpSaysInputOpen()) << "the open picker waits for a colour";
  ASSERT_TRUE(Run("tap Bt_SelectHide\nwait 0.4"));
  EXPECT_TRUE(DumpSaysInputOpen());
}

// Levels played one after another leave nothing behind: the star layer holds the stars of
// the board in play, no hidden sprites of earlier boards.
TEST_F(LevelEnd, ALevelLeavesNoStarSpritesBehind) {
  for (int level = 0; level < 3; ++level) {
    ASSERT_TRUE(level > 0 || Run("start new"));
    Wait(game_test::kBoardReadySeconds);
    for (int taps = 0; taps < 100; ++taps) {
      sCoord cell;
      if (!FindGroupCell(2, 100, true, cell)) break;
      ASSERT_TRUE(Run(TapCell(cell.x, cell.y) + "\nwait 0.05"));
    }
    ASSERT_TRUE(Run("wait 8"));
    if (Visible("UI_Fight_Fail")) {
      ASSERT_TRUE(Run("tap Bt_AdFree\nwait 1\nad 3 2"));
    }
  }
  ASSERT_TRUE(Run("wait 6"));
  EXPECT_EQ(LiveStars(), 100);
  EXPECT_EQ(Grid()->GetLayer()->getChildren().size(), 100u) << "one sprite per live star";
}

}  // namespace
