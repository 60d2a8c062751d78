#pragma once
// Scene objects, their transforms and components. A component's hooks are
// called only when its class overrides them (see hookMaskOf), in scene order:
// depth-first hierarchy order, then component order.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/core/op_key.h"

namespace rh {

class Engine;
class World;
class Component;
struct TypeInfo;
struct OpInfo;
// The registered table of a C++ type, or nullptr (platform/core/type_info.h).
const TypeInfo* registeredType(std::type_index type);
class GameObject;
class Transform;
// Defined by the physics and UI layers; the core only passes them through.
class Collider;
struct Collision;
class Collider2D;
struct PointerEvent;

enum Hook : uint32_t {
  kHookCreate = 1u << 0,
  kHookEnable = 1u << 1,
  kHookStart = 1u << 2,
  kHookPhysicsStep = 1u << 3,
  kHookFrame = 1u << 4,
  kHookLateFrame = 1u << 5,
  kHookDisable = 1u << 6,
  kHookDestroy = 1u << 7,
  // Pointer hooks: the UI layer routes pointer events only to components that have these.
  kHookPointerDown = 1u << 8,
  kHookPointerUp = 1u << 9,
  kHookPointerClick = 1u << 10,
  kHookPointer = kHookPointerDown | kHookPointerUp | kHookPointerClick,
};

// A typed handle that reads as empty once its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : id_(p ? p->handle() : HandleId{}) {}
  T* get() const {
    void* p = HandleTable::instance().get(id_);
    if (!p) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) return static_cast<GameObject*>(p);
    else return static_cast<T*>(static_cast<Component*>(p));
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  HandleId id() const { return id_; }
  void setId(HandleId id) { id_ = id; }
  void reset() { id_ = {}; }

 private:
  HandleId id_;
};

class Component {
 public:
  Component() = default;
  // Copies carry the data of a component, never its identity or life state.
  Component(const Component& other) : enabled_(other.enabled_) {}
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onPhysicsStep() {}
  virtual void onFrame() {}
  virtual void onLateFrame() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onTriggerEnter(Collider& other) {}
  virtual void onTriggerStay(Collider& other) {}
  virtual void onTriggerExit(Collider& other) {}
  virtual void onCollisionEnter(const Collision& c) {}
  virtual void onCollisionStay(const Collision& c) {}
  virtual void onCollisionExit(const Collision& c) {}
  virtual void onTriggerEnter2D(Collider2D& other) {}
  virtual void onTriggerStay2D(Collider2D& other) {}
  virtual void onTriggerExit2D(Collider2D& other) {}
  virtual void onPointerDown(const PointerEvent& e) {}
  virtual void onPointerUp(const PointerEvent& e) {}
  virtual void onPointerClick(const PointerEvent& e) {}

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Enabled, on an object active in hierarchy, not being destroyed.
  bool isRunning() const { return live_; }
  bool hasStarted() const { return started_; }

  GameObject& gameObject() const { return *owner_; }
  // False for a detached copy (the scene loader checks values on those).
  bool hasObject() const { return owner_ != nullptr; }
  Transform& transform() const;
  World& world() const;
  Engine& engine() const;
  HandleId handle() const { return handle_; }
  const TypeInfo* typeInfo() const { return type_; }
  std::string_view typeName() const;
  uint32_t hooks() const { return hooks_; }

  template <class T> T* getComponent() const;

  // Delayed calls of this component's own named operations and routines
  // hosted on it (shorthands for the engine's scheduler).
  bool invoke(std::string_view op, float delaySeconds);
  bool invokeRepeating(std::string_view op, float delaySeconds, float periodSeconds);
  void cancelInvoke(std::string_view op);
  void cancelInvoke();
  bool isInvoking(std::string_view op) const;
  // The same by member pointer, resolved through the binding table (the
  // operation must be bound with b.op): a misspelt name does not compile.
  template <class C, class R> bool invoke(R (C::*op)(), float delaySeconds) {
    return invokeBound(opKeyOf(op), delaySeconds, -1);
  }
  template <class C, class R> bool invokeRepeating(R (C::*op)(), float delaySeconds, float periodSeconds) {
    return invokeBound(opKeyOf(op), delaySeconds, periodSeconds);
  }
  template <class C, class R> void cancelInvoke(R (C::*op)()) { cancelBound(opKeyOf(op)); }
  template <class C, class R> bool isInvoking(R (C::*op)()) const { return isInvokingBound(opKeyOf(op)); }
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();

  // Name of the object and its parents, "Canvas/Panel/Button", for messages.
  std::string path() const;

  // Frame-time shorthands of the engine's clock: scaled frame time (the fixed
  // step inside onPhysicsStep), unscaled frame time, scaled time since the run began.
  float deltaTime() const;
  float unscaledDeltaTime() const;
  double time() const;

 private:
  friend class World;
  friend class GameObject;
  // The bound operation for `key`, or an error line naming `caller` and nullptr.
  const OpInfo* boundOp(const OpKey& key, const char* caller) const;
  bool invokeBound(const OpKey& key, float delaySeconds, float periodSeconds);  // period < 0: once
  void cancelBound(const OpKey& key);
  bool isInvokingBound(const OpKey& key) const;
  GameObject* owner_ = nullptr;
  HandleId handle_;
  const TypeInfo* type_ = nullptr;
  uint32_t hooks_ = 0;
  uint32_t order_ = 0;          // position in scene order, valid after a rebuild
  uint64_t createdFrame_ = 0;
  bool enabled_ = true;
  bool live_ = false;           // onEnable called and not yet balanced by onDisable
  bool created_ = false;        // onCreate called
  bool started_ = false;
  bool startQueued_ = false;
  bool destroying_ = false;
};

using Behaviour = Component;

// Bits of the hooks that a class overrides, so the world calls only those.
template <class T>
constexpr uint32_t hookMaskOf() {
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::onCreate), decltype(&Component::onCreate)>) m |= kHookCreate;
  if constexpr (!std::is_same_v<decltype(&T::onEnable), decltype(&Component::onEnable)>) m |= kHookEnable;
  if constexpr (!std::is_same_v<decltype(&T::onStart), decltype(&Component::onStart)>) m |= kHookStart;
  if constexpr (!std::is_same_v<decltype(&T::onPhysicsStep), decltype(&Component::onPhysicsStep)>) m |= kHookPhysicsStep;
  if constexpr (!std::is_same_v<decltype(&T::onFrame), decltype(&Component::onFrame)>) m |= kHookFrame;
  if constexpr (!std::is_same_v<decltype(&T::onLateFrame), decltype(&Component::onLateFrame)>) m |= kHookLateFrame;
  if constexpr (!std::is_same_v<decltype(&T::onDisable), decltype(&Component::onDisable)>) m |= kHookDisable;
  if constexpr (!std::is_same_v<decltype(&T::onDestroy), decltype(&Component::onDestroy)>) m |= kHookDestroy;
  if constexpr (!std::is_same_v<decltype(&T::onPointerDown), decltype(&Component::onPointerDown)>) m |= kHookPointerDown;
  if constexpr (!std::is_same_v<decltype(&T::onPointerUp), decltype(&Component::onPointerUp)>) m |= kHookPointerUp;
  if constexpr (!std::is_same_v<decltype(&T::onPointerClick), decltype(&Component::onPointerClick)>) m |= kHookPointerClick;
  return m;
}

class Transform final : public Component {
 public:
  Vec3 localPosition() const { return localPosition_; }
  Quat localRotation() const { return localRotation_; }
  Vec3 localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
  // Every setter returns false when it refused the value (non-finite, or a
  // world pose under a parent chain with a zero scale, whose world matrix
  // has no inverse) and logs an error line naming the object; the transform
  // is then left as it was.
  bool setLocalPosition(const Vec3& p);
  bool setLocalRotation(const Quat& q);
  bool setLocalScale(const Vec3& s);
  bool setLocalEulerAngles(const Vec3& degrees) { return setLocalRotation(quatFromEuler(degrees)); }

  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
  Vec3 lossyScale() const;
  bool setPosition(const Vec3& p);
  bool setRotation(const Quat& q);
  bool setEulerAngles(const Vec3& degrees) { return setRotation(quatFromEuler(degrees)); }
  bool setPositionAndRotation(const Vec3& p, const Quat& q);  // both or neither

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }
  Mat4 localToWorld() const;
  Vec3 transformPoint(const Vec3& p) const;
  Vec3 inverseTransformPoint(const Vec3& p) const;
  Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
  bool translate(const Vec3& worldDelta) { return setPosition(position() + worldDelta); }
  bool rotate(const Vec3& eulerDegrees);  // about local axes
  bool lookAt(const Vec3& target, const Vec3& up = kUp);

  Transform* parent() const;
  // worldPositionStays keeps the world pose; false keeps the local values.
  // Refused (false, error line) under its own descendant, under an object
  // being destroyed, for an object being destroyed (except a child taken out
  // of a dying parent before its own onDestroy: it is rescued and lives on),
  // and keeping the world pose under a parent with a zero scale.
  bool setParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const;
  Transform* child(int index) const;
  Transform* find(std::string_view relativePath) const;  // includes inactive children
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling() { setSiblingIndex(1 << 30); }
  bool isChildOf(const Transform& ancestor) const;

  // When the local values or the parent last changed, on one program-wide
  // count that only goes up: a world pose read when changeCount() was N is
  // still good while this transform and its parents have changedAt() <= N.
  uint64_t changedAt() const { return changedAt_; }
  static uint64_t changeCount() { return changeCount_; }

 private:
  bool checkFinite(bool ok, const char* what) const;
  // The parent's world matrix inverted, or false (and an error line) when it
  // has none.
  bool parentInverse(Mat4& inverse, const char* what) const;
  void touch() { changedAt_ = ++changeCount_; }
  // True while neither this transform nor a parent changed since `since`
  // (a cache taken at changeCount() == since - 1 is still good).
  bool unchangedBefore(uint64_t since) const;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_ = quatIdentity();
  Vec3 localScale_{1, 1, 1};
  uint64_t changedAt_ = 0;
  // World matrix and rotation from the last read, with changeCount() + 1 at
  // that read (0: none). Most world reads repeat over frames in which the
  // chain did not move (static dressing, seated figures, cars on a still train).
  mutable Mat4 worldMatrix_{1.0f};
  mutable Quat worldRotation_ = quatIdentity();
  mutable uint64_t worldMatrixAt_ = 0;
  mutable uint64_t worldRotationAt_ = 0;
  static inline uint64_t changeCount_ = 0;  // not reset between runs: only ever compared with itself
};

class GameObject {
 public:
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  bool isBeingDestroyed() const { return destroying_; }
  bool keptAcrossLoads() const { return kept_; }

  Transform& transform() const { return *transform_; }
  World& world() const { return *world_; }
  HandleId handle() const { return handle_; }
  std::string path() const;

  // Refused (error line, nullptr) while the object is being destroyed.
  template <class T> T* addComponent();
  Component* addComponent(const TypeInfo& type);
  // Adopts a ready-made component (the loader and copies use this).
  Component* addComponent(std::unique_ptr<Component> c, const TypeInfo* type, uint32_t hooks);

  template <class T> T* getComponent() const;
  template <class T> std::vector<T*> getComponents() const;
  template <class T> T* getComponentInChildren(bool includeInactive = false) const;
  template <class T> T* getComponentInParent() const;
  Component* getComponent(const TypeInfo& type) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject* parent() const { return parent_; }

 private:
  friend class World;
  friend class Transform;
  GameObject() = default;
  std::string name_;
  std::string tag_ = "Untagged";
  World* world_ = nullptr;
  Transform* transform_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  HandleId handle_;
  uint32_t sceneSerial_ = 0;
  bool active_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  bool rescuable_ = false;  // dying with an ancestor, own onDestroy not run yet: may be moved out
  bool kept_ = false;
};

// ---- templates ----

template <class T>
T* GameObject::addComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  const TypeInfo* type = registeredType(std::type_index(typeid(T)));
  return static_cast<T*>(addComponent(std::make_unique<T>(), type, hookMaskOf<T>()));
}

template <class T>
T* GameObject::getComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (GameObject* c : children_)
    if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
T* GameObject::getComponentInParent() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (T* t = o->getComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* Component::getComponent() const {
  return owner_->getComponent<T>();
}

}  // namespace rh
