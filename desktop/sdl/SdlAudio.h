// The desktop's sound: the simple audio engine's back end on SDL_mixer.
//
// One music stream and a pool of effect channels (grown when every channel is busy).
// Volumes arrive as 0 (silent) to 1 (full) and map linearly onto the mixer's 0..128; an
// effect's loudness is its gain times the effects volume, and changing the effects
// volume reaches effects already playing. The mixer has no pitch control, so pitch is
// ignored. A file the mixer cannot decode plays nothing (reported once per file).
// Decoded sounds are kept for the run: the game has a small, fixed set of them.
//
// It assumes it is the only user of SDL's audio subsystem and of SDL_mixer. SDL stays in
// the .cpp; this header names no SDL type.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/SimpleAudio.h"

class SdlAudio : public ge::AudioBackend {
 public:
  // Opens the sound device. Null with a message when the machine has no usable sound
  // (the game then keeps the silent recording back end).
  static std::unique_ptr<SdlAudio> Create(std::string& error);
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void preloadMusic(const std::string& path) override;
  void playMusic(const std::string& path, bool loop) override;
  void stopMusic(bool releaseData) override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() const override;
  void setMusicVolume(float volume) override;

  void preloadEffect(const std::string& path) override;
  unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void setEffectsVolume(float volume) override;

  // What the mixer was told, for tests: the music volume (0..128), an effect's channel
  // volume (0..128, or -1 when the effect is not playing) and whether it is paused.
  int MixerMusicVolume() const;
  int MixerEffectVolume(unsigned id) const;
  bool IsEffectPlaying(unsigned id) const;
  bool IsEffectPaused(unsigned id) const;
  bool IsMusicPaused() const;
  // The name of the sound driver SDL opened ("pulseaudio", "alsa", "dummy", ...).
  const std::string& DriverName() const { return driver_; }

 private:
  struct Music;
  struct Chunk;
  SdlAudio() = default;
  Music* LoadMusic(const std::string& path);
  Chunk* LoadChunk(const std::string& path);
  int ChannelOf(unsigned id) const;
  void ApplyEffectVolume(int channel);

  std::string driver_;
  std::map<std::string, std::unique_ptr<Music>> music_;
  std::map<std::string, std::unique_ptr<Chunk>> chunks_;
  std::set<std::string> failed_;  // files reported as undecodable
  std::string currentMusic_;
  float effectsVolume_ = 1.0f;
  // Per channel: the id of the effect started on it last and that effect's gain.
  std::vector<unsigned> channelIds_;
  std::vector<float> channelGains_;
  unsigned nextId_ = 1;
};
