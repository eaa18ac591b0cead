// Costs of the core services on the paths the game takes every frame: a fire to the
// wildcard subscribers, setting and killing a timer, and the periodic timer check.
// Figures and how to read them: bench/README.md.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/EventDefine.h"
#include "core/EventEngine.h"
#include "core/TimerAxis.h"
#include "engine/Clock.h"

namespace {

class CountingSink : public IEventExecuteSink {
 public:
  void OnExecute(uint16_t, uint8_t, uint32_t, const char* pszContext, int nLen) override {
    m_nCalls += nLen;
    benchmark::DoNotOptimize(pszContext);
  }
  int64_t m_nCalls = 0;
};

class CountingHandler : public TimerHandler {
 public:
  void OnTimer(uint32_t dwTimerID) override { m_nCalls += dwTimerID; }  // every id is 1
  int64_t m_nCalls = 0;
};

// 2023-11-14 22:13:20 UTC.
constexpr int64_t kStartMicros = 1700000000000000;

// A fire of EVENT_PACK_CHANGED with its 16-byte record to ten wildcard subscribers. The
// argument is the sender's source id: 0 fires the wildcard list only, 7 first looks up
// the (empty) exact list, as EVENT_PROP_CHANGED does.
void BM_FireExecuteTenWildcard(benchmark::State& state) {
  const uint32_t srcId = static_cast<uint32_t>(state.range(0));
  CEventEngine* engine = new CEventEngine();
  engine->Create();
  std::vector<CountingSink> sinks(10);
  for (CountingSink& sink : sinks) engine->Subscribe(&sink, EVENT_PACK_CHANGED, EVENT_SRC_GAME, 0, "bench");
  // Other keys in the map, as in the game.
  std::vector<CountingSink> others(8);
  for (uint16_t i = 0; i < others.size(); ++i) engine->Subscribe(&others[i], i, EVENT_SRC_SYSTEM, 0, "bench");

  sEventPackChanged change{0, 1000, 3, 4};
  for (auto _ : state) {
    bool ok = engine->FireExecute(EVENT_PACK_CHANGED, EVENT_SRC_GAME, srcId,
                                  reinterpret_cast<const char*>(&change), sizeof(change));
    benchmark::DoNotOptimize(ok);
  }
  engine->Release();
}
BENCHMARK(BM_FireExecuteTenWildcard)->Arg(0)->Arg(7);

// SetTimer then KillTimer of one timer. With 0 other timers the handler's timer list is
// made and freed each time; with 1 it stays.
void BM_SetKillTimer(benchmark::State& state) {
  ge::setClock(std::make_shared<ge::ManualClock>(kStartMicros));
  TimerAxis* axis = new TimerAxis();
  axis->Create();
  CountingHandler handler;
  if (state.range(0) > 0) axis->SetTimer(2, 5000, &handler, TIMER_CALL_FOREVER);
  for (auto _ : state) {
    bool set = axis->SetTimer(1, 1000, &handler, TIMER_CALL_FOREVER);
    bool killed = axis->KillTimer(1, &handler);
    benchmark::DoNotOptimize(set);
    benchmark::DoNotOptimize(killed);
  }
  axis->Release();
  ge::setClock(nullptr);
}
BENCHMARK(BM_SetKillTimer)->Arg(0)->Arg(1);

// The hub's update rhythm with 10,000 live repeating timers, intervals spread over
// 1 s to 120 s. One iteration is one simulated minute: 3750 checks, the clock advanced
// 16 ms before each. "per_check" is the cost of one check.
void BM_CheckTimerTenThousand(benchmark::State& state) {
  constexpr int kTimers = 10000;
  constexpr int kChecksPerMinute = 60000 / 16;
  auto clock = std::make_shared<ge::ManualClock>(kStartMicros);
  ge::setClock(clock);
  TimerAxis* axis = new TimerAxis();
  axis->Create();
  std::vector<CountingHandler> handlers(kTimers);
  for (int i = 0; i < kTimers; ++i) {
    uint32_t interval = 1000 + static_cast<uint32_t>(i) * 7919u % 119000u;
    axis->SetTimer(1, interval, &handlers[i], TIMER_CALL_FOREVER);
  }
  // Two minutes first, so that the timers are spread as in a running game.
  for (int i = 0; i < 2 * kChecksPerMinute; ++i) {
    clock->advanceMicros(16000);
    axis->CheckTimer();
  }

  for (CountingHandler& handler : handlers) handler.m_nCalls = 0;

  for (auto _ : state) {
    for (int i = 0; i < kChecksPerMinute; ++i) {
      clock->advanceMicros(16000);
      axis->CheckTimer();
    }
  }
  int64_t calls = 0;
  for (const CountingHandler& handler : handlers) calls += handler.m_nCalls;
  state.counters["per_check"] = benchmark::Counter(
      kChecksPerMinute, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // Timer calls per simulated minute.
  state.counters["calls"] =
      benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
  axis->Release();
  ge::setClock(nullptr);
}
BENCHMARK(BM_CheckTimerTenThousand)->Unit(benchmark::kMillisecond);

}  // namespace
