#pragma once
// The stunt scene's controller: shows the chosen level and the chosen train
// body on the vehicle, reports the scene opening, and runs the pause and
// navigation buttons.
#include <vector>

#include "platform/behaviour.h"

namespace rh {

class StuntModeController final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "StuntModeController";
  std::vector<Ref<GameObject>> trainEngines;  // one vehicle look per train index
  Ref<GameObject> pausePanel;
  Ref<GameObject> completePanel, failedPanel;  // switched by the finish and fall triggers
  std::vector<Ref<GameObject>> Levels;        // one per stunt level, by "StuntSelectedLevel"
  Ref<GameObject> trainAudioSources;          // the vehicle's sounds, off while paused

  void onEnable() override;
  void onStart() override;

  void Pause_Click();
  void ResumeButton();
  void Restart_Click();
  void NextButton();
  void HomeButton();

  // The stored choices as indices into Levels and trainEngines; a value out
  // of range is an error line and 0.
  int levelIndex() const;
  int trainIndex() const;

  static void bind(auto& b) {
    using T = StuntModeController;
    b.field("trainEngines", &T::trainEngines)
        .field("pausePanel", &T::pausePanel)
        .field("completePanel", &T::completePanel)
        .field("failedPanel", &T::failedPanel)
        .field("Levels", &T::Levels)
        .field("trainAudioSources", &T::trainAudioSources);
    b.op("Pause_Click", &T::Pause_Click)
        .op("ResumeButton", &T::ResumeButton)
        .op("Restart_Click", &T::Restart_Click)
        .op("NextButton", &T::NextButton)
        .op("HomeButton", &T::HomeButton);
  }
};

}  // namespace rh
