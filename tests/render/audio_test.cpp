// The SDL_mixer back end on SDL's silent sound driver: what the mixer is told for each
// call of the simple audio engine (volumes, channels, pausing), and that a file it cannot
// play plays nothing. Sounds are short WAV files written by the test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SimpleAudio.h"
#include "sdl/SdlAudio.h"

namespace {

// Half a second of a 440 Hz tone as 16-bit mono PCM.
void WriteWav(const std::string& path) {
  const uint32_t rate = 22050, samples = rate / 2;
  std::vector<int16_t> pcm(samples);
  for (uint32_t i = 0; i < samples; ++i)
    pcm[i] = static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / rate));
  auto u32 = [](std::ofstream& o, uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](std::ofstream& o, uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
  std::ofstream o(path, std::ios::binary);
  const uint32_t data = samples * 2;
  o.write("RIFF", 4);
  u32(o, 36 + data);
  o.write("WAVEfmt ", 8);
  u32(o, 16);
  u16(o, 1);  // PCM
  u16(o, 1);  // mono
  u32(o, rate);
  u32(o, rate * 2);
  u16(o, 2);
  u16(o, 16);
  o.write("data", 4);
  u32(o, data);
  o.write(reinterpret_cast<const char*>(pcm.data()), data);
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The silent driver: the mixer runs, nothing is heard, no sound card is needed.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    tone = dir.File("tone.wav");
    WriteWav(tone);
    broken = dir.File("broken.mp3");
    std::ofstream(broken, std::ios::binary) << "this is not a sound";
    std::string error;
    audio = SdlAudio::Create(error);
    ASSERT_TRUE(audio) << error;
  }
  void TearDown() override { audio.reset(); }

  glimmer_test::TempDir dir;
  std::string tone, broken;
  std::unique_ptr<SdlAudio> audio;
};

TEST_F(SdlAudioTest, VolumesMapOntoTheMixer) {
  EXPECT_EQ(audio->DriverName(), "dummy");
  struct Case {
    float volume;
    int mixer;
  };
  const Case kCases[] = {{0, 0}, {0.25f, 32}, {0.5f, 64}, {1, 128}, {1.5f, 128}, {-1, 0}};
  for (const Case& c : kCases) {
    audio->setMusicVolume(c.volume);
    EXPECT_EQ(audio->MixerMusicVolume(), c.mixer) << "music at " << c.volume;
  }
  // An effect's loudness is its gain times the effects volume, also for one already playing.
  unsigned half = audio->playEffect(tone, true, 1, 0, 0.5f);
  ASSERT_NE(half, 0u);
  EXPECT_EQ(audio->MixerEffectVolume(half), 64);
  audio->setEffectsVolume(0.5f);
  EXPECT_EQ(audio->MixerEffectVolume(half), 32);
  unsigned full = audio->playEffect(tone, true, 1, 0, 1);
  EXPECT_EQ(audio->MixerEffectVolume(full), 64);
  audio->setEffectsVolume(0);
  EXPECT_EQ(audio->MixerEffectVolume(full), 0);
  EXPECT_TRUE(audio->IsEffectPlaying(full)) << "silent is not stopped";
}

TEST_F(SdlAudioTest, EffectsStopPauseAndResumeByIdOrAll) {
  unsigned a = audio->playEffect(tone, true, 1, -1, 1);
  unsigned b = audio->playEffect(tone, true, 1, 1, 1);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  audio->stopEffect(a);
  EXPECT_FALSE(audio->IsEffectPlaying(a));
  EXPECT_TRUE(audio->IsEffectPlaying(b));
  audio->stopEffect(a);       // already ended: ignored
  audio->stopEffect(999999);  // never existed: ignored
  EXPECT_TRUE(audio->IsEffectPlaying(b));

  audio->pauseAllEffects();
  EXPECT_TRUE(audio->IsEffectPaused(b));
  audio->resumeAllEffects();
  EXPECT_FALSE(audio->IsEffectPaused(b));
  EXPECT_TRUE(audio->IsEffectPlaying(b));
  audio->stopAllEffects();
  EXPECT_FALSE(audio->IsEffectPlaying(b));
}

TEST_F(SdlAudioTest, ABurstOfEffectsGetsChannelsAndAStoppedIdStaysStopped) {
  std::vector<unsigned> ids;
  for (int i = 0; i < 40; ++i) ids.push_back(audio->playEffect(tone, true, 1, 0, 1));
  for (unsigned id : ids) EXPECT_NE(id, 0u);
  for (unsigned id : ids) EXPECT_TRUE(audio->IsEffectPlaying(id));
  // A channel freed by one effect and reused by the next never answers to the old id.
  audio->stopEffect(ids[0]);
  unsigned next = audio->playEffect(tone, true, 1, 0, 1);
  EXPECT_FALSE(audio->IsEffectPlaying(ids[0]));
  EXPECT_TRUE(audio->IsEffectPlaying(next));
}

TEST_F(SdlAudioTest, MusicPlaysPausesResumesAndStops) {
  EXPECT_FALSE(audio->isMusicPlaying());
  audio->playMusic(tone, true);
  EXPECT_TRUE(audio->isMusicPlaying());
  audio->pauseMusic();
  EXPECT_FALSE(audio->isMusicPlaying());
  EXPECT_TRUE(audio->IsMusicPaused());
  audio->resumeMusic();
  EXPECT_TRUE(audio->isMusicPlaying());
  audio->stopMusic(false);
  EXPECT_FALSE(audio->isMusicPlaying());
  audio->playMusic(tone, false);  // the kept track plays again at once
  EXPECT_TRUE(audio->isMusicPlaying());
  audio->stopMusic(true);
  EXPECT_FALSE(audio->isMusicPlaying());
}

TEST_F(SdlAudioTest, AFileTheMixerCannotPlayPlaysNothing) {
  ge::setLogSilenced(true);
  EXPECT_EQ(audio->playEffect(broken, false, 1, 0, 1), 0u);
  EXPECT_EQ(audio->playEffect(dir.File("missing.wav"), false, 1, 0, 1), 0u);
  audio->playMusic(tone, true);
  audio->playMusic(broken, true);  // replaces the track with nothing
  EXPECT_FALSE(audio->isMusicPlaying());
  ge::setLogSilenced(false);
}

// The engine's audio front over this back end, as the game uses it.
TEST_F(SdlAudioTest, TheFrontPausesAndResumesEverything) {
  ge::FileUtils::getInstance().addSearchPath(dir.Path());
  SdlAudio* backend = audio.get();
  ge::SimpleAudioEngine* front = ge::SimpleAudioEngine::getInstance();
  front->setBackend(std::move(audio));
  front->playBackgroundMusic("tone.wav", true);
  unsigned effect = front->playEffect("tone.wav", true);
  ASSERT_NE(effect, 0u);
  front->setBackgroundMusicVolume(0.5f);
  EXPECT_EQ(backend->MixerMusicVolume(), 64);
  front->pauseAll();
  EXPECT_TRUE(backend->IsEffectPaused(effect));
  EXPECT_TRUE(backend->IsMusicPaused());
  front->resumeAll();
  EXPECT_FALSE(backend->IsEffectPaused(effect));
  EXPECT_TRUE(front->isBackgroundMusicPlaying());
  ge::setLogSilenced(true);
  EXPECT_EQ(front->playEffect("no-such-sound.wav"), 0u);
  ge::setLogSilenced(false);
  ge::SimpleAudioEngine::end();
  ge::FileUtils::getInstance().reset();
}

}  // namespace
