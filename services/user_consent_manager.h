#pragma once
// The first scene's consent question and splash wait, and the privacy button
// of later scenes. In build index 0 it asks once (TermsPanel) or reads the
// stored answer, hands the answer to the SDKs, starts the ad mediation and,
// 17 s later, loads the next scene in build order. In any other scene it
// hides the splash background and shows the privacy button; an answer given
// there is stored and passed on but loads nothing.
#include <string>

#include "platform/behaviour.h"

namespace rh {

class UserConsentManager final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "UserConsentManager";
  static constexpr float kAnalyticsDelay = 1;  // s from the routine's start to the second analytics SDK
  static constexpr float kAppOpenDelay = 11;   // s more to the app-open ad
  static constexpr float kLoadDelay = 5;       // s more to the next scene

  Ref<GameObject> TermsPanel;
  Ref<GameObject> PrivacyButton;
  Ref<GameObject> Background;
  std::string orvoTestDeviceID;  // kept for scene data; nothing reads it
  bool userConsent = false;

  void onStart() override;
  void OnClickYes() { answer(true); }
  void OnClickNo() { answer(false); }
  void LoadNextScene() { startRoutine(splash()); }

  static void bind(auto& b) {
    b.field("TermsPanel", &UserConsentManager::TermsPanel)
        .field("PrivacyButton", &UserConsentManager::PrivacyButton)
        .field("Background", &UserConsentManager::Background)
        .field("orvoTestDeviceID", &UserConsentManager::orvoTestDeviceID)
        .field("userConsent", &UserConsentManager::userConsent);
    b.op("OnClickYes", &UserConsentManager::OnClickYes)
        .op("OnClickNo", &UserConsentManager::OnClickNo)
        .op("LoadNextScene", &UserConsentManager::LoadNextScene);
  }

 private:
  void answer(bool agree);
  void applyConsent();
  Routine splash();
  // The mediation SDK is started once a run, whichever scene or answer comes first.
  static inline RunStatic<bool> mediationStarted_{false};
};

}  // namespace rh
