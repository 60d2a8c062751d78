/*
 * Declares in-memory versions of the ad and analytics SDKs, with extra accessors to read back what
 * the game asked for and setters to steer outcomes. All of them reach time, settings and recording
 * through a reference to one SdkLayer. Callbacks posted there capture `this`, so these objects
 * have to outlive them. Consent is kept as an optional where a refusal must differ from no answer
 * yet.
 */
#pragma once
// The local simulations behind the SDK interfaces; SdkLayer owns one of each.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/ads_sdk.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/sdk_config.h"

namespace rh {

// A forward declaration is enough for the references held here; the .cpp includes the full type to
// call it.
class SdkLayer;

// Keeps loaded ads in slots_, banners in banners_ and the one full-screen ad on screen in shown_.
// Loading and banner creation work only once initialize() has finished, while handlers, key and
// consent can be set before that.
class LocalMediation final : public AdMediationSdk {
 public:
  explicit LocalMediation(SdkLayer& layer) : layer_(layer) {}

  void setHasUserConsent(bool consent) override;
  void setSdkKey(std::string key) override { sdkKey_ = std::move(key); }
  void setTestDeviceIds(std::vector<std::string> ids) override { testDevices_ = std::move(ids); }
  void initialize(std::function<void()> onInitialized) override;
  bool isInitialized() const override { return initialized_; }

  void loadAd(AdFormat format, const std::string& adUnitId) override;
  bool isAdReady(AdFormat format, const std::string& adUnitId) const override;
  void showAd(AdFormat format, const std::string& adUnitId) override;

  void createBanner(AdFormat format, const std::string& adUnitId, AdPosition position) override;
  void setBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value) override;
  void showBanner(const std::string& adUnitId) override;
  void hideBanner(const std::string& adUnitId) override;

  void setAdHiddenHandler(AdFormat format, std::function<void(const std::string&)> fn) override;
  void setRevenuePaidHandler(AdFormat format, std::function<void(const std::string&, const ImpressionData&)> fn) override;
  void setRewardEarnedHandler(std::function<void(const std::string&, int)> fn) override { rewardEarned_ = std::move(fn); }

  std::optional<ShownAd> shownAd() const override { return shown_; }
  void closeShownAd() override;

  // In a window the user closes ads; headless each show ends by its outcome.
  void setInteractive(bool on) { interactive_ = on; }
  bool interactive() const { return interactive_; }
  // The next show of `format` ends this way (watched, closed_early), or for
  // no_fill: the loaded ad is dropped and the next load fails.
  void setNextOutcome(AdFormat format, AdOutcome outcome);
  std::optional<bool> consent() const { return consent_; }
  const std::string& sdkKey() const { return sdkKey_; }
  const std::vector<std::string>& testDevices() const { return testDevices_; }
  // Extra parameters set on a banner ("adaptive_banner").
  std::string bannerParameter(const std::string& adUnitId, const std::string& key) const;

  // Stored by ad unit id alone, so a unit has one banner whatever its format. Hiding clears
  // `shown` but keeps the entry and its parameters.
  struct Banner {
    AdFormat format = AdFormat::Banner;
    AdPosition position = AdPosition::TopCenter;
    bool shown = false;
    std::map<std::string, std::string> params;
  };
  const std::map<std::string, Banner>& banners() const { return banners_; }

 private:
  // Moves from idle to loading to ready, or back to idle when the request finds no fill. showAd()
  // also returns it to idle, and a new request starts only from there.
  struct Slot {
    bool loading = false;
    bool ready = false;
  };
  // Ends the show only if showId is still the current one, so a late timer cannot close a newer
  // ad.
  void finishShow(uint64_t showId, bool earned);
  void reportRevenue(AdFormat format, const std::string& adUnitId);

  SdkLayer& layer_;
  std::string sdkKey_;
  std::vector<std::string> testDevices_;
  // Empty until the user has answered.
  std::optional<bool> consent_;
  bool initializing_ = false;
  bool initialized_ = false;
  bool interactive_ = false;
  // The key pairs the format's number with the unit id, so one unit used under two formats has two
  // separate slots.
  std::map<std::pair<int, std::string>, Slot> slots_;
  std::map<std::string, Banner> banners_;
  // Holds a value exactly while an ad is on screen, which is what blocks a second show.
  std::optional<ShownAd> shown_;
  // Raised by each show and not lowered at its end; shown_ tells whether the show is still
  // running.
  uint64_t showId_ = 0;
  AdOutcome shownOutcome_ = AdOutcome::Watched;
  // Overrides for a single use, one per format; empty means the configured outcome applies.
  std::optional<AdOutcome> nextOutcome_[kAdFormatCount];
  // Indexed by the format's number, like the other per-format arrays, so kAdFormatCount must cover
  // every AdFormat value. An empty function means nobody is told.
  std::function<void(const std::string&)> hidden_[kAdFormatCount];
  std::function<void(const std::string&, const ImpressionData&)> revenue_[kAdFormatCount];
  std::function<void(const std::string&, int)> rewardEarned_;
};

// Views are created, given handlers and then loaded. Handlers should be set before the load
// finishes, since a result without a handler is not kept for later.
class LocalMobileAds final : public MobileAdsSdk {
 public:
  explicit LocalMobileAds(SdkLayer& layer) : layer_(layer) {}

  void initialize(std::function<void(const std::vector<AdapterStatus>&)> onComplete) override;
  // Stored for personalized() only; the choice does not alter whether loads fill or what they pay.
  void setPersonalizedAds(bool personalized) override { personalized_ = personalized; }
  BannerSize anchoredAdaptiveLandscapeFullWidth() const override;
  ViewId createBannerView(const std::string& adUnitId, BannerSize size, MobileAdPosition position) override;
  void setViewHandlers(ViewId view, ViewHandlers handlers) override;
  void clearViewHandlers(ViewId view) override;
  void loadBanner(ViewId view) override;
  void destroyBanner(ViewId view) override;

  struct View {
    std::string adUnitId;
    BannerSize size;
    MobileAdPosition position = MobileAdPosition::Top;
    ViewHandlers handlers;
    // True from loadBanner() until its result arrives; further loads of the view are ignored
    // meanwhile.
    bool loading = false;
    // Set by a successful load and left alone by a later failed one, so an earlier banner stays
    // up.
    bool onScreen = false;
  };
  const std::map<ViewId, View>& views() const { return views_; }
  // Unit ids in the order load requests were made (tests follow the fallback).
  const std::vector<std::string>& loadRequests() const { return loadRequests_; }
  bool personalized() const { return personalized_; }

 private:
  SdkLayer& layer_;
  std::map<ViewId, View> views_;
  ViewId nextId_ = 1;
  bool personalized_ = true;
  std::vector<std::string> loadRequests_;
};

// Events pass only after a dependency check that ended in Available and with collection switched
// on; both start off.
class LocalLumen final : public LumenSdk {
 public:
  explicit LocalLumen(SdkLayer& layer) : layer_(layer) {}
  void checkAndFixDependencies(std::function<void(DependencyStatus)> onDone) override;
  void setCollectionEnabled(bool enabled) override { collection_ = enabled; }
  void setConsent(bool allowed) override;
  void logEvent(std::string_view name, const EventParams& params = {}) override;
  // An empty consent_ compares unequal to false, so no answer yet does not block collection.
  bool collecting() const { return available_ && collection_ && consent_ != false; }

 private:
  SdkLayer& layer_;
  bool available_ = false;
  bool collection_ = false;
  std::optional<bool> consent_;
};

// Remote values can be read from construction on, even before started() is true; only events
// depend on the start.
class LocalQuill final : public QuillSdk {
 public:
  LocalQuill(SdkLayer& layer, std::map<std::string, std::string> remote) : layer_(layer), remote_(std::move(remote)) {}
  void initialize() override;
  bool started() const override { return started_; }
  void setConsent(bool allowed) override;
  void progressionEvent(ProgressionStatus status, std::string_view group, std::string_view level) override;
  void customEvent(std::string_view name) override;
  void adEvent(QuillAdKind kind, std::string_view platform, std::string_view adUnitId, double revenue) override;
  std::optional<std::string> remoteConfigValue(std::string_view key) const override;
  void setRemoteConfigUpdatedHandler(std::function<void()> fn) override;
  // New remote values (the `ads` command); null-valued keys are removed.
  void updateRemote(const std::map<std::string, std::optional<std::string>>& values);

 private:
  // Unlike LocalLumen there is no separate collection switch: start and consent alone decide.
  bool collecting() const { return started_ && consent_ != false; }
  SdkLayer& layer_;
  std::map<std::string, std::string> remote_;
  // A single handler shared by the notice after registration and the one after updateRemote().
  std::function<void()> updated_;
  bool initializing_ = false;
  bool started_ = false;
  std::optional<bool> consent_;
};

// Needs no start call, so a record passes unless consent was refused.
class LocalAttribution final : public AttributionSdk {
 public:
  explicit LocalAttribution(SdkLayer& layer) : layer_(layer) {}
  void setConsent(bool allowed) override { consent_ = allowed; }
  void trackAdRevenue(std::string_view networkName, std::string_view networkKind, double revenue, std::string_view currency,
                      const std::vector<std::pair<std::string, std::string>>& extra) override;

 private:
  SdkLayer& layer_;
  std::optional<bool> consent_;
};

}  // namespace rh
