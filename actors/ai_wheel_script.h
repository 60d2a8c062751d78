#pragma once
// A road car's visible wheel: spins with its wheel collider's revolutions and
// turns with its steer angle. Its mesh sits in a child, so the wheel object
// itself carries no roll of its own (the steer formula keeps the roll it has).
#include "platform/behaviour.h"
#include "platform/physics/wheel_collider.h"

namespace rh {

class AIWheelScript final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "AIWheelScript";
  Ref<WheelCollider> mywheelCollider;

  void onFrame() override {
    const WheelCollider* wheel = mywheelCollider.get();
    if (!wheel) return;
    Transform& t = transform();
    t.rotate(Vec3{wheel->rpm / 60 * 360 * deltaTime(), 0, 0});
    // Past a quarter turn the Euler read-out flips y and z by 180: taking z
    // off the steer angle keeps the wheel steered the same way.
    const Vec3 e = t.localEulerAngles();
    t.setLocalEulerAngles(Vec3{e.x, wheel->steerAngle - e.z, e.z});
  }
  static void bind(auto& b) { b.field("mywheelCollider", &AIWheelScript::mywheelCollider); }
};

}  // namespace rh
