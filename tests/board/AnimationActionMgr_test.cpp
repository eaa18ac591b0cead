// The board animations on the manual clock: the timeline of a removed group, the popups,
// the staggered clearing at the end of a level, the floating texts, and batches that
// cannot be played.
#include "board/AnimationActionMgr.h"

#include <gtest/gtest.h>

#include <cstring>

#include "BoardTestSupport.h"
#include "DeadStarBatch.h"

namespace {

using board_test::Stage;
using board_test::TestUnit;

// Runs frame by frame and notes when each death event and each effect arrived.
struct Timeline {
  // Seconds since the `from` given to Run, one entry for each death event; stars that die in the
  // same frame get equal times.
  std::vector<double> deaths;
  std::vector<std::pair<double, std::string>> sounds;
  // Pairs of time and new total, not of time and gain: 5 and then 15 points are noted as 5 and 20.
  std::vector<std::pair<double, int32_t>> scores;

  // Counts what has already arrived before the first frame, so only later events are recorded. The
  // "broken" sound a tap plays at once is therefore missing from a timeline started after that
  // tap.
  void Run(Stage& stage, TestUnit& unit, double seconds, double from) {
    size_t deathsSeen = CountDeaths(unit);
    size_t soundsSeen = stage.PlayedEffects().size();
    int32_t score = unit.Score();
    // Adding 0.5 rounds to the nearest whole frame before the cast cuts the fraction off: 2.5 s
    // becomes 150 frames.
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i) {
      stage.Frame();
      const double t = stage.Now() - from;
      for (size_t n = CountDeaths(unit); deathsSeen < n; ++deathsSeen) deaths.push_back(t);
      std::vector<std::string> played = stage.PlayedEffects();
      for (; soundsSeen < played.size(); ++soundsSeen) sounds.push_back({t, played[soundsSeen]});
      // The inner assignment moves the remembered score on while the entry is built. Labels that
      // land in the same frame give a single entry with their joint total.
      if (unit.Score() != score) scores.push_back({t, score = unit.Score()});
    }
  }
  static size_t CountDeaths(TestUnit& unit) {
    return unit.events.Count(EVENT_ELEMENT_DEAD, EVENT_SRC_ELEMENT);
  }
  size_t SoundCount(const std::string& name) const {
    size_t n = 0;
    for (auto& s : sounds) n += s.second == name;
    return n;
  }
};

// Columns count from the left and rows from the bottom, so (0, 0) is the first character of the
// last string given to Lay.
void Tap(TestUnit& unit, int x, int y) {
  sCoord cell(x, y);
  unit.ctrl.Execute(&cell);
}

// A batch of end-of-level records for the stars of the board, in reading order, that
// notes the moments its callback runs.
struct Batch : glimmer_test::DeadStarBatch {
  // Absolute stage times, unlike those of Timeline: the tests subtract their own start.
  std::vector<double> callbackTimes;
  Batch(TestUnit& unit, Stage& stage) : DeadStarBatch(unit.Grid()) {
    // The callback holds `this`, so a copied Batch would still write into the callbackTimes of the
    // original.
    data.callback = [this, &stage](void*) { callbackTimes.push_back(stage.Now()); };
  }
};

TEST(AnimationActionMgrTest, AGroupOfTwoExplodesAndItsLabelsLandOneAfterTheOther) {
  Stage stage;
  TestUnit unit(stage);
  unit.Lay({"BB", "RR"});
  const double tapAt = stage.Now();
  Tap(unit, 0, 0);
  EXPECT_EQ(stage.CountEffect("broken"), 1u);
  EXPECT_EQ(unit.Armatures("starsExplode_red").size(), 2u);
  // The labels are worth 5 and 15, together the 20 points of a pair. The total follows 5 * n * n:
  // nine stars bring 5 * 81 = 405 in a later test.
  EXPECT_EQ(unit.Labels("5").size(), 1u);
  EXPECT_EQ(unit.Labels("15").size(), 1u);
  EXPECT_TRUE(unit.Armatures("Popup_good").empty());
  EXPECT_TRUE(unit.Armatures("Popup_prefect").empty());
  // The explosions stand at the stars' cells.
  EXPECT_EQ(unit.Armatures("starsExplode_red")[0]->getPosition(),
            CCoordTransform::getInstance()->CoordToScreen(0, 0));

  Timeline timeline;
  timeline.Run(stage, unit, 2.5, tapAt);
  // "5" lands at 0.9 s and "15" at 1.1 s; each counts once it has faded, 0.2 s later.
  ASSERT_EQ(timeline.scores.size(), 2u);
  // The tolerance of 0.04 s is a little over two frames, room for steps that can only start or end
  // on a frame.
  EXPECT_NEAR(timeline.scores[0].first, 1.1, 0.04);
  EXPECT_EQ(timeline.scores[0].second, 5);
  EXPECT_NEAR(timeline.scores[1].first, 1.3, 0.04);
  EXPECT_EQ(timeline.scores[1].second, 20);
  EXPECT_TRUE(timeline.sounds.empty());
  // Everything has gone from the effect layer, the floating score included (0.3 + 1 + 0.5 s).
  EXPECT_EQ(unit.EffectLayer()->getChildrenCount(), 0u);
  EXPECT_EQ(unit.Animations()->GetRunningCount(), 0u);
}

TEST(AnimationActionMgrTest, LargeGroupsBringAPopup) {
  struct Case {
    int n;
    const char* popup;
    const char* sound;
    float shift;
  };
  // The sizes lie on both sides of each threshold: 6 is the last without a popup, 7 and 8 bring
  // the good one, and 9 the first "Popup_prefect". The last number is how far right of the tapped
  // cell the popup stands.
  const Case kCases[] = {{6, nullptr, nullptr, 0},
                         {7, "Popup_good", "sound_good", 32},
                         {8, "Popup_good", "sound_good", 32},
                         {9, "Popup_prefect", "sound_excellent", 0}};
  for (const Case& c : kCases) {
    // A new stage for each size starts the effect counts from zero; otherwise the second
    // "sound_good" case would count two.
    Stage stage;
    TestUnit unit(stage);
    // The blue pair is still a move once the reds are gone. Without it the level would end, and
    // the clearing would mix its effects into those checked here.
    unit.Lay({"BB", std::string(static_cast<size_t>(c.n), 'R')});
    Tap(unit, 0, 0);
    const ge::Vec2 tap = CCoordTransform::getInstance()->CoordToScreen(0, 0);
    // Both kinds are added up, so the wrong popup, or a second one beside the right one, fails
    // too.
    const size_t popups = unit.Armatures("Popup_good").size() + unit.Armatures("Popup_prefect").size();
    if (c.popup == nullptr) {
      EXPECT_EQ(popups, 0u) << c.n;
      EXPECT_EQ(stage.CountEffect("sound_good") + stage.CountEffect("sound_excellent"), 0u);
      // The checks below use the popup's name, which is null in this case.
      continue;
    }
    ASSERT_EQ(unit.Armatures(c.popup).size(), 1u) << c.n;
    EXPECT_EQ(popups, 1u);
    EXPECT_EQ(unit.Armatures(c.popup)[0]->getPosition(), ge::Vec2(tap.x + c.shift, tap.y)) << c.n;
    EXPECT_EQ(stage.CountEffect(c.sound), 1u) << c.n;
    // The popup goes with the rest of the group's effects, once the last label has landed.
    ASSERT_TRUE(stage.RunUntil([&] { return stage.Channels()->GetAutoCount() == 0; }, 5));
    EXPECT_TRUE(unit.Armatures(c.popup).empty()) << c.n;
  }
}

TEST(AnimationActionMgrTest, LaterTurnsReuseTheArmaturesAndLabelsOfEarlierOnes) {
  Stage stage;
  TestUnit unit(stage);
  unit.Lay({"RR", "BB", "RR"});
  Tap(unit, 0, 0);
  ASSERT_TRUE(stage.RunUntil([&] { return stage.Channels()->GetAutoCount() == 0; }, 5));
  stage.Run(1.0);  // the floating score goes too
  const size_t armatures = unit.Animations()->GetPool().GetArmatureCount();
  const size_t labels = unit.Animations()->GetPool().GetLabelCount();
  EXPECT_EQ(armatures, 2u);
  // Two labels for the stars' points and one for the floating score.
  EXPECT_EQ(labels, 3u);
  // The blue pair has fallen to the bottom row: the same armatures explode again, the same
  // labels fly again, each as a fresh one would.
  Tap(unit, 0, 0);
  EXPECT_EQ(unit.Animations()->GetPool().GetArmatureCount(), armatures + 2);  // other colour
  ASSERT_EQ(unit.Labels("15").size(), 1u);
  // The label faded out at the end of its first flight, so a reused one must have its opacity set
  // back or it would fly unseen.
  EXPECT_EQ(unit.Labels("15")[0]->getOpacity(), 255);
  EXPECT_EQ(unit.Animations()->GetPool().GetLabelCount(), labels);
  ASSERT_TRUE(stage.RunUntil([&] { return stage.Channels()->GetAutoCount() == 0; }, 5));
  EXPECT_EQ(unit.Score(), 40);
  stage.Run(1.0);
  Tap(unit, 0, 0);
  EXPECT_EQ(unit.Animations()->GetPool().GetArmatureCount(), armatures + 2);
  EXPECT_EQ(unit.Armatures("starsExplode_red").size(), 2u);
  EXPECT_EQ(unit.Armatures("starsExplode_red")[1]->getPosition(),
            CCoordTransform::getInstance()->CoordToScreen(1, 0));
  ASSERT_TRUE(stage.RunUntil([&] { return stage.Channels()->GetAutoCount() == 0; }, 5));
  // Three pairs at 20 points make 60. The third empties the board, and 2000 comes on top.
  EXPECT_EQ(unit.Score(), 60 + 2000);
}

TEST(AnimationActionMgrTest, ThreeStarsLeftExplodeAtTwoPointOneTwoAndThree) {
  Stage stage;
  TestUnit unit(stage);
  unit.Lay({"B.", "YG"});
  Batch batch(unit, stage);
  const double start = stage.Now();
  unit.Animations()->PlayAllEleDead(&batch.data);
  // The call only schedules the clearing: a star stays alive until its own explosion starts.
  EXPECT_EQ(unit.LiveCount(), 3);
  Timeline timeline;
  // Five seconds reach past the callback, due at 2.3 + 0.5 + 1.5 = 4.3 s.
  timeline.Run(stage, unit, 5.0, start);
  ASSERT_EQ(timeline.deaths.size(), 3u);
  EXPECT_NEAR(timeline.deaths[0], 2.1, 0.04);
  EXPECT_NEAR(timeline.deaths[1], 2.2, 0.04);
  EXPECT_NEAR(timeline.deaths[2], 2.3, 0.04);
  EXPECT_EQ(timeline.SoundCount("broken"), 3u);
  EXPECT_EQ(timeline.SoundCount("boom"), 0u);
  // The tolerance is far below one frame, so each sound must arrive in the very frame of its
  // star's death.
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(timeline.sounds[i].first, timeline.deaths[i], 0.001);
  // The reading order: the top star first.
  EXPECT_EQ(std::memcmp(&unit.events.fires[0].payload[4], &batch.records[0].x, 4), 0);
  ASSERT_EQ(batch.callbackTimes.size(), 1u);
  // 1.5 s after the last explosion (0.5 s long) has completed.
  EXPECT_NEAR(batch.callbackTimes[0] - start, 2.3 + 0.5 + 1.5, 0.07);
}

TEST(AnimationActionMgrTest, FromTheEleventhStarTheRestGoTogetherWithOneBoom) {
  Stage stage;
  TestUnit unit(stage);
  unit.Lay({"RYPBGRY", "GBPYRGB"});
  Batch batch(unit, stage);
  const double start = stage.Now();
  unit.Animations()->PlayAllEleDead(&batch.data);
  Timeline timeline;
  timeline.Run(stage, unit, 6.0, start);
  ASSERT_EQ(timeline.deaths.size(), 14u);
  // The first ten keep the spacing of a small batch, 0.1 s apart from 2.1 s to 3.0 s; the other
  // four follow together half a second after the tenth.
  for (size_t i = 0; i < 10; ++i)
    EXPECT_NEAR(timeline.deaths[i], 2.1 + 0.1 * static_cast<double>(i), 0.04) << i;
  for (size_t i = 10; i < 14; ++i) EXPECT_NEAR(timeline.deaths[i], 3.0 + 0.5, 0.07) << i;
  EXPECT_EQ(timeline.SoundCount("broken"), 10u);
  EXPECT_EQ(timeline.SoundCount("boom"), 1u);
  ASSERT_EQ(batch.callbackTimes.size(), 1u);
  EXPECT_NEAR(batch.callbackTimes[0] - start, 3.5 + 0.5 + 1.5, 0.1);
}

TEST(AnimationActionMgrTest, TheGamesOwnAssetsPlayTheWholeSequence) {
  Stage stage(Stage::kDefaultConfig, true, board_test::Assets::Game);
  // Cleared once the stage stands, so the check at the end counts only errors from the play
  // itself.
  ge::resetErrorCount();
  TestUnit unit(stage);
  // Below the blue row no two neighbours share a colour. Removing the nine blues thus leaves 18
  // single stars and no move, which starts the end of the level at once.
  unit.Lay({"BBBBBBBBB", "RYPGRYPGR", "YPGRYPGRY"});
  Tap(unit, 0, 2);
  // Every label shows its glyphs.
  ASSERT_EQ(unit.Labels("405").size(), 1u);
  EXPECT_FALSE(unit.Labels("405")[0]->getLetters().empty());
  EXPECT_EQ(unit.Armatures("Popup_prefect").size(), 1u);
  // No move is left: the bonus text and the clearing of the 18 stars.
  ASSERT_EQ(unit.Labels("REMAINING 18, BONUS: 0 POINTS").size(), 1u);
  // The text has 29 characters, 4 of them spaces. Spaces make no letter, which leaves 25.
  EXPECT_EQ(unit.Labels("REMAINING 18, BONUS: 0 POINTS")[0]->getLetters().size(), 25u);
  ASSERT_TRUE(stage.RunUntil([&] { return !unit.notices.empty(); }, 15));
  EXPECT_EQ(unit.notices[0].kind, CTRL_LEVEL_OVER);
  ASSERT_TRUE(stage.RunUntil([&] { return stage.Channels()->GetAutoCount() == 0; }, 15));
  // The bonus for 18 remaining stars is 0, so the total stays at the 405 points of the blue row.
  EXPECT_EQ(unit.Score(), 405);
  for (const char* sound : {"broken", "boom", "sound_excellent", "sound_bonus_time"}) {
    EXPECT_GE(stage.CountEffect(sound), 1u) << sound;
  }
  EXPECT_EQ(ge::errorCount(), 0);
}

TEST(AnimationActionMgrTest, AFloatingTextGrowsWhileItFadesInThenGoes) {
  Stage stage;
  TestUnit unit(stage);
  const ge::Vec2 at(200, 300);
  // The text takes 0.3 s to fade in, stays for the 1.0 s given here and fades out in 0.5 s. 0.8 is
  // the scale it starts from.
  unit.Animations()->PlayGradeAction("120", 1.0f, at, 0.8f, "num.fnt");
  ASSERT_EQ(unit.Labels("120").size(), 1u);
  ge::Label* label = unit.Labels("120")[0];
  EXPECT_FLOAT_EQ(label->getScale(), 0.8f);
  EXPECT_EQ(label->getOpacity(), 0);
  stage.Run(0.35);
  EXPECT_NEAR(label->getScale(), 1.0f, 0.001f);
  EXPECT_EQ(label->getOpacity(), 255);
  EXPECT_NEAR(label->getPositionY(), at.y + 15, 0.01);
  // Together with the 0.35 s already run this makes 1.85 s, just past the end at 1.8 s.
  stage.Run(1.0 + 0.5);
  EXPECT_TRUE(unit.Labels("120").empty());

  // Without the HUD the text stays on the layer, invisible.
  unit.windows.hasHud = false;
  unit.Animations()->PlayGradeAction("99", 1.0f, at, 0.8f, "num.fnt");
  // Longer than the 1.8 s of a full run, so an action that had started would have shown the text
  // and removed it by now.
  stage.Run(3);
  ASSERT_EQ(unit.Labels("99").size(), 1u);
  EXPECT_EQ(unit.Labels("99")[0]->getOpacity(), 0);
}

TEST(AnimationActionMgrTest, ABatchWithAnUnknownColourStartsNothing) {
  Stage stage;
  TestUnit unit(stage);
  unit.Lay({"RR"});
  Batch batch(unit, stage);
  // The first record stays valid, so the whole batch has to be checked before anything starts;
  // otherwise the first star would already be exploding when the second is refused.
  batch.records[1].value = 6;
  unit.Animations()->PlayEliminateAction(&batch.data);
  unit.Animations()->PlayAllEleDead(&batch.data);
  EXPECT_EQ(unit.EffectLayer()->getChildrenCount(), 0u);
  EXPECT_EQ(stage.Channels()->GetAutoCount(), 0u);
  // A valid batch of two would have called back by 2.2 + 0.5 + 1.5 = 4.2 s.
  stage.Run(5);
  EXPECT_EQ(unit.LiveCount(), 2);
  EXPECT_TRUE(batch.callbackTimes.empty());
}

TEST(AnimationActionMgrTest, WithoutActionChannelsTheTreesNeverRun) {
  Stage stage;
  TestUnit unit(stage);
  unit.Lay({"RR"});
  Batch batch(unit, stage);
  // Dropped before the batch is played, so its actions have nothing to run them.
  stage.DropChannels();
  unit.Animations()->PlayAllEleDead(&batch.data);
  stage.Run(5);
  EXPECT_EQ(unit.LiveCount(), 2);
  EXPECT_TRUE(batch.callbackTimes.empty());
}

TEST(AnimationActionMgrTest, ReleasingTheDirectorMidClearingStopsEverythingItStarted) {
  Stage stage;
  TestUnit unit(stage);
  unit.Lay({"RYPBGRY", "GBPYRGB"});
  Batch batch(unit, stage);
  unit.Animations()->PlayAllEleDead(&batch.data);
  unit.Animations()->PlayGradeAction("REMAINING", 4.0f, ge::Vec2(320, 668), 0.7f, "font.fnt");
  // By now four stars have died, at 2.1 to 2.4 s. Their explosions of 0.5 s are still playing, ten
  // stars are waiting and the text is in its 4 s stay, so the release meets every stage of the
  // work.
  stage.Run(2.45);
  EXPECT_GT(unit.events.Count(EVENT_ELEMENT_DEAD, EVENT_SRC_ELEMENT), 0u);
  unit.ReleaseAnimations();
  EXPECT_EQ(stage.Channels()->GetAutoCount(), 0u);
  EXPECT_EQ(stage.Timers()->GetTimerCount(), 0u);
  // Taken after the release, so a death fired during the release itself would not count as a late
  // one.
  const size_t deaths = unit.events.Count(EVENT_ELEMENT_DEAD, EVENT_SRC_ELEMENT);
  // Runs to 7.45 s, well past the joint explosion at 3.5 s and the callback at 5.5 s that would
  // have followed.
  stage.Run(5);
  EXPECT_EQ(unit.events.Count(EVENT_ELEMENT_DEAD, EVENT_SRC_ELEMENT), deaths);
  EXPECT_TRUE(batch.callbackTimes.empty());
  // The explosions were taken off the layer with their actions.
  EXPECT_TRUE(unit.Armatures("starsExplode_red").empty());
}

}  // namespace
