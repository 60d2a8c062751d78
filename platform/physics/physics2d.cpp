/*
 * Runs 2D physics on Box2D for Rigidbody2D and Collider2D components. Components register when
 * enabled and wait in pending lists; physicsStep then makes their bodies and fixtures, copies
 * changes made by code into Box2D, steps it, writes simulated poses back and calls the trigger
 * hooks. A collider's link and its fixture's user data point at each other, so both have to go
 * together when it is removed. Impl owns the Body records, and a freed one leaves a null slot
 * until the next flush.
 */
#include "platform/physics/physics2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "platform/physics/collider.h"

namespace rh {

namespace physics2d_detail {

// x, y and the angle about z of a world pose, with the scale in x and y.
struct Pose2 {
  Vec2 position{0, 0};
  float angle = 0;  // radians
  Vec2 scale{1, 1};
  friend bool operator==(const Pose2&, const Pose2&) = default;
};

// Climbs the parents, applying scale, rotation and position at each level: a child at x = 2 below
// a parent at x = 1 with scale 3 ends at 7. The angle is the direction of the turned x axis seen
// along z. Scales multiply axis by axis and lose their sign, so a mirrored object gives the same
// extents as an unmirrored one.
Pose2 pose2Of(const Transform& t) {
  Vec3 p = t.localPosition();
  Quat r = t.localRotation();
  Vec3 s = t.localScale();
  for (const Transform* par = t.parent(); par; par = par->parent()) {
    p = par->localPosition() + par->localRotation() * (par->localScale() * p);
    r = par->localRotation() * r;
    s = par->localScale() * s;
  }
  const Vec3 x = r * Vec3(1, 0, 0);
  return {Vec2(p.x, p.y), std::atan2(x.y, x.x), Vec2(std::fabs(s.x), std::fabs(s.y))};
}

// One Box2D body: a Rigidbody2D's, or a collider's own when it has none.
struct Body {
  b2Body* body = nullptr;
  Rigidbody2D* rb = nullptr;
  std::vector<Collider2D*> colliders;
  Pose2 lastPose;         // the Transform pose last placed from
  b2Vec2 placed{0, 0};    // where it was put (code-moved bodies are put back there)
  float placedAngle = 0;
  // A collider's own body keeps this default, which makes it count as moved by code.
  BodyType2D type = BodyType2D::Kinematic;
  // From here down are the values last exchanged with the Rigidbody2D; syncBody takes a difference
  // as a write by code.
  float mass = 1;
  float gravityScale = 1;
  bool freezeRotation = false;
  Vec2 velocity{0, 0};
  // Degrees per second, as on the component; converted to radians wherever it goes to Box2D.
  float angularVelocity = 0;
  bool simulated() const { return rb && type == BodyType2D::Dynamic; }
};

// A trigger pair that touched at the last dispatch. It holds Refs because a collider may be gone
// by the time its exit is due.
struct KnownPair {
  uint64_t key = 0;
  Ref<Collider2D> a, b;
};

}  // namespace physics2d_detail

using namespace physics2d_detail;

namespace {

// The smaller serial takes the high half, so both orders give one key: (5, 2) and (2, 5) both
// become 2 << 32 | 5.
uint64_t key2(uint32_t a, uint32_t b) {
  if (a > b) std::swap(a, b);
  return uint64_t(a) << 32 | b;
}

Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Calls fn on the running components of the collider's object, then on those of its body's object
// if that is another one. The object and the component count are read again at each turn, because
// a hook may destroy the object or change its component list, which would break an iterator.
template <class Fn>
void deliver2D(Collider2D& self, Fn&& fn) {
  Ref<GameObject> owner(&self.gameObject());
  Rigidbody2D* rb = self.attachedRigidbody();
  Ref<GameObject> bodyOwner(rb && &rb->gameObject() != &self.gameObject() ? &rb->gameObject() : nullptr);
  for (Ref<GameObject>* target : {&owner, &bodyOwner})
    for (size_t i = 0;; ++i) {
      GameObject* o = target->get();
      if (!o || i >= o->components().size()) break;
      Component* c = o->components()[i].get();
      if (c->isRunning()) fn(*c);
    }
}

// Keeps the order of the rest and does nothing when the item is absent, so callers need not test
// first.
template <class C>
void eraseOne(std::vector<C*>& list, C* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end()) list.erase(it);
}

}  // namespace

struct Physics2DWorld::Impl : b2ContactFilter {
  // Reads the owner's engine_, so that member has to be set before impl_ is made. Box2D keeps the
  // filter's address, so an Impl must stay where it was built.
  explicit Impl(Physics2DWorld& o) : owner(o), engine(o.engine_) { world.SetContactFilter(this); }
  ~Impl() override {
    for (auto& b : bodies)
      if (b && b->body) world.DestroyBody(b->body);
  }

  // Ignored pairs are refused before Box2D's own filter rules are asked.
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    const Collider2D* a = colliderOf(fa);
    const Collider2D* b = colliderOf(fb);
    if (a && b && ignored.count(key2(a->link_.value.serial, b->link_.value.serial))) return false;
    return b2ContactFilter::ShouldCollide(fa, fb);
  }

  Physics2DWorld& owner;
  Engine& engine;
  b2World world{b2Vec2(0, -9.81f)};
  // Links hold raw Body pointers; unique_ptr keeps those addresses fixed while the vector grows.
  // Loops have to skip null slots.
  std::vector<std::unique_ptr<Body>> bodies;
  std::vector<Collider2D*> pendingColliders;
  std::vector<Rigidbody2D*> pendingBodies;
  std::vector<Collider2D*> waiting;  // bad shape, retried each step
  std::vector<KnownPair> known;      // sorted by key
  struct Ignored {
    Ref<Collider2D> a, b;
    uint64_t key = 0;
  };
  std::vector<Ignored> ignoredList;
  std::unordered_set<uint64_t> ignored;
  // Starts at 1 because serial 0 means that none has been given yet.
  uint32_t nextSerial = 1;
  bool suppressExits = false;

  Body& newBody(Rigidbody2D* rb, const Pose2& pose) {
    auto b = std::make_unique<Body>();
    b->rb = rb;
    b2BodyDef def;
    def.position.Set(pose.position.x, pose.position.y);
    def.angle = pose.angle;
    if (rb) {
      b->type = rb->bodyType;
      b->mass = rb->mass;
      b->gravityScale = rb->gravityScale;
      b->freezeRotation = rb->freezeRotation;
      b->velocity = rb->velocity;
      b->angularVelocity = rb->angularVelocity;
    }
    // Contacts need a dynamic body: bodies moved by code are dynamic too, with
    // no gravity, put back where code placed them at every step.
    def.type = b->type == BodyType2D::Static ? b2_staticBody : b2_dynamicBody;
    def.gravityScale = b->simulated() ? b->gravityScale : 0.0f;
    def.fixedRotation = !b->simulated() || b->freezeRotation;
    // Box2D stops updating contacts between sleeping bodies, so bodies moved by code, which mostly
    // rest, are kept awake to go on finding overlaps.
    def.allowSleep = b->simulated();
    if (b->simulated()) {
      def.linearVelocity.Set(b->velocity.x, b->velocity.y);
      def.angularVelocity = glm::radians(b->angularVelocity);
    }
    b->body = world.CreateBody(&def);
    b->lastPose = pose;
    b->placed = def.position;
    b->placedAngle = def.angle;
    Body& ref = *b;
    bodies.push_back(std::move(b));
    return ref;
  }

  // Destroying the body destroys its fixtures too, so callers must already have unlinked its
  // colliders. The slot is emptied, not erased, which leaves a loop over bodies valid; b itself is
  // gone afterwards.
  void freeBody(Body& b) {
    world.DestroyBody(b.body);
    b.body = nullptr;
    for (auto& p : bodies)
      if (p.get() == &b) p.reset();
  }

  // Box2D works out the mass anew from the fixtures when one is added or removed, so this has to
  // follow each such change. It sets the wanted mass and scales the inertia with it: fixtures of
  // mass 4 and inertia 2 with a wanted mass of 10 give k = 2.5 and inertia 5. Repeating it changes
  // nothing, as k is then 1.
  void updateMass(Body& b) {
    if (!b.simulated()) return;
    b2MassData md{};
    b.body->GetMassData(&md);
    if (md.mass > 0) {
      const float k = b.mass / md.mass;
      md.mass = b.mass;
      md.I *= k;
    } else {
      // There is no mass to scale from, so the inertia becomes a tenth of the wanted mass, which
      // keeps it above zero.
      md.mass = b.mass;
      md.I = b.mass * 0.1f;
    }
    b.body->SetMassData(&md);
  }

  // Builds the collider's fixture on its body; false for a bad shape.
  bool makeFixture(Collider2D& c, Body& b) {
    Collider2D::Link& l = c.link_.value;
    Vec2 size(0);
    std::string why;
    const Pose2 cp = pose2Of(c.transform());
    // A bad collider is tried again at every step; reported keeps that to one log line until a
    // fixture can be built.
    if (!c.describe(size, why)) {
      if (!l.reported)
        engine.log().error(std::string(c.typeName()) + " on " + c.path() + ": " + why + "; it is left out of the world");
      l.reported = true;
      return false;
    }
    // Written as a negation so that a NaN scale is refused along with zero.
    if (!(cp.scale.x > 0 && cp.scale.y > 0)) {
      if (!l.reported)
        engine.log().error(std::string(c.typeName()) + " on " + c.path() + ": the object's scale has a zero axis");
      l.reported = true;
      return false;
    }
    l.reported = false;
    // The collider's frame relative to the body's.
    const float bodyAngle = b.body->GetAngle();
    const b2Vec2 bp = b.body->GetPosition();
    // The world difference is turned back by the body's angle, then the scaled offset is added,
    // turned by the relative angle. For a body at (1, 0) turned 90 degrees and a collider at (1,
    // 2), d = (0, 2) becomes (2, 0) in the body's frame.
    const Vec2 d = cp.position - Vec2(bp.x, bp.y);
    const float ca = std::cos(-bodyAngle), sa = std::sin(-bodyAngle);
    const float rel = cp.angle - bodyAngle;
    const Vec2 off = c.offset * cp.scale;
    const float cr = std::cos(rel), sr = std::sin(rel);
    const Vec2 local(ca * d.x - sa * d.y + cr * off.x - sr * off.y, sa * d.x + ca * d.y + sr * off.x + cr * off.y);
    b2PolygonShape box;
    // SetAsBox takes half the edge lengths, hence the 0.5.
    box.SetAsBox(0.5f * size.x * cp.scale.x, 0.5f * size.y * cp.scale.y, b2Vec2(local.x, local.y), rel);
    b2FixtureDef def;
    def.shape = &box;
    def.isSensor = c.isTrigger;
    // Only sets the proportions that updateMass scales; the Rigidbody2D's own mass replaces the
    // total.
    def.density = 1;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    l.fixture = b.body->CreateFixture(&def);
    l.body = &b;
    // Records what the fixture was built from; sync compares against these values to find a
    // changed shape.
    l.size = size;
    l.offset = c.offset;
    l.scale = cp.scale;
    l.trigger = c.isTrigger;
    b.colliders.push_back(&c);
    updateMass(b);
    return true;
  }

  // Does nothing for a collider that has no fixture, so it can be called without asking. A
  // collider's own body is freed along with its last fixture, while a Rigidbody2D's body stays and
  // has its mass set again.
  void dropFixture(Collider2D& c) {
    Collider2D::Link& l = c.link_.value;
    Body* b = l.body;
    l.body = nullptr;
    if (!b) return;
    b->body->DestroyFixture(static_cast<b2Fixture*>(l.fixture));
    l.fixture = nullptr;
    eraseOne(b->colliders, &c);
    if (!b->rb && b->colliders.empty()) freeBody(*b);
    else updateMass(*b);
  }

  // Also null while the Rigidbody2D runs but has no body yet. The collider then gets a body of its
  // own, and placeBody claims it later.
  Rigidbody2D* registeredBody(const Collider2D& c) {
    Rigidbody2D* rb = c.attachedRigidbody();
    return rb && rb->link_.value.body ? rb : nullptr;
  }

  void placeCollider(Collider2D& c) {
    Rigidbody2D* rb = registeredBody(c);
    Body& b = rb ? *rb->link_.value.body : newBody(nullptr, pose2Of(c.transform()));
    if (!makeFixture(c, b)) {
      // Takes back the body made just above, which would otherwise stay behind without a collider.
      if (!rb) freeBody(b);
      waiting.push_back(&c);
    }
  }

  // Bad starting values are replaced by defaults, since there are no earlier good ones to return
  // to as in syncBody.
  void placeBody(Rigidbody2D& rb) {
    if (!(std::isfinite(rb.mass) && rb.mass > 0)) {
      engine.log().error("Rigidbody2D on " + rb.path() + ": mass must be above 0; using 1");
      rb.mass = 1;
    }
    if (!std::isfinite(rb.gravityScale)) rb.gravityScale = 1;
    if (!isFinite(rb.velocity)) rb.velocity = Vec2(0);
    if (!std::isfinite(rb.angularVelocity)) rb.angularVelocity = 0;
    Body& b = newBody(&rb, pose2Of(rb.transform()));
    rb.link_.value.body = &b;
    // Colliders already placed below it move onto it.
    auto claim = [&](auto&& self, GameObject& g) -> void {
      // The lambda is handed itself so that it can recurse. Claimed colliders are queued, not
      // placed: flush handles colliders after bodies, so they are rebuilt on this body within the
      // same flush.
      for (const auto& comp : g.components())
        if (auto* c = dynamic_cast<Collider2D*>(comp.get());
            c && c->link_.value.world == &owner && c->link_.value.body && c->link_.value.body != &b) {
          dropFixture(*c);
          c->link_.value.pending = true;
          pendingColliders.push_back(c);
        }
      for (GameObject* child : g.children()) {
        // A child with a running Rigidbody2D keeps everything below it, matching
        // attachedRigidbody, which picks the nearest one upwards.
        bool nested = false;
        for (const auto& comp : child->components())
          if (auto* r = dynamic_cast<Rigidbody2D*>(comp.get()); r && r->isRunning()) nested = true;
        if (!nested) self(self, *child);
      }
    };
    claim(claim, rb.gameObject());
  }

  void flush() {
    // Null slots are dropped here, where no loop is walking the list.
    bodies.erase(std::remove(bodies.begin(), bodies.end(), nullptr), bodies.end());
    std::vector<Rigidbody2D*> rbs;
    // Bodies go before colliders, so a collider enabled together with its Rigidbody2D finds the
    // body in place. The list is swapped out first so that the loop does not walk a list that may
    // grow.
    rbs.swap(pendingBodies);
    for (Rigidbody2D* rb : rbs) {
      rb->link_.value.pending = false;
      if (rb->isRunning()) placeBody(*rb);
    }
    std::vector<Collider2D*> cs;
    cs.swap(pendingColliders);
    for (Collider2D* c : cs) {
      c->link_.value.pending = false;
      if (c->isRunning()) placeCollider(*c);
    }
  }

  void sync() {
    if (!waiting.empty()) {
      std::vector<Collider2D*> list;
      // Swapped out because placeCollider puts those that fail again back into waiting.
      list.swap(waiting);
      for (Collider2D* c : list)
        if (c->isRunning()) placeCollider(*c);
    }
    // Changes are gathered first and applied after the loop, because a rebuild alters both bodies
    // and the collider lists being walked.
    std::vector<Collider2D*> changed;
    for (auto& ptr : bodies) {
      Body* b = ptr.get();
      if (!b) continue;
      for (Collider2D* c : b->colliders) {
        const Collider2D::Link& l = c->link_.value;
        Vec2 size(0);
        std::string why;
        const bool ok = c->describe(size, why);
        // A shape that has turned bad is not rebuilt: it keeps the fixture made from its last good
        // values.
        if (ok && (size != l.size || c->offset != l.offset || c->isTrigger != l.trigger ||
                   pose2Of(c->transform()).scale != l.scale))
          changed.push_back(c);
      }
      // Comes before the rebuilds below, since makeFixture measures the collider against the
      // body's current pose.
      syncBody(*b);
    }
    // A changed shape gets a new fixture.
    for (Collider2D* c : changed) {
      dropFixture(*c);
      placeCollider(*c);
    }
  }

  void syncBody(Body& b) {
    // A body without a Rigidbody2D is freed with its last collider, so front() exists here.
    const Transform& t = b.rb ? b.rb->transform() : b.colliders.front()->transform();
    const Pose2 p = pose2Of(t);
    if (b.rb) {
      Rigidbody2D& rb = *b.rb;
      // Values that cannot be used are put back to the last good ones, on the component too, so
      // they are not reported again at the next step.
      if (!(std::isfinite(rb.mass) && rb.mass > 0)) {
        engine.log().error("Rigidbody2D on " + rb.path() + ": refused a mass that is not above 0");
        rb.mass = b.mass;
      }
      if (!isFinite(rb.velocity)) {
        engine.log().error("Rigidbody2D on " + rb.path() + ": refused a non-finite velocity");
        rb.velocity = b.velocity;
      }
      if (!std::isfinite(rb.angularVelocity)) rb.angularVelocity = b.angularVelocity;
      if (!std::isfinite(rb.gravityScale)) rb.gravityScale = b.gravityScale;
      // Every setting that depends on simulated() has to be made again. Motion starts from zero on
      // both sides, which also drops a velocity written in the same step as the new type.
      if (rb.bodyType != b.type) {
        b.type = rb.bodyType;
        b.body->SetType(b.type == BodyType2D::Static ? b2_staticBody : b2_dynamicBody);
        b.body->SetSleepingAllowed(b.simulated());
        b.body->SetLinearVelocity(b2Vec2(0, 0));
        b.body->SetAngularVelocity(0);
        b.velocity = rb.velocity = Vec2(0);
        b.angularVelocity = rb.angularVelocity = 0;
        b.body->SetGravityScale(b.simulated() ? b.gravityScale : 0.0f);
        b.body->SetFixedRotation(!b.simulated() || b.freezeRotation);
        // Last, because SetType and SetFixedRotation make Box2D compute the mass from the fixtures
        // again.
        updateMass(b);
      }
      if (rb.mass != b.mass) {
        b.mass = rb.mass;
        updateMass(b);
      }
      if (rb.gravityScale != b.gravityScale) {
        b.gravityScale = rb.gravityScale;
        b.body->SetGravityScale(b.simulated() ? b.gravityScale : 0.0f);
      }
      if (rb.freezeRotation != b.freezeRotation) {
        b.freezeRotation = rb.freezeRotation;
        b.body->SetFixedRotation(!b.simulated() || b.freezeRotation);
      }
    }
    // writeBack left the component equal to these records, so a difference is a write by code.
    // Whatever is unchanged is left to the simulation.
    if (b.simulated()) {
      Rigidbody2D& rb = *b.rb;
      if (!(p == b.lastPose)) b.body->SetTransform(b2Vec2(p.position.x, p.position.y), p.angle);
      if (rb.velocity != b.velocity) b.body->SetLinearVelocity(b2Vec2(rb.velocity.x, rb.velocity.y));
      if (rb.angularVelocity != b.angularVelocity) b.body->SetAngularVelocity(glm::radians(rb.angularVelocity));
      b.lastPose = p;
      return;
    }
    // Moved by code: to the Transform's pose, and back there if a contact pushed it.
    const b2Vec2 at = b.body->GetPosition();
    if (!(p == b.lastPose) || at.x != b.placed.x || at.y != b.placed.y || b.body->GetAngle() != b.placedAngle) {
      b.body->SetTransform(b2Vec2(p.position.x, p.position.y), p.angle);
      // Read back from Box2D so that the exact comparisons above stay equal until something moves
      // the body.
      b.placed = b.body->GetPosition();
      b.placedAngle = b.body->GetAngle();
      b.body->SetAwake(true);
    }
    // Speed picked up from contacts is dropped at each step, or the body would drift away from its
    // Transform.
    b.body->SetLinearVelocity(b2Vec2(0, 0));
    b.body->SetAngularVelocity(0);
    b.lastPose = p;
  }

  // Skips bodies moved by code: for those the Transform decides, and sync has already copied it.
  void writeBack() {
    for (auto& ptr : bodies) {
      Body* b = ptr.get();
      if (!b || !b->simulated()) continue;
      Rigidbody2D& rb = *b->rb;
      const b2Vec2 pos = b->body->GetPosition();
      const float angle = b->body->GetAngle();
      if (!std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(angle)) {
        engine.log().error("Rigidbody2D on " + rb.path() + ": the simulation gave a non-finite state; put back");
        // lastPose is the Transform's pose as sync saw it, so the body returns to where it was
        // before the step.
        b->body->SetTransform(b2Vec2(b->lastPose.position.x, b->lastPose.position.y), b->lastPose.angle);
        b->body->SetLinearVelocity(b2Vec2(0, 0));
        b->body->SetAngularVelocity(0);
        continue;
      }
      Transform& t = rb.transform();
      const Vec3 old = t.position();
      // World z is kept, since Box2D knows nothing of it; the rotation becomes a pure turn about
      // z.
      t.setPositionAndRotation(Vec3(pos.x, pos.y, old.z), glm::angleAxis(angle, Vec3(0, 0, 1)));
      // Taken from the Transform, not from pos and angle, so that rounding in the quaternion and
      // the parents does not look like a move by code at the next sync.
      b->lastPose = pose2Of(t);
      const b2Vec2 v = b->body->GetLinearVelocity();
      b->velocity = rb.velocity = Vec2(v.x, v.y);
      b->angularVelocity = rb.angularVelocity = glm::degrees(b->body->GetAngularVelocity());
    }
  }

  // Finds the touching trigger pairs, sorts them by key and merges them with known, which has the
  // same order. With known keys {3, 5} and current keys {5, 8}, 3 exits, 8 enters, and 5 and 8
  // stay. Hooks run after the merge: first the enters, then the stays, then the exits.
  void dispatch() {
    struct Current {
      uint64_t key;
      Collider2D* a;
      Collider2D* b;
    };
    std::vector<Current> cur;
    for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
      if (!c->IsTouching()) continue;
      b2Fixture* fa = c->GetFixtureA();
      b2Fixture* fb = c->GetFixtureB();
      // Pairs of two solid colliders are left to the solver and get no hook here.
      if (!fa->IsSensor() && !fb->IsSensor()) continue;
      Collider2D* a = colliderOf(fa);
      Collider2D* b = colliderOf(fb);
      if (!a || !b) continue;
      if (a->link_.value.serial > b->link_.value.serial) std::swap(a, b);
      cur.push_back({key2(a->link_.value.serial, b->link_.value.serial), a, b});
    }
    std::sort(cur.begin(), cur.end(), [](const Current& x, const Current& y) { return x.key < y.key; });
    // Counts a pair once however many contacts it has; unique needs the sort above.
    cur.erase(std::unique(cur.begin(), cur.end(), [](const Current& x, const Current& y) { return x.key == y.key; }),
              cur.end());
    std::vector<KnownPair> enters, stays, exits, next;
    size_t k = 0;
    for (const Current& c : cur) {
      while (k < known.size() && known[k].key < c.key) exits.push_back(known[k++]);
      if (k < known.size() && known[k].key == c.key) ++k;
      else enters.push_back({c.key, c.a, c.b});
      // Holds new pairs too, so a pair gets its enter and its first stay in the same step.
      stays.push_back({c.key, c.a, c.b});
      next.push_back({c.key, c.a, c.b});
    }
    while (k < known.size()) exits.push_back(known[k++]);
    // Updated before the hooks run, so a hook that disables a collider has exitsFor work on the
    // new list.
    known.swap(next);
    // Hooks may destroy their own object at once: it goes after the last hook.
    World::CallbackGuard guard(engine.world());
    // 0 enter, 1 stay, 2 exit; it counts along with the order of the lists below.
    int kind = 0;
    for (const auto* list : {&enters, &stays, &exits}) {
      for (const KnownPair& p : *list) {
        Collider2D* a = p.a.get();
        Collider2D* b = p.b.get();
        // Tested for each pair anew, because a hook of an earlier pair may have disabled either
        // collider.
        if (!a || !b || !a->isRunning() || !b->isRunning()) continue;
        for (int side = 0; side < 2; ++side) {
          Collider2D* self = side == 0 ? p.a.get() : p.b.get();
          Collider2D* other = side == 0 ? p.b.get() : p.a.get();
          if (!self || !other) break;
          deliver2D(*self, [&](Component& comp) {
            if (kind == 0) comp.onTriggerEnter2D(*other);
            else if (kind == 1) comp.onTriggerStay2D(*other);
            else comp.onTriggerExit2D(*other);
          });
        }
      }
      ++kind;
    }
  }

  // Takes the collider's pairs out of known before calling any hook, so a hook that removes
  // another collider meets a list that is not being walked, and the next dispatch does not send
  // these exits again. Erasing keeps the key order that dispatch relies on.
  void exitsFor(Collider2D& c) {
    std::vector<KnownPair> gone;
    for (size_t i = 0; i < known.size();) {
      if (known[i].a.get() == &c || known[i].b.get() == &c) {
        gone.push_back(known[i]);
        known.erase(known.begin() + long(i));
      } else {
        ++i;
      }
    }
    // While a scene unloads the pairs are forgotten without exit calls.
    if (suppressExits) return;
    for (const KnownPair& p : gone)
      for (int side = 0; side < 2; ++side) {
        Collider2D* self = side == 0 ? p.a.get() : p.b.get();
        Collider2D* other = side == 0 ? p.b.get() : p.a.get();
        if (!self || !other) break;
        deliver2D(*self, [&](Component& comp) { comp.onTriggerExit2D(*other); });
      }
  }
};

// ---- components ----

void Collider2D::onEnable() {
  // Without a world nothing is registered; a world made later picks up the running components in
  // its constructor.
  if (auto* w = engine().service<Physics2DWorld>()) w->addCollider(*this);
}

void Collider2D::onDisable() {
  if (Physics2DWorld* w = link_.value.world) w->removeCollider(*this);
}

// The search starts at the collider's own object and the nearest running body wins. A disabled one
// is passed over, so a parent's body can take the collider.
Rigidbody2D* Collider2D::attachedRigidbody() const {
  for (const GameObject* o = &gameObject(); o; o = o->parent())
    for (const auto& c : o->components())
      if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()); rb && rb->isRunning()) return rb;
  return nullptr;
}

bool Collider2D::inWorld() const { return link_.value.body != nullptr; }

void Collider2D::bind(Binder<Collider2D>& b) { b.field("offset", &Collider2D::offset).field("isTrigger", &Collider2D::isTrigger); }

bool BoxCollider2D::describe(Vec2& out, std::string& why) const {
  out = size;
  // Checked here because bind registers offset without a check of its own.
  if (!isFinite(offset)) {
    why = "offset must be finite";
    return false;
  }
  if (!(isFinite(size) && size.x > 0 && size.y > 0)) {
    why = "size: both axes must be above 0";
    return false;
  }
  return true;
}

void BoxCollider2D::bind(Binder<BoxCollider2D>& b) {
  b.field("size", &BoxCollider2D::size, [](const Vec2& v) -> std::string {
    if (isFinite(v) && v.x > 0 && v.y > 0) return {};
    return "both axes must be above 0";
  });
}

void Rigidbody2D::onEnable() {
  if (auto* w = engine().service<Physics2DWorld>()) w->addBody(*this);
}

void Rigidbody2D::onDisable() {
  if (Physics2DWorld* w = link_.value.world) w->removeBody(*this);
}

void Rigidbody2D::bind(Binder<Rigidbody2D>& b) {
  b.field("bodyType", &Rigidbody2D::bodyType)
      .field("mass", &Rigidbody2D::mass, checkPositive)
      .field("gravityScale", &Rigidbody2D::gravityScale, checkFinite)
      .field("freezeRotation", &Rigidbody2D::freezeRotation)
      .field("velocity", &Rigidbody2D::velocity)
      .field("angularVelocity", &Rigidbody2D::angularVelocity, checkFinite);
}

// ---- Physics2DWorld ----

Physics2DWorld::Physics2DWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(*this)) {
  engine.setService<Physics2DWorld>(this);
  engine.addSystem(this);
  // Components that were already running had no chance to register with this world, so they are
  // gathered here.
  engine.world().forEachObject([&](GameObject& o) {
    for (size_t i = 0; i < o.components().size(); ++i) {
      Component* c = o.components()[i].get();
      if (!c->isRunning()) continue;
      if (auto* rb = dynamic_cast<Rigidbody2D*>(c)) addBody(*rb);
      else if (auto* col = dynamic_cast<Collider2D*>(c)) addCollider(*col);
    }
  });
}

Physics2DWorld::~Physics2DWorld() {
  // Clears the links so that a component disabled later does not call into a destroyed world.
  engine_.world().forEachObject([&](GameObject& o) {
    for (const auto& c : o.components()) {
      if (auto* col = dynamic_cast<Collider2D*>(c.get()); col && col->link_.value.world == this) col->link_.value = {};
      if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()); rb && rb->link_.value.world == this) rb->link_.value = {};
    }
  });
  // Another world may have taken over the service since, and it must stay registered.
  if (engine_.service<Physics2DWorld>() == this) engine_.setService<Physics2DWorld>(nullptr);
  engine_.removeSystem(this);
}

void Physics2DWorld::physicsStep(Engine&, float dt) {
  Impl& m = *impl_;
  // The order matters: flush makes the bodies that sync updates, sync hands over code's changes
  // before the step, and writeback comes before dispatch so that hooks see the new poses.
  m.flush();
  // Drops pairs that have lost a collider. Serials count upwards and are not handed out again, so
  // an old key does not hit a new pair.
  m.ignoredList.erase(std::remove_if(m.ignoredList.begin(), m.ignoredList.end(),
                                     [](const Impl::Ignored& i) { return !i.a || !i.b; }),
                      m.ignoredList.end());
  m.sync();
  // 8 velocity and 3 position iterations of the solver.
  m.world.Step(dt, 8, 3);
  m.writeBack();
  m.dispatch();
}

void Physics2DWorld::sceneUnloading(Engine&) { impl_->suppressExits = true; }
void Physics2DWorld::sceneLoaded(Engine&) { impl_->suppressExits = false; }

void Physics2DWorld::addCollider(Collider2D& c) {
  Collider2D::Link& l = c.link_.value;
  // A link left from another world is reset, since its serial and pointers mean nothing here.
  if (l.world != this) {
    l = {};
    l.world = this;
  }
  // The serial outlives disabling, so ignored pairs are still ignored when a collider is enabled
  // again.
  if (!l.serial) l.serial = impl_->nextSerial++;
  if (l.pending || l.body) return;
  if (std::find(impl_->waiting.begin(), impl_->waiting.end(), &c) != impl_->waiting.end()) return;
  l.pending = true;
  impl_->pendingColliders.push_back(&c);
}

void Physics2DWorld::removeCollider(Collider2D& c) {
  Collider2D::Link& l = c.link_.value;
  if (l.world != this) return;
  if (l.pending) {
    eraseOne(impl_->pendingColliders, &c);
    l.pending = false;
  }
  eraseOne(impl_->waiting, &c);
  // The fixture goes before the exit hooks run, so they find the collider already out of the
  // world.
  impl_->dropFixture(c);
  impl_->exitsFor(c);
}

void Physics2DWorld::addBody(Rigidbody2D& rb) {
  Rigidbody2D::Link& l = rb.link_.value;
  l.world = this;
  if (l.pending || l.body) return;
  l.pending = true;
  impl_->pendingBodies.push_back(&rb);
}

void Physics2DWorld::removeBody(Rigidbody2D& rb) {
  Rigidbody2D::Link& l = rb.link_.value;
  if (l.world != this) return;
  if (l.pending) {
    eraseOne(impl_->pendingBodies, &rb);
    l.pending = false;
  }
  Body* b = l.body;
  l.body = nullptr;
  if (!b) return;
  // Its colliders carry on with bodies of their own.
  const std::vector<Collider2D*> members = b->colliders;
  // members is a copy because dropFixture erases from the body's own list.
  for (Collider2D* c : members) {
    impl_->dropFixture(*c);
    // Colliders that are stopping as well are not queued again.
    if (c->isRunning() && !c->link_.value.pending) {
      c->link_.value.pending = true;
      impl_->pendingColliders.push_back(c);
    }
  }
  // dropFixture leaves a body that has a Rigidbody2D alone even when it is empty, so it is freed
  // here, once.
  impl_->freeBody(*b);
}

void Physics2DWorld::ignoreCollision2D(Collider2D& a, Collider2D& b, bool ignore) {
  Impl& m = *impl_;
  // Gives serials to colliders that have not registered yet, so a pair can be ignored before
  // either one is enabled.
  for (Collider2D* c : {&a, &b}) {
    Collider2D::Link& l = c->link_.value;
    if (l.world != this) {
      l = {};
      l.world = this;
    }
    if (!l.serial) l.serial = m.nextSerial++;
  }
  const uint64_t key = key2(a.link_.value.serial, b.link_.value.serial);
  // Nothing to change; this also keeps a pair from being listed twice.
  if (ignore == (m.ignored.count(key) != 0)) return;
  if (ignore) {
    m.ignoredList.push_back({&a, &b, key});
    m.ignored.insert(key);
  } else {
    m.ignoredList.erase(std::remove_if(m.ignoredList.begin(), m.ignoredList.end(),
                                       [&](const Impl::Ignored& i) { return i.key == key; }),
                        m.ignoredList.end());
    m.ignored.erase(key);
  }
  // Existing contacts are filtered again at the next step.
  for (Collider2D* c : {&a, &b})
    if (auto* f = static_cast<b2Fixture*>(c->link_.value.fixture)) f->Refilter();
}

bool Physics2DWorld::isIgnoringCollision2D(const Collider2D& a, const Collider2D& b) const {
  // A collider without a serial cannot be part of an ignored pair.
  return a.link_.value.serial && b.link_.value.serial &&
         impl_->ignored.count(key2(a.link_.value.serial, b.link_.value.serial));
}

void Physics2DWorld::setGravity(const Vec2& g) {
  // The previous gravity stays in force when the new one is refused.
  if (!isFinite(g)) {
    engine_.log().error("Physics2DWorld: refused a non-finite gravity");
    return;
  }
  impl_->world.SetGravity(b2Vec2(g.x, g.y));
}

// Counts touching pairs with at least one trigger, as of the last dispatch, less those removed
// since.
int Physics2DWorld::pairCount() const { return int(impl_->known.size()); }

}  // namespace rh
