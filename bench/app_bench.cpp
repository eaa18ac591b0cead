// The cost of one idle update of the service hub: the frame listener, the timer axis
// and the deferred tasks with nothing to do.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/ClientGlobal.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"

namespace {

void BM_IdleHubUpdate(benchmark::State& state) {
  auto clock = std::make_shared<ge::ManualClock>();
  ge::setClock(clock);
  ge::FileUtils& files = ge::FileUtils::getInstance();
  files.reset();
  files.setDefaultResourceRootPath(std::string(GLIMMER_SOURCE_DIR) + "/assets");
  files.addSearchPath("scp");
  files.addSearchPath("UI");
  ge::Director::getInstance();
  auto* hub = static_cast<CClientGlobal*>(CreateClientGlobal());
  if (!hub) {
    state.SkipWithError("the hub could not start");
    return;
  }
  for (auto _ : state) {
    clock->advanceMicros(16667);
    hub->Update(1.0f / 60);
  }
  hub->Release();
  ge::Director::reset();
  files.reset();
  ge::setClock(nullptr);
}
BENCHMARK(BM_IdleHubUpdate);

}  // namespace
