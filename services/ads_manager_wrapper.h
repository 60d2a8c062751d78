#pragma once
// The game's facade over the ad-mediation SDK: interstitials (paced by
// InterADDelay on the UTC clock), rewarded videos whose reward runs on the
// frame after the SDK reports it, the top and rect banners, app-open ads on
// resume, and the revenue report to the three analytics services. One live
// instance, kept across scene loads; callers read `Instance` at each call.
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/sdk/ads_sdk.h"
#include "platform/ui/text.h"

namespace rh {

class AdsManagerWrapper final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "AdsManagerWrapper";
  static constexpr double kSmallestDateTime = std::numeric_limits<double>::lowest();
  static constexpr double kAppOpenInterval = 30.0;  // s between app-open checks on resume

  static inline RunStatic<Ref<AdsManagerWrapper>> Instance{Ref<AdsManagerWrapper>()};
  // Empty ids and key come from the build settings at creation.
  std::string SdkKey;
  std::string InterID, RewardedID, BannerID, RectBannerID, AppOpenID;
  static inline RunStatic<std::vector<std::function<void()>>> onInitializeEvent{{}};  // nothing raises it
  std::vector<std::string> TestDevices;
  Ref<Text> _log;                                // optional mirror of the last Log line
  PerInstance<std::function<void()>> RewardHandle;
  bool isRewarded = false;                       // an earned reward waits for the frame loop
  bool InitSucceded = false;
  bool AdShown = false;                          // skip the next app-open ad on resume
  static inline RunStatic<double> Time1ForAds{kSmallestDateTime};      // UTC s, last passed app-open check
  static inline RunStatic<double> TimeForInterAds{kSmallestDateTime};  // UTC s, last passed interstitial check
  Ref<GameObject> not_Availavle;
  Ref<GameObject> bannerBar;
  int InterADDelay = -1;                         // s; below 0: the build setting's first value
  double ModeValue = 0;

  void onCreate() override;
  void onFrame() override;
  void onDestroy() override;

  void initialize(bool agree);
  void ShowInterstitial();
  void ShowRewardedVideo(std::function<void()> _Reward);
  bool IsRewardedVideoAvailable() const;
  void ShowBanner(AdPosition pos);
  void HideBanner();
  void ShowRectBanner(AdPosition pos);
  void HideRectBanner();
  void ShowAppOpen();
  void QuillInitilize() {}
  // The application paused or resumed (engine notification).
  void OnApplicationPause(bool paused);

  static void bind(auto& b) {
    b.field("SdkKey", &AdsManagerWrapper::SdkKey)
        .field("InterID", &AdsManagerWrapper::InterID)
        .field("RewardedID", &AdsManagerWrapper::RewardedID)
        .field("BannerID", &AdsManagerWrapper::BannerID)
        .field("RectBannerID", &AdsManagerWrapper::RectBannerID)
        .field("AppOpenID", &AdsManagerWrapper::AppOpenID)
        .field("TestDevices", &AdsManagerWrapper::TestDevices)
        .field("_log", &AdsManagerWrapper::_log)
        .field("isRewarded", &AdsManagerWrapper::isRewarded)
        .field("InitSucceded", &AdsManagerWrapper::InitSucceded)
        .field("AdShown", &AdsManagerWrapper::AdShown)
        .field("not_Availavle", &AdsManagerWrapper::not_Availavle)
        .field("bannerBar", &AdsManagerWrapper::bannerBar)
        .field("InterADDelay", &AdsManagerWrapper::InterADDelay)
        .field("ModeValue", &AdsManagerWrapper::ModeValue);
    b.op("initialize", &AdsManagerWrapper::initialize)
        .op("ShowInterstitial", &AdsManagerWrapper::ShowInterstitial)
        .op("IsRewardedVideoAvailable", &AdsManagerWrapper::IsRewardedVideoAvailable)
        .op("ShowBanner", &AdsManagerWrapper::showBannerNamed)
        .op("HideBanner", &AdsManagerWrapper::HideBanner)
        .op("ShowRectBanner", &AdsManagerWrapper::showRectBannerNamed)
        .op("HideRectBanner", &AdsManagerWrapper::HideRectBanner)
        .op("ShowAppOpen", &AdsManagerWrapper::ShowAppOpen)
        .op("QuillInitilize", &AdsManagerWrapper::QuillInitilize);
  }

 private:
  void Log(const std::string& text);
  void onInitialized();
  void OnAdRevenuePaidEvent(const std::string& adUnitId, const ImpressionData& impression);
  // Scene data and automation name a position ("TopCenter", "BottomRight", ...).
  void showBannerNamed(std::string position);
  void showRectBannerNamed(std::string position);
  PerInstance<int> pauseListener_;
};

// "TopCenter" -> AdPosition::TopCenter; BottomRight for a name it does not know.
AdPosition adPositionFromName(std::string_view name);

}  // namespace rh
