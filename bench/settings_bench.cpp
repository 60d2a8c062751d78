// Costs of the stored-settings store: a cached read, a write-through set, a save.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/core/log.h"
#include "platform/settings/settings.h"

namespace {

namespace fs = std::filesystem;

// A store on disk in its own temp folder, removed afterwards.
class Store {
 public:
  Store() {
    // The process id and clock count keep one store's folder apart from another's, so no run
    // starts on leftover keys.
    dir_ = fs::temp_directory_path() /
           ("rh-settings-bench-" + std::to_string(::getpid()) + "-" +
            std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    settings_.emplace(dir_, log_);
    // Each key holds its own index, so key42 starts at 42.
    for (int i = 0; i < 100; ++i) settings_->setInt("key" + std::to_string(i), i);
  }
  ~Store() {
    // Members are destroyed only after this body, so without the reset the store would still be
    // open while its folder is removed.
    settings_.reset();
    // The error_code overload reports a failed removal here instead of throwing out of a
    // destructor.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  rh::Settings& operator*() { return *settings_; }
  rh::Settings* operator->() { return &*settings_; }

 private:
  fs::path dir_;
  rh::Log log_;
  std::optional<rh::Settings> settings_;
};

void BM_SettingsRead(benchmark::State& state) {
  Store store;
  int sum = 0;
  for (auto _ : state) {
    sum += store->getInt("key42");
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SettingsRead);

void BM_SettingsSet(benchmark::State& state) {
  Store store;
  int i = 0;
  // The rising value makes every set a real change: key42 goes from 42 to 1, then 2, 3 and so on.
  for (auto _ : state) store->setInt("key42", ++i);
  if (!store->ok()) state.SkipWithError("no database");
}
BENCHMARK(BM_SettingsSet);

void BM_SettingsSave(benchmark::State& state) {
  Store store;
  int i = 0;
  for (auto _ : state) {
    store->setInt("key42", ++i);
    store->save();
  }
}
BENCHMARK(BM_SettingsSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
