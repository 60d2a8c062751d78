#pragma once
// The configuration files of the SDK layer, all in assets/config/ (the first
// two may be overridden by a file of the same name in the data folder):
//   sdk.json            how the local SDK simulations behave (delays, fill, outcomes)
//   remote_config.json  the second analytics SDK's remote configuration (text values)
//   build_settings.json SDK key, ad unit ids, test devices, first interstitial
//                       interval, network names and every outside link
// A broken file, an unknown key or a wrong type is one log line naming the
// file and the key; the defaults stand and nothing stops. docs/services.md
// lists every key.
#include <nlohmann/json_fwd.hpp>

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/ads_sdk.h"
#include "platform/sdk/analytics_sdk.h"

namespace rh {

class Log;

// What a shown ad does when nobody in a window closes it (headless).
enum class AdOutcome { Watched, ClosedEarly, NoFill };
const char* adOutcomeName(AdOutcome outcome);
std::optional<AdOutcome> adOutcomeFromName(std::string_view name);

struct AdFormatConfig {
  double fill = 1.0;        // chance in [0, 1] that a load fills (seeded draw)
  double latency = 0.5;     // s from a load request to loaded / failed
  AdOutcome outcome = AdOutcome::Watched;
  double duration = 3.0;    // s a full-window ad stays up headless (rewarded: until earned)
  double revenue = 0.001;   // USD reported per impression
};

struct SdkConfig {
  double mediationInitSeconds = 1.0;   // from initialize() to the initialised callback
  std::string mediationNetwork = "LocalNetwork";  // network name in impression data
  std::array<AdFormatConfig, kAdFormatCount> formats{};

  double mobileAdsInitSeconds = 0.3;
  std::vector<AdapterStatus> mobileAdsAdapters{{"LocalBannerAdapter", true}};
  double mobileAdsLatency = 0.5;       // s per banner load
  double mobileAdsFill = 1.0;
  std::vector<std::string> mobileAdsFailUnits;  // unit ids whose loads always fail
  int64_t mobileAdsPaidMicros = 1500;  // paid value per shown banner, micro-units
  std::string mobileAdsCurrency = "USD";
  int mobileAdsFullWidth = 732;        // dp of the landscape screen width

  DependencyStatus lumenDependency = DependencyStatus::Available;
  double lumenCheckSeconds = 0.2;
  double quillStartSeconds = 0.5;      // from initialize() to started
  double remoteConfigDelay = 0.1;      // s from a handler's registration to "updated"

  double anrStallSeconds = 5.0;
  size_t eventsKept = 1000;            // events the automation `events` command can read back

  SdkConfig();
};

struct BuildSettings {
  std::string sdkKey;
  std::array<std::string, kAdFormatCount> adUnits{};  // by AdFormat
  std::vector<std::string> mobileAdsUnits;
  std::vector<std::string> testDevices;
  int interAdDelay = 20;  // s: the first value of the interstitial interval
  std::string mediationPlatform = "LocalMediation";
  std::string mobileAdsNetwork = "LocalBannerNetwork";
  std::map<std::string, std::string> links;  // link name -> URL

  const std::string& adUnit(AdFormat f) const { return adUnits[size_t(f)]; }
  // The URL of a named link, or nullptr.
  const std::string* link(const std::string& name) const;
};

// Readers: `file` names the file in messages. Each applies what it can to
// `out` and logs one warning per problem.
void readSdkConfig(const nlohmann::json& j, const std::string& file, SdkConfig& out, Log& log);
void readBuildSettings(const nlohmann::json& j, const std::string& file, BuildSettings& out, Log& log);
// Remote configuration: every value must be text (numbers and bools are
// turned into their text with a warning).
void readRemoteConfig(const nlohmann::json& j, const std::string& file, std::map<std::string, std::string>& out,
                      Log& log);

// Reads a JSON file; nullopt (with a log line naming the file) when it exists
// but is not valid JSON, nullopt without a line when it does not exist.
std::optional<nlohmann::json> readConfigFile(const std::filesystem::path& path, Log& log);

// "abcd...wxyz" -> "****wxyz": keys never reach a log in the clear.
std::string maskSecret(const std::string& secret);

}  // namespace rh
