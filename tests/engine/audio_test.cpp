// The simple audio front and its recording back end: music, effects, volumes, pausing
// everything, missing files and swapping back ends.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SimpleAudio.h"

namespace {

using Call = ge::RecordingAudioBackend::Call;

// Each test gets real files on disk, a newly made engine and a recording back end. The engine owns
// that back end and rec only borrows it, so rec is no longer valid once a test installs another
// back end or ends the engine.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir.File("Music"));
    // Three bytes are enough, since the tests only need files that a name lookup can find; the
    // recording back end plays nothing from them.
    for (const char* name : {"theme.mp3", "click.mp3", "pass.mp3"})
      std::ofstream(dir.File("Music/") + name) << "ID3";
    // FileUtils is one instance for the whole process, so roots and search paths set by another
    // test are dropped before this test's folder goes in.
    ge::FileUtils::getInstance().reset();
    ge::FileUtils::getInstance().setDefaultResourceRootPath(dir.Path());
    ge::FileUtils::getInstance().addSearchPath("Music/");
    // Ending the engine before asking for it keeps volumes and pause state of an earlier test out
    // of this one.
    ge::SimpleAudioEngine::end();
    audio = ge::SimpleAudioEngine::getInstance();
    auto backend = std::make_unique<ge::RecordingAudioBackend>();
    // The raw pointer is taken before the move, because afterwards the local unique_ptr is empty.
    rec = backend.get();
    audio->setBackend(std::move(backend));
    // Installing a back end leaves records of its own, as the swap test shows, so they are cleared
    // here and the tests can count from zero.
    rec->clearRecords();
  }
  void TearDown() override {
    ge::SimpleAudioEngine::end();
    ge::FileUtils::getInstance().reset();
    // A test's sink may write to a local vector of that test, so it must not outlive the test and
    // receive later messages.
    ge::setLogSink(nullptr);
  }
  // The full path the front must hand to the back end.
  std::string Full(const std::string& name) const {
    return ge::FileUtils::getInstance().fullPathForFilename(name);
  }
  // Keeps just the kind of each call, in order, so one comparison proves the sequence and also
  // that no extra call was made.
  std::vector<Call> Calls() const {
    std::vector<Call> out;
    for (const auto& r : rec->records()) out.push_back(r.call);
    return out;
  }

  glimmer_test::TempDir dir;
  ge::SimpleAudioEngine* audio = nullptr;
  ge::RecordingAudioBackend* rec = nullptr;
};

TEST_F(AudioTest, MusicPlaysPausesResumesAndStops) {
  // If the lookup failed, the path checks below could compare two empty strings and pass without
  // proving anything.
  ASSERT_FALSE(Full("theme.mp3").empty());
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());

  audio->playBackgroundMusic("theme.mp3", true);
  ASSERT_EQ(rec->recordsOf(Call::PlayMusic).size(), 1u);
  EXPECT_EQ(rec->recordsOf(Call::PlayMusic)[0].path, Full("theme.mp3"));
  EXPECT_TRUE(rec->recordsOf(Call::PlayMusic)[0].loop);
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());

  audio->pauseBackgroundMusic();
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  EXPECT_TRUE(rec->isMusicPaused());
  audio->resumeBackgroundMusic();
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());

  // A looped track never ends by itself.
  rec->finishMusic();
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());

  audio->stopBackgroundMusic();
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  EXPECT_FALSE(rec->recordsOf(Call::StopMusic).back().releaseData);
  // The music is already stopped, yet this second stop still reaches the back end, because it
  // carries the request to release the data.
  audio->stopBackgroundMusic(true);
  EXPECT_TRUE(rec->recordsOf(Call::StopMusic).back().releaseData);

  // A track that does not loop stops playing at its end; a new one replaces the old.
  audio->playBackgroundMusic("theme.mp3", false);
  EXPECT_FALSE(rec->recordsOf(Call::PlayMusic).back().loop);
  rec->finishMusic();
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  audio->playBackgroundMusic("theme.mp3");
  audio->playBackgroundMusic("pass.mp3");
  EXPECT_EQ(rec->currentMusic(), Full("pass.mp3"));

  // finishMusic is called on the recorder itself and leaves no record. The last two plays stand
  // next to each other: the engine sends no StopMusic when one track replaces another.
  EXPECT_EQ(Calls(), (std::vector<Call>{Call::PlayMusic, Call::PauseMusic, Call::ResumeMusic, Call::StopMusic,
                                        Call::StopMusic, Call::PlayMusic, Call::PlayMusic, Call::PlayMusic}));
}

TEST_F(AudioTest, EffectsAnswerIdsAndStopOneByOneOrAllAtOnce) {
  const unsigned a = audio->playEffect("click.mp3");
  const unsigned b = audio->playEffect("pass.mp3", true);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  const auto plays = rec->recordsOf(Call::PlayEffect);
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].path, Full("click.mp3"));
  EXPECT_FALSE(plays[0].loop);
  EXPECT_EQ(plays[0].effectId, a);
  EXPECT_EQ(plays[1].path, Full("pass.mp3"));
  EXPECT_TRUE(plays[1].loop);

  audio->stopEffect(a);
  EXPECT_FALSE(rec->isEffectPlaying(a));
  EXPECT_TRUE(rec->isEffectPlaying(b));
  // Id 0 means "nothing played" and never reaches the back end.
  audio->stopEffect(0);
  EXPECT_EQ(rec->recordsOf(Call::StopEffect).size(), 1u);

  // The looped effect b still plays here, so stopAllEffects has both a looped and a one-shot
  // effect to end.
  audio->playEffect("click.mp3");
  audio->stopAllEffects();
  EXPECT_EQ(rec->activeEffectCount(), 0u);

  // A one-shot effect ends by itself; a looped one does not.
  const unsigned once = audio->playEffect("click.mp3");
  const unsigned looped = audio->playEffect("click.mp3", true);
  rec->finishEffect(once);
  rec->finishEffect(looped);
  EXPECT_FALSE(rec->isEffectPlaying(once));
  EXPECT_TRUE(rec->isEffectPlaying(looped));
}

TEST_F(AudioTest, EffectParametersReachTheBackendWithinRange) {
  // NaN compares false with every number, so a clamp made of plain comparisons can let it through;
  // it needs rows of its own.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float pitch, pan, gain;
    float wantPitch, wantPan, wantGain;
  };
  // Each row gives pitch, pan and gain, then the three values that must arrive. Pitch falls back
  // to 1 when it is zero, negative or NaN, pan is held to -1..1 and gain to 0..1. So {0, -3, 2}
  // arrives as {1, -1, 1}, and three NaNs arrive as {1, 0, 0}.
  const Case kCases[] = {
      {1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f},  // the game's own call
      {1.5f, -0.5f, 0.25f, 1.5f, -0.5f, 0.25f}, {0.0f, -3.0f, 2.0f, 1.0f, -1.0f, 1.0f},
      {-1.0f, 3.0f, -2.0f, 1.0f, 1.0f, 0.0f},   {nan, nan, nan, 1.0f, 0.0f, 0.0f},
  };
  for (const Case& c : kCases) {
    // Clearing per row makes records()[0] this row's play, and the size check proves that one play
    // makes one call.
    rec->clearRecords();
    audio->playEffect("click.mp3", false, c.pitch, c.pan, c.gain);
    ASSERT_EQ(rec->records().size(), 1u);
    const auto& r = rec->records()[0];
    EXPECT_EQ(r.pitch, c.wantPitch) << c.pitch;
    EXPECT_EQ(r.pan, c.wantPan) << c.pan;
    EXPECT_EQ(r.gain, c.wantGain) << c.gain;
  }
}

TEST_F(AudioTest, VolumesAreClampedAndInForceAtEachPlay) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float given, kept;
  };
  // Volumes are kept within 0..1, and NaN ends as 0, which is silence rather than full volume: 100
  // is kept as 1, -1 as 0.
  const Case kCases[] = {{0.5f, 0.5f},   {0.0f, 0.0f},  {1.0f, 1.0f},
                         {100.0f, 1.0f}, {-1.0f, 0.0f}, {nan, 0.0f}};
  for (const Case& c : kCases) {
    audio->setBackgroundMusicVolume(c.given);
    audio->setEffectsVolume(c.given);
    EXPECT_EQ(audio->getBackgroundMusicVolume(), c.kept) << c.given;
    EXPECT_EQ(audio->getEffectsVolume(), c.kept) << c.given;
    // A record carries both volumes in force at its time. The effects volume was set last, so the
    // last record must already show both new values.
    EXPECT_EQ(rec->records().back().effectsVolume, c.kept) << c.given;
    EXPECT_EQ(rec->records().back().musicVolume, c.kept) << c.given;
  }

  audio->setBackgroundMusicVolume(0.75f);
  audio->setEffectsVolume(0.25f);
  audio->playBackgroundMusic("theme.mp3", true);
  audio->playEffect("click.mp3");
  // A volume of 0 does not suppress the call: the second effect is still handed over, with 0 as
  // its volume, so two plays are expected.
  audio->setEffectsVolume(0.0f);
  audio->playEffect("pass.mp3");
  const auto plays = rec->recordsOf(Call::PlayEffect);
  ASSERT_EQ(plays.size(), 2u);
  EXPECT_EQ(plays[0].effectsVolume, 0.25f);
  EXPECT_EQ(plays[1].effectsVolume, 0.0f);
  EXPECT_EQ(rec->recordsOf(Call::PlayMusic)[0].musicVolume, 0.75f);
}

TEST_F(AudioTest, PauseAllSilencesEverythingAndResumeAllBringsBackWhatItPaused) {
  audio->playBackgroundMusic("theme.mp3", true);
  const unsigned fx = audio->playEffect("click.mp3", true);
  rec->clearRecords();

  audio->pauseAll();
  // Effects are paused before music, and resumeAll below keeps the same order.
  EXPECT_EQ(Calls(), (std::vector<Call>{Call::PauseAllEffects, Call::PauseMusic}));
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  EXPECT_TRUE(rec->isEffectPaused(fx));
  // Going to the background twice before coming back changes nothing.
  audio->pauseAll();
  // The two records are those of the first pauseAll; the second one sent nothing.
  EXPECT_EQ(rec->records().size(), 2u);

  rec->clearRecords();
  audio->resumeAll();
  EXPECT_EQ(Calls(), (std::vector<Call>{Call::ResumeAllEffects, Call::ResumeMusic}));
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());
  EXPECT_TRUE(rec->isEffectPlaying(fx));
  rec->clearRecords();
  // With no pauseAll left to undo, resumeAll must send nothing.
  audio->resumeAll();
  EXPECT_TRUE(rec->records().empty());

  // Music the game paused itself (a pause screen) stays paused through the round trip,
  // and so does music paused while everything was paused.
  for (bool pauseFirst : {true, false}) {
    // The first round leaves the music paused, so each round starts by making it play again.
    audio->resumeBackgroundMusic();
    if (pauseFirst) audio->pauseBackgroundMusic();
    audio->pauseAll();
    // This pause arrives while the music is already silent from pauseAll. The engine must still
    // take note of it, or resumeAll would start the music against the game's wish.
    if (!pauseFirst) audio->pauseBackgroundMusic();
    audio->resumeAll();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << pauseFirst;
    EXPECT_TRUE(rec->isEffectPlaying(fx)) << pauseFirst;
  }

  // Music stopped while everything was paused is not brought back.
  audio->resumeBackgroundMusic();
  audio->pauseAll();
  audio->stopBackgroundMusic();
  rec->clearRecords();
  audio->resumeAll();
  // Only the effects are resumed: the stop cancelled the pending return of the music.
  EXPECT_EQ(Calls(), (std::vector<Call>{Call::ResumeAllEffects}));
}

TEST_F(AudioTest, AMissingFilePlaysNothingAndIsReportedOncePerName) {
  std::vector<std::string> warnings;
  // The sink keeps warnings only, so messages of other levels cannot disturb the counts below.
  ge::setLogSink([&warnings](ge::LogLevel level, const std::string& text) {
    if (level == ge::LogLevel::Warning) warnings.push_back(text);
  });
  audio->playBackgroundMusic("theme.mp3", true);
  rec->clearRecords();

  EXPECT_EQ(audio->playEffect("nope.mp3"), 0u);
  EXPECT_EQ(audio->playEffect("nope.mp3", true), 0u);
  audio->playBackgroundMusic("nope.mp3");
  audio->preloadEffect("nope.mp3");
  audio->preloadBackgroundMusic("nope.mp3");
  // An empty name is treated as a missing file: id 0 and no call to the back end.
  EXPECT_EQ(audio->playEffect(""), 0u);
  EXPECT_TRUE(rec->records().empty());
  // The track that played keeps playing.
  EXPECT_EQ(rec->currentMusic(), Full("theme.mp3"));

  // Counting once per name, the five calls for nope.mp3 account for one warning and the empty name
  // for the other.
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("nope.mp3"), std::string::npos);
  audio->playEffect("gone.mp3");
  ASSERT_EQ(warnings.size(), 3u);
  EXPECT_NE(warnings[2].find("gone.mp3"), std::string::npos);
}

TEST_F(AudioTest, PreloadHandsTheFullPathToTheBackend) {
  audio->preloadBackgroundMusic("theme.mp3");
  audio->preloadEffect("click.mp3");
  ASSERT_EQ(rec->records().size(), 2u);
  EXPECT_EQ(rec->records()[0].call, Call::PreloadMusic);
  EXPECT_EQ(rec->records()[0].path, Full("theme.mp3"));
  EXPECT_EQ(rec->records()[1].call, Call::PreloadEffect);
  EXPECT_EQ(rec->records()[1].path, Full("click.mp3"));
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

// A recording back end that tells the test what it heard before it was destroyed.
class WatchedBackend : public ge::RecordingAudioBackend {
 public:
  // The vector is borrowed and must outlive the back end, since it is written to when the back end
  // is destroyed.
  explicit WatchedBackend(std::vector<Call>* last) : last_(last) {}
  // This runs before the base class is destroyed, so records() can still be read here.
  ~WatchedBackend() override {
    for (const auto& r : records()) last_->push_back(r.call);
  }

 private:
  std::vector<Call>* last_;
};

TEST_F(AudioTest, BackendsSwapWithTheVolumesCarriedOver) {
  ge::SimpleAudioEngine::end();
  // An engine that was given no back end already has a recording one. The audio pointer from SetUp
  // went stale with end(), so it is fetched again below.
  EXPECT_NE(dynamic_cast<ge::RecordingAudioBackend*>(ge::SimpleAudioEngine::getInstance()->getBackend()),
            nullptr);
  audio = ge::SimpleAudioEngine::getInstance();

  std::vector<Call> heardByOld;
  audio->setBackend(std::make_unique<WatchedBackend>(&heardByOld));
  audio->setBackgroundMusicVolume(0.5f);
  audio->setEffectsVolume(0.25f);
  audio->playBackgroundMusic("theme.mp3", true);
  audio->playEffect("click.mp3", true);

  auto next = std::make_unique<ge::RecordingAudioBackend>();
  ge::RecordingAudioBackend* fresh = next.get();
  audio->setBackend(std::move(next));
  // The old back end fell silent before it went.
  ASSERT_GE(heardByOld.size(), 2u);
  // The last two calls are compared, counted from the end, because the old back end also recorded
  // the volumes and plays before them.
  EXPECT_EQ(heardByOld[heardByOld.size() - 2], Call::StopAllEffects);
  EXPECT_EQ(heardByOld.back(), Call::StopMusic);
  // A newly installed back end hears exactly two calls; the later one shows both volumes carried
  // over from the engine.
  ASSERT_EQ(fresh->records().size(), 2u);
  EXPECT_EQ(fresh->records()[1].musicVolume, 0.5f);
  EXPECT_EQ(fresh->records()[1].effectsVolume, 0.25f);
  // Volumes move to the new back end, but playing music does not.
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());

  // Null does not leave the engine without a back end: it falls back to a recording one.
  audio->setBackend(nullptr);
  auto* fallback = dynamic_cast<ge::RecordingAudioBackend*>(audio->getBackend());
  ASSERT_NE(fallback, nullptr);
  EXPECT_NE(fallback, fresh);
}

}  // namespace

namespace {

// A headless run plays a sound on almost every tap for hours: the recording back end keeps
// the latest calls and a bounded set of playing effects, and still counts every call.
TEST(RecordingAudioBackendTest, KeepsABoundedRecordOfALongRun) {
  ge::RecordingAudioBackend rec;
  const unsigned looped = rec.playEffect("music-box.mp3", true, 1, 0, 1);
  // Five times the limit makes the recorder drop old records during the run, not just reach its
  // limit.
  const size_t calls = 5 * ge::RecordingAudioBackend::kMaxRecords;
  unsigned last = 0;
  // The count starts at 1 because the looped effect above was the first call, which makes the
  // total exactly calls.
  for (size_t i = 1; i < calls; ++i) last = rec.playEffect("click.mp3", false, 1, 0, 1);
  EXPECT_EQ(rec.recordCount(), calls);
  EXPECT_LE(rec.records().size(), ge::RecordingAudioBackend::kMaxRecords);
  // Dropping old records must leave at least half the limit, so a test still finds a useful
  // stretch of recent calls.
  EXPECT_GE(rec.records().size(), ge::RecordingAudioBackend::kMaxRecords / 2);
  EXPECT_EQ(rec.records().back().effectId, last) << "the latest calls are the ones kept";
  EXPECT_LE(rec.activeEffectCount(), ge::RecordingAudioBackend::kMaxEffects);
  EXPECT_TRUE(rec.isEffectPlaying(looped)) << "the oldest one-shot effects end first";
  EXPECT_TRUE(rec.isEffectPlaying(last));
}

}  // namespace
