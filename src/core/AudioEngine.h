// The game's front to the engine's simple audio engine: one background-music channel and
// fire-and-forget sound effects, named by base name; ".mp3" is always appended.
#pragma once

#include <string>

// The service as the rest of the game sees it. Made with Create, ended with Release.
class IAudioEngine {
 public:
  virtual void Release() = 0;
  // Preloads the background music `name`.mp3.
  virtual void PreLoad(const std::string& name) = 0;
  virtual void PlayMusic(const std::string& name, bool bLoop) = 0;
  // Stops the music (keeping its data), then every effect.
  virtual void StopMusic() = 0;
  // Plays the effect `name`.mp3 at pitch 1, pan 0 and gain 1.
  virtual void PlayEffect(const std::string& name, bool bLoop) = 0;
  // Volumes run from 0 (silent) to 100 (full).
  virtual void SetVolume(int nVolume) = 0;
  virtual int GetVolume() const = 0;
  virtual void SetEffectVolume(int nVolume) = 0;
  virtual int GetEffectVolume() const = 0;
  // Pauses (resumes) every effect, then the music.
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual bool Create() = 0;

 protected:
  ~IAudioEngine() = default;
};

// Forwards to the engine's simple audio engine and keeps the two volumes (both 100 at the
// start). It names a sound by its base name plus ".mp3" and leaves finding the file to the
// engine, whose file lookup remembers where it found each one. Owns nothing but the volumes.
class CAudioEngine final : public IAudioEngine {
 public:
  static constexpr const char* kExtension = ".mp3";
  static constexpr int kFullVolume = 100;

  CAudioEngine() = default;
  CAudioEngine(const CAudioEngine&) = delete;
  CAudioEngine& operator=(const CAudioEngine&) = delete;

  void Release() override;
  void PreLoad(const std::string& name) override;
  void PlayMusic(const std::string& name, bool bLoop) override;
  void StopMusic() override;
  void PlayEffect(const std::string& name, bool bLoop) override;
  void SetVolume(int nVolume) override;
  int GetVolume() const override { return m_nMusicVolume; }
  void SetEffectVolume(int nVolume) override;
  int GetEffectVolume() const override { return m_nEffectVolume; }
  void Pause() override;
  void Resume() override;
  bool Create() override { return true; }

  // The engine's volume (0 silent to 1 full) for a stored volume (0 to 100).
  static float ToEngineVolume(int nVolume);

 private:
  ~CAudioEngine() = default;
  // The file of a sound: its base name with the extension.
  static std::string FileOf(const std::string& name);

  int m_nMusicVolume = kFullVolume;
  int m_nEffectVolume = kFullVolume;
};
