#include "services/user_consent_manager.h"

#include "platform/sdk/sdk_services.h"
#include "progress/keys.h"
#include "services/ads_manager_wrapper.h"
#include "services/service_consent.h"

namespace rh {

namespace {
bool inSplashScene(Engine& engine) { return engine.scenes().activeIndex() == 0; }
}  // namespace

void UserConsentManager::onStart() {
  Keys::Mainmenu.set(0);
  if (!inSplashScene(engine())) {
    if (GameObject* bg = Background.get()) bg->setActive(false);
    if (GameObject* privacy = PrivacyButton.get()) privacy->setActive(true);
    return;
  }
  if (Keys::TermsShown.get() != 0) {
    userConsent = Keys::userConsent.get() != 0;
    applyConsent();
    LoadNextScene();
    return;
  }
  if (GameObject* panel = TermsPanel.get()) panel->setActive(true);
}

void UserConsentManager::answer(bool agree) {
  // The resets are first-answer values: an answer given again from the
  // privacy button must not take back race or stunt levels already won.
  const bool firstAnswer = Keys::TermsShown.get() == 0;
  Keys::userConsent.set(agree ? 1 : 0);
  Keys::TermsShown.set(1);
  if (firstAnswer) Keys::tutorial.set(0);
  userConsent = agree;
  if (firstAnswer) {
    Keys::UnlockedRaceLevels.set(0);
    Keys::StuntLevelsUnlocked.set(0);
  }
  applyConsent();
  if (GameObject* panel = TermsPanel.get()) panel->setActive(false);
  if (firstAnswer && inSplashScene(engine())) LoadNextScene();
}

// Logs the answer in effect, gives it to every SDK and starts the mediation
// SDK with it the first time this run.
void UserConsentManager::applyConsent() {
  engine().log().debug(std::string("***** Setting User Consent For Tandem: ") + (userConsent ? "True" : "False") +
                       " *****");
  ServiceConsent::Apply(userConsent);
  if (mediationStarted_) return;
  if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get().get()) {
    mediationStarted_ = true;
    ads->initialize(userConsent);
  }
}

// Fixed waits: a slow or failed SDK neither shortens nor lengthens the splash.
Routine UserConsentManager::splash() {
  co_await wait::seconds(kAnalyticsDelay);
  if (QuillSdk* quill = sdk::quill()) {
    quill->initialize();
    engine().log().error(quill->started() ? "True" : "False");
  }
  co_await wait::seconds(kAppOpenDelay);
  if (AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get().get()) {
    engine().log().error("OpenAdFromSplash");
    ads->ShowAppOpen();
  }
  co_await wait::seconds(kLoadDelay);
  engine().scenes().loadScene(engine().scenes().activeIndex() + 1);
}

}  // namespace rh
