// The desktop frame: one whole frame of TrackDemo (game work, the sun's shadow
// map, the multisampled scene, UI drawing, buffer swap) in a 1280x720 window,
// timed frame by frame; scene_draws counts shadow-map draws too. Run it
// under Xvfb (xvfb-run -a -s "-screen 0 1280x720x24" bench/bench_desktop_bench)
// or with SDL_VIDEODRIVER=offscreen. RH_BENCH_ASSETS names another assets
// folder, RH_BENCH_SCENE another scene of its build list (a career level:
// its start station with the intro running).
#include <benchmark/benchmark.h>

#ifdef RH_HAVE_DESKTOP
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "app/app_run.h"
#include "app/desktop_main.h"
#include "backends/desktop/desktop_backend.h"

namespace {

using namespace rh;

DesktopBackend* openBackend(std::string& error) {
  static std::unique_ptr<DesktopBackend> backend;
  static std::string openError;
  if (!backend && openError.empty()) {
    DesktopOptions options;
    options.audio = false;
    // RH_BENCH_MSAA=4 times the multisampled frame where the renderer's default is none.
    if (const char* msaa = std::getenv("RH_BENCH_MSAA")) options.samples = std::atoi(msaa);
    backend = DesktopBackend::open(options, openError);
  }
  error = openError;
  return backend.get();
}

void BM_SceneFrame(benchmark::State& state) {
  std::string error;
  DesktopBackend* backend = openBackend(error);
  if (!backend) {
    state.SkipWithError(error.c_str());
    return;
  }
  AppRunOptions options;
  if (const char* assets = std::getenv("RH_BENCH_ASSETS")) options.assetsDir = assets;
  options.dataDir = std::filesystem::temp_directory_path() / "rh-desktop-bench";
  const char* scene = std::getenv("RH_BENCH_SCENE");
  options.scene = scene && *scene ? scene : "TrackDemo";
  options.parts = {desktopRunPart(*backend)};
  AppRun run(options);
  if (!run.startError().empty()) {
    state.SkipWithError(run.startError().c_str());
    return;
  }
  for (int i = 0; i < 30; ++i) run.frame();  // uploads and glyphs happen in the first frames
  std::vector<double> ms;
  const uint64_t scene0 = backend->sceneDrawCalls(), ui0 = backend->uiDrawCalls();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    run.frame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    ms.push_back(seconds * 1000.0);
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
  }
  const double frames = double(std::max<size_t>(ms.size(), 1));
  state.counters["scene_draws"] = double(backend->sceneDrawCalls() - scene0) / frames;
  state.counters["ui_draws"] = double(backend->uiDrawCalls() - ui0) / frames;
  state.counters["samples"] = backend->samples();  // of the multisampled scene; 0 = drawn without
}
BENCHMARK(BM_SceneFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
#endif

BENCHMARK_MAIN();
