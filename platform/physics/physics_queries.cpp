// Ray casts: the game's queries and the vehicles' suspension rays.
#include <algorithm>
#include <cmath>

#include "platform/physics/physics_internal.h"

namespace rh {

using namespace physics_detail;

namespace {

// Exact ray against a box (Bullet's general ray test is a convex cast and
// costs several times more): entry fraction along from→to and the world
// normal. A ray that starts inside the box does not hit it.
bool rayBox(const btTransform& box, const btVector3& half, const btVector3& from, const btVector3& to,
            btScalar& fraction, btVector3& normal) {
  // In the box's own frame its faces lie square to the axes, so the test is one interval per axis.
  // btTransform::inverse transposes the basis, which holds only for a pure rotation; any scale
  // must already be in `half`.
  const btTransform inv = box.inverse();
  const btVector3 f = inv * from;
  const btVector3 d = inv * to - f;
  // The ray is inside the box between `enter` and `leave`, which start as the whole segment.
  // Example: half 1 and x running from -3 to 1 give t0 = 2/4 and t1 = 4/4, so the fraction is 0.5
  // and the local normal (-1, 0, 0).
  btScalar enter = 0, leave = 1;
  int axis = -1;
  btScalar side = 0;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: dividing would blow up, and the axis either rules the box
    // out or says nothing.
    if (std::fabs(d[i]) < btScalar(1e-12)) {
      if (f[i] < -half[i] || f[i] > half[i]) return false;
      continue;
    }
    btScalar t0 = (-half[i] - f[i]) / d[i];
    btScalar t1 = (half[i] - f[i]) / d[i];
    btScalar s = -1;  // moving up the axis, it enters through the lower face
    if (t0 > t1) {
      std::swap(t0, t1);
      s = 1;
    }
    // Strictly above, so a start inside the box or on its surface leaves `axis` at -1 and ends as
    // a miss below.
    if (t0 > enter) {
      enter = t0;
      axis = i;
      side = s;
    }
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  if (axis < 0) return false;
  fraction = enter;
  btVector3 n(0, 0, 0);
  n[axis] = side;
  normal = box.getBasis() * n;
  return true;
}

// Broadphase walk for a ray: boxes (alone or as the children of a body's
// compound) are tested exactly here, other shapes by Bullet.
struct FastRay final : btBroadphaseRayCallback {
  FastRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& cb)
      : from_(from), to_(to), fromT_(btQuaternion::getIdentity(), from), toT_(btQuaternion::getIdentity(), to), cb_(cb) {
    // The broadphase tree reads the inverse direction, its signs and the length. From (0, 0, 0) to
    // (0, -2, 0) the y inverse is -1 with sign 1, the other two are BT_LARGE_FLOAT, and
    // m_lambda_max is 2.
    btVector3 dir = to - from;
    dir.normalize();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    // Nothing can beat a hit at fraction 0. A callback that gathers all hits leaves the fraction
    // at 1, so it is not cut short here.
    if (cb_.m_closestHitFraction == btScalar(0)) return false;
    auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (cb_.needsCollision(co->getBroadphaseHandle())) test(co);
    return true;
  }
  // The ray against one object that passed the filter.
  void test(btCollisionObject* co) {
    // Expects the filter to have been applied: process does it per proxy, WheelRaycaster when it
    // fills its list.
    const btCollisionShape* shape = co->getCollisionShape();
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
      box(co, static_cast<const btBoxShape*>(shape), co->getWorldTransform(), -1);
      return;
    }
    if (shape->isCompound()) {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      // One child of another kind sends the whole compound to Bullet; an empty compound passes as
      // all boxes and simply yields no hit.
      bool boxes = true;
      for (int i = 0; i < compound->getNumChildShapes() && boxes; ++i)
        boxes = compound->getChildShape(i)->getShapeType() == BOX_SHAPE_PROXYTYPE;
      if (boxes) {
        // The child number travels as the triangle index, from which the callback finds the
        // collider.
        for (int i = 0; i < compound->getNumChildShapes(); ++i)
          box(co, static_cast<const btBoxShape*>(compound->getChildShape(i)),
              co->getWorldTransform() * compound->getChildTransform(i), i);
        return;
      }
    }
    btCollisionWorld::rayTestSingle(fromT_, toT_, co, shape, co->getWorldTransform(), cb_);
  }
  void box(btCollisionObject* co, const btBoxShape* shape, const btTransform& at, int child) {
    btScalar fraction = 1;
    btVector3 normal(0, 0, 0);
    if (!rayBox(at, shape->getHalfExtentsWithMargin(), from_, to_, fraction, normal)) return;
    // Written as a negation so that a NaN fraction is dropped as well as a farther hit.
    if (!(fraction < cb_.m_closestHitFraction)) return;
    // `info` lives on this stack frame, so a callback may read it only during addSingleResult. A
    // lone box (child -1) passes none, and RayCallback then takes index 0.
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = -1;
    info.m_triangleIndex = child;
    btCollisionWorld::LocalRayResult r(co, child >= 0 ? &info : nullptr, normal, fraction);
    cb_.addSingleResult(r, true);
  }
  btVector3 from_, to_;
  btTransform fromT_, toT_;
  btCollisionWorld::RayResultCallback& cb_;
};

void fastRayTest(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
                 btCollisionWorld::RayResultCallback& cb) {
  FastRay ray(from, to, cb);
  broadphase.rayTest(from, to, ray);
}

}  // namespace

bool PhysicsWorld::Impl::rayFilter(const Object& o, uint32_t mask, bool triggers, const Object* skip) const {
  if (&o == skip) return false;
  // layerBits joins the layers of all the object's colliders, so this only rules out objects with
  // no match at all; RayCallback checks the collider that was hit.
  if (!(o.layerBits & mask)) return false;
  return triggers || o.kind != Kind::Trigger;
}

namespace {

struct RayHitRecord {
  Collider* collider = nullptr;
  btScalar fraction = 1;
  btVector3 normal{0, 1, 0};
};

// Ray callback through our filter: layer mask per collider (a body's
// colliders may sit on different layers), triggers only when asked.
struct RayCallback final : btCollisionWorld::RayResultCallback {
  RayCallback(const PhysicsWorld::Impl& i, uint32_t m, bool t, bool a) : impl(i), mask(m), triggers(t), all(a) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Object* o = objectOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return o && impl.rayFilter(*o, mask, triggers, nullptr);
  }
  // Keeps either the nearest hit or, with `all`, one record per collider. The returned fraction is
  // where Bullet cuts the ray for what follows.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const Object* o = objectOf(r.m_collisionObject);
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : 0;
    Collider* c = o ? o->colliderAt(index) : nullptr;
    // Handing back the old fraction drops the hit without shortening the ray, so colliders behind
    // a filtered one are still found.
    if (!c || !(layerBit(c->layer) & mask) || (c->isTrigger && !triggers)) return m_closestHitFraction;
    const btVector3 n =
        normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (all) {
      // A collider can be reported more than once, as by several triangles of a mesh; its nearest
      // hit stays.
      auto it = std::find_if(hits.begin(), hits.end(), [&](const RayHitRecord& h) { return h.collider == c; });
      if (it == hits.end()) hits.push_back({c, r.m_hitFraction, n});
      else if (r.m_hitFraction < it->fraction) *it = {c, r.m_hitFraction, n};
      return m_closestHitFraction;
    }
    // Hits arrive only when nearer than m_closestHitFraction, so the last one taken is the
    // closest.
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    closest = {c, r.m_hitFraction, n};
    return r.m_hitFraction;
  }
  const PhysicsWorld::Impl& impl;
  uint32_t mask;
  bool triggers;
  bool all;
  RayHitRecord closest;
  std::vector<RayHitRecord> hits;
};

// Needs a record with a collider and a unit `dir`: fraction 0.25 of a 40-unit ray gives distance
// 10 and a point 10 units along it.
RaycastHit makeHit(const RayHitRecord& r, const Vec3& origin, const Vec3& dir, float length) {
  RaycastHit h;
  h.collider = r.collider;
  h.rigidbody = r.collider->attachedRigidbody();
  h.gameObject = &r.collider->gameObject();
  h.transform = &r.collider->transform();
  h.distance = float(r.fraction) * length;
  h.point = origin + dir * h.distance;
  btVector3 n = r.normal;
  if (n.length2() > 0) n.normalize();
  h.normal = toVec(n);
  return h;
}

// The ray as a segment; false (with an error line) for bad input.
bool raySegment(Engine& engine, const Vec3& origin, const Vec3& direction, float maxDistance, Vec3& dir, float& length) {
  const float len = glm::length(direction);
  // `!(len > 0)` also catches NaN, and the division below relies on this check.
  if (!isFinite(origin) || !isFinite(direction) || std::isnan(maxDistance) || !(len > 0)) {
    engine.log().error("PhysicsWorld: a ray cast needs a finite origin, a non-zero finite direction and a distance");
    return false;
  }
  // A zero or negative distance is a plain miss, not an error.
  if (!(maxDistance > 0)) return false;
  // An unbounded ray stops at a distance Bullet still handles precisely.
  length = std::min(maxDistance, 1.0e5f);
  dir = direction / len;
  return true;
}

}  // namespace

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           uint32_t mask, QueryTriggers triggers) {
  Vec3 dir(0);
  float length = 0;
  if (!raySegment(engine_, origin, direction, maxDistance, dir, length)) return false;
  // Places colliders that were queued since the last flush, so a ray sees one enabled a moment
  // ago. `hit` is written only on success.
  impl_->flush();
  RayCallback cb(*impl_, mask, triggers == QueryTriggers::Collide, false);
  fastRayTest(impl_->broadphase, toBt(origin), toBt(origin + dir * length), cb);
  if (!cb.closest.collider) return false;
  hit = makeHit(cb.closest, origin, dir, length);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 uint32_t mask, QueryTriggers triggers) {
  std::vector<RaycastHit> out;
  Vec3 dir(0);
  float length = 0;
  if (!raySegment(engine_, origin, direction, maxDistance, dir, length)) return out;
  impl_->flush();
  RayCallback cb(*impl_, mask, triggers == QueryTriggers::Collide, true);
  fastRayTest(impl_->broadphase, toBt(origin), toBt(origin + dir * length), cb);
  std::stable_sort(cb.hits.begin(), cb.hits.end(),
                   [](const RayHitRecord& a, const RayHitRecord& b) { return a.fraction < b.fraction; });
  for (const RayHitRecord& r : cb.hits) out.push_back(makeHit(r, origin, dir, length));
  return out;
}

namespace {

// A wheel's ray: the chassis' layers decide what it stands on.
struct WheelRayCallback final : btCollisionWorld::ClosestRayResultCallback {
  WheelRayCallback(const btVector3& from, const btVector3& to, const PhysicsWorld::Impl& i, const Object& b)
      : ClosestRayResultCallback(from, to), impl(i), body(b) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Object* o = objectOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!o || o == &body || o->kind == Kind::Trigger) return false;
    // A body without colliders stands on what the default layer meets.
    const uint32_t bits = body.layerBits ? body.layerBits : layerBit(PhysicsLayer::Default);
    // Both sides must agree, as in Impl::meets: the ground's layers against what the chassis
    // meets, and the chassis' layers against what the ground meets.
    const uint32_t meets = body.layerBits ? body.meetsBits : kAllLayers;
    if (!(o->layerBits & meets) || !(bits & o->meetsBits)) return false;
    return !impl.ignoredBetween(*o, body);
  }
  const PhysicsWorld::Impl& impl;
  const Object& body;
};

}  // namespace

namespace physics_detail {

namespace {

struct CollectNear final : btBroadphaseAabbCallback {
  CollectNear(WheelRayCallback& f, std::vector<btCollisionObject*>& o) : filter(f), out(o) {}
  bool process(const btBroadphaseProxy* proxy) override {
    auto* co = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (filter.needsCollision(co->getBroadphaseHandle())) out.push_back(co);
    return true;
  }
  WheelRayCallback& filter;
  std::vector<btCollisionObject*>& out;
};

}  // namespace

// Gathers once per step the objects the wheels could reach, so that castRay tests a short list
// instead of walking the broadphase for each wheel. Must run before updateVehicle, with the
// chassis pose that update will use.
void WheelRaycaster::beginStep(const btRaycastVehicle& vehicle) {
  near_.clear();
  prepared_ = false;
  if (vehicle.getNumWheels() == 0) return;
  // The rays as btRaycastVehicle::rayCast makes them from the chassis pose.
  const btTransform chassis = vehicle.getRigidBody()->getCenterOfMassTransform();
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (int i = 0; i < vehicle.getNumWheels(); ++i) {
    const btWheelInfo& w = vehicle.getWheelInfo(i);
    const btVector3 from = chassis(w.m_chassisConnectionPointCS);
    // The ray spans spring and wheel: rest length 0.3 and radius 0.4 reach 0.7 down from the
    // mount.
    const btVector3 to = from + chassis.getBasis() * w.m_wheelDirectionCS * (w.getSuspensionRestLength() + w.m_wheelsRadius);
    lo.setMin(from);
    lo.setMin(to);
    hi.setMax(from);
    hi.setMax(to);
  }
  // Slack for rounding between these rays and the ones Bullet computes itself.
  const btVector3 pad(btScalar(0.01), btScalar(0.01), btScalar(0.01));
  WheelRayCallback filter(lo, hi, impl_, body_);
  CollectNear collect(filter, near_);
  impl_.broadphase.aabbTest(lo - pad, hi + pad, collect);
  prepared_ = true;
}

// Null tells Bullet that the wheel hangs free.
void* WheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
  WheelRayCallback cb(from, to, impl_, body_);
  if (prepared_) {
    FastRay ray(from, to, cb);
    for (btCollisionObject* co : near_) {
      if (cb.m_closestHitFraction == btScalar(0)) break;
      ray.test(co);
    }
  } else {
    fastRayTest(impl_.broadphase, from, to, cb);
  }
  if (!cb.hasHit()) return nullptr;
  result.m_hitPointInWorld = cb.m_hitPointWorld;
  result.m_hitNormalInWorld = cb.m_hitNormalWorld;
  result.m_hitNormalInWorld.normalize();
  // Bullet turns the fraction into spring length: 0.8 of a 0.7 ray is 0.56, and less the radius
  // 0.4 that leaves 0.16.
  result.m_distFraction = cb.m_closestHitFraction;
  return const_cast<btCollisionObject*>(cb.m_collisionObject);
}

}  // namespace physics_detail

}  // namespace rh
