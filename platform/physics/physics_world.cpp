/*
 * Keeps a Bullet world in step with the engine's components and Transforms. Added components are
 * queued; flush turns them into Objects that own a Bullet object and a slot per collider.
 * physicsStep then works in a fixed order: read changes into Bullet, simulate, write poses back,
 * gather touching pairs, call the hooks. Copies of the last applied values tell an edit by game
 * code from a result of the simulation, and Transform change counts spare re-reading unmoved
 * poses. Pairs are sorted by key, so one merge with the previous step's set yields the enter, stay
 * and exit events.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_internal.h"

namespace rh {

using namespace physics_detail;

namespace physics_detail {

// Folds the parents' local values in from the inside out: a child at x 1 under a parent at x 10
// with scale 2 lands at 10 + 2 * 1 = 12. Scale is multiplied per axis, so the shear of a rotated
// child under an uneven scale is not represented.
Pose worldPose(const Transform& t) {
  Pose p{t.localPosition(), t.localRotation(), t.localScale()};
  for (const Transform* par = t.parent(); par; par = par->parent()) {
    p.position = par->localPosition() + par->localRotation() * (par->localScale() * p.position);
    p.rotation = par->localRotation() * p.rotation;
    p.scale = par->localScale() * p.scale;
  }
  // Products of many rotations drift off unit length.
  p.rotation = glm::normalize(p.rotation);
  return p;
}

namespace {

// `point` in `t`'s local space, carried up to (not into) `ancestor`: the pose
// in the ancestor's space before its own scale. Depends only on local values,
// so it stays bit-identical while the chain between them does not change.
Pose chainTo(const Transform& t, const Transform& ancestor, const Vec3& point) {
  // With `t` equal to `ancestor` the loop does nothing and the point comes back with unit scale.
  // The rotation is left unnormalized; callers normalize it when they hand it to Bullet.
  Pose p{point, quatIdentity(), Vec3(1)};
  for (const Transform* o = &t; o && o != &ancestor; o = o->parent()) {
    p.position = o->localPosition() + o->localRotation() * (o->localScale() * p.position);
    p.rotation = o->localRotation() * p.rotation;
    p.scale = o->localScale() * p.scale;
  }
  return p;
}

}  // namespace

// The same key for both orders, with the lower serial in the high half: (7, 3) and (3, 7) both
// give 3 << 32 | 7. The cast comes before the shift, which would overflow 32 bits.
uint64_t pairKey(uint32_t s0, uint32_t s1) {
  if (s0 > s1) std::swap(s0, s1);
  return uint64_t(s0) << 32 | s1;
}

// Bullet asks this when two bounding boxes start to overlap, not again while the pair lasts.
// Whoever changes an answer of meets() therefore has to take the object out of the world and put
// it back.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const Object* a = objectOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
  const Object* b = objectOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
  return a && b && impl->meets(*a, *b);
}

namespace {

bool finiteTransform(const btTransform& t) {
  const btVector3& o = t.getOrigin();
  const btQuaternion q = t.getRotation();
  return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
         std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

bool finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

Vec3 absVec(const Vec3& v) { return Vec3(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)); }

// The centre is scaled here because the Bullet transform holds only position and rotation; the
// shape itself is already built to scale.
btTransform shapeWorld(const Pose& p, const Vec3& center) {
  return toBt(p.position + p.rotation * (p.scale * center), p.rotation);
}

// Bullet's sleeping thresholds (units/s, rad/s): its defaults for loose
// bodies, and the lower ones of a vehicle.
constexpr btScalar kBodyRestSpeed = 0.8f, kBodyRestTurn = 1.0f;
constexpr btScalar kVehicleRestSpeed = 0.05f, kVehicleRestTurn = 0.05f;

// Per-second drag as Bullet's per-step damping factor (v *= (1 - d)^dt).
btScalar dampingFor(float drag) { return btScalar(std::clamp(1.0f - std::exp(-drag), 0.0f, 1.0f)); }

// Removes the first match and keeps the order of the rest; false when the item is not listed.
template <class C>
bool eraseOne(std::vector<C*>& list, C* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

// Components of a collider's object, then of its body's object when that
// differs. Re-reads the list at each call: a hook may add components or
// destroy the object.
template <class Fn>
void deliver(Collider& self, Fn&& fn) {
  Ref<GameObject> owner(&self.gameObject());
  Rigidbody* rb = self.attachedRigidbody();
  // Null when the collider sits on the body's own object, whose components would otherwise get the
  // call twice.
  Ref<GameObject> bodyOwner(rb && &rb->gameObject() != &self.gameObject() ? &rb->gameObject() : nullptr);
  for (Ref<GameObject>* target : {&owner, &bodyOwner}) {
    // An index and a fresh size each turn, since a hook may grow the list; the Ref reads null once
    // the object is gone, which ends the loop.
    for (size_t i = 0;; ++i) {
      GameObject* o = target->get();
      if (!o || i >= o->components().size()) break;
      Component* c = o->components()[i].get();
      if (c->isRunning()) fn(*c);
    }
  }
}

// Describes the contact as seen by the side that is not `other`. A null state, used for exits,
// leaves contacts and relative velocity at zero.
Collision collisionFor(Collider& other, const PairState* state, bool selfIsA) {
  Collision col;
  col.collider = &other;
  col.rigidbody = other.attachedRigidbody();
  col.gameObject = &other.gameObject();
  col.transform = &other.transform();
  if (state) {
    col.contactCount = state->contactCount;
    for (int i = 0; i < state->contactCount; ++i) {
      col.contacts[size_t(i)] = state->contacts[size_t(i)];
      // Stored normals point toward side a; for side b they are turned so that they again point
      // toward the receiver.
      if (!selfIsA) col.contacts[size_t(i)].normal = -col.contacts[size_t(i)].normal;
    }
    col.relativeVelocity = selfIsA ? state->velocityB - state->velocityA : state->velocityA - state->velocityB;
  }
  return col;
}

}  // namespace
}  // namespace physics_detail

// ---- Impl: set-up and structure ----

namespace {

// Vehicles run at the start of each step, before gravity and integration, so
// that their suspension and tyre impulses are part of the step's motion (as
// an action after integration they would leave a resting car with a
// velocity of g·dt upward). An asleep vehicle stands on its springs: its
// rays and impulses would only hold it where it is, so it is skipped until
// input, a contact or code wakes its body.
void preTick(btDynamicsWorld* w, btScalar dt) {
  auto* impl = static_cast<PhysicsWorld::Impl*>(w->getWorldUserInfo());
  for (Object* o : impl->vehicles)
    if (o->vehicleInWorld) {
      // writeBack reads this flag to tell a vehicle that slept through the step from one whose
      // wheels were updated.
      o->vehicleRan = o->object->isActive();
      if (!o->vehicleRan) continue;
      // beginStep has to come first: updateVehicle casts its wheel rays through the list gathered
      // here.
      o->raycaster->beginStep(*o->vehicle);
      o->vehicle->updateVehicle(dt);
      o->raycaster->endStep();
    }
}

}  // namespace

// Hooks this object into the Bullet world before anything is inserted, so that the first pair
// already goes through the filter.
PhysicsWorld::Impl::Impl(PhysicsWorld& o) : owner(o), engine(o.engine()) {
  // `true` asks for the callback before each tick. `this` becomes the world's user info, which
  // preTick casts back.
  world.setInternalTickCallback(&preTick, this, true);
  filter.impl = this;
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(toBt(gravity));
  // Only moving objects need their bounds refreshed; moved statics are updated one by one.
  world.setForceUpdateAllAabbs(false);
  // The tree stretches a moving object's bounds ahead of it by this share of their half size: a
  // 4-unit long object gets 1 unit. Its tree node then needs fewer updates, at the price of a few
  // more candidate pairs.
  broadphase.m_prediction = 0.5f;
}

// The Bullet world keeps raw pointers, so each object leaves it before its memory goes.
PhysicsWorld::Impl::~Impl() {
  for (auto& o : objects)
    if (o) extract(*o);
  objects.clear();
}

// The reference stays good while the list grows, because the list holds pointers; it ends with
// freeObject.
Object& PhysicsWorld::Impl::newObject(Kind kind) {
  auto o = std::make_unique<Object>();
  o->kind = kind;
  o->serial = nextObjectSerial++;
  Object& ref = *o;
  objects.push_back(std::move(o));
  return ref;
}

// Does nothing for an object already in the world, or for a body whose Bullet object rebuildBody
// has yet to make.
void PhysicsWorld::Impl::insert(Object& o) {
  if (o.inWorld || !o.object) return;
  // The mask -1 accepts everything on Bullet's side; PairFilter makes the real choice.
  if (o.kind == Kind::Body) world.addRigidBody(o.rigid(), int(o.layerBits), -1);
  else world.addCollisionObject(o.object.get(), int(o.layerBits), -1);
  o.inWorld = true;
  // The vehicle of a kinematic body is not run: the body's Transform moves it, not its wheels.
  if (o.vehicle && !o.applied.kinematic) o.vehicleInWorld = true;
}

// Leaving the world drops the object's pairs and contact manifolds in Bullet, so extract followed
// by insert makes every pair pass the filter anew.
void PhysicsWorld::Impl::extract(Object& o) {
  o.vehicleInWorld = false;
  if (!o.inWorld) return;
  if (o.kind == Kind::Body) world.removeRigidBody(o.rigid());
  else world.removeCollisionObject(o.object.get());
  o.inWorld = false;
}

void PhysicsWorld::Impl::freeObject(Object& o) {
  extract(o);
  for (auto& slot : objects)
    if (slot.get() == &o) {
      // The slot is emptied, not erased, so callers that are walking `objects` keep valid
      // iterators. The reference `o` is dead from here on.
      slot.reset();
      ++removedCount;
      return;
    }
}

// Closes the gaps left by freeObject. flush calls it first, before its own walk over the list; it
// must not run inside a loop over `objects`.
void PhysicsWorld::Impl::compact() {
  if (removedCount == 0) return;
  objects.erase(std::remove(objects.begin(), objects.end(), nullptr), objects.end());
  removedCount = 0;
}

// An object answers for all its slots at once: colliders on Car (bit 16) and Wreck (bit 32) give
// 48, and it meets whatever either row of the matrix meets. Without slots both masks become 0.
void PhysicsWorld::Impl::refreshLayers(Object& o) {
  uint32_t bits = 0, meetsMask = 0;
  for (const Slot& s : o.slots) {
    bits |= s.layerBits;
    for (int l = 0; l < kPhysicsLayerCount; ++l)
      if (s.layerBits & (1u << l)) meetsMask |= layers[size_t(l)];
  }
  o.layerBits = bits;
  o.meetsBits = meetsMask;
}

// One ignored pair of colliders is enough to keep the two whole objects apart. The early return
// matters because this runs for each candidate pair and wheel ray target.
bool PhysicsWorld::Impl::ignoredBetween(const Object& a, const Object& b) const {
  if (ignoredKeys.empty()) return false;
  for (const Slot& sa : a.slots)
    for (const Slot& sb : b.slots)
      if (ignoredKeys.count(pairKey(sa.collider->link_.value.serial, sb.collider->link_.value.serial))) return true;
  return false;
}

// Which objects may touch. Statics never meet statics; a kinematic body meets
// only dynamic bodies and triggers (nothing would push or report); a body's
// own triggers never meet it. Then layers and ignored pairs.
bool PhysicsWorld::Impl::meets(const Object& a, const Object& b) const {
  if (&a == &b) return false;
  if (a.isStaticLike() && b.isStaticLike()) return false;
  // A static counts as kinematic here, so that kinematic against static falls under the same rule
  // as two kinematic bodies.
  const bool aKin = a.isKinematicBody() || a.kind == Kind::Static;
  const bool bKin = b.isKinematicBody() || b.kind == Kind::Static;
  if (a.kind != Kind::Trigger && b.kind != Kind::Trigger && aKin && bKin) return false;
  if (a.kind == Kind::Trigger && b.kind == Kind::Body && a.attached == b.body) return false;
  if (b.kind == Kind::Trigger && a.kind == Kind::Body && b.attached == a.body) return false;
  if (a.kind == Kind::Trigger && b.kind == Kind::Trigger && a.attached && a.attached == b.attached) return false;
  // Each side's layers must appear in what the other side meets. The masks are unions over the
  // slots, so one matching collider on each side lets the objects form a pair.
  if (!(a.layerBits & b.meetsBits) || !(b.layerBits & a.meetsBits)) return false;
  return !ignoredBetween(a, b);
}

// Brings queued components into the world. Bodies go first so that colliders and wheels find them;
// rebuilds come last so that a body with ten new colliders is built once, not ten times.
void PhysicsWorld::Impl::flush() {
  compact();
  // Placements are the only source of rebuild flags here; without any the
  // walk below has nothing to do (queries call this every time).
  if (pendingBodies.empty() && pendingColliders.empty() && pendingWheels.empty()) return;
  if (!pendingBodies.empty()) {
    std::vector<Rigidbody*> list;
    // Swapped out because placing can queue more. placeBody pushes colliders it takes over onto
    // pendingColliders, and the next block of this same flush places them.
    list.swap(pendingBodies);
    for (Rigidbody* rb : list) {
      // Cleared even when the component has stopped, so that it can be queued again later.
      rb->link_.value.pending = false;
      if (rb->isRunning()) placeBody(*rb);
    }
  }
  if (!pendingColliders.empty()) {
    std::vector<Collider*> list;
    // Taken as a whole for the same reason as the bodies.
    list.swap(pendingColliders);
    for (Collider* c : list) {
      c->link_.value.pending = false;
      if (c->isRunning()) placeCollider(*c);
    }
  }
  if (!pendingWheels.empty()) {
    std::vector<WheelCollider*> list;
    list.swap(pendingWheels);
    for (WheelCollider* w : list) {
      w->link_.value.pending = false;
      if (w->isRunning()) placeWheel(*w);
    }
  }
  for (auto& o : objects) {
    if (!o) continue;
    // rebuildBody ends with its own insert, so a dirty body needs no separate reinsertion.
    if (o->kind == Kind::Body && o->shapeDirty) rebuildBody(*o);
    else if (o->reinsert) {
      extract(*o);
      insert(*o);
    }
    o->reinsert = false;
    // After the body, because a vehicle is built on an existing Bullet body.
    if (o->kind == Kind::Body && o->vehicleDirty) rebuildVehicle(*o);
  }
}

// Makes only the record and claims what hangs below it; the Bullet body appears in rebuildBody,
// which shapeDirty asks for.
void PhysicsWorld::Impl::placeBody(Rigidbody& rb) {
  Object& o = newObject(Kind::Body);
  o.body = &rb;
  rb.link_.value.object = &o;
  AppliedBody& a = o.applied;
  // The negated test also catches NaN. There is no earlier accepted value to fall back on yet, so
  // bad fields get defaults here, while syncBody restores the last good ones.
  if (!(std::isfinite(rb.mass) && rb.mass > 0)) {
    reportError("Rigidbody on " + rb.path() + ": mass must be above 0, got " + std::to_string(rb.mass) + "; using 1");
    rb.mass = 1;
  }
  if (!(std::isfinite(rb.drag) && rb.drag >= 0)) rb.drag = 0;
  if (!(std::isfinite(rb.angularDrag) && rb.angularDrag >= 0)) rb.angularDrag = 0.05f;
  if (!isFinite(rb.centerOfMass)) rb.centerOfMass = Vec3(0);
  if (!isFinite(rb.velocity)) rb.velocity = Vec3(0);
  if (!isFinite(rb.angularVelocity)) rb.angularVelocity = Vec3(0);
  // From now on these copies are the reference: syncBody treats any difference from them as a
  // change made by game code.
  a.mass = rb.mass;
  a.drag = rb.drag;
  a.angularDrag = rb.angularDrag;
  a.useGravity = rb.useGravity;
  a.kinematic = rb.isKinematic;
  a.centerOfMass = rb.centerOfMass;
  a.freezeRotation = rb.freezeRotation;
  a.constraints = rb.constraints;
  a.velocity = rb.velocity;
  a.angularVelocity = rb.angularVelocity;

  // Claim the colliders and wheels below the body, down to any nested body.
  auto claim = [&](auto&& self, GameObject& g) -> void {
    // The lambda receives itself as an argument so that it can recurse into child objects.
    for (size_t i = 0; i < g.components().size(); ++i) {
      Component* comp = g.components()[i].get();
      if (auto* c = dynamic_cast<Collider*>(comp)) {
        Collider::Link& l = c->link_.value;
        // A collider without an object is skipped: it is still queued or waiting and will find
        // this body by itself in placeCollider.
        if (l.world != &owner || !l.object || !c->isRunning()) continue;
        if (c->isTrigger) {
          // A trigger stays a separate object even below a body. It is only told whom it rides
          // with, and reinserted so that its pair with that body is filtered out.
          if (l.object->kind == Kind::Trigger && l.object->attached != &rb) {
            l.object->attached = &rb;
            l.object->object->forceActivationState(DISABLE_DEACTIVATION);
            l.object->reinsert = true;
          }
          continue;
        }
        if (l.object == &o) continue;
        // Leaves its static object, or the slot of a body further up, which is rebuilt without it.
        // Queued afterwards, it is placed into this body's slots in the same flush.
        detachCollider(*c);
        c->link_.value.pending = true;
        pendingColliders.push_back(c);
      } else if (auto* w = dynamic_cast<WheelCollider*>(comp)) {
        WheelCollider::Link& l = w->link_.value;
        // A pending wheel finds the body on its own in placeWheel; claiming it here too would list
        // it twice.
        if (l.world != &owner || l.pending || !w->isRunning()) continue;
        if (l.body == &o) continue;
        // The wheel moves over from a body further up, which then needs its vehicle rebuilt with
        // one wheel fewer.
        if (l.body) {
          auto& list = l.body->wheels;
          list.erase(std::remove_if(list.begin(), list.end(), [&](const WheelApplied& e) { return e.wheel == w; }),
                     list.end());
          l.body->vehicleDirty = true;
        } else {
          eraseOne(looseWheels, w);
        }
        l.body = &o;
        o.wheels.push_back({w, false});
        o.vehicleDirty = true;
      }
    }
    for (GameObject* child : g.children()) {
      // A child with a running Rigidbody of its own ends the descent: everything below it belongs
      // to that body.
      Rigidbody* nested = nullptr;
      for (const auto& comp : child->components())
        if (auto* r = dynamic_cast<Rigidbody*>(comp.get()); r && r->isRunning()) nested = r;
      if (!nested) self(self, *child);
    }
  };
  claim(claim, rb.gameObject());
  // Recording the present pose keeps the first sync from taking the placement for a motion.
  o.lastPose = worldPose(rb.transform());
  o.syncedAt = Transform::changeCount();
  o.shapeDirty = true;
}

// The collider ends in one of three places: a slot of the body above it, an object of its own, or
// the waiting list when its shape cannot be built.
void PhysicsWorld::Impl::placeCollider(Collider& c) {
  ShapeDesc spec;
  std::string why;
  Collider::Link& l = c.link_.value;
  // Left out until fixed (retried at each step), reported once.
  auto leaveOut = [&] {
    if (!l.reported)
      reportError(std::string(c.typeName()) + " on " + c.path() + ": " + why + "; it is left out of the world");
    l.reported = true;
    waiting.push_back(&c);
  };
  if (!c.describe(spec, why)) {
    leaveOut();
    return;
  }
  Rigidbody* rb = c.attachedRigidbody();
  // Null also when the body exists but has not been placed; placeBody then claims the collider
  // later.
  Object* bodyObject = rb ? rb->link_.value.object : nullptr;
  // Only solid colliders join the body. The slot holds just the description; rebuildBody makes the
  // shape, since it needs the body's scale and centre of mass.
  if (!c.isTrigger && bodyObject) {
    Slot s;
    s.collider = &c;
    s.spec = spec;
    s.layerBits = layerBit(c.layer);
    bodyObject->slots.push_back(std::move(s));
    l.object = bodyObject;
    l.slot = int(bodyObject->slots.size()) - 1;
    bodyObject->shapeDirty = true;
    l.reported = false;
    return;
  }
  Object& o = newObject(c.isTrigger ? Kind::Trigger : Kind::Static);
  o.attached = c.isTrigger && bodyObject ? rb : nullptr;
  // On failure the half-made object goes first, then the collider joins the waiting list with
  // `why` already filled in.
  if (!buildStandalone(o, c, spec, why)) {
    freeObject(o);
    leaveOut();
    return;
  }
  l.reported = false;
  insert(o);
}

// Builds a static or trigger object around one collider. On failure it returns before touching `o`
// or the collider's link, so the caller has only the empty object to free.
bool PhysicsWorld::Impl::buildStandalone(Object& o, Collider& c, const ShapeDesc& spec, std::string& why) {
  const Pose p = worldPose(c.transform());
  // The shape takes absolute scale, while the slot keeps the signed one, so that later comparisons
  // with the Transform are exact.
  BuiltShape built = buildShape(spec, absVec(p.scale), false, why);
  if (!built.shape) return false;
  Slot s;
  s.collider = &c;
  s.spec = spec;
  s.scale = p.scale;
  s.minExtent = built.minExtent;
  s.layerBits = layerBit(c.layer);
  s.shape = std::move(built.shape);
  s.inner = std::move(built.inner);
  auto co = std::make_unique<btCollisionObject>();
  // The address survives the move of the slot into the list below, as the slot owns the shape
  // through a pointer.
  co->setCollisionShape(s.shape.get());
  co->setUserPointer(&o);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  // Contacts are still found and reported, but the solver does not push anything apart.
  if (o.kind == Kind::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  co->setCollisionFlags(flags);
  co->setWorldTransform(shapeWorld(p, spec.center));
  // A trigger that rides on a body must always be tested; a static one only
  // when something active comes near.
  co->forceActivationState(o.attached ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  o.slots.clear();
  o.slots.push_back(std::move(s));
  o.object = std::move(co);
  o.lastPose = p;
  o.syncedAt = Transform::changeCount();
  // Start and end of the first sweep coincide, so a new object does not sweep in from the origin.
  o.prevWorld = o.object->getWorldTransform();
  c.link_.value.object = &o;
  c.link_.value.slot = 0;
  refreshLayers(o);
  return true;
}

// Builds the Bullet body, or refits the existing one, from the slots and the applied values. It
// reads the pose from the Transform and marks the body as teleported, so it is a placement and not
// a motion.
void PhysicsWorld::Impl::rebuildBody(Object& o) {
  Rigidbody& rb = *o.body;
  AppliedBody& a = o.applied;
  // Out of the world while shape, mass and flags change: contacts kept from before would name
  // children of the old compound.
  extract(o);
  const Pose bp = worldPose(rb.transform());
  o.lastPose = bp;
  o.syncedAt = Transform::changeCount();
  // New shapes first; the old ones go once the body holds the new compound.
  auto compound = std::make_unique<btCompoundShape>(true, int(o.slots.size()));
  std::vector<Collider*> dropped;
  std::vector<Slot> kept;
  for (Slot& s : o.slots) {
    std::string why;
    // The slot is first placed in the body's space without the body's scale, then scaled by it:
    // local x 1.5 on a body with scale 2 sits at 3.
    const Pose rel = chainTo(s.collider->transform(), rb.transform(), s.spec.center);
    const Vec3 relPos = bp.scale * rel.position;
    const Vec3 scale = bp.scale * rel.scale;
    BuiltShape built = buildShape(s.spec, absVec(scale), true, why);
    // One bad shape does not stop the body. Its collider is dropped and retried with the waiting
    // ones at the next step.
    if (!built.shape) {
      Collider::Link& l = s.collider->link_.value;
      if (!l.reported)
        reportError(std::string(s.collider->typeName()) + " on " + s.collider->path() + ": " + why +
                    "; it is left out of the world");
      l.reported = true;
      dropped.push_back(s.collider);
      continue;
    }
    Slot n;
    n.collider = s.collider;
    n.spec = s.spec;
    n.scale = scale;
    n.relative = {relPos, rel.rotation, scale};
    n.shape = std::move(built.shape);
    n.inner = std::move(built.inner);
    n.minExtent = built.minExtent;
    n.layerBits = layerBit(s.collider->layer);
    // Bullet puts a body's origin at its centre of mass, so children are shifted by it: with the
    // centre at y 0.5, a collider at y 1 gets local y 0.5.
    n.local = toBt(relPos - a.centerOfMass, glm::normalize(rel.rotation));
    // Child and slot are added together, so child number i is slot i. Rays, contacts and
    // updateChildTransform all depend on this.
    compound->addChildShape(n.local, n.shape.get());
    kept.push_back(std::move(n));
  }
  for (Collider* c : dropped) {
    c->link_.value.object = nullptr;
    c->link_.value.slot = -1;
    waiting.push_back(c);
  }
  // Dropped slots leave no gaps, so the survivors are numbered again.
  for (size_t i = 0; i < kept.size(); ++i) kept[i].collider->link_.value.slot = int(i);

  // Bullet takes mass 0 to mean a body that forces cannot move, which is what a kinematic one
  // needs.
  const btScalar mass = a.kinematic ? btScalar(0) : btScalar(a.mass);
  btVector3 inertia(0, 0, 0);
  if (mass > 0) {
    if (compound->getNumChildShapes() > 0) compound->calculateLocalInertia(mass, inertia);
    // A zero or NaN inertia would break the solver's angular response, so the whole vector is
    // replaced.
    if (!(inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0) || !finite(inertia))
      inertia = btVector3(0.1f, 0.1f, 0.1f) * mass;  // a body without colliders turns like a 1-unit ball
  }
  // From Transform origin to centre of mass, turned with the body. writeBack does the reverse.
  const btTransform com = toBt(bp.position + bp.rotation * a.centerOfMass, bp.rotation);
  btRigidBody* body = o.rigid();
  if (!body) {
    // The motion state is null: poses go through setWorldTransform and writeBack instead.
    btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, compound.get(), inertia);
    ci.m_startWorldTransform = com;
    auto created = std::make_unique<btRigidBody>(ci);
    created->setUserPointer(&o);
    created->setLinearVelocity(toBt(a.velocity));
    created->setAngularVelocity(toBt(a.angularVelocity));
    body = created.get();
    o.object = std::move(created);
  } else {
    body->setCollisionShape(compound.get());
    body->setMassProps(mass, inertia);
    body->updateInertiaTensor();
    body->setWorldTransform(com);
    // Bullet derives a kinematic body's velocity from the gap between its interpolation and world
    // transforms. Setting both closes the gap, so a rebuild does not shove its neighbours.
    body->setInterpolationWorldTransform(com);
  }
  // Only now are the old compound and, with the next line, the old shapes freed: the body already
  // points to the new ones.
  o.compound = std::move(compound);
  o.slots = std::move(kept);
  refreshLayers(o);
  if (o.slots.empty()) o.layerBits = 0;  // a body without colliders touches nothing

  // setMassProps marks a body of mass 0 as static, so both flags are cleared before the kinematic
  // one is set.
  int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (a.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  body->setCollisionFlags(flags);
  body->setDamping(dampingFor(a.drag), dampingFor(a.angularDrag));
  const RigidbodyConstraints& k = a.constraints;
  // A factor of 0 cancels any push along that axis, from the solver as well as from code.
  body->setLinearFactor(btVector3(k.freezePositionX ? 0 : 1, k.freezePositionY ? 0 : 1, k.freezePositionZ ? 0 : 1));
  if (a.freezeRotation) body->setAngularFactor(btVector3(0, 0, 0));
  else body->setAngularFactor(btVector3(k.freezeRotationX ? 0 : 1, k.freezeRotationY ? 0 : 1, k.freezeRotationZ ? 0 : 1));
  if (a.useGravity) {
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(toBt(gravity));
  } else {
    // Without this flag, adding the body to the world would give it the world's gravity again.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
  if (a.kinematic) {
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
  }
  // Kinematic bodies are moved by code and driven vehicles need their wheels
  // every step: neither may fall asleep.
  if (a.kinematic || (o.driven && !o.wheels.empty())) body->forceActivationState(DISABLE_DEACTIVATION);
  else if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
  // Wakes the body: what held it up may no longer touch its new shape.
  body->activate(true);
  o.prevWorld = body->getWorldTransform();
  // Tells sweep() to leave this step out.
  o.teleported = true;
  o.shapeDirty = false;
  insert(o);
  // The wheel mounts are relative to the centre of mass and the vehicle may depend on a new mode,
  // so it is made again.
  if (!o.wheels.empty()) o.vehicleDirty = true;
}

// Drops the old vehicle and, if wheels remain, builds one with the mounts in place. Springs,
// friction and drive are not set here; syncWheels writes them at each step.
void PhysicsWorld::Impl::rebuildVehicle(Object& o) {
  o.vehicleDirty = false;
  o.vehicleInWorld = false;
  // The vehicle goes before the raycaster it points to.
  o.vehicle.reset();
  o.raycaster.reset();
  // With the last wheel gone the body sleeps by the rules for loose bodies again.
  if (btRigidBody* body = o.rigid(); body && o.wheels.empty())
    body->setSleepingThresholds(kBodyRestSpeed, kBodyRestTurn);
  if (o.wheels.empty() || !o.rigid()) return;
  o.raycaster = std::make_unique<WheelRaycaster>(*this, o);
  btRaycastVehicle::btVehicleTuning tuning;
  o.vehicle = std::make_unique<btRaycastVehicle>(tuning, o.rigid(), o.raycaster.get());
  // Right is x, up is y and forward is z.
  o.vehicle->setCoordinateSystem(0, 1, 2);
  Rigidbody& rb = *o.body;
  const Pose bp = worldPose(rb.transform());
  for (size_t i = 0; i < o.wheels.size(); ++i) {
    WheelCollider& w = *o.wheels[i].wheel;
    const Pose rel = chainTo(w.transform(), rb.transform(), w.center);
    // Relative to the centre of mass, like the compound's children. A wheel ahead of it (z above
    // 0) is declared a front wheel, and the 0.01 floors keep a zero radius or travel from reaching
    // Bullet.
    const Vec3 at = bp.scale * rel.position - o.applied.centerOfMass;
    // Axle along -x so that a positive engine force drives along +z.
    o.vehicle->addWheel(toBt(at), btVector3(0, -1, 0), btVector3(-1, 0, 0), std::max(w.suspensionDistance, 0.01f),
                        std::max(w.radius, 0.01f), tuning, at.z > 0);
    w.link_.value.body = &o;
    w.link_.value.index = int(i);
  }
  o.vehicle->resetSuspension();
  // A car settles on its springs with a slow sway that Bullet's thresholds
  // for loose bodies would freeze mid-way: a vehicle sleeps only at rest.
  o.rigid()->setSleepingThresholds(kVehicleRestSpeed, kVehicleRestTurn);
  // `driven` outlives the rebuild, so a car that has been driven stays awake after losing or
  // gaining a wheel.
  if (o.driven) o.rigid()->forceActivationState(DISABLE_DEACTIVATION);
  else o.rigid()->activate(true);
  // Outside the world the flag stays false, and insert sets it when the body goes in.
  if (o.inWorld && !o.applied.kinematic) o.vehicleInWorld = true;
}

// A wheel without a placed body is parked in looseWheels, from where placeBody claims it if a body
// appears above it.
void PhysicsWorld::Impl::placeWheel(WheelCollider& w) {
  Rigidbody* rb = w.attachedRigidbody();
  Object* body = rb ? rb->link_.value.object : nullptr;
  if (!body) {
    engine.log().warning("WheelCollider on " + w.path() + " has no Rigidbody above it; it does nothing");
    looseWheels.push_back(&w);
    return;
  }
  body->wheels.push_back({&w, false});
  w.link_.value.body = body;
  body->vehicleDirty = true;
}

// Takes the collider out of whatever holds it. It does not touch the pending flag, so a caller
// that wants the collider back must queue it.
void PhysicsWorld::Impl::detachCollider(Collider& c) {
  Collider::Link& l = c.link_.value;
  Object* o = l.object;
  l.object = nullptr;
  const int slot = l.slot;
  l.slot = -1;
  if (!o) return;
  if (o->kind == Kind::Body) {
    // Erasing shifts the later slots down by one, so their colliders get new numbers: removing
    // slot 1 of 4 turns 2 and 3 into 1 and 2.
    if (slot >= 0 && size_t(slot) < o->slots.size()) o->slots.erase(o->slots.begin() + slot);
    for (size_t i = 0; i < o->slots.size(); ++i) o->slots[i].collider->link_.value.slot = int(i);
    // The compound still names the freed shape: rebuild before anything reads it.
    rebuildBody(*o);
  } else {
    freeObject(*o);
  }
}

// Empties the slots of a body that is about to be freed and queues its running colliders. Unlike
// detachCollider it rebuilds nothing, so the body must already be out of the world.
void PhysicsWorld::Impl::releaseMembers(Object& o) {
  for (Slot& s : o.slots) {
    Collider& c = *s.collider;
    c.link_.value.object = nullptr;
    c.link_.value.slot = -1;
    if (c.isRunning() && !c.link_.value.pending) {
      c.link_.value.pending = true;
      pendingColliders.push_back(&c);
    }
  }
  o.slots.clear();
}

// Entries whose collider has been destroyed are removed. The key set mirrors the list, so it is
// refilled whenever the list shrinks.
void PhysicsWorld::Impl::pruneIgnored() {
  const size_t before = ignored.size();
  ignored.erase(std::remove_if(ignored.begin(), ignored.end(), [](const Ignored& i) { return !i.a || !i.b; }),
                ignored.end());
  if (ignored.size() == before) return;
  ignoredKeys.clear();
  for (const Ignored& i : ignored) ignoredKeys.insert(i.key);
}

// ---- Impl: one step ----

void PhysicsWorld::Impl::syncBeforeStep(float dt) {
  if (!waiting.empty()) {
    // Colliders with a bad shape are retried quietly until the shape is fixed.
    std::vector<Collider*> list;
    // Swapped out first, because placing a collider can put it back on the waiting list.
    list.swap(waiting);
    for (Collider* c : list) {
      ShapeDesc spec;
      std::string why;
      // A stopped collider leaves the list; addCollider queues it when it runs again.
      if (!c->isRunning()) continue;
      if (c->describe(spec, why)) {
        c->link_.value.pending = true;
        pendingColliders.push_back(c);
      } else {
        waiting.push_back(c);
      }
    }
    // The retried colliders take part in the step that is about to run.
    flush();
  }
  std::vector<Collider*> changedKind;
  vehicles.clear();
  for (size_t i = 0; i < objects.size(); ++i) {
    Object* o = objects[i].get();
    if (!o) continue;
    // Only noted during the walk: detaching frees or rebuilds the very object whose slots are
    // being read.
    for (const Slot& s : o->slots)
      if (s.collider->isTrigger != (o->kind == Kind::Trigger)) changedKind.push_back(s.collider);
    if (o->kind == Kind::Body) {
      syncBody(*o, dt);
      if (o->vehicleInWorld) vehicles.push_back(o);
    } else {
      syncStandalone(*o);
    }
  }
  // A collider that became (or stopped being) a trigger moves to another kind of object.
  for (Collider* c : changedKind) {
    detachCollider(*c);
    if (!c->link_.value.pending) {
      c->link_.value.pending = true;
      pendingColliders.push_back(c);
    }
  }
  if (changedKind.empty()) return;
  flush();
  // Listed again, since the detaching may have freed objects or rebuilt their vehicles, and
  // preTick follows these raw pointers.
  vehicles.clear();
  for (auto& o : objects)
    if (o && o->vehicleInWorld) vehicles.push_back(o.get());
}

// Carries layer, shape and pose changes of a static or trigger into Bullet. A shape that cannot be
// built leaves the old one in place.
void PhysicsWorld::Impl::syncStandalone(Object& o) {
  o.moved = false;
  o.teleported = false;
  Slot& s = o.slots[0];
  Collider& c = *s.collider;
  // Most statics and triggers never move or change: their pose is read
  // again only after their Transform (or a parent) changed.
  const bool unmoved = !changedSince(c.transform(), o.syncedAt);
  // A slot with a refused shape does not take this shortcut, so it is tried again until it fits.
  if (unmoved && layerBit(c.layer) == s.layerBits && !s.reportedBadShape && c.matches(s.spec)) {
    o.syncedAt = Transform::changeCount();
    return;
  }
  // Pairs were filtered with the old layer, so the object has to re-enter the world.
  if (layerBit(c.layer) != s.layerBits) {
    s.layerBits = layerBit(c.layer);
    refreshLayers(o);
    extract(o);
    insert(o);
  }
  const Pose p = unmoved ? o.lastPose : worldPose(c.transform());
  o.syncedAt = Transform::changeCount();
  bool reshaped = false;
  if (c.matches(s.spec) && p.scale == s.scale) {
    s.reportedBadShape = false;
  } else {
    ShapeDesc spec;
    std::string why;
    if (!c.describe(spec, why)) {
      if (!s.reportedBadShape && !(spec == s.spec && p.scale == s.scale))
        reportError(std::string(c.typeName()) + " on " + c.path() + ": " + why + "; the shape is kept as it was");
      s.reportedBadShape = true;
    } else if (!(spec == s.spec) || p.scale != s.scale) {
      // The new shape is built before anything is taken apart, so a failure costs nothing.
      BuiltShape built = buildShape(spec, absVec(p.scale), false, why);
      if (!built.shape) {
        if (!s.reportedBadShape) reportError(std::string(c.typeName()) + " on " + c.path() + ": " + why);
        s.reportedBadShape = true;
      } else {
        extract(o);
        // The object is switched over before the next line frees the shape it used until now.
        o.object->setCollisionShape(built.shape.get());
        s.shape = std::move(built.shape);
        s.inner = std::move(built.inner);
        s.minExtent = built.minExtent;
        s.spec = spec;
        s.scale = p.scale;
        s.reportedBadShape = false;
        insert(o);
        reshaped = true;
      }
    } else {
      s.reportedBadShape = false;
    }
  }
  // A layer change alone ends here, without counting as movement.
  if (p == o.lastPose && !reshaped) return;
  // The sweep runs from this pose to the new one. A change of shape cancels it through
  // `teleported`.
  o.prevWorld = o.object->getWorldTransform();
  o.object->setWorldTransform(shapeWorld(p, s.spec.center));
  o.lastPose = p;
  o.moved = true;
  o.teleported = reshaped;
  if (o.inWorld) {
    // Bullet is told not to refresh all bounds each step, so a moved static has to be updated by
    // hand.
    world.updateSingleAabb(o.object.get());
    if (!o.attached) {
      // Asleep statics are not tested against asleep bodies: wake it for this step.
      o.object->forceActivationState(ACTIVE_TAG);
      o.wakeOnce = true;
    }
  }
}

// Carries the game's edits into Bullet in this order: refuse bad values, slots, rebuild, pose,
// velocities, queued forces, wheels. The rebuild precedes the rest because it resets pose and
// activation.
void PhysicsWorld::Impl::syncBody(Object& o, float dt) {
  Rigidbody& rb = *o.body;
  AppliedBody& a = o.applied;
  btRigidBody* body = o.rigid();
  o.teleported = false;
  // The bad value is overwritten with the last accepted one, so it is reported once and not at
  // each step.
  auto refuse = [&](const char* what, auto restore) {
    reportError("Rigidbody on " + rb.path() + ": refused " + what + "; kept the previous value");
    restore();
  };
  if (!(std::isfinite(rb.mass) && rb.mass > 0)) refuse("a mass that is not above 0", [&] { rb.mass = a.mass; });
  if (!(std::isfinite(rb.drag) && rb.drag >= 0)) refuse("a negative or non-finite drag", [&] { rb.drag = a.drag; });
  if (!(std::isfinite(rb.angularDrag) && rb.angularDrag >= 0))
    refuse("a negative or non-finite angular drag", [&] { rb.angularDrag = a.angularDrag; });
  if (!isFinite(rb.centerOfMass)) refuse("a non-finite centre of mass", [&] { rb.centerOfMass = a.centerOfMass; });
  if (!isFinite(rb.velocity)) refuse("a non-finite velocity", [&] { rb.velocity = a.velocity; });
  if (!isFinite(rb.angularVelocity))
    refuse("a non-finite angular velocity", [&] { rb.angularVelocity = a.angularVelocity; });

  // Changes that touch mass, flags, gravity or the compound's origin go through a full rebuild
  // instead of being patched one by one.
  bool rebuild = rb.isKinematic != a.kinematic || rb.centerOfMass != a.centerOfMass ||
                 rb.useGravity != a.useGravity || rb.freezeRotation != a.freezeRotation ||
                 !(rb.constraints == a.constraints);
  // Poses are read again only where a Transform changed since the last read
  // (writeBack's own writes do not count).
  const uint64_t since = o.syncedAt;
  const Pose bp = changedSince(rb.transform(), since) ? worldPose(rb.transform()) : o.lastPose;
  for (Slot& s : o.slots) {
    Collider& c = *s.collider;
    if (layerBit(c.layer) != s.layerBits) {
      s.layerBits = layerBit(c.layer);
      refreshLayers(o);
      o.reinsert = true;
    }
    // Slots with nothing new cost only these checks.
    if (!s.reportedBadShape && !changedSince(c.transform(), since) && c.matches(s.spec)) continue;
    ShapeDesc spec;
    std::string why;
    if (!c.describe(spec, why)) {
      if (!s.reportedBadShape)
        reportError(std::string(c.typeName()) + " on " + c.path() + ": " + why + "; the shape is kept as it was");
      s.reportedBadShape = true;
      continue;
    }
    s.reportedBadShape = false;
    const Pose rel = chainTo(c.transform(), rb.transform(), spec.center);
    const Vec3 scale = bp.scale * rel.scale;
    // The description is stored at once, since rebuildBody builds from the slot. The rebuild waits
    // until all slots have been looked at.
    if (!(spec == s.spec) || scale != s.scale) {
      s.spec = spec;
      rebuild = true;
      continue;
    }
    // Same shape at a new place in the body: moving the child is enough, and much cheaper than a
    // rebuild.
    const Vec3 relPos = bp.scale * rel.position;
    if (relPos != s.relative.position || rel.rotation != s.relative.rotation) {
      s.relative.position = relPos;
      s.relative.rotation = rel.rotation;
      s.local = toBt(relPos - a.centerOfMass, glm::normalize(rel.rotation));
      // The distance from the start of the list is the slot's number and thus the child's; `true`
      // recomputes the compound's bounds.
      o.compound->updateChildTransform(int(&s - o.slots.data()), s.local, true);
    }
  }
  if (rb.mass != a.mass) {
    a.mass = rb.mass;
    rebuild = true;
  }
  if (rebuild) {
    // Read before the next line makes both sides equal.
    const bool modeChanged = rb.isKinematic != a.kinematic;
    a.kinematic = rb.isKinematic;
    a.centerOfMass = rb.centerOfMass;
    a.useGravity = rb.useGravity;
    a.freezeRotation = rb.freezeRotation;
    a.constraints = rb.constraints;
    if (modeChanged) {
      // Switching mode is a placement, not a motion: no sweep, and a dynamic
      // body starts from rest.
      a.velocity = rb.velocity = Vec3(0);
      a.angularVelocity = rb.angularVelocity = Vec3(0);
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
    }
    rebuildBody(o);
  } else if (o.reinsert) {
    extract(o);
    insert(o);
    o.reinsert = false;
  }
  // setDamping wants a factor per second: drag 0.5 gives 1 - exp(-0.5), about 0.39.
  if (rb.drag != a.drag || rb.angularDrag != a.angularDrag) {
    a.drag = rb.drag;
    a.angularDrag = rb.angularDrag;
    body->setDamping(dampingFor(a.drag), dampingFor(a.angularDrag));
  }

  // Pose: a kinematic body follows its Transform; a dynamic one moved by code jumps there.
  const btTransform before = body->getWorldTransform();
  // An exact comparison works because writeBack stores the pose it reads back after its own write.
  // After a rebuild the poses agree as well, so the body is not moved twice.
  if (!(bp == o.lastPose)) {
    const btTransform com = toBt(bp.position + bp.rotation * a.centerOfMass, bp.rotation);
    const float jump = (com.getOrigin() - body->getWorldTransform().getOrigin()).length();
    body->setWorldTransform(com);
    // A kinematic body on a short move keeps its old interpolation transform, from which Bullet
    // derives the velocity that pushes others. A dynamic body, or a longer move than the sweep
    // limit, simply appears at the new place.
    if (!a.kinematic || jump > PhysicsWorld::kMaxSweepDistance) {
      body->setInterpolationWorldTransform(com);
      o.teleported = true;
    }
    body->activate(true);
    o.lastPose = bp;
    if (o.inWorld) world.updateSingleAabb(body);
  }
  // The sweep runs from here to where the step leaves the body.
  o.prevWorld = o.teleported ? body->getWorldTransform() : before;

  // What game code queued through the Rigidbody since the last step.
  Rigidbody::Pending& p = rb.pending_.value;
  if (!a.kinematic) {
    // Compared with the last value written back, not with Bullet's: only an assignment by game
    // code differs, and leaving the field alone does not disturb the simulation.
    if (rb.velocity != a.velocity) {
      body->setLinearVelocity(toBt(rb.velocity));
      body->activate(true);
      a.velocity = rb.velocity;
    }
    if (rb.angularVelocity != a.angularVelocity) {
      body->setAngularVelocity(toBt(rb.angularVelocity));
      body->activate(true);
      a.angularVelocity = rb.angularVelocity;
    }
    const Vec3 zero(0);
    if (p.force != zero || p.impulse != zero || p.velocityChange != zero || p.torque != zero ||
        p.angularImpulse != zero || p.angularVelocityChange != zero) {
      // Forces act over the coming step and Bullet then clears them; impulses change the velocity
      // now, so 10 on a mass of 5 adds 2 units/s.
      body->applyCentralForce(toBt(p.force));
      body->applyCentralImpulse(toBt(p.impulse));
      // Setting a velocity directly bypasses the axis locks, so the change is multiplied by the
      // factor: a frozen axis gets 0.
      body->setLinearVelocity(body->getLinearVelocity() + toBt(p.velocityChange) * body->getLinearFactor());
      body->applyTorque(toBt(p.torque));
      body->applyTorqueImpulse(toBt(p.angularImpulse));
      body->setAngularVelocity(body->getAngularVelocity() + toBt(p.angularVelocityChange) * body->getAngularFactor());
      body->activate(true);
    }
    // Handled after the forces, so a request to sleep also stops what was just added. Bodies that
    // may not sleep ignore it.
    if (p.sleepRequest == 1 && body->getActivationState() != DISABLE_DEACTIVATION) {
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      body->setActivationState(ISLAND_SLEEPING);
    } else if (p.sleepRequest == 2) {
      body->activate(true);
    }
  }
  // Cleared for kinematic bodies too, or pushes would pile up and all act when the body turns
  // dynamic.
  p = {};
  // Kept for addPair: after the step these velocities already contain the solver's answer to the
  // contact.
  o.preLinear = body->getLinearVelocity();
  o.preAngular = body->getAngularVelocity();
  syncWheels(o, dt, since, bp);
  // Set last, when everything below the body has been read, wheels included.
  o.syncedAt = Transform::changeCount();
}

void PhysicsWorld::Impl::syncWheels(Object& o, float dt, uint64_t since, const Pose& bp) {
  // Remembered before rebuildVehicle clears the flag; a new vehicle needs all its mounts written.
  const bool rebuilt = o.vehicleDirty;
  if (o.vehicleDirty) rebuildVehicle(o);
  if (!o.vehicle) return;
  Rigidbody& rb = *o.body;
  const float mass = o.applied.mass;
  bool input = false;
  for (size_t i = 0; i < o.wheels.size(); ++i) {
    WheelApplied& entry = o.wheels[i];
    WheelCollider& w = *entry.wheel;
    const bool ok = std::isfinite(w.radius) && w.radius > 0 && std::isfinite(w.suspensionDistance) &&
                    w.suspensionDistance > 0 && std::isfinite(w.suspensionSpring) && w.suspensionSpring > 0 &&
                    std::isfinite(w.suspensionDamper) && w.suspensionDamper >= 0 && std::isfinite(w.frictionSlip) &&
                    w.frictionSlip > 0 && std::isfinite(w.steerAngle) && std::isfinite(w.motorTorque) &&
                    std::isfinite(w.brakeTorque) && w.brakeTorque >= 0 && isFinite(w.center);
    if (!ok) {
      // Reported once, until the wheel has been valid again. The skipped wheel keeps its last
      // settings, drive and steering included.
      if (!entry.reported)
        reportError("WheelCollider on " + w.path() +
                    ": refused a non-finite or out-of-range value; the wheel keeps its previous settings");
      entry.reported = true;
      continue;
    }
    btWheelInfo& wi = o.vehicle->getWheelInfo(int(i));
    // The mount moves only with the wheel's Transforms (a refused wheel may have missed a change).
    if (rebuilt || entry.reported || w.center != entry.center || changedSince(w.transform(), since)) {
      // Needed after a rebuild, a moved centre or Transform, and for the first valid step of a
      // refused wheel, whose changes were skipped.
      const Pose rel = chainTo(w.transform(), rb.transform(), w.center);
      wi.m_chassisConnectionPointCS = toBt(bp.scale * rel.position - o.applied.centerOfMass);
      entry.center = w.center;
    }
    entry.reported = false;
    wi.m_wheelsRadius = w.radius;
    wi.m_suspensionRestLength1 = w.suspensionDistance;
    // Bullet wants the travel in centimetres: a suspension of 0.3 gives 30, so the wheel may use
    // its full length.
    wi.m_maxSuspensionTravelCm = w.suspensionDistance * 100;
    // Bullet's spring and damper work per unit of chassis mass.
    wi.m_suspensionStiffness = w.suspensionSpring / mass;
    // Spring 20000 on a mass of 1000 gives a stiffness of 20; the damper is divided the same way
    // and is equal in both directions.
    wi.m_wheelsDampingCompression = w.suspensionDamper / mass;
    wi.m_wheelsDampingRelaxation = w.suspensionDamper / mass;
    wi.m_frictionSlip = w.frictionSlip;
    // The cap lies well above normal loads, at four times the spring's force at full travel plus
    // 100 per unit of mass: 20000 * 0.3 * 4 + 100000 = 124000.
    wi.m_maxSuspensionForce = w.suspensionSpring * w.suspensionDistance * 4 + mass * 100;
    // Motor and brake as one net torque: Bullet ignores the brake while the motor drives.
    const float motor = w.motorTorque;
    const float brake = w.brakeTorque;
    // Torque over radius is force. Motor 300, brake 100 and radius 0.5 leave a drive of 400; motor
    // 100 and brake 300 leave a brake of 400 * dt, as Bullet's brake is an impulse per step.
    // copysign makes the brake oppose a reversing motor.
    float engineForce = 0;
    float brakeImpulse = 0;
    if (brake >= std::fabs(motor)) brakeImpulse = (brake - std::fabs(motor)) / w.radius * dt;
    else engineForce = (motor - std::copysign(brake, motor)) / w.radius;
    o.vehicle->applyEngineForce(engineForce, int(i));
    o.vehicle->setBrake(brakeImpulse, int(i));
    o.vehicle->setSteeringValue(glm::radians(w.steerAngle), int(i));
    // Braking alone does not count, so a parked car with its brake on can still fall asleep.
    input = input || motor != 0 || w.steerAngle != 0;
  }
  // Once driven or steered a vehicle never falls asleep again, as before it
  // could sleep at all: only one that has stood without input since it was
  // placed (a parked car) does.
  if (input && !o.driven) {
    o.driven = true;
    if (!o.applied.kinematic) o.rigid()->forceActivationState(DISABLE_DEACTIVATION);
  }
}

// Copies the result of the step into the components. Dynamic bodies drive their Transforms;
// kinematic ones are driven by theirs and only get their velocities back.
void PhysicsWorld::Impl::writeBack(float dt) {
  for (auto& ptr : objects) {
    Object* o = ptr.get();
    if (!o) continue;
    // Undoes the one-step wake-up that syncStandalone gave a moved static.
    if (o->wakeOnce) {
      o->object->forceActivationState(ISLAND_SLEEPING);
      o->wakeOnce = false;
    }
    if (o->kind != Kind::Body || !o->inWorld) continue;
    Rigidbody& rb = *o->body;
    AppliedBody& a = o->applied;
    btRigidBody* body = o->rigid();
    // A NaN would spread through contacts to other bodies and into the Transforms, so the body
    // goes back to where the step began. Its Transform has not been written in this pass.
    if (!finiteTransform(body->getWorldTransform()) || !finite(body->getLinearVelocity()) ||
        !finite(body->getAngularVelocity())) {
      reportError("Rigidbody on " + rb.path() +
                  ": the simulation gave a non-finite state; the body is put back at rest where it was");
      body->setWorldTransform(o->prevWorld);
      body->setInterpolationWorldTransform(o->prevWorld);
      body->setLinearVelocity(btVector3(0, 0, 0));
      body->setAngularVelocity(btVector3(0, 0, 0));
      body->clearForces();
      a.velocity = rb.velocity = Vec3(0);
      a.angularVelocity = rb.angularVelocity = Vec3(0);
      continue;
    }
    const btTransform& chassis = body->getWorldTransform();
    // A sleeping body has not moved, so its Transform is left alone, unless it was placed in this
    // step.
    const bool follow = !a.kinematic && (body->isActive() || o->teleported);
    // A vehicle needs the rotation for its wheels even if the body does not follow.
    const Quat bodyRot = follow || o->vehicle ? glm::normalize(toQuat(chassis.getRotation())) : quatIdentity();
    if (follow) {
      // The reverse of the shift in rebuildBody: Bullet's origin is the centre of mass, so the
      // turned offset is taken off again.
      rb.transform().setPositionAndRotation(toVec(chassis.getOrigin()) - bodyRot * a.centerOfMass, bodyRot);
      // Read back rather than computed, since the way through the parents' local values can round
      // differently; otherwise the next step would see a move.
      o->lastPose = worldPose(rb.transform());
      // Its own write is no change to read back at the next step.
      o->syncedAt = Transform::changeCount();
    }
    // Both copies get the value, so the next sync sees a difference only if game code assigns a
    // new velocity.
    a.velocity = rb.velocity = toVec(body->getLinearVelocity());
    a.angularVelocity = rb.angularVelocity = toVec(body->getAngularVelocity());
    if (!o->vehicle) continue;
    // preTick skipped this vehicle and nothing woke it during the step, so its wheel data is still
    // that of its last update.
    if (o->vehicleInWorld && !o->vehicleRan && !body->isActive()) {
      // Asleep: at rest, with the wheel poses of its last update.
      for (size_t i = 0; i < o->wheels.size(); ++i) {
        o->wheels[i].wheel->rpm = 0;
        o->vehicle->getWheelInfo(int(i)).m_deltaRotation = 0;
      }
      continue;
    }
    const Vec3 chassisPosition = toVec(chassis.getOrigin());
    for (size_t i = 0; i < o->wheels.size(); ++i) {
      WheelCollider& w = *o->wheels[i].wheel;
      // The turn of one step becomes revolutions per minute: 0.2 rad in 0.02 s is 10 rad/s, or
      // about 95 rpm, before the damping is undone.
      const btWheelInfo& wi = o->vehicle->getWheelInfo(int(i));
      // Bullet damps the spin by 0.99 after each step; undo it for the reading.
      w.rpm = wi.m_deltaRotation / 0.99f / dt * 60.0f / (2.0f * float(M_PI));
      w.isGrounded = wi.m_raycastInfo.m_isInContact;
      // The link is filled before getWorldPose is asked for the visual's pose further down.
      WheelCollider::Link& l = w.link_.value;
      l.chassisPosition = chassisPosition;
      l.chassisRotation = bodyRot;
      l.mount = toVec(wi.m_chassisConnectionPointCS);
      l.down = toVec(wi.m_wheelDirectionCS);
      l.suspension = wi.m_raycastInfo.m_suspensionLength;
      l.steering = wi.m_steering;
      l.spin = wi.m_rotation;
      if (Transform* visual = w.visualWheel.get()) {
        Vec3 position(0);
        Quat rotation = quatIdentity();
        w.getWorldPose(position, rotation);
        visual->setPositionAndRotation(position, rotation);
      }
    }
  }
}

namespace {

// Collects every object a convex sweep touches (the mover's trigger pairs).
struct SweepCallback final : btCollisionWorld::ConvexResultCallback {
  SweepCallback(PhysicsWorld::Impl& i, Object& m, int s) : impl(i), mover(m), slot(s) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Object* other = objectOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!other || other == &mover) return false;
    // Solid pairs come from Bullet's manifolds; the sweep only adds pairs with a trigger on at
    // least one side.
    if (mover.kind != Kind::Trigger && other->kind != Kind::Trigger) return false;
    return impl.meets(mover, *other);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    Object* other = objectOf(r.m_hitCollisionObject);
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    // `false` marks a pass rather than an overlap. If the pair does not also overlap at the end of
    // the step, dispatch gives it an enter and an exit together.
    if (other) impl.addPair(mover, slot, *other, index, false, nullptr);
    // The fraction stays as it was, so the sweep goes on past this hit and finds the others.
    return m_closestHitFraction;
  }
  PhysicsWorld::Impl& impl;
  Object& mover;
  int slot;
};

}  // namespace

// Finds triggers that a fast object jumped over between two steps, by dragging each convex slot
// from the previous pose to the new one.
void PhysicsWorld::Impl::sweep(Object& o) {
  if (o.teleported || o.slots.empty()) return;
  const btTransform& to = o.object->getWorldTransform();
  const btTransform& from = o.prevWorld;
  // Standing still (a train at a platform, a body at rest): nothing to sweep.
  if (to == from) return;
  const btScalar distance = (to.getOrigin() - from.getOrigin()).length();
  // Beyond the limit the move counts as a jump, and what lies between is not touched.
  if (distance > PhysicsWorld::kMaxSweepDistance) return;
  const btScalar angle = to.getRotation().angleShortestPath(from.getRotation());
  for (size_t i = 0; i < o.slots.size(); ++i) {
    Slot& s = o.slots[i];
    // Bullet can sweep only convex shapes; static meshes are passed over.
    if (!s.shape->isConvex()) continue;
    // Sampling at the step ends cannot miss an overlap while the shape moves
    // less than half its smallest extent.
    const btScalar reach = (to * s.local.getOrigin() - from * s.local.getOrigin()).length() + angle * s.minExtent;
    // A shape 1 unit thick that moved 0.3 is left to the ordinary overlap test; at 0.8 it is
    // swept. The turn adds to the reach, so a spinning body is covered too.
    if (std::max(reach, distance) <= 0.5f * s.minExtent) continue;
    SweepCallback cb(*this, o, int(i));
    world.convexSweepTest(static_cast<const btConvexShape*>(s.shape.get()), from * s.local, to * s.local, cb, 0);
    ++lastSweeps;
  }
}

// Adds a pair to the current set or extends the entry it has. Several manifolds, child shapes and
// sweeps may name the same pair of colliders in one step.
void PhysicsWorld::Impl::addPair(Object& oa, int ia, Object& ob, int ib, bool overlapping, const btManifoldPoint* pt) {
  Collider* ca = oa.colliderAt(ia);
  Collider* cb = ob.colliderAt(ib);
  if (!ca || !cb || ca == cb) return;
  const uint32_t sa = ca->link_.value.serial;
  const uint32_t sb = cb->link_.value.serial;
  // Side a is the collider with the lower serial, whatever order Bullet used, so the sides stay
  // the same from step to step.
  const bool swapped = sa > sb;
  const uint64_t key = pairKey(sa, sb);
  // The index holds a position rather than a pointer, as `current` moves when it grows.
  auto [it, inserted] = currentIndex.try_emplace(key, uint32_t(current.size()));
  if (inserted) {
    PairState s;
    s.key = key;
    s.a = swapped ? cb : ca;
    s.b = swapped ? ca : cb;
    s.trigger = oa.kind == Kind::Trigger || ob.kind == Kind::Trigger;
    current.push_back(s);
  }
  PairState& s = current[it->second];
  // Only ever set to true: a sweep hit for a pair that also overlaps does not take the overlap
  // back.
  if (overlapping) s.overlapping = true;
  // Trigger pairs and sweeps bring no point, and points beyond the fourth are dropped while the
  // pair itself stays.
  if (!pt || s.contactCount >= int(s.contacts.size())) return;
  // Bullet's normal points from the manifold's second body toward its first.
  const Vec3 normalTowardA = toVec(pt->m_normalWorldOnB);
  ContactPoint& c = s.contacts[size_t(s.contactCount++)];
  c.point = toVec((pt->getPositionWorldOnA() + pt->getPositionWorldOnB()) * btScalar(0.5));
  // Turned to point toward side a, as collisionFor expects.
  c.normal = swapped ? -normalTowardA : normalTowardA;
  c.separation = pt->getDistance();
  // Taken at the first contact only; the one relative velocity stands for the whole pair.
  if (s.contactCount == 1) {
    // The velocities the bodies came in with: after the step the solver has
    // already stopped them.
    auto velocityAt = [&](const Object& o) {
      const btRigidBody* rb = o.rigid();
      if (!rb) return Vec3(0);
      // Linear velocity plus spin times lever arm: turning at 1 rad/s about y, a point 2 units out
      // on x moves at -2 along z. Objects without a rigid body count as still.
      return toVec(o.preLinear + o.preAngular.cross(toBt(c.point) - rb->getCenterOfMassPosition()));
    };
    s.velocityA = swapped ? velocityAt(ob) : velocityAt(oa);
    s.velocityB = swapped ? velocityAt(oa) : velocityAt(ob);
  }
}

// Bullet keeps a manifold point while its distance along the normal it was
// found with stays below the breaking distance. A trigger never pushes, so a
// train crossing one moves along that normal and the point only looks deeper
// and deeper: it would be taken as overlap until the bounding boxes part (or
// for ever, for a train that stops past the trigger). Trigger pairs the
// narrowphase will test this step start empty, so only points the step finds
// count; a pair of two sleeping objects is not tested and keeps its points.
void PhysicsWorld::Impl::forgetTriggerContacts() {
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const Object* oa = objectOf(m->getBody0());
    const Object* ob = objectOf(m->getBody1());
    if (!oa || !ob || (oa->kind != Kind::Trigger && ob->kind != Kind::Trigger)) continue;
    // Either side awake means the coming step tests the pair and fills the manifold again if they
    // truly overlap.
    if (m->getBody0()->isActive() || m->getBody1()->isActive()) m->clearManifold();
  }
}

// Collects this step's pairs in two passes: contacts Bullet found, then triggers crossed by
// sweeps. Bodies already carry their new poses.
void PhysicsWorld::Impl::gather() {
  // Resting contacts hover within a small distance; closer than this they touch.
  constexpr btScalar kTouching = 0.01f;
  current.clear();
  currentIndex.clear();
  const int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int n = m->getNumContacts();
    if (n == 0) continue;
    Object* oa = objectOf(m->getBody0());
    Object* ob = objectOf(m->getBody1());
    if (!oa || !ob) continue;
    const bool trigger = oa->kind == Kind::Trigger || ob->kind == Kind::Trigger;
    for (int j = 0; j < n; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // The distance is negative in an overlap. At 0.005 a solid pair counts as touching and a
      // trigger pair does not; at 0.02 neither does.
      const btScalar d = pt.getDistance();
      // A trigger reports only a true overlap, never the near-miss Bullet keeps.
      if (trigger ? !(d < 0) : !(d <= kTouching)) continue;
      addPair(*oa, pt.m_index0, *ob, pt.m_index1, true, trigger ? nullptr : &pt);
    }
  }
  lastSweeps = 0;
  for (auto& ptr : objects) {
    Object* o = ptr.get();
    if (!o || !o->inWorld) continue;
    // Sweeps are spent only on objects that may have moved: awake or kinematic bodies, and statics
    // or triggers whose Transform changed before the step.
    if (o->kind == Kind::Body ? !o->isKinematicBody() && !o->rigid()->isActive() : !o->moved) continue;
    sweep(*o);
  }
  // dispatch walks this list side by side with `known`, which works only when both are in key
  // order.
  std::sort(current.begin(), current.end(), [](const PairState& x, const PairState& y) { return x.key < y.key; });
}

// Compares the pairs of this step with those of the last one, sorts the events into lists, then
// calls the hooks. All comparison is finished before the first hook, so hooks cannot disturb it.
void PhysicsWorld::Impl::dispatch() {
  // Enter, stay and exit must follow each other in both groups: the code reaches the others as
  // enter + 1 and enter + 2.
  enum List { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionStay, CollisionExit, ListCount };
  struct Event {
    // Refs, because a hook may destroy a collider that later events still name.
    Ref<Collider> a, b;
    int state = -1;  // index into `states`, -1 for an exit without contacts
  };
  std::vector<Event> lists[ListCount];
  std::vector<PairState> states;
  // Moved to a local list, so contacts stay readable through all hooks.
  states.swap(current);
  std::vector<KnownPair> next;
  next.reserve(states.size());
  auto add = [&](List l, Collider* a, Collider* b, int state) { lists[l].push_back({a, b, state}); };
  auto addExit = [&](const KnownPair& k) {
    lists[k.trigger ? TriggerExit : CollisionExit].push_back({k.a, k.b, -1});
  };
  // Both lists ascend by key. With known {3, 5} and current {5, 8}, 3 gets an exit, 5 a stay and 8
  // an enter; what is left in `known` after the loop gets exits.
  size_t k = 0;
  for (size_t i = 0; i < states.size(); ++i) {
    const PairState& s = states[i];
    while (k < known.size() && known[k].key < s.key) addExit(known[k++]);
    bool wasKnown = false;
    if (k < known.size() && known[k].key == s.key) {
      // A pair that changed between solid and trigger ends in its old kind and enters in the new
      // one.
      if (known[k].trigger != s.trigger) addExit(known[k]);
      else wasKnown = true;
      ++k;
    }
    const List enter = s.trigger ? TriggerEnter : CollisionEnter;
    if (!wasKnown) add(enter, s.a, s.b, int(i));
    // A fresh overlap gets its enter and its first stay in the same step.
    if (s.overlapping) {
      add(List(enter + 1), s.a, s.b, int(i));
      next.push_back({s.key, s.a, s.b, s.trigger});
    } else {
      // Passed through within the step: enter and exit, with no entry in the new set, so the next
      // step does not send a second exit.
      add(List(enter + 2), s.a, s.b, -1);
    }
  }
  while (k < known.size()) addExit(known[k++]);
  // The new set is in place before any hook runs, so a collider removed by a
  // hook finds its pairs there.
  known.swap(next);

  // Hooks may destroy their own object at once: it goes after the last hook.
  World::CallbackGuard guard(engine.world());
  // The list order is the call order: all trigger events before all collision events, and enters
  // before stays before exits.
  for (int l = 0; l < ListCount; ++l) {
    const bool trigger = l <= TriggerExit;
    for (const Event& e : lists[l]) {
      Collider* a = e.a.get();
      Collider* b = e.b.get();
      // A collider switched off by an earlier hook has had its exits already.
      if (!a || !b || !a->isRunning() || !b->isRunning()) continue;
      const PairState* st = e.state >= 0 ? &states[size_t(e.state)] : nullptr;
      for (int side = 0; side < 2; ++side) {
        // Read from the Refs again for the second side, since the first side's hook may have
        // destroyed either collider.
        Collider* self = side == 0 ? e.a.get() : e.b.get();
        Collider* other = side == 0 ? e.b.get() : e.a.get();
        if (!self || !other) break;
        if (trigger) {
          deliver(*self, [&](Component& c) {
            if (l == TriggerEnter) c.onTriggerEnter(*other);
            else if (l == TriggerStay) c.onTriggerStay(*other);
            else c.onTriggerExit(*other);
          });
        } else {
          // Built anew for each side, as normal and relative velocity depend on who receives them.
          const Collision col = collisionFor(*other, st, side == 0);
          deliver(*self, [&](Component& c) {
            if (l == CollisionEnter) c.onCollisionEnter(col);
            else if (l == CollisionStay) c.onCollisionStay(col);
            else c.onCollisionExit(col);
          });
        }
      }
    }
  }
}

// Ends the pairs of a collider that leaves the world, at once instead of at the next step.
void PhysicsWorld::Impl::exitsFor(Collider& c) {
  // The pairs leave `known` before any hook runs, so neither the next dispatch nor a removal
  // inside a hook reports them again. Erasing in place keeps the key order.
  std::vector<KnownPair> gone;
  for (size_t i = 0; i < known.size();) {
    if (known[i].a.get() == &c || known[i].b.get() == &c) {
      gone.push_back(known[i]);
      known.erase(known.begin() + long(i));
    } else {
      ++i;
    }
  }
  // While a scene unloads the pairs are still forgotten, just without calling hooks.
  if (suppressExits) return;
  for (const KnownPair& p : gone) {
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? p.a.get() : p.b.get();
      Collider* other = side == 0 ? p.b.get() : p.a.get();
      if (!self || !other) break;
      if (p.trigger) {
        deliver(*self, [&](Component& comp) { comp.onTriggerExit(*other); });
      } else {
        const Collision col = collisionFor(*other, nullptr, side == 0);
        deliver(*self, [&](Component& comp) { comp.onCollisionExit(col); });
      }
    }
  }
}

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(*this)) {
  engine.setService<PhysicsWorld>(this);
  engine.addSystem(this);
  // Components that were already running before the world existed join now.
  engine.world().forEachObject([&](GameObject& o) {
    for (size_t i = 0; i < o.components().size(); ++i) {
      Component* c = o.components()[i].get();
      if (!c->isRunning()) continue;
      // The order of discovery does not matter: these calls only queue, and flush places bodies
      // first.
      if (auto* rb = dynamic_cast<Rigidbody*>(c)) addBody(*rb);
      else if (auto* col = dynamic_cast<Collider*>(c)) addCollider(*col);
      else if (auto* w = dynamic_cast<WheelCollider*>(c)) addWheel(*w);
    }
  });
}

PhysicsWorld::~PhysicsWorld() {
  // Components outlive the world in some orders of teardown: unlink every one
  // that names this world (placed, pending, waiting or merely given a serial).
  engine_.world().forEachObject([&](GameObject& o) {
    for (const auto& c : o.components()) {
      // An empty link names no world, so a component that outlives this one no longer points into
      // it.
      if (auto* col = dynamic_cast<Collider*>(c.get()); col && col->link_.value.world == this) col->link_.value = {};
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->link_.value.world == this) rb->link_.value = {};
      if (auto* w = dynamic_cast<WheelCollider*>(c.get()); w && w->link_.value.world == this) w->link_.value = {};
    }
  });
  // Another world may have taken over the service in the meantime; then it stays registered.
  if (engine_.service<PhysicsWorld>() == this) engine_.setService<PhysicsWorld>(nullptr);
  engine_.removeSystem(this);
}

// The order matters: queued changes before the sync, stale trigger contacts cleared before the
// step refills them, poses written before pairs are gathered, and hooks last, when Transforms,
// velocities and contacts agree.
void PhysicsWorld::physicsStep(Engine&, float dt) {
  Impl& m = *impl_;
  m.flush();
  m.pruneIgnored();
  m.syncBeforeStep(dt);
  m.forgetTriggerContacts();
  // Zero substeps makes Bullet advance once by exactly `dt`, without splitting or interpolating.
  m.world.stepSimulation(dt, 0);
  m.writeBack(dt);
  m.gather();
  ++m.steps;
  m.dispatch();
}

void PhysicsWorld::sceneUnloading(Engine&) { impl_->suppressExits = true; }
void PhysicsWorld::sceneLoaded(Engine&) { impl_->suppressExits = false; }

// Brings moved Transforms into Bullet between steps, so that queries see them, without advancing
// the simulation.
void PhysicsWorld::syncTransforms() {
  Impl& m = *impl_;
  m.flush();
  for (auto& o : m.objects) {
    if (!o) continue;
    if (o->kind != Kind::Body) {
      m.syncStandalone(*o);
      continue;
    }
    // syncedAt stays: the next step still reads the colliders and wheels below.
    if (!changedSince(o->body->transform(), o->syncedAt)) continue;
    const Pose bp = worldPose(o->body->transform());
    // The Transform was written to but ended at the same pose, so there is nothing to move.
    if (bp == o->lastPose) continue;
    btRigidBody* body = o->rigid();
    const btTransform com = toBt(bp.position + bp.rotation * o->applied.centerOfMass, bp.rotation);
    body->setWorldTransform(com);
    // Left behind for a kinematic body, so that the next step still derives a velocity from the
    // move.
    if (!o->applied.kinematic) body->setInterpolationWorldTransform(com);
    o->lastPose = bp;
    if (o->inWorld) m.world.updateSingleAabb(body);
  }
}

void PhysicsWorld::addCollider(Collider& c) {
  Collider::Link& l = c.link_.value;
  // A link left from another world holds serials and pointers that mean nothing here.
  if (l.world != this) {
    l = {};
    l.world = this;
  }
  // Given once per world and kept through disabling and enabling, so ignored pairs still match
  // when the collider returns.
  if (!l.serial) l.serial = impl_->nextColliderSerial++;
  if (l.pending || l.object) return;
  // A waiting collider is retried at each step; queuing it as well would place it twice.
  if (std::find(impl_->waiting.begin(), impl_->waiting.end(), &c) != impl_->waiting.end()) return;
  l.pending = true;
  impl_->pendingColliders.push_back(&c);
}

void PhysicsWorld::removeCollider(Collider& c) {
  Collider::Link& l = c.link_.value;
  if (l.world != this) return;
  Impl& m = *impl_;
  // Added and removed before a flush: it only has to leave the queue, or flush would follow a
  // pointer to a component that may be gone.
  if (l.pending) {
    eraseOne(m.pendingColliders, &c);
    l.pending = false;
  }
  eraseOne(m.waiting, &c);
  // Out of the world first, then the exits: a hook may enable it again.
  m.detachCollider(c);
  m.exitsFor(c);
}

void PhysicsWorld::addBody(Rigidbody& rb) {
  Rigidbody::Link& l = rb.link_.value;
  l.world = this;
  // Already queued or placed, so a repeated call changes nothing.
  if (l.pending || l.object) return;
  l.pending = true;
  impl_->pendingBodies.push_back(&rb);
  // Colliders already in the world below it join the body at the flush.
}

void PhysicsWorld::removeBody(Rigidbody& rb) {
  Rigidbody::Link& l = rb.link_.value;
  if (l.world != this) return;
  Impl& m = *impl_;
  if (l.pending) {
    eraseOne(m.pendingBodies, &rb);
    l.pending = false;
  }
  Object* o = l.object;
  // Cleared first, so that colliders looking for a body no longer find this object.
  l.object = nullptr;
  if (!o) return;
  // Its colliders carry on without it (static, or with a body further up);
  // its triggers are placed again to forget it; its wheels wait for a body.
  // The body leaves the Bullet world before its shapes are freed.
  m.extract(*o);
  m.releaseMembers(*o);
  for (auto& other : m.objects)
    if (other && other->kind == Kind::Trigger && other->attached == &rb) {
      // Detaching frees the trigger's object but only empties its place in the list, so this loop
      // may go on. It is built again at the next flush with its new owner, if there is one.
      Collider* c = other->slots[0].collider;
      m.detachCollider(*c);
      c->link_.value.pending = true;
      m.pendingColliders.push_back(c);
    }
  for (WheelApplied& w : o->wheels) {
    w.wheel->link_.value.body = nullptr;
    w.wheel->link_.value.index = -1;
    // Running wheels are queued again and may attach to a body further up.
    if (w.wheel->isRunning() && !w.wheel->link_.value.pending) {
      w.wheel->link_.value.pending = true;
      m.pendingWheels.push_back(w.wheel);
    }
  }
  o->wheels.clear();
  m.freeObject(*o);
}

void PhysicsWorld::addWheel(WheelCollider& w) {
  WheelCollider::Link& l = w.link_.value;
  if (l.world != this) {
    l = {};
    l.world = this;
  }
  // A wheel that already has a body or a place in the queue is left alone.
  if (l.pending || l.body) return;
  l.pending = true;
  impl_->pendingWheels.push_back(&w);
}

void PhysicsWorld::removeWheel(WheelCollider& w) {
  WheelCollider::Link& l = w.link_.value;
  if (l.world != this) return;
  Impl& m = *impl_;
  if (l.pending) {
    eraseOne(m.pendingWheels, &w);
    l.pending = false;
  }
  eraseOne(m.looseWheels, &w);
  if (Object* body = l.body) {
    body->wheels.erase(std::remove_if(body->wheels.begin(), body->wheels.end(),
                                      [&](const WheelApplied& e) { return e.wheel == &w; }),
                       body->wheels.end());
    // Rebuilt at once, as the vehicle still counts the removed wheel and the remaining ones need
    // new numbers.
    m.rebuildVehicle(*body);
    // Without wheels there is no reason left to stay awake. A kinematic body keeps the state that
    // bars sleep.
    if (body->wheels.empty() && body->rigid() && !body->applied.kinematic)
      body->rigid()->forceActivationState(ACTIVE_TAG);
  }
  l.body = nullptr;
  l.index = -1;
}

// False for a body that has not been placed.
bool PhysicsWorld::isSleeping(const Rigidbody& rb) const {
  const Object* o = rb.link_.value.object;
  return o && o->rigid() && o->rigid()->getActivationState() == ISLAND_SLEEPING;
}

// Before the first flush there is no Bullet body to ask, so the point comes from the Transform.
Vec3 PhysicsWorld::worldCenterOfMass(const Rigidbody& rb) const {
  const Object* o = rb.link_.value.object;
  if (o && o->rigid()) return toVec(o->rigid()->getCenterOfMassPosition());
  return rb.transform().transformPoint(rb.centerOfMass);
}

void PhysicsWorld::ignoreCollision(Collider& a, Collider& b, bool ignore) {
  Impl& m = *impl_;
  // Colliders that have not joined the world yet get their serial here, so a pair can be ignored
  // in advance.
  for (Collider* c : {&a, &b}) {
    Collider::Link& l = c->link_.value;
    if (l.world != this) {
      l = {};
      l.world = this;
    }
    if (!l.serial) l.serial = m.nextColliderSerial++;
  }
  const uint64_t key = pairKey(a.link_.value.serial, b.link_.value.serial);
  const bool present = m.ignoredKeys.count(key) != 0;
  if (ignore == present) return;
  if (ignore) {
    // The list holds Refs, by which pruneIgnored notices destroyed colliders; the set answers the
    // filter quickly. Both must change together.
    m.ignored.push_back({&a, &b, key});
    m.ignoredKeys.insert(key);
  } else {
    m.ignored.erase(std::remove_if(m.ignored.begin(), m.ignored.end(), [&](const Impl::Ignored& i) { return i.key == key; }),
                    m.ignored.end());
    m.ignoredKeys.erase(key);
  }
  // Pairs are filtered when they form: put both back to be filtered again.
  for (Collider* c : {&a, &b})
    if (Object* o = c->link_.value.object) {
      m.extract(*o);
      m.insert(*o);
    }
}

bool PhysicsWorld::isIgnoringCollision(const Collider& a, const Collider& b) const {
  // A collider without a serial has never been part of an ignored pair.
  if (!a.link_.value.serial || !b.link_.value.serial) return false;
  return impl_->ignoredKeys.count(pairKey(a.link_.value.serial, b.link_.value.serial)) != 0;
}

void PhysicsWorld::setLayerCollision(PhysicsLayer a, PhysicsLayer b, bool collide) {
  Impl& m = *impl_;
  // Both rows are written, because a pair meets only when each layer lists the other.
  auto set = [&](PhysicsLayer row, PhysicsLayer col) {
    uint32_t& bits = m.layers[size_t(row)];
    bits = collide ? bits | layerBit(col) : bits & ~layerBit(col);
  };
  set(a, b);
  set(b, a);
  for (auto& o : m.objects)
    if (o) {
      // The cached masks come from the matrix, and existing pairs were filtered with the old one,
      // so each object is refreshed and re-enters the world.
      m.refreshLayers(*o);
      if (o->kind == Kind::Body && o->slots.empty()) o->layerBits = 0;
      m.extract(*o);
      m.insert(*o);
    }
}

bool PhysicsWorld::layersCollide(PhysicsLayer a, PhysicsLayer b) const {
  const LayerMatrix& l = impl_->layers;
  // The same two-way test as in meets().
  return (l[size_t(a)] & layerBit(b)) && (l[size_t(b)] & layerBit(a));
}

void PhysicsWorld::setGravity(const Vec3& g) {
  if (!isFinite(g)) {
    engine_.log().error("PhysicsWorld: refused a non-finite gravity");
    return;
  }
  Impl& m = *impl_;
  m.gravity = g;
  m.world.setGravity(toBt(g));
  for (auto& o : m.objects)
    if (o && o->rigid() && !o->applied.useGravity) o->rigid()->setGravity(btVector3(0, 0, 0));
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setMeshSource(MeshShapeSource source) {
  impl_->meshSource = std::move(source);
  impl_->meshes.clear();
}

PhysicsStats PhysicsWorld::stats() const {
  PhysicsStats s;
  for (const auto& o : impl_->objects) {
    // Emptied places in the list and objects held outside the world are not counted.
    if (!o || !o->inWorld) continue;
    ++s.objects;
    if (o->kind == Kind::Body) ++s.bodies;
    if (o->kind == Kind::Trigger) ++s.triggers;
    s.wheels += int(o->wheels.size());
  }
  s.sweeps = impl_->lastSweeps;
  // The pairs still overlapping after the last dispatch, less those ended since by exitsFor.
  s.pairs = int(impl_->known.size());
  s.steps = impl_->steps;
  return s;
}

}  // namespace rh
