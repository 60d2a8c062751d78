#pragma once
// The level's loading veil: the large spinner runs from the moment the level
// is shown, and 1 s after the start (DelayCall) the loading panel and the
// spinner go; a pending achievement message ("AchivementUnlocked" = 1) is then
// shown once and cleared.
#include "platform/behaviour.h"

namespace rh {

class LevelEnvIns final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "LevelEnvIns";
  static constexpr int kLargeInverseStyle = 1;  // the platform's large spinner on a dark veil
  Ref<GameObject> LoadingPanel;
  Ref<GameObject> AchievemntPanelMsG;

  void onEnable() override { startRoutine(showSpinner()); }
  void onStart() override { invoke(&LevelEnvIns::DelayCall, 1); }
  void DelayCall();
  void showNativeAd() {}     // no native ad in levels; scenes still call these
  void destroyNativeAd() {}

  static void bind(auto& b) {
    b.field("LoadingPanel", &LevelEnvIns::LoadingPanel).field("AchievemntPanelMsG", &LevelEnvIns::AchievemntPanelMsG);
    b.op("DelayCall", &LevelEnvIns::DelayCall)
        .op("showNativeAd", &LevelEnvIns::showNativeAd)
        .op("destroyNativeAd", &LevelEnvIns::destroyNativeAd);
  }

 private:
  Routine showSpinner();
};

}  // namespace rh
