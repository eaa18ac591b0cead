// A recorder of the events fired through the event engine, so that a test asserts
// "fired once with this payload" in a line.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "core/EventEngine.h"

namespace glimmer_test {

// One recorded fire.
struct sFired {
  uint16_t id = 0;
  uint8_t srcType = 0;
  uint32_t srcId = 0;
  std::vector<char> payload;

  template <class T>
  T As() const {
    T value{};
    if (payload.size() == sizeof(T)) std::memcpy(&value, payload.data(), sizeof(T));
    return value;
  }
};

// Records every fire of the keys it listens to (source id 0: any sender).
class EventRecorder final : public IEventExecuteSink {
 public:
  EventRecorder(IEventEngine* events, std::vector<std::pair<uint16_t, uint8_t>> keys)
      : events_(events), keys_(std::move(keys)) {
    for (const auto& k : keys_)
      events_->Subscribe(static_cast<IEventExecuteSink*>(this), k.first, k.second, 0, "test");
  }
  ~EventRecorder() {
    for (const auto& k : keys_)
      events_->UnSubscribe(static_cast<IEventExecuteSink*>(this), k.first, k.second, 0);
  }
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  void OnExecute(uint16_t wEventID, uint8_t bSrcType, uint32_t dwSrcID, const char* pszContext,
                 int nLen) override {
    sFired f;
    f.id = wEventID;
    f.srcType = bSrcType;
    f.srcId = dwSrcID;
    if (pszContext && nLen > 0) f.payload.assign(pszContext, pszContext + nLen);
    fired.push_back(f);
  }
  // The fires of one event id.
  std::vector<sFired> Of(uint16_t id) const {
    std::vector<sFired> out;
    for (const sFired& f : fired) {
      if (f.id == id) out.push_back(f);
    }
    return out;
  }
  // How many times the event id was fired.
  int Count(uint16_t id) const { return static_cast<int>(Of(id).size()); }

  std::vector<sFired> fired;

 private:
  IEventEngine* events_;
  std::vector<std::pair<uint16_t, uint8_t>> keys_;
};

}  // namespace glimmer_test
