// Whole scripted runs of the ten 2D levels on the real assets: the scene
// load, START, the level's STOP/GO clicks at their game times (the same
// table the playthrough tests play) and the frames up to the complete panel,
// as simulated seconds per wall second. The load is timed on its own.
#include <chrono>
#include <string>

#include "bench/app_bench_run.h"
#include "menu/menu_statics.h"
#include "tests/twod/twod_scripts.h"

namespace rh::bench {
namespace {

std::string buttonOf(int level, const test::Click& c) {
  return "Levels/Level" + std::to_string(level + 1) + "/LevelCanvas/Train" + std::to_string(c.train) + "Buttons/" +
         (c.stop ? "Stop" : "Go");
}

void BM_TwoDScriptedRun(benchmark::State& state) {
  const test::LevelScript& script = test::kScripts[size_t(state.range(0))];
  SceneRun r("bench-twod-run", "CoreDemo");
  if (!r.run->startError().empty()) {
    state.SkipWithError(r.run->startError().c_str());
    return;
  }
  using Clock = std::chrono::steady_clock;
  double simulated = 0, wall = 0, load = 0;
  for (auto _ : state) {
    MenuStatics::TrainManagerSelectedLevel = script.level;
    const auto t0 = Clock::now();
    r.exec("load 2DTrainMangerScene");
    r.run->frame();
    const auto t1 = Clock::now();
    const double s0 = r.engine().clock().unscaledTime();
    // Read straight from the objects: the automation's answers are not the game's cost.
    const char* panel = script.level == 9 ? "Canvas/ModeCompletePanel" : "Canvas/MissionCompletePanel";
    const GameObject* done = r.engine().world().findPath(panel);
    const GameObject* failed = r.engine().world().findPath("Canvas/MissionFailPanel");
    const char* tutorials[] = {"Canvas/TutorialStop", "Canvas/TutorialBoost", "Canvas/TutorialSpeed"};
    // A frame, the tutorial pictures of levels 1 and 2 continued as the player does.
    auto frame = [&] {
      r.run->frame();
      for (const char* t : tutorials)
        if (r.engine().world().findPath(t)->activeInHierarchy()) r.exec(std::string("click ") + t + "/Box/ContinueBtn");
    };
    r.exec("click Canvas/GameStartPanel/StartBtn");
    r.run->frame();
    const double start = r.engine().clock().time();
    int guard = 60 * 120;
    for (const test::Click& c : script.clicks) {
      while (r.engine().clock().time() - start < c.at && --guard > 0) frame();
      r.exec("click " + buttonOf(script.level, c));
    }
    while (!done->activeInHierarchy() && !failed->activeInHierarchy() && --guard > 0) frame();
    if (!done->activeInHierarchy()) {
      state.SkipWithError("the scripted run did not win");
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
BENCHMARK(BM_TwoDScriptedRun)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rh::bench

BENCHMARK_MAIN();
