// Costs of level 1 from the real assets: the scene load, and one headless
// frame of its busiest stretch (the train at lever 0.5 past the junction and
// over the road crossing, the road cars going round, the passenger groups of
// both stations up), split into the systems' physics step, the systems'
// other stages (UI routing, audio, ad and analytics simulations) and the
// rest: behaviours, delayed calls, routines and the engine's own walk.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>
#include <string>

#include "bench/app_bench_run.h"
#include "platform/core/scene_manager.h"
#include "platform/path/spline_controller.h"

namespace {

using namespace rh;
using rh::bench::SceneRun;
using rh::bench::TimedSystem;
using Clock = std::chrono::steady_clock;

struct Level1Run : SceneRun {
  Level1Run() : SceneRun("bench-level1", "Level1") {}
  float trainDistance() { return exec("get Train SplineController.Distance").get<float>(); }
};

bool onMain(Level1Run& r) { return r.exec("get Train SplineController.Spline") == "Track/Main"; }

void BM_Level1Load(benchmark::State& state) { rh::bench::timeSceneLoads(state, "bench-level1", "Level1"); }
BENCHMARK(BM_Level1Load)->ArgName("firstFrame")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Where the timed frames of each stretch begin.
enum Stretch : int64_t {
  kBoarding = 0,  // from the load: the intro flight, passengers walking into the cars
  kCrossing = 1,  // 1150 on the main line: lever 0.5, past the road cars at 1210
  kArrival = 2,   // the brake pressed at the lesson: the stop, passengers alighting, the payout
};

// Drives the level as a tester would up to the stretch; throws if it goes
// anywhere else.
void driveTo(Level1Run& r, Stretch stretch) {
  if (stretch == kBoarding) return;
  // The end of the intro closes the doors and shows the driving controls.
  r.exec("call CameraRig CameraControllerScript Simple_AnimationCam_False");
  r.exec("value Canvas/PanelRaceBtnsPanel/ThrottlePanel/ThrottleLever 0.5");
  // The junction trigger stops time until the driver takes the left line;
  // the branch rejoins the main line at 1070, before the crossing at 1210.
  const char* pointer = "Canvas/PanelRaceBtnsPanel/point_image_left";
  for (int s = 0; s < 200 && !(onMain(r) && r.trainDistance() >= 1150); ++s) {
    r.exec("step 1");
    if (r.exec(std::string("active ") + pointer).get<bool>())
      r.exec("click Canvas/PanelRaceBtnsPanel/TrackChangePanel/LeftBtn");
  }
  if (!onMain(r) || r.trainDistance() < 1150) throw std::runtime_error("the train did not reach the crossing");
  if (stretch == kCrossing) return;
  // The brake lesson stops time at its trigger until the brake is pressed.
  for (int s = 0; s < 600 && !r.exec("active Canvas/PanelRaceBtnsPanel/point_image_brake").get<bool>(); ++s)
    r.exec("frames 10");
  r.exec("click Canvas/PanelRaceBtnsPanel/BrakeBtn");
  if (r.exec("timescale").get<float>() != 1) throw std::runtime_error("the brake lesson did not start time again");
}

void BM_Level1BusyFrame(benchmark::State& state) {
  Level1Run r;
  if (!r.run->startError().empty()) {
    state.SkipWithError(r.run->startError().c_str());
    return;
  }
  const auto stretch = Stretch(state.range(0));
  try {
    driveTo(r, stretch);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }

  Engine& engine = r.engine();
  // Each stretch once, as a player drives it: looping the crossing (putting
  // the train back to 1150) ended with time stopped within a run.
  rh::bench::timeFrames(state, r);
  state.counters["speed"] = r.exec("get Train SplineController.Speed").get<float>();
  state.counters["end"] = r.trainDistance();
  if (r.exec("active Canvas/MissionFailed").get<bool>()) state.SkipWithError("the level failed during the stretch");
  if (stretch == kCrossing && engine.clock().timeScale() != 1) state.SkipWithError("time stopped on the crossing");
  if (stretch == kArrival && !r.exec("active Canvas/MissionComplete").get<bool>())
    state.SkipWithError("no completion panel by the end of the arrival");
}
BENCHMARK(BM_Level1BusyFrame)->ArgName("stretch")->Arg(kBoarding)->Iterations(300)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Level1BusyFrame)->ArgName("stretch")->Arg(kCrossing)->Arg(kArrival)->Iterations(1500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
