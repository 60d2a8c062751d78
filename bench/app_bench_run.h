#pragma once
// Shared by the benchmarks that run the real assets through the app: a run
// on a named scene with its own empty store and a tester's command line, and
// a system proxy that splits a frame's time into the systems' stages.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/app_run.h"
#include "app/automation.h"
#include "app/register_types.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "tests/settings/temp_dir.h"

namespace rh::bench {

// Stands in for one system and adds the time of each of its stages to the
// shared totals, so a frame can be split without the engine keeping timings.
class TimedSystem final : public EngineSystem {
 public:
  struct Totals {
    double input = 0, physics = 0, render = 0;  // seconds
  };
  TimedSystem(EngineSystem& inner, Totals& totals) : inner_(inner), totals_(totals) {}
  void input(Engine& e) override { timed(totals_.input, [&] { inner_.input(e); }); }
  void physicsStep(Engine& e, float dt) override { timed(totals_.physics, [&] { inner_.physicsStep(e, dt); }); }
  void render(Engine& e) override { timed(totals_.render, [&] { inner_.render(e); }); }
  void sceneUnloading(Engine& e) override { inner_.sceneUnloading(e); }
  void sceneLoaded(Engine& e) override { inner_.sceneLoaded(e); }
  void applicationPause(Engine& e, bool paused) override { inner_.applicationPause(e, paused); }

 private:
  template <class F>
  void timed(double& total, F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  EngineSystem& inner_;
  Totals& totals_;
};

// While alive, every system of the engine runs behind a TimedSystem.
class TimedSystems {
 public:
  TimedSystems(Engine& engine, TimedSystem::Totals& totals) : engine_(engine), inner_(engine.systems()) {
    for (EngineSystem* s : inner_) {
      proxies_.push_back(std::make_unique<TimedSystem>(*s, totals));
      engine_.removeSystem(s);
    }
    for (auto& p : proxies_) engine_.addSystem(p.get());
  }
  ~TimedSystems() {
    for (auto& p : proxies_) engine_.removeSystem(p.get());
    for (EngineSystem* s : inner_) engine_.addSystem(s);
  }
  TimedSystems(const TimedSystems&) = delete;
  TimedSystems& operator=(const TimedSystems&) = delete;

 private:
  Engine& engine_;
  std::vector<EngineSystem*> inner_;
  std::vector<std::unique_ptr<TimedSystem>> proxies_;
};

// A run on one scene with its own empty store.
struct SceneRun {
  rh::test::TempDir data;
  std::unique_ptr<AppRun> run;
  std::unique_ptr<Automation> automation;

  SceneRun(const char* dataName, std::string scene) : data(dataName) {
    registerAllTypes();
    AppRunOptions o;
    o.dataDir = data.path();
    o.scene = std::move(scene);
    run = std::make_unique<AppRun>(std::move(o));
    automation = std::make_unique<Automation>(*run);
  }
  Engine& engine() const { return run->engine(); }
  // A tester's command; a refusal means the scene changed under the bench.
  Json exec(const std::string& line) {
    const Answer a = *automation->execute(line);
    if (!a.ok) throw std::runtime_error(line + ": " + a.error);
    return a.value.value_or(Json());
  }
};

// Times loading `scene` from the assets (arg 0: the load alone; 1: with the
// first frame, every behaviour's onStart), each time after a small scene so
// the copy left behind is not part of the timing.
inline void timeSceneLoads(benchmark::State& state, const char* dataName, const std::string& scene) {
  SceneRun r(dataName, scene);
  if (!r.run->startError().empty()) {
    state.SkipWithError(r.run->startError().c_str());
    return;
  }
  SceneManager& scenes = r.engine().scenes();
  const SceneEntry entry = *scenes.entry(scene);
  const SceneEntry small = *scenes.entry("CoreDemo");
  const bool withFirstFrame = state.range(0) != 0;
  std::string error;
  for (auto _ : state) {
    state.PauseTiming();
    if (!scenes.loadNow(small, &error)) break;
    state.ResumeTiming();
    if (!scenes.loadNow(entry, &error)) break;
    if (withFirstFrame) r.run->frame();
  }
  if (!error.empty()) state.SkipWithError(error.c_str());
  state.counters["objects"] = double(r.engine().world().objectCount());
}

// Runs one frame per benchmark iteration and reports the mean split of a
// frame: the systems' physics step, their other stages, and the rest
// (behaviours, delayed calls, routines, the engine's walk).
inline int64_t timeFrames(benchmark::State& state, SceneRun& r) {
  TimedSystem::Totals totals;
  double wall = 0;
  int64_t frames = 0;
  {
    TimedSystems timing(r.engine(), totals);
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      r.run->frame();
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      ++frames;
    }
  }
  const double n = double(std::max<int64_t>(frames, 1));
  state.counters["physics_us"] = totals.physics / n * 1e6;
  state.counters["systems_us"] = (totals.input + totals.render) / n * 1e6;
  state.counters["behaviours_us"] = (wall - totals.physics - totals.input - totals.render) / n * 1e6;
  state.counters["objects"] = double(r.engine().world().objectCount());
  state.SetItemsProcessed(frames);
  return frames;
}

}  // namespace rh::bench
