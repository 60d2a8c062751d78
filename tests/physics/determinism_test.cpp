// The same scripted run in two fresh engines ends in bit-identical poses.
#include <cstring>

#include "tests/physics/physics_fixture.h"

namespace rh::test {
namespace {

// Folds the float's bit pattern into the hash rather than its value, so a difference in the last
// bit shows, and so does 0 against -0. The result depends on the order in which values are mixed
// in.
uint64_t mix(uint64_t h, float v) {
  uint32_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return (h ^ bits) * 0x100000001B3ull;
}

// A small driving level: wrecks thrown about, a car driven with a script, a
// kinematic train through triggers, a 2D train. Returns a hash of every
// object's pose and of every body's velocity.
uint64_t scriptedRun(float impulse) {
  registerCoreTypes();
  registerPhysicsTypes();
  // The engine and both physics worlds are local, so a run starts from an empty world and takes
  // over no objects from the one before.
  Engine engine;
  PhysicsWorld physics(engine);
  Physics2DWorld physics2d(engine);
  World& world = engine.world();
  auto make = [&](const std::string& name, const Vec3& p, GameObject* parent = nullptr) {
    GameObject* o = world.create(name, parent);
    o->transform().setPosition(p);
    return o;
  };
  GameObject* ground = make("Ground", Vec3(0, -0.5f, 0));
  ground->addComponent<BoxCollider>()->size = Vec3(300, 1, 300);
  // Two rows of five, 1.1 apart for boxes 1 wide, the second row 1.2 higher. Wreck 7 stands at x =
  // 2 · 1.1 = 2.2 and y = 1 + 1.2 = 2.2.
  for (int i = 0; i < 10; ++i) {
    GameObject* w = make("Wreck" + std::to_string(i), Vec3(float(i % 5) * 1.1f, 1 + float(i / 5) * 1.2f, 10));
    w->addComponent<Rigidbody>()->mass = 50;
    w->addComponent<BoxCollider>()->size = Vec3(1, 1, 2);
    w->getComponent<Rigidbody>()->addForce(Vec3(impulse, 200, 100 + 10 * float(i)), ForceMode::Impulse);
  }
  GameObject* car = make("Car", Vec3(-10, 0.5f, 0));
  car->addComponent<Rigidbody>()->mass = 1200;
  make("Shell", Vec3(-10, 1.1f, 0), car)->addComponent<BoxCollider>()->size = Vec3(1.8f, 0.8f, 4);
  const Vec3 spots[] = {{-0.8f, 0.3f, 1.3f}, {0.8f, 0.3f, 1.3f}, {-0.8f, 0.3f, -1.3f}, {0.8f, 0.3f, -1.3f}};
  for (const Vec3& s : spots) make("Wheel", Vec3(-10, 0.5f, 0) + s, car)->addComponent<WheelCollider>()->radius = 0.35f;
  auto* vc = car->addComponent<VehicleController>();
  std::vector<GameObject*> train;
  for (int i = 0; i < 5; ++i) {
    GameObject* c = make("TrainCar" + std::to_string(i), Vec3(20, 0.6f, -30.0f - 2.2f * float(i)));
    c->addComponent<Rigidbody>()->isKinematic = true;
    c->addComponent<BoxCollider>()->size = Vec3(1.2f, 1.2f, 2);
    train.push_back(c);
  }
  for (int i = 0; i < 20; ++i) {
    auto* t = make("Trigger" + std::to_string(i), Vec3(20, 1, -20.0f + 3.0f * float(i)))->addComponent<BoxCollider>();
    t->isTrigger = true;
    t->size = Vec3(4, 3, 0.3f);
  }
  GameObject* tiny = make("Tiny2D", Vec3(0, 0, 0));
  tiny->addComponent<BoxCollider2D>()->size = Vec2(1, 1);
  tiny->addComponent<Rigidbody2D>();

  for (int s = 0; s < 300; ++s) {
    // Full throttle up to step 149, steering from 81 to 159, coasting until 199, then braking to
    // the end.
    vc->throttle = s < 150 ? 1.0f : 0.0f;
    vc->steer = s > 80 && s < 160 ? 0.6f : 0.0f;
    vc->brake = s >= 200 ? 1.0f : 0.0f;
    // The cars are kinematic, so the script moves them: 0.5 units a step, 150 in all, which takes
    // each car through all the triggers.
    for (int i = 0; i < 5; ++i) train[size_t(i)]->transform().translate(Vec3(0, 0, 25 * Clock::kFixedStep));
    engine.frame(Clock::kFixedStep);
  }
  uint64_t h = 0xcbf29ce484222325ull;
  // The visiting order feeds into the hash, so it too must be the same in both runs.
  world.forEachObject([&](GameObject& o) {
    const Vec3 p = o.transform().position();
    const Quat q = o.transform().rotation();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) h = mix(h, v);
    if (auto* rb = o.getComponent<Rigidbody>())
      for (float v : {rb->velocity.x, rb->velocity.y, rb->velocity.z}) h = mix(h, v);
  });
  return h;
}

TEST(PhysicsDeterminism, SameScriptTwiceGivesBitIdenticalState) {
  // The second result must match to the last bit. The third run adds an impulse of 0.001 on 50 kg,
  // a mere 0.00002 units/s sideways, and must still differ.
  const uint64_t first = scriptedRun(0);
  const uint64_t second = scriptedRun(0);
  EXPECT_EQ(first, second);
  // The hash does cover the simulated state: a slightly different push shows.
  EXPECT_NE(first, scriptedRun(1e-3f));
}

}  // namespace
}  // namespace rh::test
