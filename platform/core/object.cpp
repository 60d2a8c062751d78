/*
 * Implements components, game objects and transforms as one linked tree whose changes are reported
 * to the world. Component shorthands go through the owning object to its world and engine, and
 * named operations are looked up in the type's table before they reach the scheduler. Transforms
 * store local values only; world matrices and rotations are computed through the parents and
 * cached until a change stamp on the object or an ancestor shows them stale. Setters refuse values
 * that would spoil the pose, log why and return false.
 */
#include "platform/core/object.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/type_info.h"
#include "platform/core/world.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scheduler.h"

namespace rh {

// ---- Component ----

Component::~Component() = default;

// The world hears only of real changes. A component that has no owner yet just stores the flag.
void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_) owner_->world().onEnabledChanged(*this);
}

// The accessors from here on follow owner_ without a test, so the component must already be added
// to an object; setEnabled() and path() also work without one.
Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }
Engine& Component::engine() const { return owner_->world().engine(); }
std::string_view Component::typeName() const { return type_ ? std::string_view(type_->name) : "Component"; }
bool Component::invoke(std::string_view op, float delay) { return engine().scheduler().invoke(*this, op, delay); }
bool Component::invokeRepeating(std::string_view op, float delay, float period) {
  return engine().scheduler().invokeRepeating(*this, op, delay, period);
}
void Component::cancelInvoke(std::string_view op) { engine().scheduler().cancelInvoke(*this, op); }
void Component::cancelInvoke() { engine().scheduler().cancelInvoke(*this); }
bool Component::isInvoking(std::string_view op) const { return engine().scheduler().isInvoking(*this, op); }
RoutineHandle Component::startRoutine(Routine routine) { return engine().scheduler().start(*this, std::move(routine)); }
void Component::stopRoutine(RoutineHandle handle) { engine().scheduler().stop(handle); }
void Component::stopAllRoutines() { engine().scheduler().stopAll(*this); }

std::string Component::path() const { return owner_ ? owner_->path() : std::string(); }

float Component::deltaTime() const { return engine().clock().deltaTime(); }
float Component::unscaledDeltaTime() const { return engine().clock().unscaledDeltaTime(); }
double Component::time() const { return engine().clock().time(); }

// A negative period selects a single call, any other a repeating one. The key is first turned into
// the bound operation's name, which is what the scheduler takes.
bool Component::invokeBound(const OpKey& key, float delay, float period) {
  const OpInfo* op = boundOp(key, period < 0 ? "invoke" : "invokeRepeating");
  if (!op) return false;
  return period < 0 ? invoke(op->name, delay) : invokeRepeating(op->name, delay, period);
}

void Component::cancelBound(const OpKey& key) {
  if (const OpInfo* op = boundOp(key, "cancelInvoke")) cancelInvoke(op->name);
}

bool Component::isInvokingBound(const OpKey& key) const {
  const OpInfo* op = boundOp(key, "isInvoking");
  return op && isInvoking(op->name);
}

// A missing binding is logged and not thrown: the callers then return false or do nothing. The
// caller's name is passed in so that the log line names the shorthand that was used.
const OpInfo* Component::boundOp(const OpKey& key, const char* caller) const {
  const OpInfo* op = type_ ? type_->findOp(key) : nullptr;
  if (!op)
    engine().log().error(std::string(caller) + ": the operation is not bound in " + std::string(typeName()) +
                         "'s binding table (on " + path() + ")");
  return op;
}

// ---- GameObject ----

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  world_->onActivityChanged(*this);
}

// Walks from the object up to its root and puts each parent's name in front: Wheel under Body
// under Car gives "Car/Body/Wheel".
std::string GameObject::path() const {
  std::string p = name_;
  for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

Component* GameObject::addComponent(const TypeInfo& type) {
  if (!type.create) return nullptr;
  return addComponent(type.create(), &type, type.hooks);
}

Component* GameObject::addComponent(std::unique_ptr<Component> c, const TypeInfo* type, uint32_t hooks) {
  // A refused component is still owned by the parameter c, so it is freed on return.
  if (destroying_) {
    world_->engine().log().error("addComponent: " + path() + " is being destroyed; " +
                                 std::string(type ? std::string_view(type->name) : "a component") + " not added");
    return nullptr;
  }
  Component* raw = c.get();
  // Owner, type, hooks and handle must all be in place before onComponentAdded(), because the
  // component's own callbacks can run in there and use them.
  raw->owner_ = this;
  raw->type_ = type;
  raw->hooks_ = hooks;
  raw->handle_ = HandleTable::instance().add(raw);
  components_.push_back(std::move(c));
  const Ref<Component> added = raw;
  world_->onComponentAdded(*raw);
  return added.get();  // empty when its own onCreate or onEnable destroyed the object at once
}

// Gives the first match in the order of adding. Derived types count as a match; components being
// destroyed or added without type information do not.
Component* GameObject::getComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (c->type_ && c->type_->isA(type) && !c->destroying_) return c.get();
  return nullptr;
}

// ---- Transform ----

bool Transform::checkFinite(bool ok, const char* what) const {
  if (!ok && Engine::hasCurrent())
    Engine::current().log().error(std::string("Transform: refused a non-finite ") + what + " on " + path());
  return ok;
}

// Gives the matrix that takes world points into the parent's space, or the identity for a root.
// Returns false if the result cannot be used, and callers must then leave the pose alone.
bool Transform::parentInverse(Mat4& inverse, const char* what) const {
  const Transform* p = parent();
  if (!p) {
    inverse = Mat4(1.0f);
    return true;
  }
  const Mat4 m = p->localToWorld();
  const float det = glm::determinant(m);
  inverse = glm::inverse(m);
  bool ok = std::isfinite(det) && det != 0.0f;
  // A tiny determinant can pass the test above and still overflow the inverse, so every cell is
  // checked as well.
  for (int c = 0; ok && c < 4; ++c) ok = isFinite(Vec3(inverse[c])) && std::isfinite(inverse[c].w);
  if (!ok && Engine::hasCurrent())
    Engine::current().log().error(std::string("Transform: refused a world ") + what + " on " + path() +
                                  ": a parent has a zero scale, so the world pose has no inverse");
  return ok;
}

bool Transform::setLocalPosition(const Vec3& p) {
  if (!checkFinite(isFinite(p), "position")) return false;
  localPosition_ = p;
  touch();
  return true;
}
bool Transform::setLocalRotation(const Quat& q) {
  // A quaternion of almost no length holds no usable direction to normalise, so it is refused like
  // a non-finite one.
  if (!checkFinite(isFinite(q) && glm::length(q) > 1e-12f, "rotation")) return false;
  localRotation_ = glm::normalize(q);
  touch();
  return true;
}
bool Transform::setLocalScale(const Vec3& s) {
  if (!checkFinite(isFinite(s), "scale")) return false;
  localScale_ = s;
  touch();
  return true;
}

Transform* Transform::parent() const {
  GameObject* p = gameObject().parent_;
  return p ? p->transform_ : nullptr;
}

// Checks the ancestors too, since moving a parent changes the world pose of everything below it
// without touching the children's own stamps.
bool Transform::unchangedBefore(uint64_t since) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t->changedAt_ >= since) return false;
  return true;
}

Mat4 Transform::localToWorld() const {
  // A stamp of 0 means the matrix was never built.
  if (worldMatrixAt_ != 0 && unchangedBefore(worldMatrixAt_)) return worldMatrix_;
  // T * R * S written out: the same values without two full matrix products,
  // which were most of the cost of every world position and rotation.
  Mat4 m = glm::mat4_cast(localRotation_);
  m[0] *= localScale_.x;
  m[1] *= localScale_.y;
  m[2] *= localScale_.z;
  m[3] = glm::vec4(localPosition_, 1.0f);
  if (Transform* p = parent()) m = p->localToWorld() * m;
  worldMatrix_ = m;
  // The stamp is one past the current count. Built at count 7 it is 8, so changes stamped up to 7
  // keep the cache and one stamped 8 or later makes it stale.
  worldMatrixAt_ = changeCount_ + 1;
  return m;
}

Vec3 Transform::position() const {
  // The local position is already in the parent's space, so only the parent's matrix is needed and
  // this object's own is not rebuilt.
  if (Transform* p = parent()) return p->transformPoint(localPosition_);
  return localPosition_;
}

Quat Transform::rotation() const {
  Transform* p = parent();
  if (!p) return localRotation_;
  if (worldRotationAt_ != 0 && unchangedBefore(worldRotationAt_)) return worldRotation_;
  // Rotations are multiplied apart from the matrices, so scale in the chain cannot distort the
  // result.
  worldRotation_ = glm::normalize(p->rotation() * localRotation_);
  worldRotationAt_ = changeCount_ + 1;
  return worldRotation_;
}

// Multiplies the local scales axis by axis and ignores rotation, so under a rotated parent with
// uneven scale it is only an approximation.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
  return s;
}

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }

Vec3 Transform::inverseTransformPoint(const Vec3& p) const {
  return Vec3(glm::inverse(localToWorld()) * Vec4(p, 1.0f));
}

bool Transform::setPosition(const Vec3& p) {
  if (!checkFinite(isFinite(p), "position")) return false;
  if (parent()) {
    Mat4 inv;
    if (!parentInverse(inv, "position")) return false;
    const Vec3 local(inv * Vec4(p, 1.0f));
    // A finite world point can still overflow when multiplied by a very large inverse, so the
    // local result is tested before it is stored.
    if (!checkFinite(isFinite(local), "position")) return false;
    localPosition_ = local;
  } else {
    localPosition_ = p;
  }
  touch();
  return true;
}

bool Transform::setRotation(const Quat& q) {
  if (!checkFinite(isFinite(q) && glm::length(q) > 1e-12f, "rotation")) return false;
  if (Transform* par = parent()) {
    // A zero scale flattens the parent's axes: a world rotation under it means nothing.
    Mat4 inv;
    if (!parentInverse(inv, "rotation")) return false;
    // Takes the parent's turn out of the wanted one: with the parent at yaw 90 and a target of yaw
    // 120, the local yaw becomes 30.
    localRotation_ = glm::normalize(glm::inverse(par->rotation()) * q);
  } else {
    localRotation_ = glm::normalize(q);
  }
  touch();
  return true;
}

bool Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  // The rotation is tested before anything is written, so a bad one cannot leave the object with
  // only its position changed.
  if (!checkFinite(isFinite(q) && glm::length(q) > 1e-12f, "rotation")) return false;
  Transform* par = parent();
  if (!par) return setPosition(p) && setRotation(q);
  // Moved bodies and cars set both every step: invert the parent's pose once
  // (what setPosition then setRotation would do, the parent being the same).
  if (!checkFinite(isFinite(p), "position")) return false;
  Mat4 inv;
  if (!parentInverse(inv, "position")) return false;
  const Vec3 local(inv * Vec4(p, 1.0f));
  if (!checkFinite(isFinite(local), "position")) return false;
  localPosition_ = local;
  touch();
  localRotation_ = glm::normalize(glm::inverse(par->rotation()) * q);
  touch();
  return true;
}

bool Transform::rotate(const Vec3& eulerDegrees) {
  // Multiplying on the right turns the object about its own axes, not the parent's.
  return setLocalRotation(localRotation_ * quatFromEuler(eulerDegrees));
}

bool Transform::lookAt(const Vec3& target, const Vec3& up) {
  const Vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return true;  // already there: nothing to turn to
  // glm's quatLookAt looks down -Z; our forward is +Z.
  return setRotation(glm::quatLookAtLH(glm::normalize(dir), up));
}

// All refusals come before the first change, so a false result leaves the tree as it was. Asking
// for the present parent succeeds and does nothing, and a null parent makes the object a root.
bool Transform::setParent(Transform* newParent, bool worldPositionStays) {
  GameObject& self = gameObject();
  GameObject* np = newParent ? &newParent->gameObject() : nullptr;
  if (np == self.parent_) return true;
  // The walk starts at the new parent itself, so parenting an object to itself is caught too;
  // without it the parent chain could become an endless loop.
  for (GameObject* a = np; a; a = a->parent_)
    if (a == &self) {
      engine().log().error("Transform: cannot parent " + self.path() + " under its own descendant");
      return false;
    }
  if (np && np->destroying_) {
    engine().log().error("Transform: cannot parent " + self.path() + " under " + np->path() +
                         ", which is being destroyed");
    return false;
  }
  if (self.destroying_ && !self.rescuable_) {
    engine().log().error("Transform: cannot re-parent " + self.path() + " while it is being destroyed");
    return false;
  }
  // Keeping the world scale divides by the parent's scale, so a zero on any axis is refused here,
  // before the object is detached.
  if (worldPositionStays && np) {
    const Vec3 ps = newParent->lossyScale();
    if (ps.x == 0 || ps.y == 0 || ps.z == 0) {
      engine().log().error("Transform: cannot keep the world pose of " + self.path() + " under " + np->path() +
                           ", which has a zero scale");
      return false;
    }
  }
  // The world pose has to be read while the old parent is still linked.
  const Vec3 wp = position();
  const Quat wr = rotation();
  const Vec3 ws = lossyScale();
  World& w = self.world();
  w.detach(self);
  self.parent_ = np;
  if (np) np->children_.push_back(&self);
  else w.attachRoot(self);
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    // The local scale is the old world scale over the new parent's: 6 under a parent of 2 becomes
    // 3.
    const Vec3 ps = np ? newParent->lossyScale() : Vec3(1);
    localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  touch();
  // Only an object marked rescuable gets this far while it is being destroyed.
  if (self.destroying_) w.rescue(self);
  w.onHierarchyChanged();
  w.onActivityChanged(self);
  return true;
}

int Transform::childCount() const { return int(gameObject().children_.size()); }

Transform* Transform::child(int index) const {
  const auto& ch = gameObject().children_;
  if (index < 0 || index >= int(ch.size())) return nullptr;
  return ch[size_t(index)]->transform_;
}

// Follows one name per level: "Body/Wheel" looks for Body among the children, then for Wheel below
// it. The first child with a matching name is taken and there is no going back, so a second Body
// is not searched. An empty path gives this transform.
Transform* Transform::find(std::string_view path) const {
  const GameObject* cur = &gameObject();
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (const GameObject* c : cur->children_)
      if (c->name_ == part && !c->destroying_) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return cur->transform_;
}

// Roots are counted in the world's root list. An object found in neither list answers 0.
int Transform::siblingIndex() const {
  const GameObject& self = gameObject();
  const auto& list = self.parent_ ? self.parent_->children_ : self.world().roots_;
  auto it = std::find(list.begin(), list.end(), &self);
  return it == list.end() ? 0 : int(it - list.begin());
}

void Transform::setSiblingIndex(int index) {
  GameObject& self = gameObject();
  auto& list = self.parent_ ? self.parent_->children_ : self.world().roots_;
  auto it = std::find(list.begin(), list.end(), &self);
  if (it == list.end()) return;
  // The object is taken out before the index is clamped, so the index refers to the final order.
  // In A, B, C, moving A to 2 leaves B, C and then gives B, C, A; an index of 9 ends the same way.
  list.erase(it);
  index = std::clamp(index, 0, int(list.size()));
  list.insert(list.begin() + index, &self);
  self.world().onHierarchyChanged();
}

// A transform counts as a child of itself.
bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == &ancestor) return true;
  return false;
}

}  // namespace rh
