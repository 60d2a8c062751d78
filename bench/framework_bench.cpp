// Costs of the shared framework: one event-log line (open, one write, close)
// and a singleton look-up once the instance is known.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/app_run.h"
#include "app/register_types.h"
#include "framework/coroutine_handler.h"
#include "framework/event_log.h"
#include "framework/menu_manager.h"

namespace {

namespace fs = std::filesystem;

// A headless run on CoreDemo with its own data folder, removed afterwards.
class Run {
 public:
  Run() {
    // Process id and clock ticks together keep the folder distinct, both between processes running
    // at once and between successive runs in one process.
    dir_ = fs::temp_directory_path() /
           ("rh-framework-bench-" + std::to_string(::getpid()) + "-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir_);
    rh::registerAllTypes();
    rh::AppRunOptions o;
    o.dataDir = dir_;
    o.scene = "CoreDemo";
    run_ = std::make_unique<rh::AppRun>(std::move(o));
  }
  ~Run() {
    // Members outlive the destructor body, so the run is ended by hand here; otherwise its folder
    // would be deleted while it still exists.
    run_.reset();
    // With an error code a failed removal is ignored instead of throwing out of the destructor,
    // which would end the process.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& dir() const { return dir_; }

 private:
  fs::path dir_;
  std::unique_ptr<rh::AppRun> run_;
};

// 10,000 lines a repetition, as a long play session might log.
void BM_EventLogLine(benchmark::State& state) {
  Run run;
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i)
      if (!rh::Pv_Logger::Logger::Log<rh::MenuManager>("Menu", "Opened the selection screen"))
        state.SkipWithError("the log could not be written");
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  // The rate is lines per second and the invert flag turns it into seconds per line: 10,000 lines
  // in 50 ms give 5 microseconds.
  state.counters["s_per_line"] =
      benchmark::Counter(double(state.iterations()) * 10000, benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                         benchmark::Counter::OneK::kIs1000);
  // Read while the run is alive, since its destructor deletes the folder; the size grows with the
  // iteration count.
  state.counters["file_bytes"] = double(fs::file_size(run.dir() / "EventLog.txt"));
}
BENCHMARK(BM_EventLogLine)->Unit(benchmark::kMillisecond);

void BM_SingletonInstance(benchmark::State& state) {
  Run run;
  // This first look-up happens before timing starts, so the loop measures repeated ones only.
  if (!rh::GameManager::Instance()) state.SkipWithError("no instance");
  for (auto _ : state) benchmark::DoNotOptimize(rh::GameManager::Instance());
}
BENCHMARK(BM_SingletonInstance);

void BM_PavoSingletonInstance(benchmark::State& state) {
  Run run;
  if (!rh::Pavo::CoroutineHandler::Instance()) state.SkipWithError("no instance");
  for (auto _ : state) benchmark::DoNotOptimize(rh::Pavo::CoroutineHandler::Instance());
}
BENCHMARK(BM_PavoSingletonInstance);

}  // namespace

BENCHMARK_MAIN();
