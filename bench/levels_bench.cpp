// Load time of every career level (Level1 on, as the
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

void levelLoad(benchmark::State& state, const std::string& name) { rh::bench::timeSceneLoads(state, "bench-levels", name); }

}  // namespace

int main(int argc, char** argv) {
  std::ifstream in(std::string(RH_SOURCE_DIR) + "/assets/build.json");
  const nlohmann::json build = nlohmann::json::parse(in);
  const std::regex career("Level([1-9]|1[0-9])");
  for (const auto& scene : build.at("scenes")) {
    const std::string name = scene.at("name").get<std::string>();
    if (!std::regex_match(name, career)) continue;
    benchmark::RegisterBenchmark(("BM_LevelLoad/" + name).c_str(), levelLoad, name)
        ->ArgName("firstFrame")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
