// Costs of the main menu from the real assets: the scene load, and one
// headless frame of game code on the main menu and on the career grid (the
// lock overlays of fourteen levels, the coin label, the language labels, the
// sound switch), split from the systems' stages as in the level-1 bench.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "bench/app_bench_run.h"
#include "platform/core/scene_manager.h"

namespace {

using namespace rh;
using rh::bench::SceneRun;
using rh::bench::TimedSystem;
using Clock = std::chrono::steady_clock;

struct MenuRun : SceneRun {
  MenuRun() : SceneRun("bench-menu", "MainMenu") {}
};

void BM_MainMenuLoad(benchmark::State& state) { rh::bench::timeSceneLoads(state, "bench-menu", "MainMenu"); }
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
  rh::bench::timeFrames(state, r);
}
BENCHMARK(BM_MainMenuFrame)->ArgName("screen")->Arg(kMainMenu)->Arg(kCareerGrid)->Arg(kGarage)->Iterations(2000)->Unit(
    benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
