/*
 * Drives the ad formats from buttons, and can trigger one by itself for showOnStart. onStart
 * applies consent and initialises the AdsManagerWrapper; onFrame then polls until the SDK is
 * ready, fires the chosen format once and refreshes the label.
 */
#include "services/services_demo_panel.h"

#include "services/ads_manager_wrapper.h"
#include "services/orvo_wrapper.h"
#include "services/service_consent.h"

namespace rh {

namespace {
AdsManagerWrapper* ads() { return AdsManagerWrapper::Instance.get().get(); }
}  // namespace

void ServicesDemoPanel::onStart() {
  // Consent comes first so that the SDKs have the answer before the wrapper initialises.
  ServiceConsent::Apply(true);
  if (AdsManagerWrapper* a = ads()) a->initialize(true);
}

void ServicesDemoPanel::showOnStartWhenReady() {
  AdsManagerWrapper* a = ads();
  if (*shownOnStart_ || showOnStart.empty() || !a || !a->InitSucceded) return;
  // Waiting here keeps the single attempt unspent; Rewarded without a video would only open the
  // not_Availavle panel.
  if (showOnStart == "rewarded" && !a->IsRewardedVideoAvailable()) return;
  *shownOnStart_ = true;
  // shownOnStart_ is already set, so an unknown name warns once and not on each frame.
  if (showOnStart == "interstitial") Interstitial();
  else if (showOnStart == "rewarded") Rewarded();
  else if (showOnStart == "banner") ToggleBanner();
  else if (showOnStart == "rectBanner") ToggleRectBanner();
  else engine().log().warning("ServicesDemoPanel: unknown showOnStart '" + showOnStart + "'");
}

void ServicesDemoPanel::onFrame() {
  showOnStartWhenReady();
  Text* t = status.get();
  if (!t) return;
  AdsManagerWrapper* a = ads();
  std::string s = "Coins: " + std::to_string(coins);
  s += a && a->InitSucceded ? "   SDK ready" : "   SDK starting";
  s += a && a->IsRewardedVideoAvailable() ? "   video loaded" : "   no video";
  // Sets the text only when it changed, since this runs every frame.
  if (s != t->text()) t->setText(s);
}

void ServicesDemoPanel::Interstitial() {
  if (AdsManagerWrapper* a = ads()) a->ShowInterstitial();
}

void ServicesDemoPanel::Rewarded() {
  AdsManagerWrapper* a = ads();
  if (!a) return;
  if (!a->IsRewardedVideoAvailable()) {
    if (GameObject* panel = a->not_Availavle.get()) panel->setActive(true);
    return;
  }
  Ref<ServicesDemoPanel> self(this);
  a->ShowRewardedVideo([self] {
    if (ServicesDemoPanel* p = self.get()) p->coins += 100;
  });
}

void ServicesDemoPanel::ToggleBanner() {
  OrvoWrapper* o = OrvoWrapper::Instance.get().get();
  // Returning before the flip keeps banner_ in step with the calls that were really made.
  if (!o) return;
  *banner_ = !*banner_;
  if (*banner_) o->BannerShowHandler();
  else o->BannerHideHandler();
}

void ServicesDemoPanel::ToggleRectBanner() {
  AdsManagerWrapper* a = ads();
  if (!a) return;
  *rect_ = !*rect_;
  if (*rect_) a->ShowRectBanner(AdPosition::BottomRight);
  else a->HideRectBanner();
}

void ServicesDemoPanel::AppOpen() {
  if (AdsManagerWrapper* a = ads()) a->ShowAppOpen();
}

}  // namespace rh
