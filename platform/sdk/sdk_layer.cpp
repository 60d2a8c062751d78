/*
 * Owns the simulated SDKs of one run and drives them from the frame loop. The constructor loads
 * the configuration, builds the SDKs and publishes them as engine services; from then on post()
 * queues callbacks and input() runs those that are due. A watchdog thread runs beside this:
 * input() stamps the start of a frame, render() clears the stamp, and the thread reports a stamp
 * that has grown too old. configure() changes settings during the run, after checking the whole
 * command.
 */
#include "platform/sdk/sdk_layer.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/sdk/anr_supervisor.h"
#include "platform/sdk/local_sdks.h"

namespace rh {

namespace {

// Real elapsed time, apart from now(): the engine clock cannot show a stall while the frame loop
// stands still, and a steady clock ignores changes to the system time.
int64_t steadyNs() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// The SDKs' generator: the run's seed, moved away from the game's own stream.
uint64_t sdkSeed(uint64_t seed) { return seed ^ 0x5DEECE66DA3B1F27ull; }

}  // namespace

// The order matters. loadConfig fills config_ and remote_ before the recorder and LocalQuill are
// built from them, services are published once every SDK exists, and addSystem comes last, when
// the layer is complete.
SdkLayer::SdkLayer(Engine& engine, const std::filesystem::path& assetsDir, uint64_t seed)
    : engine_(engine), random_(sdkSeed(seed)) {
  loadConfig(assetsDir);
  const std::filesystem::path data = engine.hasDevice() ? engine.device().dataFolder() : std::filesystem::path();
  recorder_ = std::make_unique<AnalyticsRecorder>(data / "analytics.jsonl", config_.eventsKept, engine.log());
  mediation_ = std::make_unique<LocalMediation>(*this);
  mobileAds_ = std::make_unique<LocalMobileAds>(*this);
  lumen_ = std::make_unique<LocalLumen>(*this);
  quill_ = std::make_unique<LocalQuill>(*this, remote_);
  attribution_ = std::make_unique<LocalAttribution>(*this);
  engine.setService<SdkLayer>(this);
  engine.setService<AdMediationSdk>(mediation_.get());
  engine.setService<MobileAdsSdk>(mobileAds_.get());
  engine.setService<LumenSdk>(lumen_.get());
  engine.setService<QuillSdk>(quill_.get());
  engine.setService<AttributionSdk>(attribution_.get());
  engine.setService<BuildSettings>(&build_);
  engine.setService<EventSink>(recorder_.get());
  engine.setService<AdsDriver>(this);
  engine.addSystem(this);
}

SdkLayer::~SdkLayer() {
  // The thread uses this object's members, so it is stopped and joined before anything is torn
  // down. It sees the flag after its current sleep, at most about 250 ms later.
  stopWatchdog_ = true;
  if (watchdog_.joinable()) watchdog_.join();
  engine_.removeSystem(this);
  // If another layer has registered itself since, the services are its own and must stay.
  if (engine_.service<SdkLayer>() == this) {
    engine_.setService<SdkLayer>(nullptr);
    engine_.setService<AdMediationSdk>(nullptr);
    engine_.setService<MobileAdsSdk>(nullptr);
    engine_.setService<LumenSdk>(nullptr);
    engine_.setService<QuillSdk>(nullptr);
    engine_.setService<AttributionSdk>(nullptr);
    engine_.setService<BuildSettings>(nullptr);
    engine_.setService<EventSink>(nullptr);
    engine_.setService<AdsDriver>(nullptr);
  }
  // The recorder's destructor writes what is still queued.
}

void SdkLayer::loadConfig(const std::filesystem::path& assetsDir) {
  Log& log = engine_.log();
  const std::filesystem::path config = assetsDir / "config";
  const std::filesystem::path data = engine_.hasDevice() ? engine_.device().dataFolder() : std::filesystem::path();
  // The data folder's copy of sdk.json and remote_config.json overrides the shipped one key by key.
  for (const std::filesystem::path& p : {config / "sdk.json", data / "sdk.json"})
    if (!p.empty())
      if (auto j = readConfigFile(p, log)) readSdkConfig(*j, p.string(), config_, log);
  for (const std::filesystem::path& p : {config / "remote_config.json", data / "remote_config.json"})
    if (!p.empty())
      if (auto j = readConfigFile(p, log)) readRemoteConfig(*j, p.string(), remote_, log);
  const std::filesystem::path build = config / "build_settings.json";
  // readConfigFile says nothing about a missing file, so absence is reported here; a broken file
  // has already had its own line.
  if (auto j = readConfigFile(build, log)) readBuildSettings(*j, build.string(), build_, log);
  else if (!std::filesystem::exists(build)) log.warning(build.string() + ": missing; no SDK key, ad unit ids or links");
}

double SdkLayer::now() const { return engine_.clock().realtimeSinceStartup(); }

// Without a device this falls back to time since start-up, which is not counted from 1970.
double SdkLayer::utcNow() const { return engine_.hasDevice() ? engine_.device().utcNow() : now(); }

// A negative delay counts as 0. pending_ has no lock, so calls belong on the frame thread.
void SdkLayer::post(double delay, std::function<void()> fn) {
  pending_.push_back(Pending{now() + std::max(0.0, delay), nextSeq_++, std::move(fn)});
}

void SdkLayer::record(const char* sdk, const char* kind, std::string name, EventParams params) {
  recorder_->record(AnalyticsRecord{now(), utcNow(), sdk, kind, std::move(name), std::move(params)});
}

void SdkLayer::input(Engine&) {
  // Stamped before the callbacks run, so a callback that hangs counts as a stall too.
  frameStartNs_ = steadyNs();
  {
    std::lock_guard lock(watchdogMutex_);
    for (const std::string& line : watchdogLines_) engine_.log().error(line);
    watchdogLines_.clear();
  }
  // Callbacks due now, in due order; the ones they post wait for the next frame.
  if (pending_.empty()) return;
  const double t = now();
  // Due entries leave pending_ before any of them runs: a callback may call post(), and growing
  // the vector during the loop would invalidate its iterators.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due <= t) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Restores due order when one frame covers several callbacks: posted at 10.0 with delays 0.5 and
  // 0.2, both are due by a frame at 11.0, and the second, due at 10.2, runs first.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (Pending& p : due) p.fn();
}

void SdkLayer::render(Engine&) {
  // Taking the stamp and leaving 0 in one step marks the time between frames, which the watchdog
  // ignores.
  const int64_t started = frameStartNs_.exchange(0);
  // Clearing the flag also arms the watchdog for the next stall.
  if (stallReported_.exchange(false) && started != 0) {
    const double seconds = double(steadyNs() - started) * 1e-9;
    char buf[120];
    std::snprintf(buf, sizeof buf, "ANRSupervisor: the frame loop answered again after %.1f s", seconds);
    engine_.log().warning(buf);
  }
}

void SdkLayer::createWatchdog() { watchdogCreated_ = true; }

void SdkLayer::startWatchdog() {
  // Needs createWatchdog() first. The thread stays joinable until the destructor joins it, so a
  // repeated start does nothing.
  if (!watchdogCreated_ || watchdog_.joinable()) return;
  watchdog_ = std::thread([this] { watchdogLoop(); });
  engine_.log().debug("ANRSupervisor: watching the frame loop (stall limit " + Json(config_.anrStallSeconds).dump() + " s)");
}

void SdkLayer::watchdogLoop() {
  const int64_t limitNs = int64_t(config_.anrStallSeconds * 1e9);
  // Polls at a twentieth of the limit, held between 5 and 250 ms: a 5 s limit gives 5,000,000,000
  // / 20,000,000 = 250 ms, and 0.01 s gives 0, raised to 5. A report can therefore come about one
  // tick late.
  const auto tick = std::chrono::milliseconds(std::clamp<int64_t>(limitNs / 20'000'000, 5, 250));
  while (!stopWatchdog_) {
    std::this_thread::sleep_for(tick);
    const int64_t started = frameStartNs_.load();
    // One report per stall: once the flag is set, the thread waits for render() to clear it.
    if (started == 0 || stallReported_) continue;
    const int64_t stalled = steadyNs() - started;
    if (stalled <= limitNs) continue;
    char buf[120];
    std::snprintf(buf, sizeof buf, "ANRSupervisor: the frame loop has not answered for %.1f s", double(stalled) * 1e-9);
    // Standard error at once (the loop may never come back); the log when it does.
    std::fprintf(stderr, "%s\n", buf);
    stallReported_ = true;
    // The frame thread swaps these lines into the engine log in input(), so the list needs the
    // lock on both sides.
    std::lock_guard lock(watchdogMutex_);
    watchdogLines_.push_back(buf);
  }
}

std::vector<BannerOnScreen> SdkLayer::bannersOnScreen() const {
  std::vector<BannerOnScreen> out;
  for (const auto& [unit, b] : mediation_->banners())
    if (b.shown) out.push_back({"mediation", b.format, adPositionName(b.position), unit});
  for (const auto& [id, v] : mobileAds_->views())
    if (v.onScreen) out.push_back({"mobileAds", AdFormat::Banner, mobileAdPositionName(v.position), v.adUnitId});
  return out;
}

// Splits the command three ways. A format given as text, {"rewarded":"closed_early"}, goes to
// setNextOutcome and leaves config_ alone; given as an object,
// {"rewarded":{"outcome":"closed_early"}}, it changes config_ through readSdkConfig. "remote" goes
// to LocalQuill, and other keys are read as in sdk.json.
bool SdkLayer::configure(const Json& config, std::string& err) {
  if (!config.is_object()) {
    err = "expected an object such as {\"rewarded\":\"closed_early\"}";
    return false;
  }
  // Checked on a copy first: a command with one bad key changes nothing.
  Log check;
  SdkConfig next = config_;
  std::vector<std::pair<AdFormat, AdOutcome>> once;
  std::map<std::string, std::optional<std::string>> remote;
  Json rest = Json::object();
  for (auto it = config.begin(); it != config.end(); ++it) {
    const std::optional<AdFormat> f = adFormatFromKey(it.key());
    if (f && it->is_string()) {
      const std::optional<AdOutcome> o = adOutcomeFromName(it->get<std::string>());
      if (!o) {
        err = "'" + it.key() + "': expected watched, closed_early or no_fill, got " + it->dump();
        return false;
      }
      once.emplace_back(*f, *o);
    } else if (it.key() == "remote") {
      if (!it->is_object()) {
        err = "'remote': expected an object of key: text";
        return false;
      }
      for (auto r = it->begin(); r != it->end(); ++r) {
        // null travels as an empty optional, distinct from an empty text. Numbers and booleans are
        // refused here, whereas readRemoteConfig converts them.
        if (r->is_null()) remote[r.key()] = std::nullopt;
        else if (r->is_string()) remote[r.key()] = r->get<std::string>();
        else {
          err = "'remote." + r.key() + "': remote values are text (\"20\", \"true\"), got " + r->dump();
          return false;
        }
      }
    } else {
      rest[it.key()] = *it;
    }
  }
  // readSdkConfig returns no result, so its warnings in the scratch log are the verdict. "ads"
  // stands where a file name would, and the first message becomes `err`.
  readSdkConfig(rest, "ads", next, check);
  if (check.count(LogLevel::Warning) > 0 || check.count(LogLevel::Error) > 0) {
    err = check.lines().front().text;
    return false;
  }
  // Every check has passed by now, so the changes below are applied together.
  config_ = next;
  for (const auto& [f, o] : once) mediation_->setNextOutcome(f, o);
  if (!remote.empty()) quill_->updateRemote(remote);
  return true;
}

// ---- the watchdog's static face ----

void ANRSupervisor::create() {
  // With no current engine, or no layer registered in it, the call does nothing.
  if (!Engine::hasCurrent()) return;
  if (SdkLayer* layer = Engine::current().service<SdkLayer>()) layer->createWatchdog();
}

void ANRSupervisor::start() {
  if (!Engine::hasCurrent()) return;
  if (SdkLayer* layer = Engine::current().service<SdkLayer>()) layer->startWatchdog();
}

}  // namespace rh
