/*
 * Simulates the ad and analytics SDKs by turning calls into small state changes, delayed callbacks
 * and recorded events. Settings, clock, random draws and log come from the shared SdkLayer;
 * waiting is handed to its post(), and callbacks for slots, banners and views look them up again
 * because they may have changed meanwhile. A full-screen ad goes from loadAd() through showAd() to
 * finishShow(), which hands out the reward and the hidden notice. The analytics classes test
 * consent, and where they have one their start state, before giving the layer a record.
 */
#include "platform/sdk/local_sdks.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/sdk/sdk_layer.h"

namespace rh {

// ---- names ----

const char* adFormatText(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "INTER";
    case AdFormat::Rewarded: return "REWARDED";
    case AdFormat::Banner: return "BANNER";
    case AdFormat::RectBanner: return "MREC";
    case AdFormat::AppOpen: return "APPOPEN";
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn when a new format lacks a case.
  return "BANNER";
}

const char* adFormatKey(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::Banner: return "banner";
    case AdFormat::RectBanner: return "rectBanner";
    case AdFormat::AppOpen: return "appOpen";
  }
  return "banner";
}

std::optional<AdFormat> adFormatFromKey(std::string_view key) {
  // Tries the enumerators 0 to kAdFormatCount - 1, so a new format is found only if the count
  // grows with it. The match is exact, including case.
  for (int i = 0; i < kAdFormatCount; ++i)
    if (key == adFormatKey(AdFormat(i))) return AdFormat(i);
  return std::nullopt;
}

const char* adPositionName(AdPosition p) {
  // Indexed by the enumerator's number, so the names must stay in the order of AdPosition.
  static constexpr const char* kNames[] = {"TopLeft",      "TopCenter",  "TopRight",     "Centered",   "CenterLeft",
                                           "CenterRight", "BottomLeft", "BottomCenter", "BottomRight"};
  return kNames[int(p)];
}

const char* mobileAdPositionName(MobileAdPosition p) {
  // The order must follow MobileAdPosition, which differs from that of AdPosition.
  static constexpr const char* kNames[] = {"Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "Center"};
  return kNames[int(p)];
}

namespace {
// One table serves both directions, which keeps dependencyStatusName() and
// dependencyStatusFromName() in agreement.
constexpr std::pair<DependencyStatus, const char*> kStatusNames[] = {
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
};
}  // namespace

const char* dependencyStatusName(DependencyStatus status) {
  for (const auto& [s, name] : kStatusNames)
    if (s == status) return name;
  return "UnavailableOther";
}

std::optional<DependencyStatus> dependencyStatusFromName(std::string_view name) {
  for (const auto& [s, n] : kStatusNames)
    if (name == n) return s;
  return std::nullopt;
}

const char* progressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "started";
    case ProgressionStatus::Complete: return "completed";
    case ProgressionStatus::Fail: return "failed";
  }
  return "started";
}

const char* quillAdKindName(QuillAdKind kind) {
  switch (kind) {
    case QuillAdKind::Banner: return "Banner";
    case QuillAdKind::Interstitial: return "Interstitial";
    case QuillAdKind::RectBanner: return "RectBanner";
    case QuillAdKind::AppOpen: return "AppOpen";
    case QuillAdKind::RewardedVideo: return "RewardedVideo";
  }
  return "Banner";
}

// ---- mediation ----

void LocalMediation::setHasUserConsent(bool consent) {
  consent_ = consent;
  if (!consent) layer_.log().debug("mediation: the user declined; ads are non-personalised");
}

void LocalMediation::initialize(std::function<void()> onInitialized) {
  if (initializing_ || initialized_) {
    // A second start reports ready again, as the real SDKs do, without a second start-up.
    if (initialized_ && onInitialized) layer_.post(0, std::move(onInitialized));
    return;
  }
  initializing_ = true;
  layer_.log().debug("mediation: starting with SDK key " + maskSecret(sdkKey_) + " and " +
                     std::to_string(testDevices_.size()) + " test devices");
  // Until this callback runs, loadAd() and createBanner() ignore their calls instead of queueing
  // them, so callers wait for onInitialized. The flag is set before fn, which lets the handler
  // load ads straight away.
  layer_.post(layer_.config().mediationInitSeconds, [this, fn = std::move(onInitialized)] {
    initialized_ = true;
    initializing_ = false;
    if (fn) fn();
  });
}

void LocalMediation::setNextOutcome(AdFormat format, AdOutcome outcome) {
  // Kept until used: loadAd() takes a NoFill, showAd() takes the other outcomes. For NoFill the
  // ready slots are emptied too, while a request already under way keeps the result drawn when it
  // was made.
  nextOutcome_[size_t(format)] = outcome;
  if (outcome == AdOutcome::NoFill)
    for (auto& [key, slot] : slots_)
      if (key.first == int(format)) slot.ready = false;
}

void LocalMediation::loadAd(AdFormat format, const std::string& adUnitId) {
  if (!initialized_) return;
  Slot& slot = slots_[{int(format), adUnitId}];
  // One request per slot at a time, and a ready ad stays until it is shown, so repeated calls
  // neither draw again nor replace it.
  if (slot.loading || slot.ready) return;
  slot.loading = true;
  const AdFormatConfig& cfg = layer_.config().formats[size_t(format)];
  // The fill is drawn at the request, so a run's outcomes follow its seed and its order of requests.
  bool fills = cfg.outcome != AdOutcome::NoFill && layer_.random().value() <= float(cfg.fill) && cfg.fill > 0;
  // Tested after the draw, so a forced failure uses up a random number just as an ordinary request
  // does and later draws keep their places. The reset makes it count for one request.
  if (nextOutcome_[size_t(format)] == AdOutcome::NoFill) {
    fills = false;
    nextOutcome_[size_t(format)].reset();
  }
  layer_.post(cfg.latency, [this, format, adUnitId, fills] {
    Slot& s = slots_[{int(format), adUnitId}];
    s.loading = false;
    s.ready = fills;
    layer_.log().debug(std::string("mediation: ") + adFormatKey(format) + (fills ? " loaded" : " failed to load (no fill)"));
  });
}

bool LocalMediation::isAdReady(AdFormat format, const std::string& adUnitId) const {
  // Uses find() because operator[] would add an empty slot for each unit asked about, which a
  // const method cannot do.
  auto it = slots_.find({int(format), adUnitId});
  return initialized_ && it != slots_.end() && it->second.ready;
}

void LocalMediation::showAd(AdFormat format, const std::string& adUnitId) {
  // One full-screen ad at a time, of whatever format; a call during another show is dropped and
  // leaves the loaded ad ready.
  if (!isAdReady(format, adUnitId) || shown_) return;
  // Showing uses the ad up, so the unit needs a new loadAd() before its next show.
  slots_[{int(format), adUnitId}].ready = false;
  const AdFormatConfig& cfg = layer_.config().formats[size_t(format)];
  // An ad that is ready has been filled, so a configured NoFill has no meaning here and counts as
  // Watched. A one-shot NoFill is likewise left in place for loadAd().
  AdOutcome outcome = cfg.outcome == AdOutcome::NoFill ? AdOutcome::Watched : cfg.outcome;
  if (auto& next = nextOutcome_[size_t(format)]; next && *next != AdOutcome::NoFill) {
    outcome = *next;
    next.reset();
  }
  shown_ = ShownAd{format, adUnitId, layer_.now(), cfg.duration, interactive_};
  shownOutcome_ = outcome;
  // The id ties the timer below to this show. If show 1 is closed by hand and show 2 starts, the
  // timer of show 1 arrives with id 1, finds showId_ at 2 and does nothing.
  const uint64_t id = ++showId_;
  layer_.log().debug(std::string("mediation: showing ") + adFormatKey(format));
  layer_.post(0, [this, format, adUnitId] { reportRevenue(format, adUnitId); });
  // No timer in a window: the ad stays up until closeShownAd().
  if (interactive_) return;
  // Headless: a video closed early ends half-way without its reward.
  const bool early = outcome == AdOutcome::ClosedEarly;
  // With a duration of 30 s, a watched ad ends after 30 s with earned true, one closed early after
  // 15 s with earned false.
  layer_.post(early ? cfg.duration * 0.5 : cfg.duration, [this, id, early] { finishShow(id, !early); });
}

void LocalMediation::closeShownAd() {
  if (!shown_) return;
  // Elapsed SDK time decides: a 30 s ad shown at 100 earns when closed at 130 but not at 120.
  // finishShow() is called directly, so the handlers run before this method returns.
  const bool earned = layer_.now() - shown_->shownAt >= shown_->duration;
  finishShow(showId_, earned);
}

void LocalMediation::finishShow(uint64_t showId, bool earned) {
  if (!shown_ || showId != showId_) return;
  // Copied and cleared before the handlers run, so they see no ad on screen and may call showAd()
  // for the next one.
  const ShownAd ad = *shown_;
  shown_.reset();
  // The reward comes before the hidden notice, so a hidden handler can already tell whether one
  // was earned. Other formats give none, even when watched to the end.
  if (ad.format == AdFormat::Rewarded && earned && rewardEarned_) rewardEarned_("coins", 1);
  if (const auto& fn = hidden_[size_t(ad.format)]) fn(ad.adUnitId);
}

void LocalMediation::reportRevenue(AdFormat format, const std::string& adUnitId) {
  const auto& fn = revenue_[size_t(format)];
  if (!fn) return;
  ImpressionData d;
  d.networkName = layer_.config().mediationNetwork;
  d.adUnitId = adUnitId;
  d.format = adFormatText(format);
  d.revenue = layer_.config().formats[size_t(format)].revenue;
  fn(adUnitId, d);
}

void LocalMediation::createBanner(AdFormat format, const std::string& adUnitId, AdPosition position) {
  if (!initialized_) return;
  // An existing banner of this unit is kept: only its format and position change, while its shown
  // flag and extra parameters remain.
  Banner& b = banners_[adUnitId];
  b.format = format;
  b.position = position;
}

void LocalMediation::setBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value) {
  // Needs an earlier createBanner(); a parameter for an unknown unit is dropped, not saved for
  // later.
  if (auto it = banners_.find(adUnitId); it != banners_.end()) it->second.params[key] = value;
}

std::string LocalMediation::bannerParameter(const std::string& adUnitId, const std::string& key) const {
  auto it = banners_.find(adUnitId);
  if (it == banners_.end()) return "";
  auto p = it->second.params.find(key);
  return p == it->second.params.end() ? "" : p->second;
}

void LocalMediation::showBanner(const std::string& adUnitId) {
  auto it = banners_.find(adUnitId);
  // A repeat call while the banner is shown does nothing, so it adds no further revenue report.
  if (it == banners_.end() || it->second.shown) return;
  it->second.shown = true;
  const AdFormat format = it->second.format;
  const AdFormatConfig& cfg = layer_.config().formats[size_t(format)];
  layer_.post(cfg.latency, [this, format, adUnitId] {
    // Looked up again after the latency: a banner hidden at that moment pays nothing.
    if (auto b = banners_.find(adUnitId); b != banners_.end() && b->second.shown) reportRevenue(format, adUnitId);
  });
}

void LocalMediation::hideBanner(const std::string& adUnitId) {
  if (auto it = banners_.find(adUnitId); it != banners_.end()) it->second.shown = false;
}

void LocalMediation::setAdHiddenHandler(AdFormat format, std::function<void(const std::string&)> fn) {
  hidden_[size_t(format)] = std::move(fn);
}

void LocalMediation::setRevenuePaidHandler(AdFormat format, std::function<void(const std::string&, const ImpressionData&)> fn) {
  revenue_[size_t(format)] = std::move(fn);
}

// ---- mobile ads ----

void LocalMobileAds::initialize(std::function<void(const std::vector<AdapterStatus>&)> onComplete) {
  layer_.post(layer_.config().mobileAdsInitSeconds, [this, fn = std::move(onComplete)] {
    // The adapter list is read when the callback runs, not when initialize() is called.
    if (fn) fn(layer_.config().mobileAdsAdapters);
  });
}

BannerSize LocalMobileAds::anchoredAdaptiveLandscapeFullWidth() const {
  const int width = layer_.config().mobileAdsFullWidth;
  // Landscape anchored banners are about a tenth of the width high, within the usual limits.
  return BannerSize{width, std::clamp(width / 10, 32, 90)};
}

MobileAdsSdk::ViewId LocalMobileAds::createBannerView(const std::string& adUnitId, BannerSize size, MobileAdPosition position) {
  // Ids only count up, so a callback still waiting for a destroyed view cannot hit a newer one.
  const ViewId id = nextId_++;
  View& v = views_[id];
  v.adUnitId = adUnitId;
  v.size = size;
  v.position = position;
  return id;
}

void LocalMobileAds::setViewHandlers(ViewId view, ViewHandlers handlers) {
  if (auto it = views_.find(view); it != views_.end()) it->second.handlers = std::move(handlers);
}

void LocalMobileAds::clearViewHandlers(ViewId view) {
  if (auto it = views_.find(view); it != views_.end()) it->second.handlers = {};
}

void LocalMobileAds::loadBanner(ViewId view) {
  auto it = views_.find(view);
  if (it == views_.end() || it->second.loading) return;
  it->second.loading = true;
  const SdkConfig& cfg = layer_.config();
  const std::string unit = it->second.adUnitId;
  // Noted for requests that will fail as well, but not for calls ignored because the view is
  // unknown or still loading.
  loadRequests_.push_back(unit);
  const bool failsAlways = std::find(cfg.mobileAdsFailUnits.begin(), cfg.mobileAdsFailUnits.end(), unit) != cfg.mobileAdsFailUnits.end();
  // The draw comes last in the condition, so units listed as failing and a fill of 0 use no random
  // number.
  const bool fills = !failsAlways && cfg.mobileAdsFill > 0 && layer_.random().value() <= float(cfg.mobileAdsFill);
  layer_.post(cfg.mobileAdsLatency, [this, view, fills] {
    auto v = views_.find(view);
    if (v == views_.end()) return;
    v->second.loading = false;
    if (!fills) {
      // The handler is copied before the call, since it may destroy the view and with it the
      // stored function. The same holds for the loaded and paid handlers below.
      if (auto fn = v->second.handlers.failed) fn("No fill");
      return;
    }
    // From here `v` must not be used after the handler returns, as destroyBanner() inside it would
    // leave the iterator invalid; the paid step therefore searches by id.
    v->second.onScreen = true;
    if (auto fn = v->second.handlers.loaded) fn();
    // The impression is paid once the view is seen; a view destroyed in its
    // loaded handler never was.
    layer_.post(0, [this, view] {
      auto w = views_.find(view);
      if (w == views_.end() || !w->second.onScreen) return;
      if (auto fn = w->second.handlers.paid) fn(layer_.config().mobileAdsPaidMicros, layer_.config().mobileAdsCurrency);
    });
  });
}

void LocalMobileAds::destroyBanner(ViewId view) { views_.erase(view); }

// ---- first analytics SDK ----

void LocalLumen::checkAndFixDependencies(std::function<void(DependencyStatus)> onDone) {
  const DependencyStatus status = layer_.config().lumenDependency;
  layer_.post(layer_.config().lumenCheckSeconds, [this, status, fn = std::move(onDone)] {
    // Set before the callback, so events logged from inside it already count if collection is
    // enabled and consent is not refused.
    available_ = status == DependencyStatus::Available;
    if (fn) fn(status);
  });
}

void LocalLumen::setConsent(bool allowed) {
  // An unanswered consent is not equal to false, so the first refusal is recorded and a repeated
  // one is not. The record goes directly to the layer, because collecting() would hold it back
  // after the refusal.
  const bool wasOff = consent_ == false;
  consent_ = allowed;
  if (!allowed && !wasOff) layer_.record("Lumen", "collection", "collection off");
}

void LocalLumen::logEvent(std::string_view name, const EventParams& params) {
  if (!collecting()) return;
  layer_.record("Lumen", "event", std::string(name), params);
}

// ---- second analytics SDK ----

void LocalQuill::initialize() {
  // Starting twice would post a second timer; calls during the delay and after it are ignored.
  if (initializing_ || started_) return;
  initializing_ = true;
  layer_.post(layer_.config().quillStartSeconds, [this] {
    started_ = true;
    initializing_ = false;
  });
}

void LocalQuill::setConsent(bool allowed) {
  const bool wasOff = consent_ == false;
  consent_ = allowed;
  if (!allowed && !wasOff) layer_.record("Quill", "collection", "collection off");
}

void LocalQuill::progressionEvent(ProgressionStatus status, std::string_view group, std::string_view level) {
  if (!collecting()) return;
  // The status text becomes the event name, and group and level follow as parameters in that
  // order.
  layer_.record("Quill", "progression", progressionStatusName(status),
                {{"group", std::string(group)}, {"level", std::string(level)}});
}

void LocalQuill::customEvent(std::string_view name) {
  if (!collecting()) return;
  layer_.record("Quill", "custom", std::string(name));
}

void LocalQuill::adEvent(QuillAdKind kind, std::string_view platform, std::string_view adUnitId, double revenue) {
  if (!collecting()) return;
  layer_.record("Quill", "ad", quillAdKindName(kind),
                {{"platform", std::string(platform)}, {"adUnit", std::string(adUnitId)}, {"revenue", revenue}});
}

std::optional<std::string> LocalQuill::remoteConfigValue(std::string_view key) const {
  auto it = remote_.find(std::string(key));
  if (it == remote_.end()) return std::nullopt;
  return it->second;
}

void LocalQuill::setRemoteConfigUpdatedHandler(std::function<void()> fn) {
  // An empty function removes the handler. The posted callback tests updated_ again because it may
  // be cleared during the delay, and it calls whichever handler is in place by then.
  updated_ = std::move(fn);
  // The configuration was fetched at start; a new listener hears "updated" at once.
  if (updated_) layer_.post(layer_.config().remoteConfigDelay, [this] {
      if (updated_) updated_();
    });
}

void LocalQuill::updateRemote(const std::map<std::string, std::optional<std::string>>& values) {
  for (const auto& [k, v] : values) {
    if (v) remote_[k] = *v;
    else remote_.erase(k);
  }
  // One notice for the whole set of values, sent after all are applied, so the handler does not
  // see half an update.
  if (updated_) layer_.post(0, [this] {
      if (updated_) updated_();
    });
}

// ---- attribution ----

void LocalAttribution::trackAdRevenue(std::string_view networkName, std::string_view networkKind, double revenue,
                                      std::string_view currency, const std::vector<std::pair<std::string, std::string>>& extra) {
  // Only an explicit refusal drops the record; before an answer, revenue is recorded. There is no
  // start state to wait for.
  if (consent_ == false) return;
  EventParams params{{"networkKind", std::string(networkKind)}, {"revenue", revenue}, {"currency", std::string(currency)}};
  // Extras go after the three fixed parameters in the caller's order, and a repeated name is kept
  // as a further entry.
  for (const auto& [k, v] : extra) params.push_back({k, v});
  layer_.record("Attribution", "revenue", std::string(networkName), std::move(params));
}

}  // namespace rh
