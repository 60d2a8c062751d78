#pragma once
// Follow cameras of the driving levels: SmoothFollow (the rig's main chase
// camera, late each frame; in a career level it takes the train's camera
// target when enabled, and the race manager hands it the race train through
// Setup) and SmoothFollowScript (a plain follow camera updated each frame).
// Both run the shared follow step and do nothing while `target` is empty.
#include "cameras/follow_step.h"
#include "platform/behaviour.h"

namespace rh {

class SmoothFollow final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "SmoothFollow";
  Ref<Transform> target;
  float distance = 10;
  float height = 5;
  float rotationDamping = 0;
  float heightDamping = 0;
  Ref<Transform> Target1;           // the train's camera target ("CameraTarget_Main")
  Ref<Transform> TargetCargoTrain;  // the other train kind's target: not used
  Ref<GameObject> camNewPos;        // start pose when the career mode is selected

  void Setup() {
    if (Target1) target = Target1;
  }
  void onEnable() override;
  void onLateFrame() override;

  static void bind(auto& b) {
    b.field("target", &SmoothFollow::target)
        .field("distance", &SmoothFollow::distance, checkFinite)
        .field("height", &SmoothFollow::height, checkFinite)
        .field("rotationDamping", &SmoothFollow::rotationDamping, checkFinite)
        .field("heightDamping", &SmoothFollow::heightDamping, checkFinite)
        .field("Target1", &SmoothFollow::Target1)
        .field("TargetCargoTrain", &SmoothFollow::TargetCargoTrain)
        .field("camNewPos", &SmoothFollow::camNewPos);
    b.op("Setup", &SmoothFollow::Setup);
  }
};

class SmoothFollowScript final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "SmoothFollowScript";
  Ref<Transform> target;
  float distance = 15;
  float height = 5;
  float heightDamping = 3;
  float rotationDamping = 3;

  void onFrame() override {
    if (Transform* t = target.get())
      followStep(transform(), *t, {distance, height, rotationDamping, heightDamping}, deltaTime());
  }

  static void bind(auto& b) {
    b.field("target", &SmoothFollowScript::target)
        .field("distance", &SmoothFollowScript::distance, checkFinite)
        .field("height", &SmoothFollowScript::height, checkFinite)
        .field("heightDamping", &SmoothFollowScript::heightDamping, checkFinite)
        .field("rotationDamping", &SmoothFollowScript::rotationDamping, checkFinite);
  }
};

}  // namespace rh
