// Costs of driving: one whole headless frame of a small level with the
// throttle, the collision behaviour, the level controller's junction check and
// twenty track triggers along the way (physics step included), and the
// driving behaviours' own per-frame work alone.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

#include "app/app_run.h"
#include "app/register_types.h"
#include "driving/train_collision_script.h"
#include "driving/train_move.h"
#include "level/game_master.h"
#include "menu/menu_statics.h"
#include "platform/core/engine.h"
#include "platform/settings/settings.h"
#include "tests/driving/driving_scene.h"
#include "tests/settings/temp_dir.h"

namespace {

using namespace rh;

// A run on the driving test level, with the lever at 0.5 and the train moving.
struct DrivingRun {
  rh::test::TempDir data{"bench-data"};
  rh::test::TempDir assets{"bench-assets"};
  std::unique_ptr<AppRun> run;

  DrivingRun() {
    std::filesystem::copy(defaultAssetsDir(), assets.path(), std::filesystem::copy_options::recursive);
    std::string triggers;
    const char* tags[] = {"SpeedLimit", "TrackBusy", "TrackChangeRight", "TrackChangeLeft", "points"};
    for (int k = 0; k < 20; ++k)
      triggers += (k ? ", " : "") + rh::test::triggerAt("T" + std::to_string(k), tags[k % 5], 40 + 60 * k);
    const std::filesystem::path list = assets.path() / "build.json";
    Json build = Json::parse(rh::test::readBytes(list));
    int next = 0;
    for (const Json& s : build["scenes"]) next = std::max(next, s["index"].get<int>() + 1);
    rh::test::writeBytes(assets.path() / "scenes/bench_driving.json", rh::test::drivingScene(triggers));
    build["scenes"].push_back(Json{{"index", next}, {"name", "BenchDriving"}, {"file", "scenes/bench_driving.json"}});
    rh::test::writeBytes(list, build.dump(2));
    registerAllTypes();
    AppRunOptions o;
    o.dataDir = data.path();
    o.assetsDir = assets.path();
    o.scene = "BenchDriving";
    run = std::make_unique<AppRun>(std::move(o));
    MenuStatics::newLevelNo = 5;  // a later level: the junction triggers do not stop time
    engine().world().findPath("Canvas/Lever")->getComponent<Scrollbar>()->setValue(0.5f);
    for (int k = 0; k < 60 * 15; ++k) run->frame();  // up to speed
  }
  Engine& engine() const { return run->engine(); }
  SplineController& loco() const { return *engine().world().findPath("Train")->getComponent<SplineController>(); }
};

void BM_DrivingFrame(benchmark::State& state) {
  DrivingRun d;
  if (!d.run->startError().empty()) {
    state.SkipWithError(d.run->startError().c_str());
    return;
  }
  int64_t frames = 0;
  for (auto _ : state) {
    d.run->frame();
    if (++frames % 6000 == 0) {
      state.PauseTiming();
      d.loco().Distance = 0;  // back to the start of the 2000-unit line, before the triggers
      state.ResumeTiming();
    }
  }
  state.counters["speed"] = d.loco().Speed;
  state.counters["timescale"] = d.engine().clock().timeScale();
  state.counters["junctions"] = d.engine().world().findPath("Train")->getComponent<TrainCollisionScript>()->i;
  state.SetItemsProcessed(frames);
}
BENCHMARK(BM_DrivingFrame)->Unit(benchmark::kMicrosecond);

void BM_DrivingBehavioursPerFrame(benchmark::State& state) {
  DrivingRun d;
  GameObject* train = d.engine().world().findPath("Train");
  TrainMove* move = train->getComponent<TrainMove>();
  TrainCollisionScript* collision = train->getComponent<TrainCollisionScript>();
  GameMaster* level = d.engine().world().findPath("Level")->getComponent<GameMaster>();
  for (auto _ : state) {
    move->onFrame();
    collision->onFrame();
    level->onFrame();
    benchmark::DoNotOptimize(d.loco().Speed);
  }
}
BENCHMARK(BM_DrivingBehavioursPerFrame)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
