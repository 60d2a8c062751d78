// Load time of every career level generated from a route (Level2 on, as the
// build list names them): the scene load alone, and with its first frame
// (every behaviour's onStart). One benchmark per level, registered from
// assets/build.json so a new level is measured without touching this file.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <regex>
#include <string>

#include "bench/app_bench_run.h"
#include "platform/core/scene_manager.h"

namespace {

using namespace rh;
using rh::bench::SceneRun;

void levelLoad(benchmark::State& state, const std::string& name) {
  SceneRun r("bench-levels", name);
  if (!r.run->startError().empty()) {
    state.SkipWithError(r.run->startError().c_str());
    return;
  }
  SceneManager& scenes = r.engine().scenes();
  const SceneEntry level = *scenes.entry(name);
  const SceneEntry small = *scenes.entry("CoreDemo");
  const bool withFirstFrame = state.range(0) != 0;
  std::string error;
  for (auto _ : state) {
    // Out of the timing: leaving the last copy of the level.
    state.PauseTiming();
    if (!scenes.loadNow(small, &error)) break;
    state.ResumeTiming();
    if (!scenes.loadNow(level, &error)) break;
    if (withFirstFrame) r.run->frame();
  }
  if (!error.empty()) state.SkipWithError(error.c_str());
  state.counters["objects"] = double(r.engine().world().objectCount());
}

}  // namespace

int main(int argc, char** argv) {
  std::ifstream in(std::string(RH_SOURCE_DIR) + "/assets/build.json");
  const nlohmann::json build = nlohmann::json::parse(in);
  const std::regex generated("Level([2-9]|1[0-9])");
  for (const auto& scene : build.at("scenes")) {
    const std::string name = scene.at("name").get<std::string>();
    if (!std::regex_match(name, generated)) continue;
    benchmark::RegisterBenchmark(("BM_LevelLoad/" + name).c_str(), levelLoad, name)
        ->ArgName("firstFrame")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
