#pragma once
// A fresh engine with both physics worlds per test, a behaviour that records
// the contact hooks it receives, and helpers to build small scenes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/data/binding.h"
#include "platform/physics/physics.h"

namespace rh::test {

struct ContactEvent {
  std::string what;   // "enter", "stay", "exit", "hit", "touch", "part" (collision enter/stay/exit), "enter2D"...
  std::string other;  // the other collider's object name
  uint64_t frame = 0;
  Collision collision;  // copy for collision hooks (pointers not used after the call)
};

struct ContactRecorder : Behaviour {
  std::vector<ContactEvent> events;
  void add(const char* what, const std::string& other, const Collision* c = nullptr) {
    ContactEvent e{what, other, engine().clock().frameCount(), {}};
    if (c) e.collision = *c;
    events.push_back(e);
  }
  void onTriggerEnter(Collider& o) override { add("enter", o.gameObject().name()); }
  void onTriggerStay(Collider& o) override { add("stay", o.gameObject().name()); }
  void onTriggerExit(Collider& o) override { add("exit", o.gameObject().name()); }
  void onCollisionEnter(const Collision& c) override { add("hit", c.gameObject->name(), &c); }
  void onCollisionStay(const Collision& c) override { add("touch", c.gameObject->name(), &c); }
  void onCollisionExit(const Collision& c) override { add("part", c.gameObject->name(), &c); }
  void onTriggerEnter2D(Collider2D& o) override { add("enter2D", o.gameObject().name()); }
  void onTriggerStay2D(Collider2D& o) override { add("stay2D", o.gameObject().name()); }
  void onTriggerExit2D(Collider2D& o) override { add("exit2D", o.gameObject().name()); }

  int count(const std::string& what, const std::string& other = "") const {
    int n = 0;
    for (const auto& e : events)
      if (e.what == what && (other.empty() || e.other == other)) ++n;
    return n;
  }
  std::vector<uint64_t> frames(const std::string& what, const std::string& other) const {
    std::vector<uint64_t> out;
    for (const auto& e : events)
      if (e.what == what && e.other == other) out.push_back(e.frame);
    return out;
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  static constexpr float kDt = Clock::kFixedStep;

  void SetUp() override {
    registerCoreTypes();
    registerPhysicsTypes();
    registerType<ContactRecorder>("ContactRecorder");
  }

  // One frame of one fixed step, so frame numbers count physics steps.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.frame(kDt);
  }

  GameObject* object(const std::string& name, const Vec3& position, GameObject* parent = nullptr) {
    GameObject* o = world.create(name, parent);
    o->transform().setPosition(position);
    return o;
  }

  // A box collider object; `trigger` makes it a trigger.
  BoxCollider* box(GameObject* o, const Vec3& size, bool trigger = false) {
    auto* c = o->addComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    return c;
  }

  Rigidbody* body(GameObject* o, float mass = 1, bool kinematic = false) {
    auto* rb = o->addComponent<Rigidbody>();
    rb->mass = mass;
    rb->isKinematic = kinematic;
    return rb;
  }

  ContactRecorder* recorder(GameObject* o) { return o->addComponent<ContactRecorder>(); }

  Engine engine;
  World& world = engine.world();
  // Declared after the engine: destroyed before it.
  PhysicsWorld physics{engine};
  Physics2DWorld physics2d{engine};
};

}  // namespace rh::test
