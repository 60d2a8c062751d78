#pragma once
// The two advertising SDKs the game's ad hooks call: the ad-mediation SDK
// (interstitial, rewarded, banner, rect banner and app-open ads, consent,
// callbacks) and the mobile-ads SDK (banner views). Callbacks come from the
// SDK's own queue, outside any behaviour's hook; handlers hand what must
// touch game state to the frame loop themselves. The run's implementations
// are engine services (platform/sdk/sdk_services.h).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

enum class AdFormat { Interstitial, Rewarded, Banner, RectBanner, AppOpen };
inline constexpr int kAdFormatCount = 5;

// The format text of revenue reports: "INTER", "REWARDED", "BANNER", "MREC", "APPOPEN".
const char* adFormatText(AdFormat format);
// The configuration name: "interstitial", "rewarded", "banner", "rectBanner", "appOpen".
const char* adFormatKey(AdFormat format);
std::optional<AdFormat> adFormatFromKey(std::string_view key);

// The mediation SDK's screen placements.
enum class AdPosition { TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };
const char* adPositionName(AdPosition position);

// What a revenue callback carries.
struct ImpressionData {
  std::string networkName;
  std::string adUnitId;
  std::string format;  // adFormatText()
  double revenue = 0;  // USD
};

// A full-window ad on screen (for the window's overlay and tests).
struct ShownAd {
  AdFormat format = AdFormat::Interstitial;
  std::string adUnitId;
  double shownAt = 0;    // SDK time, s
  double duration = 0;   // s until a rewarded video is earned / the ad closes by itself headless
  bool interactive = false;  // the window's user closes it
};

// A banner on screen.
struct BannerOnScreen {
  std::string source;  // "mediation" or "mobileAds"
  AdFormat format = AdFormat::Banner;
  std::string position;
  std::string adUnitId;
};

class AdMediationSdk {
 public:
  virtual ~AdMediationSdk() = default;

  // Consent as the user answered it; false asks for non-personalised ads.
  virtual void setHasUserConsent(bool consent) = 0;
  virtual void setSdkKey(std::string key) = 0;
  virtual void setTestDeviceIds(std::vector<std::string> ids) = 0;
  // Starts the SDK; `onInitialized` comes from the SDK queue once it is ready.
  virtual void initialize(std::function<void()> onInitialized) = 0;
  virtual bool isInitialized() const = 0;

  // Full-screen formats (interstitial, rewarded, app-open).
  virtual void loadAd(AdFormat format, const std::string& adUnitId) = 0;
  virtual bool isAdReady(AdFormat format, const std::string& adUnitId) const = 0;
  virtual void showAd(AdFormat format, const std::string& adUnitId) = 0;

  // Banner and rect banner: created at a position, shown and hidden.
  virtual void createBanner(AdFormat format, const std::string& adUnitId, AdPosition position) = 0;
  virtual void setBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value) = 0;
  virtual void showBanner(const std::string& adUnitId) = 0;
  virtual void hideBanner(const std::string& adUnitId) = 0;

  // Handlers: one each, a new one replaces the old (registering twice never
  // calls twice).
  virtual void setAdHiddenHandler(AdFormat format, std::function<void(const std::string& adUnitId)> fn) = 0;
  virtual void setRevenuePaidHandler(AdFormat format,
                                     std::function<void(const std::string& adUnitId, const ImpressionData&)> fn) = 0;
  virtual void setRewardEarnedHandler(std::function<void(const std::string& label, int amount)> fn) = 0;

  virtual std::optional<ShownAd> shownAd() const = 0;
  // The window's close button: ends the shown ad (a rewarded video closed
  // before its end earns nothing).
  virtual void closeShownAd() = 0;
};

// Banner size of the mobile-ads SDK, in density-independent pixels.
struct BannerSize {
  int width = 320;
  int height = 50;
  friend bool operator==(const BannerSize&, const BannerSize&) = default;
};
inline constexpr BannerSize kSmartBanner{-1, 50};  // full width

enum class MobileAdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* mobileAdPositionName(MobileAdPosition position);

struct AdapterStatus {
  std::string name;
  bool ready = true;
};

class MobileAdsSdk {
 public:
  virtual ~MobileAdsSdk() = default;
  using ViewId = int;

  virtual void initialize(std::function<void(const std::vector<AdapterStatus>&)> onComplete) = 0;
  // false: request non-personalised ads.
  virtual void setPersonalizedAds(bool personalized) = 0;
  // Anchored adaptive size for landscape at the full screen width.
  virtual BannerSize anchoredAdaptiveLandscapeFullWidth() const = 0;

  struct ViewHandlers {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> failed;
    std::function<void(int64_t valueMicros, const std::string& currency)> paid;
  };
  virtual ViewId createBannerView(const std::string& adUnitId, BannerSize size, MobileAdPosition position) = 0;
  virtual void setViewHandlers(ViewId view, ViewHandlers handlers) = 0;
  virtual void clearViewHandlers(ViewId view) = 0;
  // A loaded view shows itself.
  virtual void loadBanner(ViewId view) = 0;
  virtual void destroyBanner(ViewId view) = 0;
};

}  // namespace rh
