#include "platform/core/object.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/world.h"

namespace rh {

// ---- Component ----

Component::~Component() = default;

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (owner_) owner_->world().onEnabledChanged(*this);
}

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

// ---- GameObject ----

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  world_->onActivityChanged(*this);
}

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
  Component* raw = c.get();
  raw->owner_ = this;
  raw->type_ = type;
  raw->hooks_ = hooks;
  raw->handle_ = HandleTable::instance().add(raw);
  components_.push_back(std::move(c));
  world_->onComponentAdded(*raw);
  return raw;
}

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

void Transform::setLocalPosition(const Vec3& p) {
  if (checkFinite(isFinite(p), "position")) localPosition_ = p;
}
void Transform::setLocalRotation(const Quat& q) {
  if (checkFinite(isFinite(q) && glm::length(q) > 1e-12f, "rotation")) localRotation_ = glm::normalize(q);
}
void Transform::setLocalScale(const Vec3& s) {
  if (checkFinite(isFinite(s), "scale")) localScale_ = s;
}

Transform* Transform::parent() const {
  GameObject* p = gameObject().parent_;
  return p ? p->transform_ : nullptr;
}

Mat4 Transform::localToWorld() const {
  Mat4 m = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
           glm::scale(Mat4(1.0f), localScale_);
  if (Transform* p = parent()) return p->localToWorld() * m;
  return m;
}

Vec3 Transform::position() const {
  if (Transform* p = parent()) return p->transformPoint(localPosition_);
  return localPosition_;
}

Quat Transform::rotation() const {
  if (Transform* p = parent()) return glm::normalize(p->rotation() * localRotation_);
  return localRotation_;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
  return s;
}

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1.0f)); }

Vec3 Transform::inverseTransformPoint(const Vec3& p) const {
  return Vec3(glm::inverse(localToWorld()) * Vec4(p, 1.0f));
}

void Transform::setPosition(const Vec3& p) {
  if (!checkFinite(isFinite(p), "position")) return;
  if (Transform* par = parent()) localPosition_ = par->inverseTransformPoint(p);
  else localPosition_ = p;
}

void Transform::setRotation(const Quat& q) {
  if (!checkFinite(isFinite(q) && glm::length(q) > 1e-12f, "rotation")) return;
  if (Transform* par = parent()) localRotation_ = glm::normalize(glm::inverse(par->rotation()) * q);
  else localRotation_ = glm::normalize(q);
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  setPosition(p);
  setRotation(q);
}

void Transform::rotate(const Vec3& eulerDegrees) {
  setLocalRotation(localRotation_ * quatFromEuler(eulerDegrees));
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
  const Vec3 dir = target - position();
  if (glm::length(dir) < 1e-6f) return;
  // glm's quatLookAt looks down -Z; our forward is +Z.
  setRotation(glm::quatLookAtLH(glm::normalize(dir), up));
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
  GameObject& self = gameObject();
  GameObject* np = newParent ? &newParent->gameObject() : nullptr;
  if (np == self.parent_) return;
  for (GameObject* a = np; a; a = a->parent_)
    if (a == &self) {
      engine().log().error("Transform: cannot parent " + self.path() + " under its own descendant");
      return;
    }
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
    const Vec3 ps = np ? newParent->lossyScale() : Vec3(1);
    localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  w.onHierarchyChanged();
  w.onActivityChanged(self);
}

int Transform::childCount() const { return int(gameObject().children_.size()); }

Transform* Transform::child(int index) const {
  const auto& ch = gameObject().children_;
  if (index < 0 || index >= int(ch.size())) return nullptr;
  return ch[size_t(index)]->transform_;
}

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
  list.erase(it);
  index = std::clamp(index, 0, int(list.size()));
  list.insert(list.begin() + index, &self);
  self.world().onHierarchyChanged();
}

bool Transform::isChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == &ancestor) return true;
  return false;
}

}  // namespace rh
