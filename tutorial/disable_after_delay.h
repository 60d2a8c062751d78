#pragma once
// The screen that holds a level before it begins: the game stands still
// (time scale 0) and its play button appears after 3 s of real time. Play
// (and the trial-train reward) starts the intro camera and closes the screen.
#include "platform/behaviour.h"
#include "services/service_seams.h"

namespace rh {

class DisableAfterDelay final : public Behaviour, public GameStarter {
 public:
  static constexpr const char* kTypeName = "DisableAfterDelay";
  static constexpr double kPlayDelay = 3;  // real seconds before play is offered
  Ref<GameObject> playButton;
  Ref<GameObject> animationCamera;  // the intro camera, shown on play

  void StartGame() override;
  void afterDelayDisable() { gameObject().setActive(false); }

  void onStart() override;

  static void bind(auto& b) {
    b.field("playButton", &DisableAfterDelay::playButton).field("animationCamera", &DisableAfterDelay::animationCamera);
    b.op("StartGame", &DisableAfterDelay::StartGame).op("afterDelayDisable", &DisableAfterDelay::afterDelayDisable);
  }

 private:
  Routine offerPlay();
};

// On the intro camera: when it is switched off, the driving controls appear.
class OndDisableTrainAnimCam final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "OndDisableTrainAnimCam";
  Ref<GameObject> raceBtnsPanel;

  void onDisable() override {
    if (GameObject* panel = raceBtnsPanel.get()) panel->setActive(true);
  }

  static void bind(auto& b) { b.field("raceBtnsPanel", &OndDisableTrainAnimCam::raceBtnsPanel); }
};

}  // namespace rh
