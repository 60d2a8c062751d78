// Costs of the physics layer in a busy driving level: one physics step with a
// kinematic train running through 200 triggers, 20 road cars on wheels and 10
// wreck bodies; the same line before its traffic starts (parked cars, static
// scenery); and the 60 sensor rays the road cars cast each frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/physics.h"

namespace {

using namespace rh;

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string.
std::string numbered(const char* prefix, int i) {
  std::string name(prefix);
  name += std::to_string(i);
  return name;
}

constexpr int kTriggers = 200;
constexpr float kTriggerSpacing = 10;
constexpr int kRoadCars = 20;
constexpr int kWrecks = 10;

// Moves the train's cars along the line by their Transforms, as the spline
// followers do, and starts over at the end of the line.
struct TrainMover : Behaviour {
  std::vector<Ref<GameObject>> cars;
  float speed = 20;
  float distance = 0;
  void onPhysicsStep() override {
    distance += speed * engine().clock().deltaTime();
    if (distance > kTriggers * kTriggerSpacing) distance = 0;
    for (size_t i = 0; i < cars.size(); ++i)
      if (GameObject* c = cars[i].get()) c->transform().setPosition(Vec3(0, 1, distance - 2.5f * float(i)));
  }
};

// A road car's driving: rear-wheel torque below its top speed, brakes above,
// a fixed steer so it circles in its own patch of the map.
struct CarDriver : Behaviour {
  std::vector<WheelCollider*> wheels;  // FL, FR, RL, RR
  Rigidbody* body = nullptr;
  void onPhysicsStep() override {
    const float speed = glm::length(body->velocity);
    for (int i = 0; i < 2; ++i) wheels[size_t(i)]->steerAngle = 12;
    for (int i = 2; i < 4; ++i) wheels[size_t(i)]->motorTorque = speed < 10 ? 900.0f : 0.0f;
    for (WheelCollider* w : wheels) w->brakeTorque = speed > 12 ? 200.0f : 0.0f;
  }
};

struct DrivingLevel {
  DrivingLevel() {
    registerCoreTypes();
    registerPhysicsTypes();
    registerType<TrainMover>("BenchTrainMover");
    registerType<CarDriver>("BenchCarDriver");
    World& world = engine.world();
    auto make = [&](const std::string& name, const Vec3& p, GameObject* parent = nullptr) {
      GameObject* o = world.create(name, parent);
      o->transform().setPosition(p);
      return o;
    };
    GameObject* ground = make("Ground", Vec3(0, -0.5f, 1000));
    auto* g = ground->addComponent<BoxCollider>();
    g->size = Vec3(600, 1, 2200);
    g->layer = PhysicsLayer::Ground;
    for (int i = 0; i < kTriggers; ++i) {
      GameObject* t = make(numbered("Trigger", i), Vec3(0, 1.5f, kTriggerSpacing * float(i)));
      t->setTag(i % 2 ? "SpeedLimit" : "TrackBusy");
      auto* c = t->addComponent<BoxCollider>();
      c->size = Vec3(5, 3, 0.5f);
      c->isTrigger = true;
    }
    auto* mover = make("TrainManager", Vec3(0))->addComponent<TrainMover>();
    for (int i = 0; i < 5; ++i) {
      GameObject* car = make(numbered("TrainCar", i), Vec3(0, 1, -2.5f * float(i)));
      car->setTag("Player");
      car->addComponent<Rigidbody>()->isKinematic = true;
      auto* c = car->addComponent<BoxCollider>();
      c->size = Vec3(2, 2, 2.2f);
      c->layer = PhysicsLayer::Train;
      mover->cars.emplace_back(car);
    }
    const Vec3 spots[] = {{-0.8f, 0.3f, 1.3f}, {0.8f, 0.3f, 1.3f}, {-0.8f, 0.3f, -1.3f}, {0.8f, 0.3f, -1.3f}};
    for (int i = 0; i < kRoadCars; ++i) {
      const Vec3 at(-120.0f + 60.0f * float(i % 5), 0.6f, 200.0f + 100.0f * float(i / 5));
      GameObject* car = make(numbered("RoadCar", i), at);
      car->setTag("trafficCar");
      auto* rb = car->addComponent<Rigidbody>();
      rb->mass = 1200;
      rb->centerOfMass = Vec3(0, -0.3f, 0);
      auto* shell = make("Body", at + Vec3(0, 0.6f, 0), car)->addComponent<BoxCollider>();
      shell->size = Vec3(1.8f, 0.8f, 4);
      shell->layer = PhysicsLayer::Car;
      auto* driver = car->addComponent<CarDriver>();
      driver->body = rb;
      for (const Vec3& s : spots) {
        auto* w = make("Wheel", at + s, car)->addComponent<WheelCollider>();
        w->radius = 0.35f;
        driver->wheels.push_back(w);
      }
      cars.push_back(car);
    }
    for (int i = 0; i < kWrecks; ++i) {
      GameObject* w = make(numbered("Wreck", i), Vec3(30.0f + 3.0f * float(i), 3, 50));
      w->addComponent<Rigidbody>()->mass = 5000;
      auto* c = w->addComponent<BoxCollider>();
      c->size = Vec3(2, 2, 6);
      c->layer = PhysicsLayer::Wreck;
    }
    // Past the start: every car on its springs and circling, the train running.
    for (int i = 0; i < 150; ++i) engine.frame(Clock::kFixedStep);
  }
  Engine engine;
  PhysicsWorld physics{engine};
  std::vector<GameObject*> cars;
};

void BM_PhysicsStepDrivingLevel(benchmark::State& state) {
  DrivingLevel level;
  for (auto _ : state) level.engine.frame(Clock::kFixedStep);  // exactly one physics step per frame
  const PhysicsStats s = level.physics.stats();
  state.counters["objects"] = s.objects;
  state.counters["wheels"] = s.wheels;
  state.counters["sweeps"] = s.sweeps;
}
BENCHMARK(BM_PhysicsStepDrivingLevel)->Unit(benchmark::kMicrosecond);

// A stretch of line before its crossing is reached: 20 road cars parked on
// their wheels with no driver yet, 400 static colliders of scenery in nested
// groups, and the kinematic train running past them through 200 triggers.
struct ParkedLevel {
  ParkedLevel() {
    registerCoreTypes();
    registerPhysicsTypes();
    registerType<TrainMover>("BenchTrainMover");
    World& world = engine.world();
    auto make = [&](const std::string& name, const Vec3& p, GameObject* parent = nullptr) {
      GameObject* o = world.create(name, parent);
      o->transform().setPosition(p);
      return o;
    };
    GameObject* ground = make("Ground", Vec3(0, -0.5f, 1000));
    auto* g = ground->addComponent<BoxCollider>();
    g->size = Vec3(600, 1, 2200);
    g->layer = PhysicsLayer::Ground;
    for (int i = 0; i < kTriggers; ++i) {
      GameObject* t = make(numbered("Trigger", i), Vec3(0, 1.5f, kTriggerSpacing * float(i)));
      auto* c = t->addComponent<BoxCollider>();
      c->size = Vec3(5, 3, 0.5f);
      c->isTrigger = true;
    }
    GameObject* scenery = make("Scenery", Vec3(0));
    for (int b = 0; b < 20; ++b) {
      GameObject* block = make(numbered("Block", b), Vec3(40, 0, 100.0f * float(b)), scenery);
      for (int h = 0; h < 20; ++h) {
        GameObject* house = make(numbered("House", h), Vec3(40.0f + 8.0f * float(h % 4), 2, 100.0f * float(b) + 15.0f * float(h / 4)), block);
        house->addComponent<BoxCollider>()->size = Vec3(6, 4, 6);
      }
    }
    auto* mover = make("TrainManager", Vec3(0))->addComponent<TrainMover>();
    for (int i = 0; i < 5; ++i) {
      GameObject* car = make(numbered("TrainCar", i), Vec3(0, 1, -2.5f * float(i)));
      car->addComponent<Rigidbody>()->isKinematic = true;
      auto* c = car->addComponent<BoxCollider>();
      c->size = Vec3(2, 2, 2.2f);
      c->layer = PhysicsLayer::Train;
      mover->cars.emplace_back(car);
    }
    const Vec3 spots[] = {{-0.8f, 0.3f, 1.3f}, {0.8f, 0.3f, 1.3f}, {-0.8f, 0.3f, -1.3f}, {0.8f, 0.3f, -1.3f}};
    for (int i = 0; i < kRoadCars; ++i) {
      const Vec3 at(-120.0f + 20.0f * float(i % 5), 0.6f, 200.0f + 100.0f * float(i / 5));
      GameObject* car = make(numbered("ParkedCar", i), at);
      auto* rb = car->addComponent<Rigidbody>();
      rb->mass = 1200;
      rb->centerOfMass = Vec3(0, -0.3f, 0);
      auto* shell = make("Body", at + Vec3(0, 0.6f, 0), car)->addComponent<BoxCollider>();
      shell->size = Vec3(1.8f, 0.8f, 4);
      shell->layer = PhysicsLayer::Car;
      for (const Vec3& s : spots) make("Wheel", at + s, car)->addComponent<WheelCollider>()->radius = 0.35f;
    }
    // Long enough for the cars to settle on their springs.
    for (int i = 0; i < 400; ++i) engine.frame(Clock::kFixedStep);
  }
  Engine engine;
  PhysicsWorld physics{engine};
};

void BM_PhysicsStepParkedCars(benchmark::State& state) {
  ParkedLevel level;
  for (auto _ : state) level.engine.frame(Clock::kFixedStep);
  const PhysicsStats s = level.physics.stats();
  state.counters["objects"] = s.objects;
  state.counters["wheels"] = s.wheels;
}
BENCHMARK(BM_PhysicsStepParkedCars)->Unit(benchmark::kMicrosecond);

void BM_Raycasts60(benchmark::State& state) {
  DrivingLevel level;
  int hits = 0;
  for (auto _ : state) {
    for (GameObject* car : level.cars) {
      const Transform& t = car->transform();
      const Vec3 origin = t.position() + t.forward() * 4.19f + Vec3(0, 0.5f, 0);
      for (float side : {-1.28f, 0.0f, 1.28f}) {
        RaycastHit hit;
        if (level.physics.raycast(origin + t.right() * side, t.forward(), 5, hit)) ++hits;
      }
    }
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_Raycasts60)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
