#pragma once
// The stunt levels' finish line: pays 100 coins, unlocks and selects the
// next stunt level and shows the level-complete panel 3 s later; past the
// last stunt level it only shows the mode-complete panel. Only the first
// entry of the level counts: a second pass, or another collider of the
// vehicle, never pays again or skips a level.
#include "level/level_static.h"
#include "platform/audio/audio_source.h"
#include "platform/behaviour.h"

namespace rh {

class LevelCompleteTrigger final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "LevelCompleteTrigger";
  Ref<GameObject> LevelCompletePanel;
  Ref<GameObject> ModeCompletePanel;
  Ref<GameObject> rccCanvas;  // the vehicle train's driving controls
  Ref<GameObject> radioSound;
  Ref<AudioSource> rdAudioSource;  // taken from radioSound at start

  void onStart() override;
  void onTriggerEnter(Collider& other) override;
  void ShowLevelCompletePanel() { showPanel(LevelCompletePanel); }
  void ShowModeCompletePanel() { showPanel(ModeCompletePanel); }

  static void bind(auto& b) {
    using T = LevelCompleteTrigger;
    b.field("LevelCompletePanel", &T::LevelCompletePanel)
        .field("ModeCompletePanel", &T::ModeCompletePanel)
        .field("rccCanvas", &T::rccCanvas)
        .field("radioSound", &T::radioSound)
        .field("rdAudioSource", &T::rdAudioSource);
    b.op("ShowLevelCompletePanel", &T::ShowLevelCompletePanel).op("ShowModeCompletePanel", &T::ShowModeCompletePanel);
  }

 private:
  void showPanel(const Ref<GameObject>& panel);
  static inline LevelStatic<bool> reached_{false};  // the level's finish was met
};

}  // namespace rh
