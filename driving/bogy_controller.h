#pragma once
// Pulls its object toward `target` each physics step (a quarter of the way to
// a point ahead, at a speed that grows with the distance), facing it.
#include "platform/behaviour.h"

namespace rh {

class bogyController final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "bogyController";
  static constexpr float kSpeedPerUnit = 50;  // interpVelocity per unit of distance
  static constexpr float kCatchUp = 0.25f;    // share of the way moved each step

  float interpVelocity = 0;
  float minDistance = 0, followDistance = 0;  // kept for the scenes; unused
  Ref<GameObject> target;
  Vec3 offset{0, 0, 0};
  Vec3 targetPos{0, 0, 0};
  float angle = -90;

  void onStart() override;
  void onPhysicsStep() override;

  static void bind(auto& b) {
    using T = bogyController;
    b.field("interpVelocity", &T::interpVelocity)
        .field("minDistance", &T::minDistance)
        .field("followDistance", &T::followDistance)
        .field("target", &T::target)
        .field("offset", &T::offset)
        .field("targetPos", &T::targetPos)
        .field("angle", &T::angle);
  }
};

}  // namespace rh
