#pragma once
// Followers of another vehicle. HeliFollow hovers at a fixed height over a
// road car, facing its way. BuggyFollow only notes its offset from its leader
// when it starts; it moves nothing.
#include "platform/behaviour.h"

namespace rh {

class HeliFollow final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "HeliFollow";
  static constexpr float kHoverHeight = 10.517f;  // world y
  Ref<GameObject> Enemycar;

  void onFrame() override {
    const GameObject* car = Enemycar.get();
    if (!car) return;
    const Transform& followed = car->transform();
    const Vec3 at = followed.position();
    transform().setPositionAndRotation(Vec3{at.x, kHoverHeight, at.z},
                                       quatFromEuler(Vec3{0, followed.eulerAngles().y, 0}));
  }
  static void bind(auto& b) { b.field("Enemycar", &HeliFollow::Enemycar); }
};

class BuggyFollow final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "BuggyFollow";
  Ref<Transform> leader;
  float followSharpness = 0.1f;
  Vec3 _followOffset{0, 0, 0};

  void onStart() override {
    if (const Transform* l = leader.get()) _followOffset = transform().position() - l->position();
  }
  static void bind(auto& b) {
    b.field("leader", &BuggyFollow::leader)
        .field("followSharpness", &BuggyFollow::followSharpness, checkFinite)
        .field("_followOffset", &BuggyFollow::_followOffset, checkFiniteVector);
  }
};

}  // namespace rh
