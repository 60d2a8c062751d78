#pragma once
// A rigid body: the non-trigger colliders on its object and below it (down to
// another Rigidbody) move as one. A dynamic body is moved by the simulation,
// which writes its pose to the Transform after each physics step; a
// kinematic body follows its Transform (code moves it) and pushes dynamic
// bodies without being pushed.
//
// The public fields are the body's state as of the last physics step; a
// changed field is applied at the start of the next step (so `velocity`
// reads the simulated velocity and writing it sets a new one).
#include "platform/core/object.h"
#include "platform/data/binding.h"
#include "platform/physics/physics_types.h"

namespace rh {

class PhysicsWorld;
namespace physics_detail {
struct Object;
}

// Axes a body may not move along or turn about (world axes).
struct RigidbodyConstraints {
  bool freezePositionX = false, freezePositionY = false, freezePositionZ = false;
  bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;
  friend bool operator==(const RigidbodyConstraints&, const RigidbodyConstraints&) = default;
  static void bind(RecordBinder<RigidbodyConstraints>& b);
};

class Rigidbody final : public Component {
 public:
  float mass = 1;             // kg, > 0
  float drag = 0;             // linear damping per second, >= 0
  float angularDrag = 0.05f;  // angular damping per second, >= 0
  bool useGravity = true;
  bool isKinematic = false;
  Vec3 centerOfMass{0, 0, 0};  // in the object's local space, unscaled (units)
  bool freezeRotation = false;
  RigidbodyConstraints constraints;
  Vec3 velocity{0, 0, 0};         // units/s
  Vec3 angularVelocity{0, 0, 0};  // radians/s

  void onEnable() override;
  void onDisable() override;

  // Applied at the next physics step; ignored on a kinematic body. A
  // non-finite vector is refused with an error line.
  void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
  // Switches between kinematic and dynamic (the same as setting isKinematic).
  void makeKinematic(bool kinematic) { isKinematic = kinematic; }
  void sleep();
  void wakeUp();
  bool isSleeping() const;
  // The centre of mass in world space, as of the last step.
  Vec3 worldCenterOfMass() const;
  bool inWorld() const;

  static void bind(Binder<Rigidbody>& b);

 private:
  friend class PhysicsWorld;
  struct Link {
    PhysicsWorld* world = nullptr;
    physics_detail::Object* object = nullptr;
    bool pending = false;
  };
  // Forces and requests waiting for the next step.
  struct Pending {
    Vec3 force{0, 0, 0};     // N, applied over the step
    Vec3 impulse{0, 0, 0};   // N·s
    Vec3 velocityChange{0, 0, 0};
    Vec3 torque{0, 0, 0};    // N·m, applied over the step
    Vec3 angularImpulse{0, 0, 0};
    Vec3 angularVelocityChange{0, 0, 0};
    int sleepRequest = 0;  // 1 sleep, 2 wake
  };
  PerInstance<Link> link_;
  PerInstance<Pending> pending_;
};

// The running Rigidbody on `object` or its nearest parent that has one, or null.
Rigidbody* findRigidbody(const GameObject& object);

}  // namespace rh
