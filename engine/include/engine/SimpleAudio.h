// The engine's simple audio: one background-music channel and fire-and-forget effects,
// behind a swappable back end.
//
// SimpleAudioEngine is the front the game talks to. It finds files through FileUtils,
// keeps the two volumes, and hands the back end only full paths of files that exist: a
// missing file plays nothing and is reported once per name. The sound itself is the back
// end's business; the recording back end below, which plays nothing and writes down
// every call, is in force until another one is installed. Engine thread only.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ge {

// What the front asks of a sound system. Paths are full paths of existing files; volumes,
// gain and pan arrive within range (0–1, 0–1, −1–1) and pitch is positive.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual void preloadMusic(const std::string& path) = 0;
  // Replaces the current track, if any.
  virtual void playMusic(const std::string& path, bool loop) = 0;
  // `releaseData` also frees the decoded track; otherwise a replay starts at once.
  virtual void stopMusic(bool releaseData) = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  // True while a track is audible: not paused, stopped or run to its end.
  virtual bool isMusicPlaying() const = 0;
  virtual void setMusicVolume(float volume) = 0;

  virtual void preloadEffect(const std::string& path) = 0;
  // Starts an effect over whatever else plays; answers its id (never 0), or 0 when it cannot play.
  // The effect's loudness is its gain times the effects volume.
  virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
  // An id that has ended or never existed is ignored.
  virtual void stopEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void setEffectsVolume(float volume) = 0;
};

// A back end that plays nothing and keeps a plain log of every call with the volumes in
// force at that moment, plus the state a real back end would have (which track, which
// effects, what is paused). Tests read the log; it is also the default back end, so a
// machine without sound runs the game silently.
class RecordingAudioBackend : public AudioBackend {
 public:
  enum class Call {
    PreloadMusic,
    PlayMusic,
    StopMusic,
    PauseMusic,
    ResumeMusic,
    SetMusicVolume,
    PreloadEffect,
    PlayEffect,
    StopEffect,
    StopAllEffects,
    PauseAllEffects,
    ResumeAllEffects,
    SetEffectsVolume,
  };
  struct Record {
    Call call;
    std::string path;                             // preload and play
    bool loop = false;                            // play
    unsigned effectId = 0;                        // the id a PlayEffect answered, the id a StopEffect named
    bool releaseData = false;                     // StopMusic
    float pitch = 1.0f, pan = 0.0f, gain = 1.0f;  // PlayEffect
    // The volumes in force once the call was made.
    float musicVolume = 1.0f;
    float effectsVolume = 1.0f;
  };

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

  // It keeps the latest calls only, so that a long headless run does not grow without end:
  // beyond kMaxRecords the older half is dropped. recordCount counts every call made.
  static constexpr size_t kMaxRecords = 8192;
  // Effects that do not loop never end by themselves here; beyond this many playing at
  // once the oldest of them ends, as a mixer with a bounded number of channels does.
  static constexpr size_t kMaxEffects = 256;

  const std::vector<Record>& records() const { return records_; }
  // Every call recorded since the back end was made (or since clearRecords).
  size_t recordCount() const { return recordCount_; }
  // The records of one kind of call, in order.
  std::vector<Record> recordsOf(Call call) const;
  void clearRecords() {
    records_.clear();
    recordCount_ = 0;
  }

  // The current track ("" when none) and whether it is paused.
  const std::string& currentMusic() const { return music_; }
  bool isMusicPaused() const { return !music_.empty() && musicPaused_; }
  bool isEffectPlaying(unsigned id) const;
  bool isEffectPaused(unsigned id) const;
  size_t activeEffectCount() const { return effects_.size(); }

  // A track or effect that does not loop reaches its end (nothing happens to looped ones).
  void finishMusic();
  void finishEffect(unsigned id);

 private:
  struct Effect {
    unsigned id;
    std::string path;
    bool loop;
    bool paused;
  };
  Record& add(Call call);
  Effect* findEffect(unsigned id);
  const Effect* findEffect(unsigned id) const;

  std::vector<Record> records_;
  size_t recordCount_ = 0;
  std::string music_;
  bool musicLoop_ = false;
  bool musicPaused_ = false;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  std::vector<Effect> effects_;
  unsigned nextEffectId_ = 1;
};

// The audio front (see the top of this file). It owns its back end.
class SimpleAudioEngine {
 public:
  static SimpleAudioEngine* getInstance();
  // Destroys the front and its back end; the next getInstance starts afresh (tests, shutdown).
  static void end();

  // Installs a back end (null installs a fresh recording one). The old one is stopped and
  // destroyed; the volumes carry over to the new one.
  void setBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend* getBackend() const { return backend_.get(); }

  void preloadBackgroundMusic(const std::string& file);
  void playBackgroundMusic(const std::string& file, bool loop = false);
  void stopBackgroundMusic(bool releaseData = false);
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  bool isBackgroundMusicPlaying() const;
  float getBackgroundMusicVolume() const { return musicVolume_; }
  // Clamped to 0 (silent) .. 1 (full).
  void setBackgroundMusicVolume(float volume);

  void preloadEffect(const std::string& file);
  // Answers the effect's id, or 0 when nothing plays (a missing file).
  unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                      float gain = 1.0f);
  void stopEffect(unsigned id);
  void stopAllEffects();
  void pauseAllEffects();
  void resumeAllEffects();
  float getEffectsVolume() const { return effectsVolume_; }
  // Clamped to 0 (silent) .. 1 (full).
  void setEffectsVolume(float volume);

  // Everything falls silent, as when the app leaves the foreground: all effects pause,
  // then the music. resumeAll brings back what pauseAll paused, so music the game had
  // paused itself stays paused. A second pauseAll before resumeAll changes nothing.
  void pauseAll();
  void resumeAll();

  SimpleAudioEngine(const SimpleAudioEngine&) = delete;
  SimpleAudioEngine& operator=(const SimpleAudioEngine&) = delete;

 private:
  SimpleAudioEngine();
  ~SimpleAudioEngine();
  // The full path of a sound file, or "" (with one warning per name) when it is missing.
  std::string resolve(const std::string& file);

  std::unique_ptr<AudioBackend> backend_;
  float musicVolume_ = 1.0f;
  float effectsVolume_ = 1.0f;
  bool allPaused_ = false;
  bool musicHeldByPauseAll_ = false;
  std::set<std::string> reportedMissing_;
};

}  // namespace ge
