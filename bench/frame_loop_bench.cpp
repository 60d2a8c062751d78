// Costs of the engine's frame loop: one frame with many running behaviours,
// a delayed call among many pending ones, and one routine resume.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/data/binding.h"
#include "platform/core/scheduler_internal.h"

namespace {

using namespace rh;

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
std::string numbered(char prefix, int i) {
  std::string name(1, prefix);
  name += std::to_string(i);
  return name;
}

// Trivial per-frame and per-step work, so the figure is the loop's own cost.
struct Spinner : Behaviour {
  float frames = 0;
  float steps = 0;
  void onFrame() override { frames += 1; }
  void onPhysicsStep() override { steps += 1; }
};

struct Ticker : Behaviour {
  int ticks = 0;
  void Tick() { ++ticks; }
  static void bind(Binder<Ticker>& b) { b.op("Tick", &Ticker::Tick); }
};

struct Host : Behaviour {};

Routine everyFrame() {
  for (;;) co_await wait::nextFrame();
}

void registerBenchTypes() {
  registerCoreTypes();
  registerType<Spinner>("BenchSpinner");
  registerType<Ticker>("BenchTicker");
  registerType<Host>("BenchHost");
}

void BM_FrameLoop(benchmark::State& state) {
  registerBenchTypes();
  Engine engine;
  const int count = int(state.range(0));
  std::vector<Spinner*> spinners;
  for (int i = 0; i < count; ++i) spinners.push_back(engine.world().create(numbered('S', i))->addComponent<Spinner>());
  // A frame time of one physics step, so every frame runs exactly one step.
  const float dt = Clock::kFixedStep;
  for (int i = 0; i < 3; ++i) engine.frame(dt);
  const float stepsBefore = spinners.front()->steps;
  int64_t frames = 0;
  for (auto _ : state) {
    engine.frame(dt);
    ++frames;
  }
  state.counters["steps_per_frame"] = (spinners.front()->steps - stepsBefore) / double(frames);
  benchmark::DoNotOptimize(spinners.back()->frames);
}
BENCHMARK(BM_FrameLoop)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Args: pending calls, components they are spread over. The call that is
// scheduled and fired goes to the first component.
void BM_DelayedCall(benchmark::State& state) {
  registerBenchTypes();
  Engine engine;
  const int pending = int(state.range(0));
  const int targets = int(state.range(1));
  std::vector<Ticker*> tickers;
  for (int i = 0; i < targets; ++i) tickers.push_back(engine.world().create(numbered('T', i))->addComponent<Ticker>());
  for (int i = 0; i < pending; ++i) engine.scheduler().invoke(*tickers[size_t(i % targets)], "Tick", 1000.0f + float(i));
  engine.frame(1.0f / 60);
  Ticker& ticker = *tickers.front();
  for (auto _ : state) {
    engine.scheduler().invoke(ticker, "Tick", 0);
    SchedulerInternal(engine.scheduler()).runDueCalls();
  }
  if (ticker.ticks != int(state.iterations())) state.SkipWithError("a scheduled call did not fire");
  state.counters["pending"] = double(engine.scheduler().pendingCalls());
}
BENCHMARK(BM_DelayedCall)->Args({10000, 1})->Args({10000, 1000})->Unit(benchmark::kNanosecond);

void BM_Routine(benchmark::State& state) {
  registerBenchTypes();
  Engine engine;
  const int count = int(state.range(0));
  for (int i = 0; i < count; ++i) {
    auto* host = engine.world().create(numbered('R', i))->addComponent<Host>();
    engine.scheduler().start(*host, everyFrame());
  }
  if (engine.scheduler().runningRoutines() != size_t(count)) state.SkipWithError("routines did not start");
  engine.frame(1.0f / 60);
  for (auto _ : state) engine.frame(1.0f / 60);
  // Time per resume: the frame's own fixed cost is included, so this is an upper bound.
  state.counters["per_resume"] =
      benchmark::Counter(double(state.iterations()) * count, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Routine)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
