/*
 * Plays background music and numbered effects through a replaceable backend. SimpleAudioEngine
 * turns file names into paths, brings volume, pan and pitch into range, and remembers the volumes
 * so that a new backend starts with them. The default backend makes no sound: it models what would
 * be playing and logs the calls it receives, so callers can ask about both. pauseAll and resumeAll
 * work as a pair, sharing a flag that tells whether the music was stopped by pauseAll or had been
 * silent already.
 */
#include "engine/SimpleAudio.h"

#include <algorithm>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace ge {
namespace {

// Made on first use and freed by end; a later getInstance builds a new engine, so pointers taken
// before end must not be kept.
SimpleAudioEngine* g_audio = nullptr;

// NaN counts as silence.
float clampVolume(float v) {
  // The negated test is what catches NaN, for which v <= 0 would be false.
  if (!(v > 0.0f)) return 0.0f;
  return v > 1.0f ? 1.0f : v;
}

// NaN counts as the centre.
float clampPan(float v) {
  // Only NaN differs from itself, and std::clamp would let it through.
  if (v != v) return 0.0f;
  return std::clamp(v, -1.0f, 1.0f);
}

}  // namespace

// ---- RecordingAudioBackend ----

RecordingAudioBackend::Record& RecordingAudioBackend::add(Call call) {
  // Each record is stamped with the volumes in force, so the volume setters store the new value
  // before they call this. The returned reference lasts only until the next add, which may move
  // the records.
  Record r;
  r.call = call;
  r.musicVolume = musicVolume_;
  r.effectsVolume = effectsVolume_;
  // Dropping the older half at once makes the costly shift rare. With a limit of 1000, the next
  // call would leave 501 records, while recordCount_ goes on counting the dropped ones.
  if (records_.size() >= kMaxRecords) records_.erase(records_.begin(), records_.begin() + kMaxRecords / 2);
  records_.push_back(r);
  ++recordCount_;
  return records_.back();
}

RecordingAudioBackend::Effect* RecordingAudioBackend::findEffect(unsigned id) {
  for (Effect& e : effects_)
    if (e.id == id) return &e;
  return nullptr;
}

const RecordingAudioBackend::Effect* RecordingAudioBackend::findEffect(unsigned id) const {
  for (const Effect& e : effects_)
    if (e.id == id) return &e;
  return nullptr;
}

void RecordingAudioBackend::preloadMusic(const std::string& path) {
  add(Call::PreloadMusic).path = path;
}

void RecordingAudioBackend::playMusic(const std::string& path, bool loop) {
  music_ = path;
  musicLoop_ = loop;
  musicPaused_ = false;
  Record& r = add(Call::PlayMusic);
  r.path = path;
  r.loop = loop;
}

void RecordingAudioBackend::stopMusic(bool releaseData) {
  // An empty path is what marks that no music is loaded.
  music_.clear();
  musicPaused_ = false;
  add(Call::StopMusic).releaseData = releaseData;
}

void RecordingAudioBackend::pauseMusic() {
  // Without music there is nothing to hold, so the flag stays clear, though the call is still
  // logged.
  if (!music_.empty()) musicPaused_ = true;
  add(Call::PauseMusic);
}

void RecordingAudioBackend::resumeMusic() {
  musicPaused_ = false;
  add(Call::ResumeMusic);
}

bool RecordingAudioBackend::isMusicPlaying() const {
  return !music_.empty() && !musicPaused_;
}

void RecordingAudioBackend::setMusicVolume(float volume) {
  musicVolume_ = volume;
  add(Call::SetMusicVolume);
}

void RecordingAudioBackend::preloadEffect(const std::string& path) {
  add(Call::PreloadEffect).path = path;
}

unsigned RecordingAudioBackend::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                           float gain) {
  const unsigned id = nextEffectId_++;
  if (effects_.size() >= kMaxEffects) {
    // New effects go to the end, so the first one that does not loop is the oldest. It gives up
    // its place before any loop does; if all of them loop, the oldest loop goes.
    auto oldest = std::find_if(effects_.begin(), effects_.end(), [](const Effect& e) { return !e.loop; });
    effects_.erase(oldest != effects_.end() ? oldest : effects_.begin());
  }
  effects_.push_back(Effect{id, path, loop, false});
  Record& r = add(Call::PlayEffect);
  r.path = path;
  r.loop = loop;
  r.effectId = id;
  r.pitch = pitch;
  r.pan = pan;
  r.gain = gain;
  return id;
}

void RecordingAudioBackend::stopEffect(unsigned id) {
  effects_.erase(
      std::remove_if(effects_.begin(), effects_.end(), [id](const Effect& e) { return e.id == id; }),
      effects_.end());
  add(Call::StopEffect).effectId = id;
}

void RecordingAudioBackend::stopAllEffects() {
  effects_.clear();
  add(Call::StopAllEffects);
}

void RecordingAudioBackend::pauseAllEffects() {
  for (Effect& e : effects_) e.paused = true;
  add(Call::PauseAllEffects);
}

void RecordingAudioBackend::resumeAllEffects() {
  for (Effect& e : effects_) e.paused = false;
  add(Call::ResumeAllEffects);
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
  effectsVolume_ = volume;
  add(Call::SetEffectsVolume);
}

std::vector<RecordingAudioBackend::Record> RecordingAudioBackend::recordsOf(Call call) const {
  std::vector<Record> out;
  for (const Record& r : records_)
    if (r.call == call) out.push_back(r);
  return out;
}

bool RecordingAudioBackend::isEffectPlaying(unsigned id) const {
  const Effect* e = findEffect(id);
  return e && !e->paused;
}

bool RecordingAudioBackend::isEffectPaused(unsigned id) const {
  const Effect* e = findEffect(id);
  return e && e->paused;
}

// Lets the caller report that a track has run out. Looping music has no end and is left alone, and
// nothing is logged, since this is not a command to the backend.
void RecordingAudioBackend::finishMusic() {
  if (!music_.empty() && !musicLoop_) {
    music_.clear();
    musicPaused_ = false;
  }
}

void RecordingAudioBackend::finishEffect(unsigned id) {
  const Effect* e = findEffect(id);
  if (!e || e->loop) return;
  // The pointer's distance from the start of the array gives the index to erase.
  effects_.erase(effects_.begin() + (e - effects_.data()));
}

// ---- SimpleAudioEngine ----

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
  if (!g_audio) g_audio = new SimpleAudioEngine();
  return g_audio;
}

void SimpleAudioEngine::end() {
  delete g_audio;
  g_audio = nullptr;
}

SimpleAudioEngine::SimpleAudioEngine() : backend_(std::make_unique<RecordingAudioBackend>()) {}

SimpleAudioEngine::~SimpleAudioEngine() {
  backend_->stopAllEffects();
  backend_->stopMusic(true);
}

// The old backend is silenced before it is replaced, and null brings back the recording one. The
// pause flags are cleared because they described what the old backend was playing.
void SimpleAudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
  backend_->stopAllEffects();
  backend_->stopMusic(true);
  backend_ = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
  backend_->setMusicVolume(musicVolume_);
  backend_->setEffectsVolume(effectsVolume_);
  allPaused_ = false;
  musicHeldByPauseAll_ = false;
}

std::string SimpleAudioEngine::resolve(const std::string& file) {
  std::string path = file.empty() ? std::string() : FileUtils::getInstance().fullPathForFilename(file);
  // The set takes a name only once, so a sound missing on every shot warns a single time. The
  // lookup itself is repeated, so a file that turns up later plays.
  if (path.empty() && reportedMissing_.insert(file).second)
    logWarning("audio: sound file \"%s\" not found; it plays nothing", file.c_str());
  return path;
}

void SimpleAudioEngine::preloadBackgroundMusic(const std::string& file) {
  const std::string path = resolve(file);
  if (!path.empty()) backend_->preloadMusic(path);
}

void SimpleAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  const std::string path = resolve(file);
  // A missing file leaves the current music playing.
  if (path.empty()) return;
  musicHeldByPauseAll_ = false;
  backend_->playMusic(path, loop);
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) {
  musicHeldByPauseAll_ = false;
  backend_->stopMusic(releaseData);
}

void SimpleAudioEngine::pauseBackgroundMusic() {
  // Paused on purpose: resumeAll leaves it paused.
  musicHeldByPauseAll_ = false;
  backend_->pauseMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic() {
  musicHeldByPauseAll_ = false;
  backend_->resumeMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() const {
  return backend_->isMusicPlaying();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
  musicVolume_ = clampVolume(volume);
  backend_->setMusicVolume(musicVolume_);
}

void SimpleAudioEngine::preloadEffect(const std::string& file) {
  const std::string path = resolve(file);
  if (!path.empty()) backend_->preloadEffect(path);
}

unsigned SimpleAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                       float gain) {
  const std::string path = resolve(file);
  // 0 means that nothing was started, and stopEffect ignores it, so callers can pass the result
  // back unchecked.
  if (path.empty()) return 0;
  // Zero, negative and NaN pitches all become normal speed. Likewise a pan of 2 becomes 1 and a
  // gain of -0.5 becomes 0.
  if (!(pitch > 0.0f)) pitch = 1.0f;
  return backend_->playEffect(path, loop, pitch, clampPan(pan), clampVolume(gain));
}

void SimpleAudioEngine::stopEffect(unsigned id) {
  if (id != 0) backend_->stopEffect(id);
}

void SimpleAudioEngine::stopAllEffects() {
  backend_->stopAllEffects();
}

void SimpleAudioEngine::pauseAllEffects() {
  backend_->pauseAllEffects();
}

void SimpleAudioEngine::resumeAllEffects() {
  backend_->resumeAllEffects();
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
  effectsVolume_ = clampVolume(volume);
  backend_->setEffectsVolume(effectsVolume_);
}

void SimpleAudioEngine::pauseAll() {
  // A second pass would find the music already paused and clear the flag below, and resumeAll
  // would then leave it silent.
  if (allPaused_) return;
  allPaused_ = true;
  backend_->pauseAllEffects();
  // Asked before the pause, since afterwards the answer would be no.
  musicHeldByPauseAll_ = backend_->isMusicPlaying();
  if (musicHeldByPauseAll_) backend_->pauseMusic();
}

void SimpleAudioEngine::resumeAll() {
  if (!allPaused_) return;
  allPaused_ = false;
  backend_->resumeAllEffects();
  // Music that was paused or stopped on purpose, before or after pauseAll, has the flag clear and
  // stays silent.
  if (musicHeldByPauseAll_) backend_->resumeMusic();
  musicHeldByPauseAll_ = false;
}

}  // namespace ge
