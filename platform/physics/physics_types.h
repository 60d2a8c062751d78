#pragma once
// Values shared by the 3D physics classes: the game's collision layers, force
// modes, contact and ray-hit records. Bullet types never appear here.
#include <array>
#include <cstdint>
#include <utility>

#include "platform/core/per_instance.h"
#include "platform/core/math.h"
#include "platform/data/binding.h"

namespace rh {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// Collision layers of the game. A collider sits on one layer; the world's
// layer matrix says which layers meet, ray casts take a mask of layer bits.
enum class PhysicsLayer : uint8_t {
  Default,
  Trigger,
  Train,
  Vehicle,
  Car,
  Wreck,
  Ground,
  IgnoreRaycast,  // meets other layers, but the default ray mask skips it
};
inline constexpr int kPhysicsLayerCount = 8;

template <>
struct EnumTraits<PhysicsLayer> {
  static constexpr std::pair<const char*, PhysicsLayer> names[] = {
      {"Default", PhysicsLayer::Default}, {"Trigger", PhysicsLayer::Trigger},
      {"Train", PhysicsLayer::Train},     {"Vehicle", PhysicsLayer::Vehicle},
      {"Car", PhysicsLayer::Car},         {"Wreck", PhysicsLayer::Wreck},
      {"Ground", PhysicsLayer::Ground},   {"IgnoreRaycast", PhysicsLayer::IgnoreRaycast},
  };
};
static_assert(std::size(EnumTraits<PhysicsLayer>::names) == kPhysicsLayerCount);

constexpr uint32_t layerBit(PhysicsLayer layer) { return 1u << uint32_t(layer); }
inline constexpr uint32_t kAllLayers = (1u << kPhysicsLayerCount) - 1;
inline constexpr uint32_t kDefaultRaycastMask = kAllLayers & ~layerBit(PhysicsLayer::IgnoreRaycast);

// For each layer, the bits of the layers it meets; a pair meets when both rows
// agree. Every layer meets every layer unless the game changes it
// (PhysicsWorld::setLayerCollision).
using LayerMatrix = std::array<uint32_t, kPhysicsLayerCount>;
LayerMatrix defaultLayerMatrix();

// How Rigidbody::addForce reads its vector.
enum class ForceMode : uint8_t {
  Force,           // newtons, spread over one physics step
  Acceleration,    // units/s², spread over one step, mass ignored
  Impulse,         // newton-seconds, at once
  VelocityChange,  // units/s, at once, mass ignored
};

template <>
struct EnumTraits<ForceMode> {
  static constexpr std::pair<const char*, ForceMode> names[] = {
      {"Force", ForceMode::Force},
      {"Acceleration", ForceMode::Acceleration},
      {"Impulse", ForceMode::Impulse},
      {"VelocityChange", ForceMode::VelocityChange},
  };
};

// Whether a query (ray cast) reports trigger colliders.
enum class QueryTriggers : uint8_t { Ignore, Collide };

struct ContactPoint {
  Vec3 point{0, 0, 0};   // world position, midway between the two surfaces
  Vec3 normal{0, 1, 0};  // unit, pointing from the other collider toward this one
  float separation = 0;  // negative while the surfaces overlap (units)
};

// What a collision hook receives. Valid only during the call: the pointers
// name live objects then, but are not to be kept (store a Ref instead).
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other collider's body, or null
  GameObject* gameObject = nullptr;  // the other collider's object
  Transform* transform = nullptr;
  Vec3 relativeVelocity{0, 0, 0};  // velocity of the other side relative to this one (units/s)
  std::array<ContactPoint, 4> contacts{};
  int contactCount = 0;  // 0 on exit
  const ContactPoint& contact(int i) const { return contacts[size_t(i)]; }
};

// One ray-cast hit. The pointers stay valid until the objects are destroyed.
struct RaycastHit {
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, or null
  GameObject* gameObject = nullptr;
  Transform* transform = nullptr;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  float distance = 0;  // from the ray's origin (units)
};

}  // namespace rh
