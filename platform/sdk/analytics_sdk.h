#pragma once
// The analytics services the game reports to: the first analytics SDK (named
// events, one with parameters), the second (progression, custom and ad events,
// remote configuration) and the attribution SDK (ad revenue records). Every
// SDK drops what it receives before it has started or while the user's
// consent forbids collection: there is no queue. The run's implementations
// are engine services (platform/sdk/sdk_services.h).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace rh {

// One event parameter: text or number, kept in the order given.
struct EventParam {
  std::string name;
  std::variant<std::string, double> value;
};
using EventParams = std::vector<EventParam>;

// Result of the first analytics SDK's dependency check.
enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdating,
  UnavailableUpdaterequired,
  UnavailableOther,
};
const char* dependencyStatusName(DependencyStatus status);
std::optional<DependencyStatus> dependencyStatusFromName(std::string_view name);

class LumenSdk {
 public:
  virtual ~LumenSdk() = default;
  // Checks (and where it can, repairs) the platform dependencies in the
  // background; the result comes from the SDK queue.
  virtual void checkAndFixDependencies(std::function<void(DependencyStatus)> onDone) = 0;
  virtual void setCollectionEnabled(bool enabled) = 0;
  // The user's answer; false stops collection whatever setCollectionEnabled says.
  virtual void setConsent(bool allowed) = 0;
  virtual void logEvent(std::string_view name, const EventParams& params = {}) = 0;
};

enum class ProgressionStatus { Start, Complete, Fail };
const char* progressionStatusName(ProgressionStatus status);  // "started", "completed", "failed"

// The second SDK's ad kinds.
enum class QuillAdKind { Banner, Interstitial, RectBanner, AppOpen, RewardedVideo };
const char* quillAdKindName(QuillAdKind kind);

class QuillSdk {
 public:
  virtual ~QuillSdk() = default;
  // Starts after a short delay; events sent before that are dropped.
  virtual void initialize() = 0;
  virtual bool started() const = 0;
  virtual void setConsent(bool allowed) = 0;
  virtual void progressionEvent(ProgressionStatus status, std::string_view group, std::string_view level) = 0;
  virtual void customEvent(std::string_view name) = 0;
  virtual void adEvent(QuillAdKind kind, std::string_view platform, std::string_view adUnitId, double revenue) = 0;
  // Remote configuration: text values by key; nullopt when the key is absent.
  virtual std::optional<std::string> remoteConfigValue(std::string_view key) const = 0;
  // Called from the SDK queue when the configuration is updated: once soon
  // after a handler registers, and after every later change.
  virtual void setRemoteConfigUpdatedHandler(std::function<void()> fn) = 0;
};

class AttributionSdk {
 public:
  virtual ~AttributionSdk() = default;
  virtual void setConsent(bool allowed) = 0;
  virtual void trackAdRevenue(std::string_view networkName, std::string_view networkKind, double revenue,
                              std::string_view currency, const std::vector<std::pair<std::string, std::string>>& extra) = 0;
};

}  // namespace rh
