/*
 * Fills the registry the caller passes in: a registerType call for each service class, then one
 * registerStatic call for a value that belongs to a class and not to an instance. The function
 * keeps no state of its own, so all its effect is in `r`. A service class added to this list also
 * needs its header included above.
 */
#include "platform/data/binding.h"
#include "platform/data/static_registry.h"
#include "services/achivement_msg.h"
#include "services/ad_placements.h"
#include "services/ads_manager_wrapper.h"
#include "services/image_loader.h"
#include "services/links.h"
#include "services/lumen_analytics.h"
#include "services/lumen_listener.h"
#include "services/orvo_wrapper.h"
#include "services/quill_initializer.h"
#include "services/rally_script.h"
#include "services/rewarded_offers.h"
#include "services/services_demo_panel.h"
#include "services/tandem_dummy_ads.h"
#include "services/user_consent_manager.h"

namespace rh {

void registerServicesTypes(Registry& r) {
  registerType<AdsManagerWrapper>(r);
  registerType<OrvoWrapper>(r);
  registerType<QuillInitializer>(r);
  registerType<LumenAnalytics>(r);
  registerType<LumenListener>(r);
  registerType<Ads_Handler>(r);
  registerType<OnEventAd>(r);
  registerType<RewardedVideoManger>(r);
  registerType<VideoForTrialReward>(r);
  registerType<TandemDummyAds>(r);
  registerType<RemoveAppOpen>(r);
  registerType<PreemptANRs>(r);
  registerType<BannerDummyBar>(r);
  registerType<HrefManager>(r);
  registerType<SlideShowView>(r);
  registerType<ImageLoader>(r);
  registerType<AchivementMsg>(r);
  registerType<RallyScript>(r);
  registerType<LeaderboardManager>(r);
  registerType<ServicesDemoPanel>(r);
  registerType<UserConsentManager>(r);
  // Static, so no instance's bind could carry it. The string is separate from the C++ name:
  // renaming the member leaves the registered name as it was.
  registerStatic("VideoForTrialReward.saveTrainIndex", VideoForTrialReward::saveTrainIndex);
}

}  // namespace rh
