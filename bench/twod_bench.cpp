// One headless frame of the 2D train manager from the real assets: a level
// playing with no input (its trains on their Bezier routes, the car spacing,
// the 2D triggers), split into the systems' physics step, their other stages
// and the rest (behaviours, routines, the engine's walk). The level is started
// again every ten seconds of play, before its trains can touch, so every timed
// frame is a frame of trains running.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "bench/app_bench_run.h"
#include "driving/bezier_follow.h"

namespace {

using namespace rh;
using rh::bench::SceneRun;
using rh::bench::TimedSystem;

constexpr int kFramesPerStart = 600;  // 10 s at 60 fps

void startLevel(SceneRun& r, int64_t level) {
  r.exec("static set MenuScript.TrainManagerSelectedLevel " + std::to_string(level));
  r.exec("load 2DTrainMangerScene");
  r.exec("frames 2");
  r.exec("call GameManager TwoDGameManager StartButton");
  r.exec("frames 1");
}

int runningTrains(SceneRun& r, int64_t level) {
  int n = 0;
  for (int k = 0; k < 8; ++k) {
    const std::string path = "Levels/Level" + std::to_string(level + 1) + "/Train" + std::to_string(k) + "/Engine";
    if (!r.exec("exists " + path).get<bool>()) break;
    if (r.exec("active " + path).get<bool>()) ++n;
  }
  return n;
}

void BM_TwoDFrame(benchmark::State& state) {
  const int64_t level = state.range(0);
  SceneRun r("bench-twod", "MainMenu");
  if (!r.run->startError().empty()) {
    state.SkipWithError(r.run->startError().c_str());
    return;
  }
  TimedSystem::Totals totals;
  double wall = 0;
  int64_t frames = 0;
  int trains = 0;
  try {
    startLevel(r, level);
    trains = runningTrains(r, level);
    rh::bench::TimedSystems timing(r.engine(), totals);
    for (auto _ : state) {
      const auto t0 = std::chrono::steady_clock::now();
      r.run->frame();
      wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      if (++frames % kFramesPerStart == 0) {
        state.PauseTiming();
        if (r.exec("active Canvas/MissionFailPanel").get<bool>()) throw std::runtime_error("the trains touched");
        if (runningTrains(r, level) != trains) throw std::runtime_error("a train left the level");
        startLevel(r, level);
        state.ResumeTiming();
      }
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  const double n = double(std::max<int64_t>(frames, 1));
  const double stages = totals.physics + totals.input + totals.render;
  state.counters["frame_us"] = wall / n * 1e6;
  state.counters["physics_us"] = totals.physics / n * 1e6;
  state.counters["systems_us"] = (totals.input + totals.render) / n * 1e6;
  state.counters["behaviours_us"] = (wall - stages) / n * 1e6;
  state.counters["trains"] = trains;
}
// Level 1 has two trains; level 10 six, one of them a curve train with its three cars.
BENCHMARK(BM_TwoDFrame)->ArgName("level")->Arg(0)->Arg(9)->Iterations(6000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
