#include "SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace {

constexpr int kFrequency = 44100;
// About 23 ms of sound per buffer: short enough that an effect follows its tap.
constexpr int kChunkSamples = 1024;
constexpr int kStartChannels = 16;
// A burst of explosions may ask for more; past this the oldest sounds simply win.
constexpr int kMaxChannels = 64;

int MixerVolume(float volume) {
  float v = std::clamp(volume, 0.0f, 1.0f);
  return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}

// The mixer marks a paused channel with the tick count of the pause, and a count of 0
// reads as "not paused": a pause in the first millisecond after start would be lost.
void WaitForFirstTick() {
  while (SDL_GetTicks() == 0) SDL_Delay(1);
}

// ALSA reports every device it cannot open on standard error, a page of lines on a machine
// without a sound card, before SDL gets the chance to say "no sound" once. Its messages
// go nowhere instead; what failed still reaches the player as SDL's one-line reason. The
// library is the one SDL loads for its ALSA driver (the same instance once loaded), and
// is left loaded, as SDL leaves it.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
#ifdef __EMSCRIPTEN__
  return;  // the browser's sound is no ALSA (and a page loads no library)
#endif
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!alsa) return;  // no ALSA on this machine: nothing to quieten
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (!set) return;
  set(&IgnoreAlsaMessage);
}

}  // namespace

struct SdlAudio::Music {
  Mix_Music* music = nullptr;
  ~Music() {
    if (music) Mix_FreeMusic(music);
  }
};

struct SdlAudio::Chunk {
  Mix_Chunk* chunk = nullptr;
  ~Chunk() {
    if (chunk) Mix_FreeChunk(chunk);
  }
};

std::unique_ptr<SdlAudio> SdlAudio::Create(std::string& error) {
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound: ") + SDL_GetError();
    return nullptr;
  }
  // MP3 support is wanted, not required: a mixer without it still plays WAV and OGG.
  Mix_Init(MIX_INIT_MP3);
  if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSamples) != 0) {
    error = std::string("no sound: ") + Mix_GetError();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlAudio> audio(new SdlAudio());
  const char* driver = SDL_GetCurrentAudioDriver();
  audio->driver_ = driver ? driver : "";
  int channels = Mix_AllocateChannels(kStartChannels);
  audio->channelIds_.assign(static_cast<size_t>(channels), 0);
  audio->channelGains_.assign(static_cast<size_t>(channels), 1.0f);
  return audio;
}

SdlAudio::~SdlAudio() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  // Sounds go before the device that plays them.
  chunks_.clear();
  music_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlAudio::Music* SdlAudio::LoadMusic(const std::string& path) {
  auto it = music_.find(path);
  if (it != music_.end()) return it->second.get();
  Mix_Music* m = Mix_LoadMUS(path.c_str());
  if (!m) {
    if (failed_.insert(path).second)
      ge::logWarning("cannot play the music '%s': %s", path.c_str(), Mix_GetError());
    return nullptr;
  }
  auto music = std::make_unique<Music>();
  music->music = m;
  Music* raw = music.get();
  music_[path] = std::move(music);
  return raw;
}

SdlAudio::Chunk* SdlAudio::LoadChunk(const std::string& path) {
  auto it = chunks_.find(path);
  if (it != chunks_.end()) return it->second.get();
  Mix_Chunk* c = Mix_LoadWAV(path.c_str());
  if (!c) {
    if (failed_.insert(path).second)
      ge::logWarning("cannot play the sound '%s': %s", path.c_str(), Mix_GetError());
    return nullptr;
  }
  auto chunk = std::make_unique<Chunk>();
  chunk->chunk = c;
  Chunk* raw = chunk.get();
  chunks_[path] = std::move(chunk);
  return raw;
}

void SdlAudio::preloadMusic(const std::string& path) {
  LoadMusic(path);
}

void SdlAudio::playMusic(const std::string& path, bool loop) {
  Mix_HaltMusic();
  Music* m = LoadMusic(path);
  if (!m) {
    currentMusic_.clear();
    return;
  }
  currentMusic_ = path;
  if (Mix_PlayMusic(m->music, loop ? -1 : 1) != 0) {
    ge::logWarning("cannot play the music '%s': %s", path.c_str(), Mix_GetError());
    currentMusic_.clear();
  }
}

void SdlAudio::stopMusic(bool releaseData) {
  Mix_HaltMusic();
  if (releaseData && !currentMusic_.empty()) music_.erase(currentMusic_);
  currentMusic_.clear();
}

void SdlAudio::pauseMusic() {
  WaitForFirstTick();
  Mix_PauseMusic();
}

void SdlAudio::resumeMusic() {
  Mix_ResumeMusic();
}

bool SdlAudio::isMusicPlaying() const {
  return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

bool SdlAudio::IsMusicPaused() const {
  return Mix_PlayingMusic() != 0 && Mix_PausedMusic() != 0;
}

void SdlAudio::setMusicVolume(float volume) {
  Mix_VolumeMusic(MixerVolume(volume));
}

int SdlAudio::MixerMusicVolume() const {
  return Mix_VolumeMusic(-1);
}

void SdlAudio::preloadEffect(const std::string& path) {
  LoadChunk(path);
}

unsigned SdlAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
  Chunk* c = LoadChunk(path);
  if (!c) return 0;
  int channel = Mix_PlayChannel(-1, c->chunk, loop ? -1 : 0);
  if (channel < 0 && static_cast<int>(channelIds_.size()) < kMaxChannels) {
    // Every channel is busy: make room rather than drop the sound.
    int count = Mix_AllocateChannels(std::min(kMaxChannels, static_cast<int>(channelIds_.size()) * 2));
    channelIds_.resize(static_cast<size_t>(count), 0);
    channelGains_.resize(static_cast<size_t>(count), 1.0f);
    channel = Mix_PlayChannel(-1, c->chunk, loop ? -1 : 0);
  }
  if (channel < 0 || channel >= static_cast<int>(channelIds_.size())) return 0;
  const unsigned id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  channelIds_[static_cast<size_t>(channel)] = id;
  channelGains_[static_cast<size_t>(channel)] = std::clamp(gain, 0.0f, 1.0f);
  ApplyEffectVolume(channel);
  // Pan −1 (left) .. 1 (right); the centre keeps both sides at full strength.
  float p = std::clamp(pan, -1.0f, 1.0f);
  Uint8 left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
  Uint8 right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
  Mix_SetPanning(channel, left, right);
  (void)pitch;
  return id;
}

int SdlAudio::ChannelOf(unsigned id) const {
  if (id == 0) return -1;
  for (size_t ch = 0; ch < channelIds_.size(); ++ch)
    if (channelIds_[ch] == id) return Mix_Playing(static_cast<int>(ch)) ? static_cast<int>(ch) : -1;
  return -1;
}

void SdlAudio::ApplyEffectVolume(int channel) {
  Mix_Volume(channel, MixerVolume(channelGains_[static_cast<size_t>(channel)] * effectsVolume_));
}

void SdlAudio::stopEffect(unsigned id) {
  int channel = ChannelOf(id);
  if (channel >= 0) Mix_HaltChannel(channel);
}

void SdlAudio::stopAllEffects() {
  Mix_HaltChannel(-1);
}

void SdlAudio::pauseAllEffects() {
  WaitForFirstTick();
  Mix_Pause(-1);
}

void SdlAudio::resumeAllEffects() {
  Mix_Resume(-1);
}

void SdlAudio::setEffectsVolume(float volume) {
  effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
  for (size_t ch = 0; ch < channelIds_.size(); ++ch) ApplyEffectVolume(static_cast<int>(ch));
}

int SdlAudio::MixerEffectVolume(unsigned id) const {
  int channel = ChannelOf(id);
  return channel < 0 ? -1 : Mix_Volume(channel, -1);
}

bool SdlAudio::IsEffectPlaying(unsigned id) const {
  return ChannelOf(id) >= 0;
}

bool SdlAudio::IsEffectPaused(unsigned id) const {
  int channel = ChannelOf(id);
  return channel >= 0 && Mix_Paused(channel) != 0;
}
