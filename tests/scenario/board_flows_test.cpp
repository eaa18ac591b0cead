// The board screen played from launch through the headless runner's script, on the real
// assets: a new game played with taps until its level ends (passed: the next level's
// window and a fresh board; failed: the failed window), a revive, pausing to the menu and
// continuing, the board kept over a trip to the background and a relaunch, and the same
// taps on the same seed giving the same game. Moves are chosen from the state dump, the
// way a script writer reads the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "GameTestSupport.h"

namespace {

using game_test::GameTest;
using Cell = std::pair<int, int>;

// The groups of two or more stars of a dumped board, each as its cells.
std::vector<std::vector<Cell>> Groups(const nlohmann::json& board) {
  std::map<Cell, int> colour;
  for (const auto& s : board["stars"]) colour[{s[0].get<int>(), s[1].get<int>()}] = s[2].get<int>();
  std::set<Cell> seen;
  std::vector<std::vector<Cell>> groups;
  for (const auto& entry : colour) {
    if (seen.count(entry.first)) continue;
    std::vector<Cell> group, todo = {entry.first};
    seen.insert(entry.first);
    while (!todo.empty()) {
      Cell c = todo.back();
      todo.pop_back();
      group.push_back(c);
      for (Cell n : {Cell{c.first + 1, c.second}, Cell{c.first - 1, c.second}, Cell{c.first, c.second + 1},
                     Cell{c.first, c.second - 1}}) {
        auto it = colour.find(n);
        if (it != colour.end() && it->second == entry.second && !seen.count(n)) {
          seen.insert(n);
          todo.push_back(n);
        }
      }
    }
    if (group.size() >= 2) groups.push_back(group);
  }
  return groups;
}

enum class Policy { kLargestGroup, kSmallestGroup };

class BoardFlows : public GameTest {
 protected:
  std::string TapCell(const Cell& c) {
    return "tap-cell " + std::to_string(c.first) + " " + std::to_string(c.second);
  }

  // Taps groups chosen by the policy until no group is left; answers the taps made.
  int PlayLevel(Policy policy) {
    int taps = 0;
    for (;;) {
      nlohmann::json state = Dump();
      if (state["board"].is_null()) return taps;
      std::vector<std::vector<Cell>> groups = Groups(state["board"]);
      if (groups.empty()) return taps;
      EXPECT_TRUE(state["board"]["input_open"].get<bool>()) << "a move is left, so input is open";
      auto pick = policy == Policy::kLargestGroup
                      ? std::max_element(groups.begin(), groups.end(),
                                         [](const auto& a, const auto& b) { return a.size() < b.size(); })
                      : std::min_element(groups.begin(), groups.end(),
                                         [](const auto& a, const auto& b) { return a.size() < b.size(); });
      if (!Run(TapCell(pick->front()) + "\nwait 0.1")) return taps;
      ++taps;
      if (taps > 100) {
        ADD_FAILURE() << "the level does not end";
        return taps;
      }
    }
  }
  // After the last move: the clearing of the stars left, at most 2 + 1 + 1.5 s and their
  // explosions.
  void WaitForLevelEnd() { ASSERT_TRUE(Run("wait 6")); }
  bool WindowShows(const nlohmann::json& state, const std::string& name) {
    for (const auto& w : state["windows_visible"])
      if (w == name) return true;
    return false;
  }
};

TEST_F(BoardFlows, ANewGamePlayedToItsEndGoesOnWithTheNextLevelWhenPassed) {
  ASSERT_TRUE(Run("start new\nwait 6"));
  nlohmann::json state = Dump();
  EXPECT_EQ(state["layouts"]["FightLayout"], true);
  EXPECT_EQ(state["layouts"]["MainLayout"], false);
  EXPECT_EQ(state["board"]["stars"].size(), 100u);
  EXPECT_TRUE(WindowShows(state, "UI_Fight_Main"));

  EXPECT_GT(PlayLevel(Policy::kLargestGroup), 5);
  WaitForLevelEnd();
  state = Dump();
  ASSERT_EQ(state["player"]["level"], 2) << "seed 7, largest groups first: level 1 is passed";
  EXPECT_GE(state["player"]["carried_grade"].get<int>(), 1000);
  EXPECT_EQ(state["player"]["cur_grade"], 0);
  EXPECT_EQ(state["player"]["history"][0][0], 2);
  EXPECT_TRUE(WindowShows(state, "UI_Fight_Pass")) << "the next level's window";
  EXPECT_FALSE(WindowShows(state, "UI_Fight_Fail"));
  EXPECT_TRUE(state["board"]["stars"].empty());

  ASSERT_TRUE(Run("wait 6"));
  state = Dump();
  EXPECT_EQ(state["board"]["stars"].size(), 100u) << "a fresh board";
  EXPECT_EQ(state["board"]["input_open"], true);
  EXPECT_FALSE(WindowShows(state, "UI_Fight_Pass"));
}

TEST_F(BoardFlows, ALevelEndedBelowItsTargetShowsTheFailedWindowAndAVideoRevivesIt) {
  // A fresh install on seed 11, whose first board is lost by taking the smallest groups.
  ShutDown();
  std::remove(Data().File("PlayerData.db").c_str());
  std::remove(Data().File("PlayerData.db.backup").c_str());
  Boot(11);
  ASSERT_TRUE(Run("start new\nwait 6"));
  PlayLevel(Policy::kSmallestGroup);
  WaitForLevelEnd();
  nlohmann::json state = Dump();
  ASSERT_LT(state["player"]["total"].get<int>(), state["player"]["target"].get<int>())
      << "seed 11, smallest groups first: level 1 is lost";
  EXPECT_TRUE(WindowShows(state, "UI_Fight_Fail"));
  EXPECT_EQ(state["player"]["level"], 1);
  EXPECT_EQ(state["board"]["input_open"], false);

  ASSERT_TRUE(Run("tap Bt_AdFree\nwait 1\nad 3 2"));
  state = Dump();
  EXPECT_FALSE(WindowShows(state, "UI_Fight_Fail"));
  EXPECT_TRUE(WindowShows(state, "UI_Fight_Pass"));
  EXPECT_EQ(state["player"]["level"], 1);
  EXPECT_EQ(state["player"]["cur_grade"], 0);
  ASSERT_TRUE(Run("wait 6"));
  state = Dump();
  EXPECT_EQ(state["board"]["stars"].size(), 100u);
  EXPECT_EQ(state["board"]["input_open"], true);

  // Giving up the next time ends the game.
  PlayLevel(Policy::kSmallestGroup);
  WaitForLevelEnd();
  if (WindowShows(Dump(), "UI_Fight_Fail")) {
    ASSERT_TRUE(Run("tap Bt_Close\nwait 0.5"));
    state = Dump();
    EXPECT_EQ(state["layouts"]["MainLayout"], true);
    EXPECT_EQ(state["layouts"]["FightLayout"], false);
    EXPECT_TRUE(state["board"].is_null());
    EXPECT_EQ(state["player"]["level"], 1);
    EXPECT_EQ(state["player"]["total"], 0);
  }
}

TEST_F(BoardFlows, PauseBackAndContinueRestoreEveryStar) {
  ASSERT_TRUE(Run("start new\nwait 6"));
  for (int i = 0; i < 3; ++i) {
    std::vector<std::vector<Cell>> groups = Groups(Dump()["board"]);
    ASSERT_FALSE(groups.empty());
    ASSERT_TRUE(Run(TapCell(groups.front().front()) + "\nwait 0.1"));
  }
  ASSERT_TRUE(Run("wait 2"));  // every point label has landed
  const nlohmann::json before = Dump();

  ASSERT_TRUE(Run("tap Bt_Pause\ntap Bt_Back\nwait 1"));
  nlohmann::json state = Dump();
  EXPECT_EQ(state["layouts"]["MainLayout"], true);
  EXPECT_TRUE(state["board"].is_null());
  EXPECT_EQ(state["player"]["snapshot"], before["board"]["stars"]) << "the board is kept in the player";

  ASSERT_TRUE(Run("start continue\nwait 6"));
  state = Dump();
  EXPECT_EQ(state["board"]["stars"], before["board"]["stars"]);
  EXPECT_EQ(state["player"]["total"], before["player"]["total"]);
  EXPECT_EQ(state["board"]["input_open"], true);
}

TEST_F(BoardFlows, TheBoardOutlivesTheBackgroundAndARelaunch) {
  ASSERT_TRUE(Run("start new\nwait 6"));
  for (int i = 0; i < 2; ++i) {
    std::vector<std::vector<Cell>> groups = Groups(Dump()["board"]);
    ASSERT_TRUE(Run(TapCell(groups.back().front()) + "\nwait 0.1"));
  }
  ASSERT_TRUE(Run("wait 2\nbackground"));
  const nlohmann::json before = Dump();
  EXPECT_EQ(before["player"]["snapshot"], before["board"]["stars"]);

  // The app is ended while in the background, and started again.
  ShutDown();
  Boot();
  nlohmann::json state = Dump();
  EXPECT_EQ(state["player"]["snapshot"], before["board"]["stars"]);
  EXPECT_EQ(state["player"]["total"], before["player"]["total"]);
  ASSERT_TRUE(Run("start continue\nwait 6"));
  state = Dump();
  EXPECT_EQ(state["board"]["stars"], before["board"]["stars"]);
  EXPECT_EQ(state["board"]["input_open"], true);
}

TEST_F(BoardFlows, TheSameTapsOnTheSameSeedPlayTheSameGame) {
  const std::string script =
      "start new\nwait 6\ntap-cell 0 0\nwait 0.3\ntap-cell 4 4\nwait 0.3\ntap-cell 9 0\nwait 0.3\n"
      "tap Bt_Change\nwait 2\ntap-cell 2 1\nwait 3\n";
  SetCoins(10);
  ASSERT_TRUE(Run(script));
  nlohmann::json first = Dump();
  ShutDown();
  // A fresh install played the same way.
  std::remove(Data().File("PlayerData.db").c_str());
  std::remove(Data().File("PlayerData.db.backup").c_str());
  Boot();
  SetCoins(10);
  ASSERT_TRUE(Run(script));
  nlohmann::json second = Dump();
  EXPECT_EQ(first["board"], second["board"]);
  EXPECT_EQ(first["player"]["total"], second["player"]["total"]);
  EXPECT_EQ(first["player"]["coins"], 5);
}

TEST_F(BoardFlows, TheScriptSaysWhyATapCannotBeMade) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case kBeforeTheBoard[] = {
      {"tap-cell 1 1", "no board is shown"},
      {"tap Bt_Pause", "no visible widget named 'Bt_Pause'"},
      {"start sideways", "'start' needs 'new', 'continue', 'level N' or 'classic'"},
      {"start level x", "'start level' needs a level number"},
      {"tap 1 2 3", "'tap' needs a design point"},
  };
  for (const Case& c : kBeforeTheBoard)
    EXPECT_NE(RunError(c.line).find(c.message), std::string::npos) << c.line;
  ASSERT_TRUE(Run("start new\nwait 6"));
  const Case kOnTheBoard[] = {
      {"tap-cell 10 0", "cell (10, 0) is not on the board"},
      {"tap-cell 0 -1", "cell (0, -1) is not on the board"},
      {"tap Bt_UFO", "no visible widget named 'Bt_UFO'"},
      {"tap Bt_Revive", "no visible widget named 'Bt_Revive'"},
  };
  for (const Case& c : kOnTheBoard) EXPECT_NE(RunError(c.line).find(c.message), std::string::npos) << c.line;
  EXPECT_EQ(RunError("tap Bt_Pause"), "");
  EXPECT_TRUE(Visible("UI_Fight_Pause"));
  EXPECT_EQ(RunError("tap 320 640"), "") << "a point needs no widget";
}

}  // namespace
