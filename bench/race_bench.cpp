// The race scene from the real assets: its load (alone and with the first
// frame), and a whole race headless: level 9 won at full lever with the right
// button before every junction, from the start overlay to the result panel,
// timed against the game time it covers (the "speedup" counter: game seconds
// per wall second).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/app_bench_run.h"
#include "driving/junction_decision.h"
#include "modes/race/race_manager.h"
#include "progress/keys.h"

namespace {

using namespace rh;
using rh::bench::SceneRun;

void BM_RaceSceneLoad(benchmark::State& state) { rh::bench::timeSceneLoads(state, "bench-race", "RaceScene"); }
BENCHMARK(BM_RaceSceneLoad)->ArgName("firstFrame")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One race; returns the game seconds it took, or < 0 when it did not end in a win.
double race(SceneRun& r, int level) {
  r.exec("pref set CurrentRaceLevel int " + std::to_string(level));
  r.exec("pref set SelectedRaceLevel int " + std::to_string(level));
  r.exec("load RaceScene");
  r.exec("frames 2");
  const double t0 = r.engine().clock().time();
  r.exec("click Canvas/StartRaceOverLay");
  r.exec("step 5.1");
  r.exec("value Canvas/HUD/Throttle/Lever 1");
  World& world = r.engine().world();
  const RaceManager* manager = world.findPath("RaceManager")->getComponent<RaceManager>();
  const std::string pair = "Pairs/Pair" + std::to_string(level) + "/Player";
  for (int i = 0;; ++i) {
    GameObject* junction = world.findPath(pair + std::to_string(i) + "/Decision");
    GameObject* result = world.findPath("Canvas/GameEndPanel");
    if (!junction) break;
    const JunctionDecision& d = *junction->getComponent<JunctionDecision>();
    const float at = junction->transform().position().z;
    while (manager->P_T->locomotive()->transform().position().z < at - 50 && !result->activeInHierarchy()) r.run->frame();
    const bool pressRight = d.ActiveGoesToSuccess == (d.Right.get() == d.Active.get());
    r.exec(std::string("click Canvas/HUD/") + (pressRight ? "RightBtn" : "LeftBtn"));
  }
  GameObject* result = world.findPath("Canvas/GameEndPanel");
  for (int f = 0; f < 60 * 200 && !result->activeInHierarchy(); ++f) r.run->frame();
  return manager->winner ? r.engine().clock().time() - t0 : -1;
}

void BM_WholeRace(benchmark::State& state) {
  SceneRun r("bench-race", "RaceScene");
  if (!r.run->startError().empty()) {
    state.SkipWithError(r.run->startError().c_str());
    return;
  }
  r.exec("pref set KVX_Profile_Shown int 1");
  double game = 0, wall = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const double seconds = race(r, int(state.range(0)));
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (seconds < 0) {
      state.SkipWithError("the race was not won");
      return;
    }
    game += seconds;
  }
  state.counters["gameSeconds"] = benchmark::Counter(game / double(state.iterations()));
  state.counters["speedup"] = benchmark::Counter(game / wall);
}
BENCHMARK(BM_WholeRace)->ArgName("level")->Arg(9)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
