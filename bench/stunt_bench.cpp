// The stunt mode on the real assets: one physics step of the driven vehicle
// on the longest course (level 10, index 9), and a whole scripted run of that
// level, load included, against the simulated time it covers.
#include <chrono>

#include "bench/app_bench_run.h"
#include "progress/keys.h"

namespace rh::bench {
namespace {

constexpr int kLongest = 9;

// Loads the longest course and drives up to the moment the controls show.
void toControls(SceneRun& r) {
  Keys::StuntSelectedLevel.set(kLongest);
  r.exec("load StuntMode");
  // The level hides the controls when it starts and shows them after the countdown.
  while (r.exec("active DriveCanvas").get<bool>()) r.run->frame();
  while (!r.exec("active DriveCanvas").get<bool>()) r.run->frame();
}

// At 50 frames a second each frame is exactly one physics step; the course is
// driven with the gas held and started again before the finish line.
void BM_StuntVehiclePhysicsStep(benchmark::State& state) {
  rh::test::TempDir data("bench-stunt-step");
  registerAllTypes();
  AppRunOptions o;
  o.dataDir = data.path();
  o.scene = "StuntMode";
  o.fps = 50;
  SceneRun r("bench-stunt-step-unused", "CoreDemo");
  r.run = std::make_unique<AppRun>(std::move(o));
  r.automation = std::make_unique<Automation>(*r.run);
  if (!r.run->startError().empty()) {
    state.SkipWithError(r.run->startError().c_str());
    return;
  }
  toControls(r);
  r.exec("press DriveCanvas/GasBtn");
  TimedSystem::Totals totals;
  int64_t steps = 0;
  double speed = 0;
  {
    TimedSystems timing(r.engine(), totals);
    for (auto _ : state) {
      r.run->frame();
      if (steps == 100) speed = r.exec("get Vehicle VehicleController.speedKmh").get<double>();
      ++steps;
      if (steps % 1200 == 0) {  // 24 s: still short of the finish
        state.PauseTiming();
        const double before = totals.physics;
        toControls(r);
        r.exec("press DriveCanvas/GasBtn");
        totals.physics = before;
        state.ResumeTiming();
      }
    }
  }
  state.counters["physics_us_per_step"] = totals.physics / double(std::max<int64_t>(steps, 1)) * 1e6;
  state.counters["objects"] = double(r.engine().world().objectCount());
  state.counters["kmh_at_2s"] = speed;  // the vehicle is being driven, not parked
}
BENCHMARK(BM_StuntVehiclePhysicsStep)->Unit(benchmark::kMicrosecond);

// A whole scripted run of the longest course at the default 60 frames a
// second: the scene load (timed on its own: levels have their own load
// budget), then the intro, the countdown and the drive with the gas held to
// the mode-complete panel, as simulated seconds per wall second.
void BM_StuntScriptedRun(benchmark::State& state) {
  SceneRun r("bench-stunt-run", "StuntMode");
  if (!r.run->startError().empty()) {
    state.SkipWithError(r.run->startError().c_str());
    return;
  }
  using Clock = std::chrono::steady_clock;
  double simulated = 0, wall = 0, load = 0;
  for (auto _ : state) {
    Keys::StuntSelectedLevel.set(kLongest);
    const auto t0 = Clock::now();
    r.exec("load StuntMode");
    const auto t1 = Clock::now();
    const double s0 = r.engine().clock().unscaledTime();
    // Read straight from the objects: the automation's answers are not the game's cost.
    const GameObject* drive = r.engine().world().findPath("DriveCanvas");
    const GameObject* done = r.engine().world().findPath("Canvas/ModeCompletePanel");
    while (drive->activeInHierarchy()) r.run->frame();
    while (!drive->activeInHierarchy()) r.run->frame();
    r.exec("press DriveCanvas/GasBtn");
    int guard = 60 * 90;
    while (!done->activeInHierarchy() && --guard > 0) r.run->frame();
    if (guard == 0) {
      state.SkipWithError("the scripted run did not finish");
      return;
    }
    simulated += r.engine().clock().unscaledTime() - s0;
    load += std::chrono::duration<double>(t1 - t0).count();
    wall += std::chrono::duration<double>(Clock::now() - t1).count();
  }
  const double n = double(state.iterations());
  state.counters["load_ms"] = load / n * 1e3;
  state.counters["simulated_s"] = simulated / n;
  state.counters["times_real_time"] = simulated / wall;
}
BENCHMARK(BM_StuntScriptedRun)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rh::bench

BENCHMARK_MAIN();
