#pragma once
// The second banner source: OrvoWrapper starts the mobile-ads SDK and, by
// the remote flag QuillInitializer::CanShowOrvoBanner, shows the top banner
// either through the mediation SDK or through its BannerAd (with the
// wrapper's bannerBar behind it). One live instance, kept across loads.
#include <optional>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/sdk/ads_sdk.h"

namespace rh {

// Holds the mobile-ads banner view: tries each ad unit id in order once per
// show request; a banner hidden while it loads is destroyed when it arrives.
class BannerAd {
 public:
  std::optional<MobileAdsSdk::ViewId> AdView;
  std::vector<std::string> AdUnitID;  // build settings
  int AdCount = 0;
  bool Consent = true;
  bool AdLoading = false;
  rh::BannerSize BannerSize = kSmartBanner;  // replaced by the size passed to ShowAd
  MobileAdPosition BannerPos = MobileAdPosition::Top;
  bool AdHideCalled = false;
  bool TopBanner = false;  // not read

  void ShowAd(MobileAdPosition adPosition, rh::BannerSize _adSize);
  void HideAd();

 private:
  void load();
  void destroyView();
  void onLoaded();
  void onFailed();
  void onPaid(int64_t valueMicros, const std::string& currency);
  // Handlers outlive nothing: each call checks that this view is still the current one.
  uint64_t generation_ = 0;
};

class OrvoWrapper final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "OrvoWrapper";
  static inline RunStatic<Ref<OrvoWrapper>> Instance{Ref<OrvoWrapper>()};
  PerInstance<BannerAd> _banner;
  rh::BannerSize adaptiveSize;

  void onCreate() override;
  void onDestroy() override;

  void BannerShowHandler();
  void BannerHideHandler();
  void ShowBanner(MobileAdPosition adPosition);
  void HideBanner();
  BannerAd& banner() { return *_banner; }

  static void bind(auto& b) {
    b.op("BannerShowHandler", &OrvoWrapper::BannerShowHandler).op("BannerHideHandler", &OrvoWrapper::BannerHideHandler);
  }

 private:
  PerInstance<bool> isInstance_;
};

}  // namespace rh
