#pragma once
// Small scene behaviours that place ads or keep service objects alive:
// panels whose only job is an ad, the button that skips the next app-open
// ad, the watchdog start and the kept banner bar.
#include "platform/behaviour.h"
#include "platform/sdk/anr_supervisor.h"
#include "platform/ui/selectable.h"
#include "services/ads_manager_wrapper.h"

namespace rh {

// adType 0: the rect banner (bottom right) while enabled; 1: an interstitial on enable.
class Ads_Handler final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Ads_Handler";
  int adType = 0;

  void onEnable() override {
    AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get().get();
    if (!ads) return;
    if (adType == 0) ads->ShowRectBanner(AdPosition::BottomRight);
    else if (adType == 1) ads->ShowInterstitial();
  }
  void onDisable() override {
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get().get(); ads && adType == 0) ads->HideRectBanner();
  }
  static void bind(auto& b) { b.field("adType", &Ads_Handler::adType); }
};

// The same with a named type; the rect banner sits bottom left.
class OnEventAd final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "OnEventAd";
  enum class AdType { RectBanner = 0, Int = 1 };
  AdType type = AdType::RectBanner;

  void onEnable() override {
    AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get().get();
    if (!ads) return;
    if (type == AdType::RectBanner) ads->ShowRectBanner(AdPosition::BottomLeft);
    else ads->ShowInterstitial();
  }
  void onDisable() override {
    if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get().get(); ads && type == AdType::RectBanner)
      ads->HideRectBanner();
  }
  static void bind(auto& b) { b.field("type", &OnEventAd::type); }
};

template <>
struct EnumTraits<OnEventAd::AdType> {
  static constexpr std::pair<const char*, OnEventAd::AdType> names[] = {{"RectBanner", OnEventAd::AdType::RectBanner},
                                                                        {"Int", OnEventAd::AdType::Int}};
};

// On a button that sends the player out of the game: coming back shows no app-open ad.
class RemoveAppOpen final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "RemoveAppOpen";
  void onStart() override {
    if (Button* button = gameObject().getComponent<Button>())
      button->onClick.addListener([] {
        if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get().get()) ads->AdShown = true;
      });
  }
};

// Starts the platform watchdog once and keeps its object.
class PreemptANRs final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "PreemptANRs";
  void onStart() override {
    world().keepAcrossLoads(&gameObject());
    ANRSupervisor::create();
    ANRSupervisor::start();
  }
};

// The bar behind the mobile-ads banner lives across scene loads.
class BannerDummyBar final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "BannerDummyBar";
  void onStart() override { world().keepAcrossLoads(&gameObject()); }
};

}  // namespace rh
