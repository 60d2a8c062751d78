#pragma once
// Small helpers of the camera rig. TrainEngFalseOncabinCam hides the direct
// children of its object (the locomotive's outside) while the cab view is
// chosen, and shows them in every other view. DisablePanelActiveCam hands
// over from its own object to animCamEnter 3 s after it starts.
#include "cameras/camera_controller_script.h"
#include "platform/behaviour.h"

namespace rh {

class TrainEngFalseOncabinCam final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "TrainEngFalseOncabinCam";
  static constexpr int kCabView = 2;

  void onFrame() override {
    const bool shown = CameraControllerScript::CamCounter != kCabView;
    for (GameObject* child : gameObject().children()) child->setActive(shown);
  }

  static void bind(auto&) {}
};

class DisablePanelActiveCam final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "DisablePanelActiveCam";
  static constexpr float kDelay = 3;  // s
  Ref<GameObject> animCamEnter;  // shown after the delay

  void onStart() override { invoke(&DisablePanelActiveCam::DisableAfterrDelay, kDelay); }
  void DisableAfterrDelay() {
    if (GameObject* o = animCamEnter.get()) o->setActive(true);
    gameObject().setActive(false);
  }

  static void bind(auto& b) {
    b.field("animCamEnter", &DisablePanelActiveCam::animCamEnter);
    b.op("DisableAfterrDelay", &DisablePanelActiveCam::DisableAfterrDelay);
  }
};

}  // namespace rh
