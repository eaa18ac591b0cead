// A main player of the test's or the benchmark's own, with a real fight part and a real
// pack part: its properties are plain numbers and its Save only counts. A header only and
// free of the test framework, so that the benchmarks use it as the tests do.
#pragma once

#include <cstdint>

#include "player/FightPart.h"
#include "player/PackPart.h"
#include "player/SLObject.h"

namespace glimmer_test {

class TestPlayer : public ISL_Player {
 public:
  TestPlayer() {
    fight_ = new CFightPart();
    fight_->Create(this, nullptr, 0);
    fight_->OnFirstLogin();
    pack_ = new CPackPart();
    pack_->Create(this, nullptr, 0);
  }
  ~TestPlayer() override {
    fight_->Release();
    pack_->Release();
  }
  TestPlayer(const TestPlayer&) = delete;
  TestPlayer& operator=(const TestPlayer&) = delete;

  CFightPart* Fight() const { return fight_; }
  CPackPart* Pack() const { return pack_; }
  int32_t Coins() const { return pack_->GetContainer(CONTAINER_PACK)->GetGoodsNum(1000); }
  int saves = 0;

  int Create(const char*, int) override { return 1; }
  void Release() override {}
  int OnSetDBContext(const char*, int) override { return 1; }
  int ExportDBContext(char*, int) override { return 1; }
  int32_t GetType() override { return ENTITY_TYPE_PLAYER; }
  uint64_t GetUID() override { return 1; }
  IEntityPart* GetPart(uint32_t type) override {
    if (type == PART_FIGHT) return fight_;
    if (type == PART_PACK) return pack_;
    return nullptr;
  }
  int SetNumProp(int32_t id, int32_t value, bool) override {
    if (id < 0 || id >= 16) return 0;
    props_[id] = value < 0 ? 0 : value;
    return 1;
  }
  int AddNumProp(int32_t id, int32_t delta, bool sync) override {
    return SetNumProp(id, GetNumProp(id) + delta, sync);
  }
  int32_t GetNumProp(int32_t id) override { return id >= 0 && id < 16 ? props_[id] : 0; }
  int Save() override { return ++saves; }

 private:
  CFightPart* fight_ = nullptr;
  CPackPart* pack_ = nullptr;
  int32_t props_[16] = {};
};

}  // namespace glimmer_test
