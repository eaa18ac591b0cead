// A stage for the board and animation tests: a hub that holds a real event engine, timer
// axis, action channels and audio service and the INI text the test gives it; a running
// scene; the engine's manual clock; and search paths with small stand-in assets (star
// pictures, fonts, armatures whose movement "play" lasts 0.5 s) and silent sound files.
// Time moves only in frames of 1/60 s: the clock, one engine frame, one timer check.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestHub.h"
#include "TestPlayer.h"
#include "TestSupport.h"
#include "app/ClientGlobal.h"
#include "core/AudioEngine.h"
#include "core/EventEngine.h"
#include "core/TimerAxis.h"
#include "core/TrusteeshipEngine.h"
#include "data/IniReader.h"
#include "engine/ArmatureDataManager.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/SimpleAudio.h"
#include "engine/Texture.h"

namespace board_test {

constexpr float kFrame = 1.0f / 60.0f;

// The sound names the board plays; each gets a silent file so the audio front plays it.
inline const std::vector<std::string>& SoundNames() {
  static const std::vector<std::string> names = {
      "broken", "boom", "sound_good", "sound_excellent", "sound_bonus_time", "snd_collect", "click"};
  return names;
}

// Records every fire of the events it subscribed to, with the payload bytes.
class EventRecorder final : public IEventExecuteSink {
 public:
  struct Fire {
    uint16_t id;
    uint8_t srcType;
    uint32_t srcId;
    std::string payload;
  };
  std::vector<Fire> fires;

  void OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                 int nLen) override {
    fires.push_back(Fire{wEventID, bSrcType, dwSrcID,
                         pszContext != nullptr && nLen > 0
                             ? std::string(pszContext, static_cast<size_t>(nLen))
                             : std::string()});
  }
  size_t Count(uint16_t id, uint8_t srcType) const {
    size_t n = 0;
    for (const Fire& f : fires) n += (f.id == id && f.srcType == srcType) ? 1 : 0;
    return n;
  }
};

// The tests here name the shared stand-in player as their own.
using glimmer_test::TestPlayer;

// Which pictures, fonts, armatures and sounds a stage finds.
enum class Assets {
  Fixtures,  // the small stand-ins of tests/fixtures/board, movements of a known 0.5 s
  Game,      // the game's own assets, under the search paths the game sets
};

class Stage : public glimmer_test::TestHub {
 public:
  static constexpr const char* kDefaultConfig =
      "[FIGHT]\r\nFIGHT_COORD_WIDTH=10\r\nFIGHT_COORD_HEIGHT=10\r\nFIGHT_GOOD_COLOR_PRICE=5\r\n";

  explicit Stage(const std::string& configIni = kDefaultConfig, bool bWithConfig = true,
                 Assets assets = Assets::Fixtures)
      : TestHub(kInstallLater) {
    clock_ = std::make_shared<ge::ManualClock>(kStartMicros);
    ge::setClock(clock_);
    ge::Director::reset();
    ge::FileUtils& files = ge::FileUtils::getInstance();
    files.reset();
    if (assets == Assets::Game) {
      files.setDefaultResourceRootPath(glimmer_test::SourcePath("assets"));
      for (const char* path : {"scp", "res", "UI", "UIImage", "Animation", "Music"})
        files.addSearchPath(path);
    } else {
      files.setDefaultResourceRootPath(glimmer_test::SourcePath("tests/fixtures/board"));
      files.addSearchPath(sounds_.Path());
      for (const std::string& name : SoundNames()) std::ofstream(sounds_.File(name + ".mp3")).put('\0');
    }
    ge::SimpleAudioEngine::end();
    scene_ = ge::Scene::create();
    ge::Director::getInstance()->runWithScene(scene_);
    layer_ = ge::Layer::create();
    scene_->addChild(layer_);

    events_ = new CEventEngine();
    events_->Create();
    timers_ = new TimerAxis();
    timers_->Create();
    channels_ = new CTrusteeshipEngine();
    channels_->Create();
    audio_ = new CAudioEngine();
    audio_->Create();
    if (bWithConfig) {
      config_ = new CIniReader();
      config_->ReadMemory(configIni.data(), static_cast<int>(configIni.size()));
    }
    slots.events = events_;
    slots.timers = timers_;
    slots.channels = channels_;
    slots.audio = audio_;
    slots.ini = [this](const char* name) {
      return name != nullptr && std::string(name) == "config.ini" ? config_ : nullptr;
    };
    Install();
    // Runs the first frame, so that the scene is entered and its actions run.
    Frame();
  }

  ~Stage() override {
    if (channels_ != nullptr) channels_->Release();
    ge::Director::reset();
    ge::AutoreleasePool::current().clear();
    timers_->Release();
    events_->Release();
    audio_->Release();
    delete config_;
    Uninstall();
    ge::ArmatureDataManager::destroyInstance();
    ge::TextureCache::getInstance().removeAllTextures();
    ge::BMFontConfiguration::purgeCachedData();
    ge::SimpleAudioEngine::end();
    ge::FileUtils::getInstance().reset();
    ge::setClock(nullptr);
  }

  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  // One frame of 1/60 s: the clock moves, the engine runs a frame, the timers are checked.
  void Frame() {
    clock_->advanceMicros(kFrameMicros);
    ++frames_;
    ge::Director::getInstance()->mainLoop(kFrame);
    timers_->CheckTimer();
  }
  // Frames until at least `seconds` more have passed.
  void Run(double seconds) {
    const int64_t until = frames_ + static_cast<int64_t>(seconds * 60.0 + 0.5);
    while (frames_ < until) Frame();
  }
  // Frames until `done` holds or `limit` seconds have passed; answers whether it held.
  template <typename F>
  bool RunUntil(F done, double limit) {
    const int64_t until = frames_ + static_cast<int64_t>(limit * 60.0 + 0.5);
    while (!done()) {
      if (frames_ >= until) return false;
      Frame();
    }
    return true;
  }
  // Seconds of frames run since the stage was built (the first frame not counted).
  double Now() const { return static_cast<double>(frames_ - 1) / 60.0; }

  ge::Scene* Scene() const { return scene_; }
  ge::Node* Layer() const { return layer_; }
  CEventEngine* Events() const { return events_; }
  TimerAxis* Timers() const { return timers_; }
  CTrusteeshipEngine* Channels() const { return channels_; }
  CAudioEngine* Audio() const { return audio_; }
  // The effects played so far, by base name, in order.
  std::vector<std::string> PlayedEffects() const {
    std::vector<std::string> names;
    auto* backend =
        dynamic_cast<ge::RecordingAudioBackend*>(ge::SimpleAudioEngine::getInstance()->getBackend());
    if (backend == nullptr) return names;
    for (const auto& r : backend->recordsOf(ge::RecordingAudioBackend::Call::PlayEffect)) {
      std::string base = r.path.substr(r.path.find_last_of('/') + 1);
      names.push_back(base.substr(0, base.size() - 4));
    }
    return names;
  }
  size_t CountEffect(const std::string& name) const {
    size_t n = 0;
    for (const std::string& played : PlayedEffects()) n += played == name ? 1 : 0;
    return n;
  }

  // Drops the action channels, as a hub that has none.
  void DropChannels() {
    channels_->Release();
    channels_ = nullptr;
    slots.channels = nullptr;
  }

 private:
  // 2023-11-14 22:13:20 UTC: an ordinary day.
  static constexpr int64_t kStartMicros = 1700000000000000;
  static constexpr int64_t kFrameMicros = 16667;

  std::shared_ptr<ge::ManualClock> clock_;
  glimmer_test::TempDir sounds_;
  ge::Scene* scene_ = nullptr;
  ge::Node* layer_ = nullptr;
  CEventEngine* events_ = nullptr;
  TimerAxis* timers_ = nullptr;
  CTrusteeshipEngine* channels_ = nullptr;
  CAudioEngine* audio_ = nullptr;
  CIniReader* config_ = nullptr;
  int64_t frames_ = 0;
};

}  // namespace board_test
