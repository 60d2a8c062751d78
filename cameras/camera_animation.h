#pragma once
// Scripted camera moves of a driving level. CameraAnimation: the intro
// flight toward Target1 while turning (heading only) to face TruckLook, then
// the fixed poses Target2 4.5 s after arriving and Target3 6.5 s later.
// CameraExitAnim: the exit camera jumps to its second pose 2.5 s after it is
// shown and is held there while shown. WagonAnimCam: a wagon camera looks at
// its target for the first 1.5 s after it is enabled.
#include "platform/behaviour.h"

namespace rh {

class CameraAnimation final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "CameraAnimation";
  static constexpr float kTurnRate = 9;         // slerp factor per second toward the look
  static constexpr float kSecondPoseDelay = 4.5f;  // s after the arrival
  static constexpr float kThirdPoseDelay = 6.5f;   // s after the second pose
  Ref<Transform> Target1;  // where the flight goes
  float speed = 10;        // units per second
  int counter = 0;         // 1 while flying
  Ref<Transform> _me;      // what turns; its own transform when empty
  Ref<Transform> TruckLook;
  Ref<GameObject> Target2;
  Ref<GameObject> Target3;
  bool MoveBool = true;  // the arrival has not been handled yet

  void Target2Cam();
  void Target3Cam();
  void onEnable() override;
  void onFrame() override;

  static void bind(auto& b) {
    b.field("Target1", &CameraAnimation::Target1)
        .field("speed", &CameraAnimation::speed, checkNonNegative)
        .field("counter", &CameraAnimation::counter)
        .field("_me", &CameraAnimation::_me)
        .field("TruckLook", &CameraAnimation::TruckLook)
        .field("Target2", &CameraAnimation::Target2)
        .field("Target3", &CameraAnimation::Target3)
        .field("MoveBool", &CameraAnimation::MoveBool);
    b.op("Target2Cam", &CameraAnimation::Target2Cam).op("Target3Cam", &CameraAnimation::Target3Cam);
  }

 private:
  void fly(const Transform& goal);
};

class CameraExitAnim final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "CameraExitAnim";
  static constexpr float kSecondPoseDelay = 2.5f;  // s
  Ref<GameObject> CamAnimExit;  // the exit camera
  Ref<GameObject> CamTarget2;   // its second pose

  // One more call each frame while shown: the pose holds until 2.5 s after it is hidden.
  void onFrame() override { invoke(&CameraExitAnim::CamPos2, kSecondPoseDelay); }
  void CamPos2();

  static void bind(auto& b) {
    b.field("CamAnimExit", &CameraExitAnim::CamAnimExit).field("CamTarget2", &CameraExitAnim::CamTarget2);
    b.op("CamPos2", &CameraExitAnim::CamPos2);
  }
};

class WagonAnimCam final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "WagonAnimCam";
  static constexpr float kLookTime = 1.5f;  // s
  Ref<Transform> Target1;  // looked at
  int counter = 0;         // 1 while looking
  Ref<Transform> _me;      // its own transform when empty

  void onEnable() override;
  void onFrame() override;
  void StopCall() { counter = 2; }

  static void bind(auto& b) {
    b.field("Target1", &WagonAnimCam::Target1).field("counter", &WagonAnimCam::counter).field("_me", &WagonAnimCam::_me);
    b.op("StopCall", &WagonAnimCam::StopCall);
  }
};

}  // namespace rh
