/*
 * Passes one yes-or-no answer to five SDKs in turn; an SDK whose accessor returns null is skipped
 * and the rest still get it.
 */
#include "services/service_consent.h"

#include "platform/sdk/sdk_services.h"

namespace rh {

void ServiceConsent::Apply(bool agree) {
  if (AdMediationSdk* m = sdk::mediation()) m->setHasUserConsent(agree);
  if (MobileAdsSdk* m = sdk::mobileAds()) m->setPersonalizedAds(agree);
  if (LumenSdk* l = sdk::lumen()) l->setConsent(agree);
  if (QuillSdk* q = sdk::quill()) q->setConsent(agree);
  if (AttributionSdk* a = sdk::attribution()) a->setConsent(agree);
}

}  // namespace rh
