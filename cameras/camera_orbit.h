#pragma once
// An orbit camera: dragging with the primary pointer button spins it round
// its target with momentum, the scroll wheel moves it in and out, and an
// obstacle between the target and the camera pulls it in (for good: only the
// wheel moves it back out).
#include "platform/behaviour.h"

namespace rh {

class CameraOrbit final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "CameraOrbit";
  Ref<Transform> target;
  float distance = 5;
  float xSpeed = 120;
  float ySpeed = 120;
  float yMinLimit = -20;  // degrees of pitch
  float yMaxLimit = 80;
  float distanceMin = 0.5f;
  float distanceMax = 15;
  float smoothTime = 2;  // how fast the spin dies away, per second
  float rotationYAxis = 0;  // degrees
  float rotationXAxis = 0;
  float velocityX = 0;
  float velocityY = 0;

  static float ClampAngle(float angle, float min, float max);
  void onStart() override;
  void onLateFrame() override;

  static void bind(auto& b) {
    b.field("target", &CameraOrbit::target)
        .field("distance", &CameraOrbit::distance, checkFinite)
        .field("xSpeed", &CameraOrbit::xSpeed, checkFinite)
        .field("ySpeed", &CameraOrbit::ySpeed, checkFinite)
        .field("yMinLimit", &CameraOrbit::yMinLimit, checkFinite)
        .field("yMaxLimit", &CameraOrbit::yMaxLimit, checkFinite)
        .field("distanceMin", &CameraOrbit::distanceMin, checkFinite)
        .field("distanceMax", &CameraOrbit::distanceMax, checkFinite)
        .field("smoothTime", &CameraOrbit::smoothTime, checkFinite)
        .field("rotationYAxis", &CameraOrbit::rotationYAxis, checkFinite)
        .field("rotationXAxis", &CameraOrbit::rotationXAxis, checkFinite)
        .field("velocityX", &CameraOrbit::velocityX, checkFinite)
        .field("velocityY", &CameraOrbit::velocityY, checkFinite);
  }

 private:
  void pullInFrom(const Vec3& from);
};

}  // namespace rh
