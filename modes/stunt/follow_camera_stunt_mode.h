#pragma once
// The stunt vehicle's chase camera: after every behaviour's frame it trails
// the vehicle `distance` behind its heading and `height` above it, turning
// the short way round and rising with damping. Idle while no target is set.
#include "platform/behaviour.h"

namespace rh {

class FollowCameraStuntMode final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "FollowCameraStuntMode";
  Ref<Transform> target;
  float distance = 10;
  float height = 5;
  float rotationDamping = 3;  // fraction of the heading gap closed per second
  float heightDamping = 2;    // fraction of the height gap closed per second
  Ref<Transform> Target1;     // the vehicle
  Ref<Transform> TargetCargoTrain;  // not used

  void onEnable() override { target = Target1; }
  void Setup() {
    if (Target1.get()) target = Target1;
  }
  void onLateFrame() override;

  static void bind(auto& b) {
    using T = FollowCameraStuntMode;
    b.field("target", &T::target)
        .field("distance", &T::distance)
        .field("height", &T::height)
        .field("rotationDamping", &T::rotationDamping, checkNonNegative)
        .field("heightDamping", &T::heightDamping, checkNonNegative)
        .field("Target1", &T::Target1)
        .field("TargetCargoTrain", &T::TargetCargoTrain);
    b.op("Setup", &T::Setup);
  }
};

}  // namespace rh
