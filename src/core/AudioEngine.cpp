/*
 * Passes each sound request on to the engine's shared audio object, turning base names into file
 * names and stored volumes into engine volumes on the way. The only state kept here is the two
 * volumes, which the getters answer without asking the engine.
 */
#include "core/AudioEngine.h"

#include "engine/SimpleAudio.h"

namespace {

ge::SimpleAudioEngine* Audio() {
  return ge::SimpleAudioEngine::getInstance();
}

}  // namespace

std::string CAudioEngine::FileOf(const std::string& name) {
  // The engine finds the file through the search paths (and remembers where).
  return name + kExtension;
}

float CAudioEngine::ToEngineVolume(int nVolume) {
  // The engine runs from 0 to 1; the game's switch stores 0 or 100.
  if (nVolume <= 0) return 0.0f;
  if (nVolume >= kFullVolume) return 1.0f;
  // The casts avoid an integer division, which would give 0 for 1 to 99; 25 becomes 0.25.
  return static_cast<float>(nVolume) / static_cast<float>(kFullVolume);
}

void CAudioEngine::Release() {
  // The object must have been made with new, and nothing may use it after this call.
  delete this;
}

void CAudioEngine::PreLoad(const std::string& name) {
  Audio()->preloadBackgroundMusic(FileOf(name));
}

void CAudioEngine::PlayMusic(const std::string& name, bool bLoop) {
  Audio()->playBackgroundMusic(FileOf(name), bLoop);
}

void CAudioEngine::StopMusic() {
  Audio()->stopBackgroundMusic(false);
  Audio()->stopAllEffects();
}

void CAudioEngine::PlayEffect(const std::string& name, bool bLoop) {
  Audio()->playEffect(FileOf(name), bLoop, 1.0f, 0.0f, 1.0f);
}

void CAudioEngine::SetVolume(int nVolume) {
  // Stored as given, not clamped: after SetVolume(150) the engine plays at 1 while GetVolume
  // answers 150.
  m_nMusicVolume = nVolume;
  Audio()->setBackgroundMusicVolume(ToEngineVolume(nVolume));
}

void CAudioEngine::SetEffectVolume(int nVolume) {
  m_nEffectVolume = nVolume;
  Audio()->setEffectsVolume(ToEngineVolume(nVolume));
}

void CAudioEngine::Pause() {
  Audio()->pauseAllEffects();
  Audio()->pauseBackgroundMusic();
}

void CAudioEngine::Resume() {
  Audio()->resumeAllEffects();
  Audio()->resumeBackgroundMusic();
}
