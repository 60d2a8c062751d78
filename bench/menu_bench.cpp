// Costs of the main menu from the real assets: the scene load, and one
// headless frame of game code on the main menu and on the career grid (the
// lock overlays of fourteen levels, the coin label, the language labels, the
// sound switch), split from the systems' stages as in the level-1 bench.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/app_run.h"
#include "app/automation.h"
#include "app/register_types.h"
#include "platform/core/engine.h"
#include "platform/core/scene_manager.h"
#include "tests/settings/temp_dir.h"

namespace {

using namespace rh;
using Clock = std::chrono::steady_clock;

// Adds the time of each stage of one system to shared totals.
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
    const auto t0 = Clock::now();
    f();
    total += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  EngineSystem& inner_;
  Totals& totals_;
};

// A run on the main menu with its own empty store.
struct MenuRun {
  rh::test::TempDir data{"bench-menu"};
  std::unique_ptr<AppRun> run;
  std::unique_ptr<Automation> automation;

  MenuRun() {
    registerAllTypes();
    AppRunOptions o;
    o.dataDir = data.path();
    o.scene = "MainMenu";
    run = std::make_unique<AppRun>(std::move(o));
    automation = std::make_unique<Automation>(*run);
  }
  Engine& engine() const { return run->engine(); }
  Json exec(const std::string& line) {
    const Answer a = *automation->execute(line);
    if (!a.ok) throw std::runtime_error(line + ": " + a.error);
    return a.value.value_or(Json());
  }
};

void BM_MainMenuLoad(benchmark::State& state) {
  MenuRun r;
  if (!r.run->startError().empty()) {
    state.SkipWithError(r.run->startError().c_str());
    return;
  }
  SceneManager& scenes = r.engine().scenes();
  const SceneEntry menu = *scenes.entry("MainMenu");
  const SceneEntry small = *scenes.entry("CoreDemo");
  const bool withFirstFrame = state.range(0) != 0;
  std::string error;
  for (auto _ : state) {
    state.PauseTiming();
    if (!scenes.loadNow(small, &error)) break;
    state.ResumeTiming();
    if (!scenes.loadNow(menu, &error)) break;
    if (withFirstFrame) r.run->frame();  // every behaviour's onStart
  }
  if (!error.empty()) state.SkipWithError(error.c_str());
  state.counters["objects"] = double(r.engine().world().objectCount());
}
BENCHMARK(BM_MainMenuLoad)->ArgName("firstFrame")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

enum Screen : int64_t { kMainMenu = 0, kCareerGrid = 1, kGarage = 2 };

void BM_MainMenuFrame(benchmark::State& state) {
  MenuRun r;
  if (!r.run->startError().empty()) {
    state.SkipWithError(r.run->startError().c_str());
    return;
  }
  try {
    r.exec("step 8");  // the splash cover is gone, the display train has arrived
    if (state.range(0) == kCareerGrid) r.exec("call Menu MenuScript PassangerTrain_Select_Click");
    if (state.range(0) == kGarage) r.exec("call Menu MenuScript Play_Click");
    r.exec("step 1");
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  Engine& engine = r.engine();
  TimedSystem::Totals totals;
  const std::vector<EngineSystem*> inner = engine.systems();
  std::vector<std::unique_ptr<TimedSystem>> proxies;
  for (EngineSystem* s : inner) {
    proxies.push_back(std::make_unique<TimedSystem>(*s, totals));
    engine.removeSystem(s);
  }
  for (auto& p : proxies) engine.addSystem(p.get());
  double wall = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    r.run->frame();
    wall += std::chrono::duration<double>(Clock::now() - t0).count();
    ++frames;
  }
  for (auto& p : proxies) engine.removeSystem(p.get());
  for (EngineSystem* s : inner) engine.addSystem(s);
  const double n = double(std::max<int64_t>(frames, 1));
  state.counters["physics_us"] = totals.physics / n * 1e6;
  state.counters["systems_us"] = (totals.input + totals.render) / n * 1e6;
  state.counters["behaviours_us"] = (wall - totals.physics - totals.input - totals.render) / n * 1e6;
  state.counters["objects"] = double(engine.world().objectCount());
  state.SetItemsProcessed(frames);
}
BENCHMARK(BM_MainMenuFrame)->ArgName("screen")->Arg(kMainMenu)->Arg(kCareerGrid)->Arg(kGarage)->Iterations(2000)->Unit(
    benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
