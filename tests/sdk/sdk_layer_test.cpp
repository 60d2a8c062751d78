/*
 * Tests the SDK layer at three levels: the recorder alone, simulated SDK callbacks inside a
 * complete run, and the watchdog over the frame loop. The recorder is checked through the file it
 * leaves behind. The run tests share a fixture that starts the application on a temporary data
 * folder and then drives it frame by frame, so delays are expressed as numbers of frames. The
 * watchdog test is the exception and sleeps in real time.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <thread>

#include "app/app_run.h"
#include "platform/core/engine.h"
#include "platform/sdk/analytics_recorder.h"
#include "platform/sdk/anr_supervisor.h"
#include "platform/sdk/local_sdks.h"
#include "platform/sdk/sdk_layer.h"
#include "tests/settings/temp_dir.h"

namespace rh::test {
namespace {

// Json::parse throws on a malformed line, so a half-written record fails the test instead of being
// skipped.
std::vector<Json> readLines(const std::filesystem::path& file) {
  std::vector<Json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
  return out;
}

TEST(AnalyticsRecorderTest, EveryEventIsInTheFileAfterAnExitInOrder) {
  TempDir dir("sdk");
  const std::filesystem::path file = dir.path() / "analytics.jsonl";
  {
    // The inner scope ends the recorder's life before the file is read, which stands for the exit
    // in the test's name.
    Log log;
    AnalyticsRecorder r(file, 10, log);
    for (int i = 0; i < 10000; ++i)
      r.record({double(i) * 1e-4, 1717243200.0 + i, "Lumen", "event", "e" + std::to_string(i), {{"n", double(i)}, {"s", std::string("x")}}});
    EXPECT_EQ(r.lastEvents(3).size(), 3u);
    EXPECT_EQ(r.lastEvents(100).size(), 10u) << "only the configured number is kept in memory";
  }
  const std::vector<Json> lines = readLines(file);
  ASSERT_EQ(lines.size(), 10000u);
  EXPECT_EQ(lines[9999]["name"], "e9999");
  EXPECT_EQ(lines[0]["utc"], "2024-06-01T12:00:00.000Z");
  EXPECT_EQ(lines[5]["params"], Json::parse(R"([["n", 5.0], ["s", "x"]])"));
  std::ifstream in(file);
  std::string first;
  std::getline(in, first);
  // Compared as raw text, so the order of the keys and the form of the numbers count too. A result
  // of 0 means the line starts with this text.
  EXPECT_EQ(first.rfind(R"({"time":0.0,"utc":"2024-06-01T12:00:00.000Z","sdk":"Lumen","kind":"event","name":"e0",)", 0), 0u)
      << first;
}

class SdkRunTest : public ::testing::Test {
 protected:
  void start() {
    AppRunOptions o;
    o.dataDir = data_.path();
    o.scene = "CoreDemo";
    // On a second call the new run is built before the assignment destroys the old one, and both
    // use the same data folder.
    run_ = std::make_unique<AppRun>(o);
  }
  SdkLayer& layer() { return *run_->engine().service<SdkLayer>(); }
  // Declared before the run, so the folder is removed only after the run has been destroyed.
  TempDir data_{"sdk-run"};
  std::unique_ptr<AppRun> run_;
};

TEST_F(SdkRunTest, CallbacksComeFromTheSdkQueueAfterTheirDelayInRealTime) {
  start();
  // At scale 0 a delay counted in game time would never end, so the callback can arrive only if
  // real time is used.
  ASSERT_TRUE(run_->engine().clock().setTimeScale(0));
  bool ready = false;
  layer().mediation().initialize([&] { ready = true; });
  for (int i = 0; i < 59; ++i) run_->frame();
  EXPECT_FALSE(ready) << "1 s of start-up, counted in real time";
  run_->frame();
  run_->frame();
  EXPECT_TRUE(ready);
}

TEST_F(SdkRunTest, SameSeedSameFills) {
  auto fills = [&] {
    start();
    // Zero latency lets each load be judged one frame later, and a fill of 0.5 makes the outcome
    // depend on the random numbers.
    Json half = Json::parse(R"({"interstitial": {"fill": 0.5, "latency": 0}})");
    std::string err;
    EXPECT_TRUE(layer().configure(half, err)) << err;
    layer().mediation().initialize(nullptr);
    for (int i = 0; i < 70; ++i) run_->frame();
    std::string pattern;
    for (int i = 0; i < 24; ++i) {
      const std::string unit = "u" + std::to_string(i);
      layer().mediation().loadAd(AdFormat::Interstitial, unit);
      run_->frame();
      pattern += layer().mediation().isAdReady(AdFormat::Interstitial, unit) ? '1' : '0';
    }
    return pattern;
  };
  const std::string a = fills();
  EXPECT_EQ(fills(), a);
  // Both outcomes must occur; two runs in which no ad ever loaded would also give equal patterns.
  EXPECT_NE(a.find('1'), std::string::npos);
  EXPECT_NE(a.find('0'), std::string::npos);
}

TEST_F(SdkRunTest, WatchdogReportsAFrameThatStallsBeyondItsLimit) {
  std::ofstream(data_.path() / "sdk.json") << R"({"anr": {"stallSeconds": 0.2}})";
  start();
  ANRSupervisor::start();
  EXPECT_FALSE(layer().watchdogRunning()) << "start without create does nothing";
  ANRSupervisor::create();
  ANRSupervisor::start();
  ASSERT_TRUE(layer().watchdogRunning());
  // A frame stalls: its input stage has run, its render stage has not.
  layer().input(run_->engine());
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  layer().render(run_->engine());
  run_->frame();
  EXPECT_TRUE(run_->engine().log().contains("ANRSupervisor: the frame loop has not answered for"));
  EXPECT_TRUE(run_->engine().log().contains("ANRSupervisor: the frame loop answered again after"));
  // Time between frames is not a stall (a script waiting for its next line).
  run_->engine().log().clear();
  // Longer than the 0.2 s limit again, but now the render stage has already run, so no frame is
  // open. The log was cleared so that the earlier reports cannot match.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  run_->frame();
  EXPECT_FALSE(run_->engine().log().contains("ANRSupervisor"));
}

}  // namespace
}  // namespace rh::test
