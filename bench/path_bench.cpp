// The path work of one frame of a driving level: a locomotive and five cars
// on a 2 km loop with three junctions whose bypasses rejoin it, the
// junctions switched now and then so the train takes branches too.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/engine.h"
#include "platform/data/binding.h"
#include "platform/path/junction_control.h"
#include "platform/path/path_package.h"
#include "platform/path/spline.h"
#include "platform/path/spline_controller.h"
#include "platform/path/train_manager.h"
#include "platform/core/world_internal.h"

namespace {

using namespace rh;

constexpr int kLoopPoints = 48;
constexpr float kRadius = 2000.0f / (2 * 3.14159265f);

Vec3 loopPoint(int i, float scale = 1) {
  const float a = 2 * 3.14159265f * float(i) / kLoopPoints;
  // A wobbly ring, so the curve is not a plain circle.
  const float r = kRadius * scale * (1 + 0.05f * std::sin(3 * a));
  return {r * std::cos(a), 0, r * std::sin(a)};
}

struct Level {
  Engine engine;
  SplineController* loco = nullptr;
  TrainManager* train = nullptr;
  std::vector<JunctionControl*> junctions;

  Level() {
    registerCoreTypes();
    registerPathTypes();
    World& w = engine.world();
    WorldInternal(w).beginBatch();
    GameObject* track = w.create("Track");
    auto* main = w.create("Main", track)->addComponent<Spline>();
    main->closed = true;
    std::vector<Vec3> pts;
    for (int i = 0; i < kLoopPoints; ++i) pts.push_back(loopPoint(i));
    main->points.list = pts;
    ++main->points.serial;
    for (int j = 0; j < 3; ++j) {
      const int first = 4 + 16 * j, last = first + 4;
      auto* branch = w.create("Branch" + std::to_string(j), track)->addComponent<Spline>();
      branch->points.list = {loopPoint(first), loopPoint(first + 1, 1.02f), loopPoint(first + 2, 1.04f),
                             loopPoint(first + 3, 1.02f), loopPoint(last)};
      ++branch->points.serial;
      auto* junction = w.create("Junction" + std::to_string(j), track)->addComponent<JunctionControl>();
      junction->Main = main;
      junction->Branch = branch;
      junction->Distance = main->closestDistance(loopPoint(first));
      junction->rejoinDistance = main->closestDistance(loopPoint(last));
      junctions.push_back(junction);
    }
    GameObject* trainObject = w.create("Train");
    loco = w.create("Loco", trainObject)->addComponent<SplineController>();
    loco->Spline = main;
    loco->Distance = 100;
    loco->Speed = 20;
    train = trainObject->addComponent<TrainManager>();
    train->Locomotive = loco;
    train->Spacing = 14;
    for (int c = 0; c < 5; ++c) train->Cars.emplace_back(w.create("Car" + std::to_string(c), trainObject));
    WorldInternal(w).endBatch();
    engine.frame(1.0f / 60);  // start: setup places the cars
  }
};

// The controller's move and the train's car placement, called directly.
void BM_PathWorkOneFrame(benchmark::State& state) {
  Level level;
  const float dt = 1.0f / 60;
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 600 == 0)
      for (JunctionControl* j : level.junctions) j->Toggle();
    level.loco->advance(level.loco->Speed * dt);
    level.loco->applyPose();
    level.train->placeCars();
  }
  benchmark::DoNotOptimize(level.loco->Distance);
  state.counters["route_lines"] = double(level.loco->routeLength());
}
BENCHMARK(BM_PathWorkOneFrame)->Unit(benchmark::kMicrosecond);

// The same through the engine's whole frame (only the path objects exist).
void BM_EngineFrameWithTrain(benchmark::State& state) {
  Level level;
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 600 == 0)
      for (JunctionControl* j : level.junctions) j->Toggle();
    level.engine.frame(1.0f / 60);
  }
  benchmark::DoNotOptimize(level.loco->Distance);
}
BENCHMARK(BM_EngineFrameWithTrain)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
