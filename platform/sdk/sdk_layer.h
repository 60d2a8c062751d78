#pragma once
// The local SDKs of one application run: ad mediation, mobile ads, the two
// analytics SDKs, attribution, remote configuration and the watchdog, made
// to behave like the real services (start-up delays, loading latency and
// fill, callbacks from their own queue) and deterministic under the run's
// seed and assets/config/sdk.json. Time inside the SDKs is the run's real
// time (the sum of frame times headless), never the scaled game time.
//
// The layer is an engine system: at the input stage of each frame it
// delivers the callbacks that have come due, and it tells the watchdog when
// a frame begins and ends. It installs every SDK interface, the automation
// hooks (EventSink, AdsDriver) and the build settings as engine services.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/automation_hooks.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/sdk/ads_sdk.h"
#include "platform/sdk/analytics_recorder.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/sdk_config.h"

namespace rh {

class LocalMediation;
class LocalMobileAds;
class LocalLumen;
class LocalQuill;
class LocalAttribution;

class SdkLayer final : public EngineSystem, public AdsDriver {
 public:
  // Reads the configuration from `assetsDir`/config (and the data folder's
  // overrides) and the device's data folder for analytics.jsonl.
  SdkLayer(Engine& engine, const std::filesystem::path& assetsDir, uint64_t seed);
  ~SdkLayer() override;
  SdkLayer(const SdkLayer&) = delete;
  SdkLayer& operator=(const SdkLayer&) = delete;

  // EngineSystem
  void input(Engine&) override;
  void render(Engine&) override;

  // AdsDriver: the automation `ads` command (docs/automation.md).
  bool configure(const Json& config, std::string& err) override;

  // The SDK queue: `fn` runs at the first input stage at least `delay` s of
  // SDK time from now, in due order (ties in posting order).
  void post(double delay, std::function<void()> fn);
  // SDK time: the run's real time.
  double now() const;
  // Seconds since 1970, UTC, from the device (the pacing clock).
  double utcNow() const;
  Random& random() { return random_; }
  Log& log() const { return engine_.log(); }
  const SdkConfig& config() const { return config_; }
  const BuildSettings& buildSettings() const { return build_; }
  AnalyticsRecorder& recorder() { return *recorder_; }
  void record(const char* sdk, const char* kind, std::string name, EventParams params = {});

  LocalMediation& mediation() { return *mediation_; }
  LocalMobileAds& mobileAds() { return *mobileAds_; }
  LocalLumen& lumen() { return *lumen_; }
  LocalQuill& quill() { return *quill_; }

  // The watchdog (ANRSupervisor).
  void createWatchdog();
  void startWatchdog();
  bool watchdogRunning() const { return watchdog_.joinable(); }

  // Banners on screen, both SDKs (for the window's overlay and tests).
  std::vector<BannerOnScreen> bannersOnScreen() const;

 private:
  struct Pending {
    double due;
    uint64_t seq;
    std::function<void()> fn;
  };
  void loadConfig(const std::filesystem::path& assetsDir);
  void watchdogLoop();

  Engine& engine_;
  SdkConfig config_;
  BuildSettings build_;
  std::map<std::string, std::string> remote_;
  Random random_;
  std::unique_ptr<AnalyticsRecorder> recorder_;
  std::unique_ptr<LocalMediation> mediation_;
  std::unique_ptr<LocalMobileAds> mobileAds_;
  std::unique_ptr<LocalLumen> lumen_;
  std::unique_ptr<LocalQuill> quill_;
  std::unique_ptr<LocalAttribution> attribution_;
  std::vector<Pending> pending_;
  uint64_t nextSeq_ = 0;

  // Watchdog state shared with its thread.
  bool watchdogCreated_ = false;
  std::thread watchdog_;
  std::atomic<bool> stopWatchdog_{false};
  std::atomic<int64_t> frameStartNs_{0};  // steady clock; 0 = between frames
  std::atomic<bool> stallReported_{false};
  std::mutex watchdogMutex_;
  std::vector<std::string> watchdogLines_;  // for the engine log, written on the frame thread
};

}  // namespace rh
