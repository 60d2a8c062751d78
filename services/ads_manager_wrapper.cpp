/*
 * Runs the mediation SDK's ad formats behind one kept object. Consent leads to initialize, whose
 * success callback sets InitSucceded, the flag every show, hide and availability method needs.
 * Rewards take a detour: the SDK callback only raises isRewarded, and onFrame runs the stored
 * function. Resuming the application leads through OnApplicationPause to ShowAppOpen, while paid
 * impressions of all five formats end in OnAdRevenuePaidEvent. SDK callbacks hold a Ref and
 * resolve it again, because the object may be gone when they arrive.
 */
#include "services/ads_manager_wrapper.h"

#include "platform/device/device.h"
#include "platform/sdk/sdk_services.h"
#include "services/lumen_analytics.h"

namespace rh {

AdPosition adPositionFromName(std::string_view name) {
  // Walks the enum by number, so BottomRight has to stay the last position and the values have to
  // run from 0 without gaps; a position declared after it would never be found by name.
  for (int i = 0; i <= int(AdPosition::BottomRight); ++i)
    if (name == adPositionName(AdPosition(i))) return AdPosition(i);
  engine().log().warning("unknown ad position '" + std::string(name) + "'; BottomRight is used");
  return AdPosition::BottomRight;
}

namespace {

double utcNow() { return engine().device().utcNow(); }

// A format string that matches none of the four, an empty one included, is reported as Banner.
QuillAdKind quillKindOf(const std::string& format) {
  if (format == "INTER") return QuillAdKind::Interstitial;
  if (format == "MREC") return QuillAdKind::RectBanner;
  if (format == "APPOPEN") return QuillAdKind::AppOpen;
  if (format == "REWARDED") return QuillAdKind::RewardedVideo;
  return QuillAdKind::Banner;
}

}  // namespace

void AdsManagerWrapper::onCreate() {
  invoke(&AdsManagerWrapper::QuillInitilize, 2.0f);
  // A second instance, such as one from a reloaded scene, removes itself here. It returns before
  // taking over Instance or adding a pause listener, so each resume is handled once.
  if (AdsManagerWrapper* other = Instance.get().get(); other && other != this) {
    world().destroy(&gameObject());
    return;
  }
  Instance = Ref<AdsManagerWrapper>(this);
  world().keepAcrossLoads(&gameObject());
  // Ids and key are build settings, never scene or code values.
  const BuildSettings& build = sdk::buildSettings();
  // Fills a field only while it is empty; an id already set on the object wins over the build
  // setting.
  auto fill = [&](std::string& field, AdFormat f) {
    if (field.empty()) field = build.adUnit(f);
  };
  if (SdkKey.empty()) SdkKey = build.sdkKey;
  fill(InterID, AdFormat::Interstitial);
  fill(RewardedID, AdFormat::Rewarded);
  fill(BannerID, AdFormat::Banner);
  fill(RectBannerID, AdFormat::RectBanner);
  fill(AppOpenID, AdFormat::AppOpen);
  if (TestDevices.empty()) TestDevices = build.testDevices;
  // Zero is a valid delay and is kept; only a negative value asks for the build setting.
  if (InterADDelay < 0) InterADDelay = build.interAdDelay;
  Ref<AdsManagerWrapper> self(this);
  *pauseListener_ = engine().addApplicationPauseListener([self](bool paused) {
    if (AdsManagerWrapper* w = self.get()) w->OnApplicationPause(paused);
  });
}

void AdsManagerWrapper::onDestroy() {
  // A duplicate that left onCreate early never registered a listener, so there is no id to remove.
  if (*pauseListener_) engine().removeApplicationPauseListener(*pauseListener_);
}

void AdsManagerWrapper::Log(const std::string& text) {
  engine().log().debug(text);
  if (Text* t = _log.get()) t->setText(text);
}

// Consent, key and test devices are all handed over before the SDK's own initialize starts.
// Without a mediation SDK nothing happens and InitSucceded stays false, which turns the show
// methods into no-ops.
void AdsManagerWrapper::initialize(bool agree) {
  AdMediationSdk* med = sdk::mediation();
  if (!med) return;
  // The user's answer reaches the SDK: "no" asks for non-personalised ads.
  med->setHasUserConsent(agree);
  Log("InitCalled");
  med->setSdkKey(SdkKey);
  med->setTestDeviceIds(TestDevices);
  Ref<AdsManagerWrapper> self(this);
  med->initialize([self] {
    if (AdsManagerWrapper* w = self.get()) w->onInitialized();
  });
}

void AdsManagerWrapper::onInitialized() {
  AdMediationSdk* med = sdk::mediation();
  if (!med) return;
  InitSucceded = true;
  Log("InitSuccess");
  // Only these three formats are loaded ahead; the two banners are created when they are first
  // shown.
  med->loadAd(AdFormat::Interstitial, InterID);
  med->loadAd(AdFormat::Rewarded, RewardedID);
  med->loadAd(AdFormat::AppOpen, AppOpenID);
  Ref<AdsManagerWrapper> self(this);
  // Closing an interstitial requests the next one, so an ad can be ready by the time the pacing
  // interval has passed.
  med->setAdHiddenHandler(AdFormat::Interstitial, [self](const std::string&) {
    if (AdsManagerWrapper* w = self.get())
      if (AdMediationSdk* m = sdk::mediation()) m->loadAd(AdFormat::Interstitial, w->InterID);
  });
  for (AdFormat f : {AdFormat::Rewarded, AdFormat::Banner, AdFormat::RectBanner, AdFormat::Interstitial, AdFormat::AppOpen})
    med->setRevenuePaidHandler(f, [self](const std::string& unit, const ImpressionData& d) {
      if (AdsManagerWrapper* w = self.get()) w->OnAdRevenuePaidEvent(unit, d);
    });
  med->setAdHiddenHandler(AdFormat::Rewarded, [self](const std::string&) {
    if (AdsManagerWrapper* w = self.get())
      if (AdMediationSdk* m = sdk::mediation()) m->loadAd(AdFormat::Rewarded, w->RewardedID);
  });
}

void AdsManagerWrapper::ShowInterstitial() {
  // The pacing check comes first and restarts the interval even when no ad follows.
  const double now = utcNow();
  // The comparison is strict: with a delay of 30 and a last pass at 100, a call at 130 is refused
  // and one at 131 passes. The initial lowest double makes the first call pass.
  if (!(now - TimeForInterAds.get() > double(InterADDelay))) return;
  TimeForInterAds = now;
  if (!InitSucceded) return;
  AdMediationSdk* med = sdk::mediation();
  if (!med) return;
  if (!med->isAdReady(AdFormat::Interstitial, InterID)) {
    med->loadAd(AdFormat::Interstitial, InterID);
    return;
  }
  med->showAd(AdFormat::Interstitial, InterID);
  if (QuillSdk* q = sdk::quill()) q->customEvent("InterAd");
}

// The reward function is stored only when an ad is ready. Otherwise a load is requested, _Reward
// is dropped without being called, and the caller gets no signal, so IsRewardedVideoAvailable is
// the way to ask first.
void AdsManagerWrapper::ShowRewardedVideo(std::function<void()> _Reward) {
  if (!InitSucceded) return;
  AdMediationSdk* med = sdk::mediation();
  if (!med) return;
  // One handler, replaced on each call: a second registration cannot pay twice.
  Ref<AdsManagerWrapper> self(this);
  med->setRewardEarnedHandler([self](const std::string&, int) {
    if (AdsManagerWrapper* w = self.get()) w->isRewarded = true;
  });
  if (!med->isAdReady(AdFormat::Rewarded, RewardedID)) {
    med->loadAd(AdFormat::Rewarded, RewardedID);
    return;
  }
  *RewardHandle = std::move(_Reward);
  med->showAd(AdFormat::Rewarded, RewardedID);
  if (QuillSdk* q = sdk::quill()) q->customEvent("RewardedAd");
}

void AdsManagerWrapper::onFrame() {
  // Runs at time scale 0 too: a reward earned while the game is paused pays on the next frame.
  if (!isRewarded) return;
  // Cleared before the reward runs, so a reward function that starts another video does not have
  // its new state wiped afterwards.
  isRewarded = false;
  // Taken out before it runs, so one earned reward pays once.
  std::function<void()> reward = std::move(*RewardHandle);
  *RewardHandle = nullptr;
  if (reward) reward();
}

bool AdsManagerWrapper::IsRewardedVideoAvailable() const {
  const AdMediationSdk* med = sdk::mediation();
  return InitSucceded && med && med->isAdReady(AdFormat::Rewarded, RewardedID);
}

void AdsManagerWrapper::ShowBanner(AdPosition pos) {
  AdMediationSdk* med = sdk::mediation();
  if (!InitSucceded || !med) return;
  med->createBanner(AdFormat::Banner, BannerID, pos);
  med->setBannerExtraParameter(BannerID, "adaptive_banner", "true");
  med->showBanner(BannerID);
}

void AdsManagerWrapper::HideBanner() {
  if (AdMediationSdk* med = sdk::mediation(); InitSucceded && med) med->hideBanner(BannerID);
}

void AdsManagerWrapper::ShowRectBanner(AdPosition pos) {
  AdMediationSdk* med = sdk::mediation();
  if (!InitSucceded || !med) return;
  med->createBanner(AdFormat::RectBanner, RectBannerID, pos);
  med->showBanner(RectBannerID);
}

void AdsManagerWrapper::HideRectBanner() {
  if (AdMediationSdk* med = sdk::mediation(); InitSucceded && med) med->hideBanner(RectBannerID);
}

// No hidden handler reloads app-open ads, so each call requests the next one itself, whether or
// not an ad was ready to show.
void AdsManagerWrapper::ShowAppOpen() {
  AdMediationSdk* med = sdk::mediation();
  if (!InitSucceded || !med) return;
  if (med->isAdReady(AdFormat::AppOpen, AppOpenID)) med->showAd(AdFormat::AppOpen, AppOpenID);
  med->loadAd(AdFormat::AppOpen, AppOpenID);
}

void AdsManagerWrapper::OnApplicationPause(bool paused) {
  if (paused) return;
  // The flag is used up by one resume and leaves Time1ForAds alone, so the resume after it is
  // judged by the old time.
  if (AdShown) {
    AdShown = false;
    return;
  }
  const double now = utcNow();
  // With a last pass at 100, a resume at 130 shows nothing and one at 131 passes. The time is
  // stored before ShowAppOpen, so the interval restarts even when no ad is ready.
  if (now - Time1ForAds.get() > kAppOpenInterval) {
    Time1ForAds = now;
    ShowAppOpen();
  }
}

// Sends one paid impression to three services, each independent of the others: a missing SDK skips
// only its own report. The Lumen event goes straight to the SDK because LumenAnalytics::LogEvent
// takes a name without parameters, so its lumenInitialized gate is tested here instead.
void AdsManagerWrapper::OnAdRevenuePaidEvent(const std::string& adUnitId, const ImpressionData& d) {
  const std::string& platform = sdk::buildSettings().mediationPlatform;
  const EventParams params{{"ad_platform", platform},  {"ad_source", d.networkName}, {"ad_unit_name", d.adUnitId},
                           {"ad_format", d.format},    {"value", d.revenue},       {"currency", std::string("USD")}};
  LumenAnalytics* lumen = LumenAnalytics::Instance.get().get();
  const bool lumenReady = lumen && lumen->lumenInitialized;
  engine().log().error(lumenReady ? "True" : "False");
  if (lumenReady) {
    if (LumenSdk* l = sdk::lumen()) l->logEvent("ad_impression", params);
    engine().log().error("ad_impression_Activead_impression is ");
  }
  if (AttributionSdk* a = sdk::attribution())
    a->trackAdRevenue(d.networkName, platform, d.revenue, "USD", {{"ad_unit", adUnitId}, {"ad_type", d.format}});
  if (QuillSdk* q = sdk::quill()) q->adEvent(quillKindOf(d.format), platform, adUnitId, d.revenue);
  engine().log().error("ad_impression_Active///////////////");
}

void AdsManagerWrapper::showBannerNamed(std::string position) { ShowBanner(adPositionFromName(position)); }
void AdsManagerWrapper::showRectBannerNamed(std::string position) { ShowRectBanner(adPositionFromName(position)); }

}  // namespace rh
