// Helpers for the player tests: a hub holding real event, timer and table services over a
// temporary folder that is both the resource root and the writable directory, a recorder of
// fired events, and a manual clock.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BasicServices.h"
#include "EventRecorder.h"
#include "IniCache.h"
#include "TestHub.h"
#include "TestSupport.h"
#include "app/ClientGlobal.h"
#include "config/GameDataCenter.h"
#include "core/EventDefine.h"
#include "core/EventEngine.h"
#include "core/TimerAxis.h"
#include "data/ScriptLoader.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "player/EntitySystem.h"
#include "player/HostAdSeam.h"

namespace player_test {

// 2023-11-14 22:13:20 UTC: day 19675.
constexpr int64_t kStartSeconds = 1700000000;
constexpr int32_t kStartDay = 19675;

// A manual clock installed for the object's lifetime.
class ManualTime {
 public:
  explicit ManualTime(int64_t seconds = kStartSeconds)
      : clock_(std::make_shared<ge::ManualClock>(seconds * 1000000)) {
    ge::setClock(clock_);
  }
  ~ManualTime() { ge::setClock(nullptr); }
  ManualTime(const ManualTime&) = delete;
  ManualTime& operator=(const ManualTime&) = delete;
  void Advance(double seconds) { clock_->advanceSeconds(seconds); }
  void SetSeconds(int64_t seconds) { clock_->setMicros(seconds * 1000000); }
  ge::ManualClock& Clock() { return *clock_; }

 private:
  std::shared_ptr<ge::ManualClock> clock_;
};

// A temporary folder that is the engine's resource root and writable directory.
class Folder {
 public:
  Folder() {
    ge::FileUtils::getInstance().reset();
    ge::FileUtils::getInstance().setDefaultResourceRootPath(dir_.Path());
    ge::FileUtils::getInstance().setWritablePath(dir_.Path());
  }
  ~Folder() { ge::FileUtils::getInstance().reset(); }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  std::string File(const std::string& name) const { return dir_.File(name); }
  const std::string& Path() const { return dir_.Path(); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(File(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(File(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& name) const { return std::ifstream(File(name)).good(); }
  // A content table: header, the two description rows, the data rows, each ended by CR LF.
  void WriteTable(const std::string& name, const std::string& header,
                  const std::vector<std::string>& rows) const {
    std::string text = header + "\r\ndescription\r\ntype\r\n";
    for (const std::string& row : rows) text += row + "\r\n";
    Write(name, text);
  }

 private:
  glimmer_test::TempDir dir_;
};

using glimmer_test::EventRecorder;
using glimmer_test::sFired;

// Installed as the hub for its lifetime. Holds a real event engine, timer axis and script
// loader; the data center, the entity system and a stand-in platform system on request.
class FakeHub : public glimmer_test::TestHub {
 public:
  FakeHub() : TestHub(kInstallLater) {
    basics_.Start(slots);
    Install();
  }
  ~FakeHub() override {
    if (entities_) entities_->Release();
    if (data_) data_->Release();
    SetHostPlayAdFn(HostPlayAdFn());
    Uninstall();
  }
  FakeHub(const FakeHub&) = delete;
  FakeHub& operator=(const FakeHub&) = delete;

  // Loads the tables of the resource root into a data center.
  void MakeDataCenter() {
    slots.data = data_ = new CGameDataCenter();
    data_->Create();
  }
  CEntitySystem* MakeEntitySystem() { return slots.entities = entities_ = CreateEntitySystem(); }
  // The test released the entity system itself.
  void ForgetEntitySystem() { slots.entities = entities_ = nullptr; }
  // A platform system that is never looked into, and a host that records the ads asked for.
  void MakePlatform() {
    slots.platform = reinterpret_cast<CPlatformSystem*>(&platformToken_);
    SetHostPlayAdFn([this](int32_t type, int32_t code) {
      ads.emplace_back(type, code);
      return true;
    });
  }
  void DropPlatform() { slots.platform = nullptr; }

  // Forgets the INI files read so far, so that a rewritten file is read again.
  void DropIniCache() { basics_.ini.Drop(); }

  CEventEngine& Events() { return basics_.events; }
  TimerAxis& Timers() { return basics_.timers; }
  // Fires EVENT_SYS_LOGIN as the hub does at the end of start-up.
  void FireLogin() { basics_.events.FireExecute(EVENT_SYS_LOGIN, EVENT_SRC_SYSTEM, 0, nullptr, 0); }

  std::vector<std::pair<int32_t, int32_t>> ads;

 private:
  glimmer_test::BasicServices basics_;
  CGameDataCenter* data_ = nullptr;
  CEntitySystem* entities_ = nullptr;
  int platformToken_ = 0;
};

}  // namespace player_test
