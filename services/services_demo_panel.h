#pragma once
// The development scene "ServicesDemo": starts the ad SDK as the consent
// screen would (answer yes), and gives each ad format a button; a label shows
// the coins earned by rewarded videos and what the SDKs have ready.
#include <string>

#include "platform/behaviour.h"
#include "platform/ui/text.h"

namespace rh {

class ServicesDemoPanel final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "ServicesDemoPanel";
  Ref<Text> status;
  int coins = 0;
  // Shown by itself once the SDK has it ready ("", "interstitial", "rewarded",
  // "banner", "rectBanner"): for screenshots and demos without a pointer.
  std::string showOnStart;

  void onStart() override;
  void onFrame() override;
  void Interstitial();
  void Rewarded();
  void ToggleBanner();
  void ToggleRectBanner();
  void AppOpen();

  static void bind(auto& b) {
    b.field("status", &ServicesDemoPanel::status)
        .field("coins", &ServicesDemoPanel::coins)
        .field("showOnStart", &ServicesDemoPanel::showOnStart);
    b.op("Interstitial", &ServicesDemoPanel::Interstitial)
        .op("Rewarded", &ServicesDemoPanel::Rewarded)
        .op("ToggleBanner", &ServicesDemoPanel::ToggleBanner)
        .op("ToggleRectBanner", &ServicesDemoPanel::ToggleRectBanner)
        .op("AppOpen", &ServicesDemoPanel::AppOpen);
  }

 private:
  PerInstance<bool> banner_;
  PerInstance<bool> rect_;
  PerInstance<bool> shownOnStart_;
  void showOnStartWhenReady();
};

}  // namespace rh
