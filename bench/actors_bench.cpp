// Costs of the road traffic: one whole headless frame of a level crossing's
// loop with its four cars running (physics step included), and the cars' own
// per-frame work alone (steering, drive, three sensor rays, torque).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "actors/ai_car_script.h"
#include "app/app_run.h"
#include "app/register_types.h"
#include "platform/core/engine.h"
#include "tests/settings/temp_dir.h"

namespace {

using namespace rh;

const char* kCars[] = {"Car1", "Car2", "Car3", "Follower"};

// A run on a scene holding the crossing traffic prefab, every car switched on
// and ten seconds into its loop.
struct TrafficRun {
  rh::test::TempDir data{"bench-data"};
  rh::test::TempDir assets{"bench-assets"};
  std::unique_ptr<AppRun> run;
  std::vector<AICarScript*> cars;

  TrafficRun() {
    std::filesystem::copy(defaultAssetsDir(), assets.path(), std::filesystem::copy_options::recursive);
    const std::filesystem::path list = assets.path() / "build.json";
    Json build = Json::parse(rh::test::readBytes(list));
    int next = 0;
    for (const Json& s : build["scenes"]) next = std::max(next, s["index"].get<int>() + 1);
    rh::test::writeBytes(assets.path() / "scenes/bench_traffic.json",
                         R"({"objects": [{"prefab": "prefabs/road_crossing_traffic.json", "name": "Traffic"}]})");
    build["scenes"].push_back(Json{{"index", next}, {"name", "BenchTraffic"}, {"file", "scenes/bench_traffic.json"}});
    rh::test::writeBytes(list, build.dump(2));
    registerAllTypes();
    AppRunOptions o;
    o.dataDir = data.path();
    o.assetsDir = assets.path();
    o.scene = "BenchTraffic";
    run = std::make_unique<AppRun>(std::move(o));
    if (!run->startError().empty()) return;
    for (const char* name : kCars) {
      AICarScript* car = run->engine().world().findPath(std::string("Traffic/") + name)->getComponent<AICarScript>();
      car->setEnabled(true);
      cars.push_back(car);
    }
    for (int k = 0; k < 60 * 10; ++k) run->frame();
  }
};

void BM_TrafficFrame(benchmark::State& state) {
  TrafficRun t;
  if (!t.run->startError().empty()) {
    state.SkipWithError(t.run->startError().c_str());
    return;
  }
  int64_t frames = 0;
  for (auto _ : state) {
    t.run->frame();
    ++frames;
  }
  state.counters["car1_speed"] = t.cars[0]->currentSpeed;
  state.SetItemsProcessed(frames);
}
BENCHMARK(BM_TrafficFrame)->Unit(benchmark::kMicrosecond);

void BM_TrafficCarsPerFrame(benchmark::State& state) {
  TrafficRun t;
  if (!t.run->startError().empty()) {
    state.SkipWithError(t.run->startError().c_str());
    return;
  }
  for (auto _ : state) {
    for (AICarScript* car : t.cars) car->onFrame();
    benchmark::DoNotOptimize(t.cars[0]->maxTorque);
  }
}
BENCHMARK(BM_TrafficCarsPerFrame)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
