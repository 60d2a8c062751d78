#pragma once
// A chase camera with four fixed offsets (CameraTarget1..4) picked by
// CurrentTarget: each physics step it eases toward the chosen target plus
// `dist` and looks at LookTarget. The next / previous buttons wrap round.
#include "platform/behaviour.h"

namespace rh {

class cameraSwitchingScript final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "cameraSwitchingScript";
  Ref<Transform> CameraTarget1;
  Ref<Transform> CameraTarget2;
  Ref<Transform> CameraTarget3;
  Ref<Transform> CameraTarget4;
  float Speed = 10;  // fraction of the gap closed per second
  Ref<Transform> LookTarget;
  int CurrentTarget = 1;      // 1 to 4
  Ref<Transform> CamerTarget;  // the target being followed
  Vec3 dist{0, 0, 0};          // offset from the target

  void swithCameraNext();
  void swithCameraPrev();
  void SetCameraTarget(int num);
  void onStart() override {
    CurrentTarget = 1;
    CamerTarget = CameraTarget1;
  }
  void onFrame() override;
  void onPhysicsStep() override;

  static void bind(auto& b) {
    using T = cameraSwitchingScript;
    b.field("CameraTarget1", &T::CameraTarget1)
        .field("CameraTarget2", &T::CameraTarget2)
        .field("CameraTarget3", &T::CameraTarget3)
        .field("CameraTarget4", &T::CameraTarget4)
        .field("Speed", &T::Speed, checkFinite)
        .field("LookTarget", &T::LookTarget)
        .field("CurrentTarget", &T::CurrentTarget)
        .field("CamerTarget", &T::CamerTarget)
        .field("dist", &T::dist, checkFiniteVector);
    b.op("swithCameraNext", &T::swithCameraNext)
        .op("swithCameraPrev", &T::swithCameraPrev)
        .op("SetCameraTarget", &T::SetCameraTarget);
  }

 private:
  // Target 1 to 4, or nullptr for any other number.
  const Ref<Transform>* targetNo(int num) const;
};

}  // namespace rh
