#pragma once
// 2D physics on Box2D for the top-down mode: box colliders on objects that
// code moves (the small trains), an optional Rigidbody2D, and trigger
// enter / stay / exit between them. The x-y plane of each object's world pose
// is used; rotation is taken about z.
//
// Make one Physics2DWorld per engine run, like the 3D PhysicsWorld:
//   Physics2DWorld physics2d(engine);
#include <memory>

#include "platform/core/engine.h"
#include "platform/data/binding.h"
#include "platform/physics/physics_types.h"

namespace rh {

class Physics2DWorld;
class Rigidbody2D;
namespace physics2d_detail {
struct Body;
}

// Base of the 2D colliders (abstract).
class Collider2D : public Component {
 public:
  Vec2 offset{0, 0};  // shape centre in the object's local x-y plane (units)
  bool isTrigger = false;

  void onEnable() override;
  void onDisable() override;

  // The running Rigidbody2D on its object or a parent, or null.
  Rigidbody2D* attachedRigidbody() const;
  bool inWorld() const;

  // Half extents (or radius in x) of the shape before scale; false with
  // `why` when the values are unusable.
  virtual bool describe(Vec2& size, std::string& why) const = 0;

  static void bind(Binder<Collider2D>& b);

 private:
  friend class Physics2DWorld;
  struct Link {
    Physics2DWorld* world = nullptr;
    physics2d_detail::Body* body = nullptr;
    void* fixture = nullptr;  // the Box2D fixture
    uint32_t serial = 0;
    bool pending = false;
    bool reported = false;  // a bad shape was already reported
    Vec2 size{0, 0};        // what the fixture was built from
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
    bool trigger = false;
  };
  PerInstance<Link> link_;
};

class BoxCollider2D final : public Collider2D {
 public:
  Vec2 size{1, 1};  // full edge lengths before the object's scale (units)
  bool describe(Vec2& size, std::string& why) const override;
  static void bind(Binder<BoxCollider2D>& b);
};

enum class BodyType2D : uint8_t {
  Dynamic,    // moved by the simulation, written back to the Transform
  Kinematic,  // moved by code through the Transform
  Static,     // never moves
};
template <>
struct EnumTraits<BodyType2D> {
  static constexpr std::pair<const char*, BodyType2D> names[] = {
      {"Dynamic", BodyType2D::Dynamic}, {"Kinematic", BodyType2D::Kinematic}, {"Static", BodyType2D::Static}};
};

// Optional: without one a collider is moved by code like a kinematic body.
class Rigidbody2D final : public Component {
 public:
  BodyType2D bodyType = BodyType2D::Dynamic;
  float mass = 1;           // kg, > 0
  float gravityScale = 1;
  bool freezeRotation = false;
  Vec2 velocity{0, 0};      // units/s, as of the last step; setting it applies at the next
  float angularVelocity = 0;  // degrees/s

  void onEnable() override;
  void onDisable() override;

  static void bind(Binder<Rigidbody2D>& b);

 private:
  friend class Physics2DWorld;
  struct Link {
    Physics2DWorld* world = nullptr;
    physics2d_detail::Body* body = nullptr;
    bool pending = false;
  };
  PerInstance<Link> link_;
};

class Physics2DWorld final : public EngineSystem {
 public:
  explicit Physics2DWorld(Engine& engine);
  ~Physics2DWorld() override;
  Physics2DWorld(const Physics2DWorld&) = delete;
  Physics2DWorld& operator=(const Physics2DWorld&) = delete;

  void physicsStep(Engine&, float dt) override;
  void sceneUnloading(Engine&) override;
  void sceneLoaded(Engine&) override;

  // Two colliders that never touch or report each other (a locomotive and
  // its own cars). Kept until either is destroyed.
  void ignoreCollision2D(Collider2D& a, Collider2D& b, bool ignore = true);
  bool isIgnoringCollision2D(const Collider2D& a, const Collider2D& b) const;
  void setGravity(const Vec2& gravity);
  // Pairs overlapping after the last step.
  int pairCount() const;

  // ---- used by the components ----
  void addCollider(Collider2D& c);
  void removeCollider(Collider2D& c);
  void addBody(Rigidbody2D& rb);
  void removeBody(Rigidbody2D& rb);

  struct Impl;

 private:
  Engine& engine_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rh
