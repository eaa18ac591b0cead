// The audio service in front of the engine's recording back end: the extension, the two
// volumes and their scale, pause and resume.
#include "core/AudioEngine.h"

#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "engine/FileUtils.h"
#include "engine/SimpleAudio.h"

namespace {

using Call = ge::RecordingAudioBackend::Call;

// Puts CAudioEngine in front of ge::SimpleAudioEngine, whose recording back end keeps each call,
// so the tests read paths, volumes and call order from the records. The engine and the file
// utilities are shared by the whole process, so they are reset before and after each test.
class AudioEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ge::FileUtils::getInstance().reset();
    ge::FileUtils::getInstance().setDefaultResourceRootPath(dir.Path());
    // The files must exist for their names to be resolved, but one byte is enough as nothing is
    // decoded.
    for (const char* name : {"click.mp3", "theme.mp3"}) std::ofstream(dir.File(name)).put('\0');
    // Drops an engine left by an earlier test, along with its volumes and records, before the
    // service is created.
    ge::SimpleAudioEngine::end();
    audio = new CAudioEngine();
    ASSERT_TRUE(audio->Create());
  }
  void TearDown() override {
    // The service goes first, while the engine it plays through still stands.
    audio->Release();
    ge::SimpleAudioEngine::end();
    ge::FileUtils::getInstance().reset();
  }
  // Needs the recording back end to be the installed one, as the cast gives null for another type.
  // It asks for the engine anew each time, so no reference outlives end().
  ge::RecordingAudioBackend& Backend() {
    return *dynamic_cast<ge::RecordingAudioBackend*>(ge::SimpleAudioEngine::getInstance()->getBackend());
  }
  glimmer_test::TempDir dir;
  CAudioEngine* audio = nullptr;
};

TEST_F(AudioEngineTest, EffectsGetTheExtensionAndPlainSettings) {
  audio->PlayEffect("click", false);
  auto plays = Backend().recordsOf(Call::PlayEffect);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].path, dir.File("click.mp3"));
  EXPECT_FALSE(plays[0].loop);
  EXPECT_FLOAT_EQ(plays[0].pitch, 1.0f);
  EXPECT_FLOAT_EQ(plays[0].pan, 0.0f);
  EXPECT_FLOAT_EQ(plays[0].gain, 1.0f);
  // A name that already carries an extension still gets one, so it names another file.
  audio->PlayEffect("click.mp3", false);
  // The count stays at 1: click.mp3.mp3 does not exist, and no play is recorded for it.
  EXPECT_EQ(Backend().recordsOf(Call::PlayEffect).size(), 1u);
}

TEST_F(AudioEngineTest, VolumesAreKeptAndZeroIsSilent) {
  EXPECT_EQ(audio->GetVolume(), 100);
  EXPECT_EQ(audio->GetEffectVolume(), 100);
  audio->SetEffectVolume(0);
  audio->SetVolume(0);
  EXPECT_EQ(audio->GetVolume(), 0);
  EXPECT_EQ(audio->GetEffectVolume(), 0);
  EXPECT_FLOAT_EQ(ge::SimpleAudioEngine::getInstance()->getEffectsVolume(), 0.0f);
  EXPECT_FLOAT_EQ(ge::SimpleAudioEngine::getInstance()->getBackgroundMusicVolume(), 0.0f);
  audio->PlayEffect("click", false);
  // At volume 0 the effect is still played and recorded, only silently.
  EXPECT_FLOAT_EQ(Backend().recordsOf(Call::PlayEffect).back().effectsVolume, 0.0f);
  audio->SetVolume(100);
  // The service counts from 0 to 100 and the engine from 0 to 1, so 50 becomes 0.5.
  audio->SetEffectVolume(50);
  EXPECT_FLOAT_EQ(ge::SimpleAudioEngine::getInstance()->getBackgroundMusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(ge::SimpleAudioEngine::getInstance()->getEffectsVolume(), 0.5f);
}

TEST_F(AudioEngineTest, PauseThenResumeBringsBackEffectsAndMusic) {
  audio->PlayMusic("theme", true);
  audio->PlayEffect("click", true);
  // The id picks out this one looping effect, so its paused state can be asked for separately from
  // the music.
  const unsigned effect = Backend().recordsOf(Call::PlayEffect).back().effectId;
  audio->Pause();
  EXPECT_TRUE(Backend().isMusicPaused());
  EXPECT_TRUE(Backend().isEffectPaused(effect));
  audio->Resume();
  EXPECT_FALSE(Backend().isMusicPaused());
  EXPECT_FALSE(Backend().isEffectPaused(effect));
  // Effects pause before the music, and resume before it too.
  std::vector<Call> order;
  for (const auto& r : Backend().records()) {
    // Leaves out the play records, so the comparison sees only the four pause and resume calls.
    if (r.call == Call::PauseAllEffects || r.call == Call::PauseMusic || r.call == Call::ResumeAllEffects ||
        r.call == Call::ResumeMusic) {
      order.push_back(r.call);
    }
  }
  EXPECT_EQ(order, (std::vector<Call>{Call::PauseAllEffects, Call::PauseMusic, Call::ResumeAllEffects,
                                      Call::ResumeMusic}));
  audio->StopMusic();
  EXPECT_EQ(Backend().currentMusic(), "");
  // Stopping the music also ends the looping effect, which was still active after Resume.
  EXPECT_EQ(Backend().activeEffectCount(), 0u);
  EXPECT_FALSE(Backend().recordsOf(Call::StopMusic).back().releaseData);
}

}  // namespace
