/*
 * Loads and shows one mobile-ads banner at a time and picks which banner source serves a show or
 * hide request. ShowAd starts at the first ad unit, load creates a view and registers its
 * handlers, and a failure moves on to the next unit through load again. The handlers carry a
 * generation number that is looked up in liveBanners, so load adds an entry and destroyView
 * removes it. ShowBanner passes a request on only after the AdsManagerWrapper has initialised.
 */
#include "services/orvo_wrapper.h"

#include "platform/sdk/sdk_services.h"
#include "progress/keys.h"
#include "services/ads_manager_wrapper.h"
#include "services/quill_initializer.h"

namespace rh {

namespace {
// Live BannerAds by generation: a handler of a view that was replaced or
// destroyed finds nothing. Handlers run on the frame thread.
std::vector<std::pair<uint64_t, BannerAd*>>& liveBanners() {
  static std::vector<std::pair<uint64_t, BannerAd*>> list;
  return list;
}
uint64_t nextGeneration = 0;

BannerAd* bannerOf(uint64_t generation) {
  for (auto& [g, b] : liveBanners())
    if (g == generation) return b;
  return nullptr;
}
}  // namespace

void BannerAd::ShowAd(MobileAdPosition adPosition, rh::BannerSize _adSize) {
  // AdLoading stays true after a successful load, so a request made while a banner is up is
  // ignored; HideAd clears it.
  if (AdLoading) return;
  BannerSize = _adSize;
  BannerPos = adPosition;
  AdHideCalled = false;
  AdCount = 0;
  load();
}

void BannerAd::destroyView() {
  // The entry goes first, and goes even without a view or an SDK, because the list holds a raw
  // pointer to this object.
  std::erase_if(liveBanners(), [this](const auto& e) { return e.second == this; });
  if (AdView)
    if (MobileAdsSdk* m = sdk::mobileAds()) {
      m->clearViewHandlers(*AdView);
      m->destroyBanner(*AdView);
    }
  AdView.reset();
}

void BannerAd::load() {
  Consent = Keys::userConsent.get() != 0;
  AdLoading = true;
  destroyView();
  MobileAdsSdk* m = sdk::mobileAds();
  // The empty check also guards the index below, since AdCount is 0 on the first try.
  if (!m || AdUnitID.empty()) {
    AdLoading = false;
    return;
  }
  AdView = m->createBannerView(AdUnitID[size_t(AdCount)], BannerSize, BannerPos);
  generation_ = ++nextGeneration;
  liveBanners().emplace_back(generation_, this);
  const uint64_t g = generation_;
  MobileAdsSdk::ViewHandlers h;
  h.failed = [g](const std::string&) {
    if (BannerAd* b = bannerOf(g)) b->onFailed();
  };
  h.loaded = [g] {
    if (BannerAd* b = bannerOf(g)) b->onLoaded();
  };
  h.paid = [g](int64_t micros, const std::string& currency) {
    if (BannerAd* b = bannerOf(g)) b->onPaid(micros, currency);
  };
  m->setViewHandlers(*AdView, std::move(h));
  m->loadBanner(*AdView);
}

void BannerAd::onLoaded() {
  if (!AdHideCalled) return;
  AdLoading = false;
  destroyView();
}

void BannerAd::onFailed() {
  // With three unit ids, failures at 0 and 1 load 1 and 2; a failure at 2 fails the test 2 < 2 and
  // ends the attempt, leaving ShowAd free to start over at 0.
  if (AdCount < int(AdUnitID.size()) - 1) {
    ++AdCount;
    load();
    return;
  }
  if (AdView)
    if (MobileAdsSdk* m = sdk::mobileAds()) m->clearViewHandlers(*AdView);
  AdLoading = false;
  AdCount = 0;
}

// Micros are millionths of the currency unit: 2500000 is reported as 2.5.
void BannerAd::onPaid(int64_t valueMicros, const std::string& currency) {
  const std::string& network = sdk::buildSettings().mobileAdsNetwork;
  if (AttributionSdk* a = sdk::attribution())
    a->trackAdRevenue(network, network, double(float(valueMicros) / 1000000.0f), currency, {});
}

void BannerAd::HideAd() {
  AdHideCalled = true;
  AdLoading = false;
  destroyView();
}

// A duplicate returns before isInstance_ is set, so its onDestroy leaves its banner alone.
void OrvoWrapper::onCreate() {
  if (OrvoWrapper* other = Instance.get().get(); other && other != this) {
    world().destroy(&gameObject());
    return;
  }
  Instance = Ref<OrvoWrapper>(this);
  *isInstance_ = true;
  world().keepAcrossLoads(&gameObject());
  _banner->AdUnitID = sdk::buildSettings().mobileAdsUnits;
  MobileAdsSdk* m = sdk::mobileAds();
  if (!m) return;
  adaptiveSize = m->anchoredAdaptiveLandscapeFullWidth();
  Ref<OrvoWrapper> self(this);
  m->initialize([self](const std::vector<AdapterStatus>& adapters) {
    OrvoWrapper* w = self.get();
    if (!w) return;
    for (const AdapterStatus& a : adapters)
      w->engine().log().debug("Adapter: " + a.name + (a.ready ? " is initialized." : " not ready."));
  });
}

void OrvoWrapper::onDestroy() {
  // HideAd removes the raw pointer from liveBanners before the BannerAd goes away with this
  // object.
  if (*isInstance_) _banner->HideAd();
}

void OrvoWrapper::BannerShowHandler() {
  if (!QuillInitializer::CanShowOrvoBanner) {
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get().get()) ads->ShowBanner(AdPosition::TopCenter);
    return;
  }
  ShowBanner(MobileAdPosition::Top);
  if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get().get())
    if (GameObject* bar = ads->bannerBar.get()) bar->setActive(true);
}

void OrvoWrapper::BannerHideHandler() {
  if (!QuillInitializer::CanShowOrvoBanner) {
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get().get()) ads->HideBanner();
    return;
  }
  HideBanner();
  if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get().get())
    if (GameObject* bar = ads->bannerBar.get()) bar->setActive(false);
}

void OrvoWrapper::ShowBanner(MobileAdPosition adPosition) {
  AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get().get();
  if (ads && ads->InitSucceded) _banner->ShowAd(adPosition, adaptiveSize);
}

void OrvoWrapper::HideBanner() { _banner->HideAd(); }

}  // namespace rh
