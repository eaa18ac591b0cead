// The fight part: scores, level passes, the history of the ten highest levels, restarting
// at a level, and the board snapshot.
#include "player/FightPart.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PlayerTestSupport.h"
#include "player/Player.h"
#include "player/PlayerDBContext.h"
#include "player/PlayerProp.h"

namespace {

using player_test::EventRecorder;
using player_test::FakeHub;
using player_test::Folder;

// Plays a real CPlayer's fight part against a level table written to a temporary folder. SetUp has
// to write the table before MakeDataCenter loads it, then starts a new game and empties the
// recorder, so that start-up events do not count. The tests put a score in with AddGrade or
// SetCurGrade, let SysCountTarget decide whether the level is passed, and read the outcome from
// the getters, History() and the recorder. TearDown releases the player while the hub it fires
// events through still exists. The last test runs a bare part with neither owner nor table.
class FightPartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Running totals: level n needs 100 * n (level 1 is overridden to 1000 below).
    std::vector<std::string> rows = {"1,1000"};
    for (int level = 2; level <= 40; ++level)
      rows.push_back(std::to_string(level) + "," + std::to_string(100 * level));
    folder.WriteTable("LevelData.csv", "Level,Grade", rows);
    hub.MakeDataCenter();
    player = new CPlayer();
    player->Create(nullptr, 0);
    fight = static_cast<CFightPart*>(player->GetPart(PART_FIGHT));
    fight->ClearCur();
    recorder.fired.clear();
  }
  void TearDown() override { player->Release(); }

  // Copies the scores out of the records GetHistoryGrade points to, so a result kept from earlier
  // can still be compared after more play has changed the history.
  std::map<int, int> History() {
    std::map<int32_t, sFightData*> h;
    fight->GetHistoryGrade(h);
    std::map<int, int> out;
    for (auto& e : h) out[e.first] = e.second->carriedGrade;
    return out;
  }
  static std::map<int, int> Levels(int from, int to, int step) {
    std::map<int, int> out;
    for (int level = from; level <= to; ++level) out[level] = step * (level - 1);
    return out;
  }
  // From a new game, passes levels with exactly their targets up to `level`, then passes
  // that one carrying `carried` into the next.
  void ReachWith(int level, int carried) {
    // Works for levels from 3 up, since the first pass already lands on level 2, and needs a
    // `carried` of at least the target of `level` - 1. ReachWith(5, 3000) passes level 1 with
    // 1000, walks to level 4 carrying 300, then passes it with 2700 more.
    fight->ClearCur();
    fight->SetCurGrade(1000);
    fight->SysCountTarget();
    while (fight->GetCurLevel() < level - 1) {
      // SetCurGrade sets only the score made in this level, so the carried part is subtracted. It
      // can go negative: at level 2 the target is 200 and 1000 is carried, which gives -800 and a
      // total of exactly 200.
      fight->SetCurGrade(fight->GetTarget() - fight->GetCarriedGrade());
      fight->SysCountTarget();
    }
    fight->SetCurGrade(carried - fight->GetCarriedGrade());
    fight->SysCountTarget();
    ASSERT_EQ(fight->GetCurLevel(), level);
    ASSERT_EQ(fight->GetCarriedGrade(), carried);
  }

  Folder folder;
  FakeHub hub;
  EventRecorder recorder{&hub.Events(),
                         {{EVENT_GRADE_CHANGED, EVENT_SRC_GAME},
                          {EVENT_LEVEL_PASSED, EVENT_SRC_GAME},
                          {EVENT_PROP_CHANGED, EVENT_SRC_GAME}}};
  CPlayer* player = nullptr;
  CFightPart* fight = nullptr;
};

TEST_F(FightPartTest, PassingALevelCarriesTheScoreAndRecordsIt) {
  EXPECT_EQ(fight->GetTarget(), 1000);
  fight->AddGrade(1000);
  // Meeting the target exactly is enough: 1000 against 1000 passes. SysCountTarget then moves the
  // level's score into the carried one, so the total stays 1000.
  EXPECT_TRUE(fight->IsPassLevel());
  fight->SysCountTarget();
  EXPECT_EQ(fight->GetCurLevel(), 2);
  EXPECT_EQ(fight->GetLevelGrade(), 0);
  EXPECT_EQ(fight->GetCarriedGrade(), 1000);
  EXPECT_EQ(fight->GetCurGrade(), 1000);
  EXPECT_EQ(History(), (std::map<int, int>{{2, 1000}}));
  // The one score event comes from AddGrade; the pass moves the score without announcing it again.
  ASSERT_EQ(recorder.Of(EVENT_GRADE_CHANGED).size(), 1u);
  ASSERT_EQ(recorder.Of(EVENT_LEVEL_PASSED).size(), 1u);
  EXPECT_EQ(recorder.Of(EVENT_LEVEL_PASSED)[0].srcId, 0u);
  // With no payload, a listener has to ask the fight part which level was reached.
  EXPECT_TRUE(recorder.Of(EVENT_LEVEL_PASSED)[0].payload.empty());
}

TEST_F(FightPartTest, OneBelowTheTargetChangesNothing) {
  fight->AddGrade(999);
  // AddGrade has announced its own change, so the recorder is emptied to watch SysCountTarget
  // alone.
  recorder.fired.clear();
  EXPECT_FALSE(fight->IsPassLevel());
  fight->SysCountTarget();
  EXPECT_EQ(fight->GetCurLevel(), 1);
  EXPECT_EQ(fight->GetCurGrade(), 999);
  EXPECT_TRUE(History().empty());
  EXPECT_TRUE(recorder.fired.empty());
}

// Both orders are played because each alone proves too little: 3000 then 2500 would also suit a
// history that keeps the first score, and 2500 then 3000 one that keeps the last.
TEST_F(FightPartTest, EachLevelKeepsTheBestScoreItWasReachedWith) {
  ReachWith(5, 3000);
  ReachWith(5, 2500);
  EXPECT_EQ(History()[5], 3000);
  fight->ClearCur();
  // Start again from an empty history, the other way round.
  player->Release();
  // ClearCur keeps the history, so only a new player has an empty one. Both members must be set
  // again: the old part went with its player, and TearDown releases whatever `player` points to.
  player = new CPlayer();
  player->Create(nullptr, 0);
  fight = static_cast<CFightPart*>(player->GetPart(PART_FIGHT));
  ReachWith(5, 2500);
  ReachWith(5, 3000);
  EXPECT_EQ(History()[5], 3000);
}

TEST_F(FightPartTest, TheHistoryKeepsTheTenHighestLevels) {
  ReachWith(11, 1000);  // levels 2 to 11
  EXPECT_EQ(History().size(), 10u);
  EXPECT_EQ(History().begin()->first, 2);
  // Levels 2 to 11 are passed again with the same scores as before, so only the arrival at level
  // 12 alters the history.
  ReachWith(12, 1200);
  std::map<int, int> h = History();
  EXPECT_EQ(h.size(), 10u);
  EXPECT_EQ(h.begin()->first, 3) << "level 2 gave way to level 12";
  EXPECT_EQ(h[12], 1200);
  // Level 2 again lies below all ten: nothing is recorded.
  fight->ClearCur();
  // 5000 beats the 1000 level 2 once had, but the lowest entry is now level 3, so the better score
  // does not bring level 2 back.
  fight->SetCurGrade(5000);
  fight->SysCountTarget();
  EXPECT_EQ(fight->GetCurLevel(), 2);
  EXPECT_EQ(History(), h);
  // Level 3 is the floor itself and is kept, with the better score.
  fight->SetCurGrade(10000);
  // The 10000 comes on top of the 5000 carried from level 1, so level 3 is reached with 15000 and
  // its old 200 is replaced.
  fight->SysCountTarget();
  EXPECT_EQ(History()[3], 15000);
  EXPECT_EQ(History().size(), 10u);
}

TEST_F(FightPartTest, AHistoryOfFewerThanTenRefusesALevelBelowItsLowestEntry) {
  // A save whose history holds levels 5 and 6 only: eight places are free.
  auto record = std::make_unique<sPlayerDBContextV1>();
  // The export fills the record with the part's present state first, so only the history entries
  // need editing. Slot 0 is the game in progress, and the history starts at slot 1.
  ASSERT_GT(fight->ExportDBContext(reinterpret_cast<char*>(record.get()), sizeof *record), 0);
  WriteDB32(record->levels[1].level, 5);
  WriteDB32(record->levels[1].carriedGrade, 3000);
  WriteDB32(record->levels[2].level, 6);
  WriteDB32(record->levels[2].carriedGrade, 3500);
  ASSERT_GT(fight->OnSetDBContext(reinterpret_cast<const char*>(record.get()), sizeof *record), 0);
  ASSERT_EQ(History(), (std::map<int, int>{{5, 3000}, {6, 3500}}));

  fight->ClearCur();
  for (int level = 2; level <= 4; ++level) {
    // Each pass meets its target exactly, so levels 2, 3 and 4 are reached with 1000, 200 and 300.
    fight->SetCurGrade(fight->GetTarget() - fight->GetCarriedGrade());
    fight->SysCountTarget();
    ASSERT_EQ(fight->GetCurLevel(), level);
    EXPECT_EQ(History(), (std::map<int, int>{{5, 3000}, {6, 3500}}))
        << "level " << level << " lies below the lowest entry: not recorded, places free or not";
  }
  fight->SetCurGrade(fight->GetTarget() - fight->GetCarriedGrade());
  // Level 4's target is 400, so level 5 is reached with 400 and its 3000 stands.
  fight->SysCountTarget();
  ASSERT_EQ(fight->GetCurLevel(), 5);
  EXPECT_EQ(History(), (std::map<int, int>{{5, 3000}, {6, 3500}}))
      << "level 5, reached with less, keeps its best";
}

TEST_F(FightPartTest, TheBestGradeOnlyRises) {
  fight->AddGrade(300);
  EXPECT_EQ(player->GetNumProp(PROP_BEST_GRADE), 300);
  ASSERT_EQ(recorder.Of(EVENT_PROP_CHANGED).size(), 1u);
  EXPECT_EQ(recorder.Of(EVENT_PROP_CHANGED)[0].As<sEventPropChanged>().newValue, 300);
  fight->AddGrade(-200);
  EXPECT_EQ(fight->GetCurGrade(), 100);
  EXPECT_EQ(player->GetNumProp(PROP_BEST_GRADE), 300) << "a loss never lowers it";
  fight->AddGrade(200);
  EXPECT_EQ(player->GetNumProp(PROP_BEST_GRADE), 300) << "equal is not more";
  EXPECT_EQ(recorder.Of(EVENT_PROP_CHANGED).size(), 1u);
  EXPECT_EQ(recorder.Of(EVENT_GRADE_CHANGED).size(), 3u) << "every gain or loss announces the score";
  // The carried score counts toward the best.
  ReachWith(3, 900);
  // ReachWith starts with a score of 1000, yet the best ends at 901: setting a score does not
  // raise it, while AddGrade compares the whole total, here 900 carried plus 1.
  fight->AddGrade(1);
  EXPECT_EQ(player->GetNumProp(PROP_BEST_GRADE), 901);
}

TEST_F(FightPartTest, SetCurLevelRestartsAtARecordedLevel) {
  ReachWith(7, 4200);
  sElementInfo star{1, 2, 3, 4};
  fight->SysElementInfo({{1, &star}});
  fight->ClearCur();
  // ClearCur dropped the board, so it is handed over again; otherwise the last check would have
  // nothing to find.
  fight->SysElementInfo({{1, &star}});
  fight->AddGrade(50);
  EXPECT_FALSE(fight->SetCurLevel(8)) << "level 8 was never reached";
  EXPECT_EQ(fight->GetCurLevel(), 1);
  EXPECT_EQ(fight->GetCurGrade(), 50);
  // The 50 points of the abandoned game are dropped, and the carried score comes from the history
  // entry of level 7.
  EXPECT_TRUE(fight->SetCurLevel(7));
  EXPECT_EQ(fight->GetCurLevel(), 7);
  EXPECT_EQ(fight->GetLevelGrade(), 0);
  EXPECT_EQ(fight->GetCarriedGrade(), 4200);
  EXPECT_EQ(fight->GetCurGrade(), 4200);
  std::vector<sElementInfo*> stars;
  EXPECT_EQ(fight->GetElementInfo(stars), 1) << "the snapshot is not touched";
}

TEST_F(FightPartTest, ANewGameKeepsTheHistoryAndDropsTheBoard) {
  ReachWith(4, 700);
  sElementInfo a{5, 1, 1, 3};
  fight->SysElementInfo({{5, &a}});
  recorder.fired.clear();
  fight->ClearCur();
  EXPECT_EQ(fight->GetCurLevel(), 1);
  EXPECT_EQ(fight->GetCurGrade(), 0);
  std::vector<sElementInfo*> stars;
  EXPECT_EQ(fight->GetElementInfo(stars), 0);
  // Levels 2, 3 and 4, each recorded on the way up.
  EXPECT_EQ(History().size(), 3u);
  EXPECT_EQ(recorder.Of(EVENT_GRADE_CHANGED).size(), 1u);
}

TEST_F(FightPartTest, TheSnapshotIsACopyListedInKeyOrder) {
  sElementInfo a{12, 1, 2, 3}, b{3, 4, 5, 1}, c{40, 9, 9, 5};
  std::map<int32_t, sElementInfo*> given{{12, &a}, {3, &b}, {40, &c}};
  fight->SysElementInfo(given);
  a.value = 2;  // the caller's records stay the caller's
  std::vector<sElementInfo*> stars;
  ASSERT_EQ(fight->GetElementInfo(stars), 3);
  EXPECT_EQ(stars[0]->id, 3);
  EXPECT_EQ(stars[1]->id, 12);
  EXPECT_EQ(stars[2]->id, 40);
  // The copy still has the 3 it was given, although the caller's record now says 2.
  EXPECT_EQ(stars[1]->value, 3);
  EXPECT_NE(stars[1], &a);
  fight->SysElementInfo({});
  EXPECT_EQ(fight->GetElementInfo(stars), 0);
}

TEST(FightPartAlone, WithoutALevelTableEveryScorePasses) {
  FakeHub hub;
  auto* fight = new CFightPart();
  // No owner and no data center: the level stays 0 until the first login, and the target reads as
  // 0, which a score of 0 already meets.
  fight->Create(nullptr, nullptr, 0);
  EXPECT_EQ(fight->GetCurLevel(), 0);
  fight->OnFirstLogin();
  EXPECT_EQ(fight->GetCurLevel(), 1);
  EXPECT_EQ(fight->GetTarget(), 0);
  EXPECT_TRUE(fight->IsPassLevel());
  fight->SysCountTarget();
  EXPECT_EQ(fight->GetCurLevel(), 2);
  fight->AddGrade(10);  // no owner: no best grade to raise
  EXPECT_EQ(fight->GetCurGrade(), 10);
  fight->Release();
}

}  // namespace
