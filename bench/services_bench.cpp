// Frame-thread costs of the service hooks: an analytics event, a progression
// event, an interstitial request inside the pacing interval, and a second of
// frames that sends 10,000 events against one that sends none.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/app_run.h"
#include "platform/core/engine.h"
#include "platform/sdk/sdk_layer.h"
#include "platform/sdk/sdk_services.h"
#include "services/ads_manager_wrapper.h"
#include "services/lumen_analytics.h"
#include "services/lumen_listener.h"

namespace rh {
namespace {

struct Run {
  std::filesystem::path data = std::filesystem::temp_directory_path() / "rh-services-bench";
  std::unique_ptr<AppRun> run;
  Run() {
    std::filesystem::remove_all(data);
    AppRunOptions o;
    o.dataDir = data;
    o.scene = "ServicesDemo";
    run = std::make_unique<AppRun>(o);
    for (int i = 0; i < 120; ++i) run->frame();  // SDKs started, ads loaded
  }
  ~Run() {
    run.reset();
    std::filesystem::remove_all(data);
  }
};

void BM_AnalyticsEvent(benchmark::State& state) {
  Run r;
  LumenAnalytics* a = LumenAnalytics::Instance.get().get();
  if (!a || !a->InitSuccessful) state.SkipWithError("analytics not ready");
  for (auto _ : state) a->LogEvent("MainMenu_Screen_Opened");
}
BENCHMARK(BM_AnalyticsEvent);

void BM_ListenerOperation(benchmark::State& state) {
  Run r;
  LumenListener* l = r.run->engine().world().findFirst<LumenListener>();
  for (auto _ : state) l->op<"Mode2LevelComplete_Panel_Opened">();  // event and progression
}
BENCHMARK(BM_ListenerOperation);

void BM_ProgressionEvent(benchmark::State& state) {
  Run r;
  for (auto _ : state) sdk::progressionEvent(ProgressionStatus::Complete, "Mode1Level", 7);
}
BENCHMARK(BM_ProgressionEvent);

void BM_ShowInterstitialInsideInterval(benchmark::State& state) {
  Run r;
  AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get().get();
  ads->InterADDelay = 1'000'000;
  ads->ShowInterstitial();  // the one that passes
  for (auto _ : state) ads->ShowInterstitial();
}
BENCHMARK(BM_ShowInterstitialInsideInterval);

// One second of headless frames (60) with events/s spread over them: the
// time is the frames' own (the sends are timed above), so it shows whether
// the recorder's file writes reach the frame thread. After the run ends every
// event must be in analytics.jsonl.
void BM_SecondOfFrames(benchmark::State& state) {
  const int perFrame = int(state.range(0)) / 60;
  int64_t sent = 0;
  std::filesystem::path file;
  {
    Run r;
    file = r.data / "analytics.jsonl";
    LumenAnalytics* a = LumenAnalytics::Instance.get().get();
    SdkLayer* layer = r.run->engine().service<SdkLayer>();
    const uint64_t before = layer->recorder().recorded();
    for (auto _ : state) {
      double frames = 0;
      for (int f = 0; f < 60; ++f) {
        for (int i = 0; i < perFrame; ++i) a->LogEvent("Mode1_Level_4_Started");
        sent += perFrame;
        const auto t0 = std::chrono::steady_clock::now();
        r.run->frame();
        frames += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
      }
      state.SetIterationTime(frames);
    }
    sent += int64_t(before);
    r.run.reset();  // a clean exit: the recorder writes what is queued
    size_t lines = 0;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) ++lines;
    if (int64_t(lines) != sent) state.SkipWithError(("analytics.jsonl has " + std::to_string(lines) + " of " + std::to_string(sent)).c_str());
    state.counters["events_in_file"] = double(lines);
  }
}
BENCHMARK(BM_SecondOfFrames)->Arg(0)->Arg(10000)->Iterations(30)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rh

BENCHMARK_MAIN();
