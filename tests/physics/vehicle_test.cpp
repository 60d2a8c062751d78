// Wheeled bodies on a ground box: the stunt vehicle through its controller,
// and a road car whose wheels are set directly.
#include <cmath>
#include <functional>

#include "tests/physics/physics_fixture.h"

namespace rh::test {
namespace {

class VehicleTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    GameObject* g = object("Ground", Vec3(0, -0.5f, 0));
    box(g, Vec3(400, 1, 400));
  }

  // A car facing +z: body box on a child, four wheels, optional visual wheel.
  GameObject* makeCar(const std::string& name, const Vec3& at, float shellHeight = 0.6f) {
    GameObject* carObj = object(name, at);
    Rigidbody* rb = body(carObj, 1200);
    rb->centerOfMass = Vec3(0, -0.2f, 0);
    GameObject* shell = object(name + "Body", at + Vec3(0, shellHeight, 0), carObj);
    box(shell, Vec3(1.8f, 0.8f, 4));
    const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    const Vec3 spots[] = {{-0.8f, 0.3f, 1.3f}, {0.8f, 0.3f, 1.3f}, {-0.8f, 0.3f, -1.3f}, {0.8f, 0.3f, -1.3f}};
    for (int i = 0; i < 4; ++i) {
      GameObject* w = object(names[i], at + spots[i], carObj);
      auto* wc = w->addComponent<WheelCollider>();
      wc->radius = 0.35f;
      wc->suspensionDistance = 0.3f;
      wheels.push_back(wc);
    }
    return carObj;
  }
  float heading(GameObject* o) const {
    const Vec3 f = o->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  std::vector<WheelCollider*> wheels;
};

TEST_F(VehicleTest, ControllerAcceleratesSteersAndBrakes) {
  GameObject* carObj = makeCar("Stunt", Vec3(0, 0.5f, 0));
  carObj->setTag("RCCTrain");
  auto* vc = carObj->addComponent<VehicleController>();
  vc->maxMotorTorque = 1200;
  vc->maxBrakeTorque = 3000;
  vc->maxSteerAngle = 25;
  vc->maxSpeed = 80;
  GameObject* visual = object("VisualFL", Vec3(0));
  wheels[0]->visualWheel = &visual->transform();
  step(100);  // settle on the springs
  for (WheelCollider* w : wheels) EXPECT_TRUE(w->isGrounded);
  EXPECT_NEAR(vc->speedKmh, 0, 0.5);

  vc->throttle = 1;
  float last = 0;
  for (int s = 0; s < 4; ++s) {
    step(25);
    EXPECT_GT(vc->speedKmh, last + 3) << "speeding up, half-second " << s;
    last = vc->speedKmh;
  }
  EXPECT_GT(carObj->transform().position().z, 5);
  EXPECT_NEAR(carObj->transform().position().x, 0, 0.2);
  EXPECT_NEAR(heading(carObj), 0, 1);
  for (WheelCollider* w : wheels) {
    EXPECT_TRUE(w->isGrounded);
    // Rolling without slip: rpm matches the ground speed.
    EXPECT_NEAR(w->rpm * 2 * float(M_PI) * w->radius / 60 * 3.6f, vc->speedKmh, 0.1f * vc->speedKmh);
  }
  Vec3 pos(0);
  Quat rot = quatIdentity();
  ASSERT_TRUE(wheels[0]->getWorldPose(pos, rot));
  EXPECT_NEAR(glm::length(pos - wheels[0]->transform().position()), 0.3f, 0.2f);  // hangs below its mount
  EXPECT_EQ(visual->transform().position(), pos);

  step(150);
  EXPECT_LT(vc->speedKmh, vc->maxSpeed + 5);  // no motor above the top speed

  vc->steer = 1;
  step(50);
  EXPECT_GT(heading(carObj), 20);  // turned right
  EXPECT_GT(carObj->transform().position().x, 1);
  EXPECT_NEAR(wheels[0]->steerAngle, 25, 1e-4);
  EXPECT_EQ(wheels[2]->steerAngle, 0);  // the rear wheels do not steer

  vc->steer = 0;
  vc->throttle = 0;
  vc->brake = 1;
  const float braking = vc->speedKmh;
  step(25);
  EXPECT_LT(vc->speedKmh, braking - 10);
  step(200);
  EXPECT_LT(vc->speedKmh, 1);
}

TEST_F(VehicleTest, ReverseDrivesBackwards) {
  GameObject* carObj = makeCar("Stunt", Vec3(0, 0.5f, 0));
  auto* vc = carObj->addComponent<VehicleController>();
  step(50);
  vc->throttle = 1;
  vc->reverse = true;
  step(100);
  EXPECT_LT(vc->forwardSpeedKmh, -10);
  EXPECT_LT(carObj->transform().position().z, -2);
}

// The controller keeps its wheel list between steps: a wheel added later
// takes the drive, one switched off or removed takes nothing more.
TEST_F(VehicleTest, ControllerFollowsWheelsAddedDisabledOrRemoved) {
  GameObject* carObj = makeCar("Stunt", Vec3(0, 0.5f, 0));
  auto* vc = carObj->addComponent<VehicleController>();
  vc->throttle = 1;
  step(2);
  for (WheelCollider* w : wheels) EXPECT_EQ(w->motorTorque, vc->maxMotorTorque);
  GameObject* extra = object("WheelExtra", Vec3(0, 0.8f, 0), carObj);
  auto* added = extra->addComponent<WheelCollider>();
  wheels[1]->setEnabled(false);
  step(1);
  EXPECT_EQ(added->motorTorque, vc->maxMotorTorque) << "a wheel added after the first step";
  vc->throttle = 0.5f;
  step(1);
  EXPECT_EQ(added->motorTorque, 0.5f * vc->maxMotorTorque);
  EXPECT_EQ(wheels[1]->motorTorque, vc->maxMotorTorque) << "a disabled wheel keeps what it had";
  EXPECT_EQ(wheels[0]->motorTorque, 0.5f * vc->maxMotorTorque);
  world.destroyImmediate(extra);
  step(2);  // no step may touch the removed wheel (the sanitizer build would see it)
  EXPECT_EQ(wheels[0]->motorTorque, 0.5f * vc->maxMotorTorque);
}

TEST_F(VehicleTest, RoadCarWheelsSetDirectlyDriveAndBrake) {
  GameObject* carObj = makeCar("Traffic", Vec3(0, 0.5f, 0));
  step(50);
  Rigidbody* rb = carObj->getComponent<Rigidbody>();
  // Rear-wheel drive, as the car AI sets it.
  wheels[2]->motorTorque = 800;
  wheels[3]->motorTorque = 800;
  step(150);
  const float speed = glm::length(rb->velocity);
  EXPECT_GT(speed, 5);
  EXPECT_GT(wheels[2]->rpm, 0);
  // The AI's speed reading from the rear-left wheel follows the body speed.
  const float aiSpeed = wheels[2]->radius * 6 * wheels[2]->rpm * 60 / 2000;
  const float rolling = speed / (2 * float(M_PI) * wheels[2]->radius) * 60;  // rpm of a wheel rolling at `speed`
  EXPECT_NEAR(aiSpeed, wheels[2]->radius * 6 * rolling * 60 / 2000, 0.1f * aiSpeed);
  // Brake above the motor torque: the car stops although the motor still pulls.
  for (WheelCollider* w : wheels) w->brakeTorque = 4000;
  step(200);
  EXPECT_LT(glm::length(rb->velocity), 0.3f);
}

TEST_F(VehicleTest, WheelsOverATriggerSlabStayOnTheGround) {
  // A finish trigger lying on the road must not hold the wheels up.
  GameObject* slab = object("Finish", Vec3(0, 0.225f, 0));
  box(slab, Vec3(10, 0.45f, 10), true);
  GameObject* carObj = makeCar("Stunt", Vec3(0, 0.5f, 0), 0.4f);
  ContactRecorder* rec = recorder(carObj);
  GameObject* other = makeCar("Plain", Vec3(20, 0.5f, 0), 0.4f);
  step(100);
  // As high as on bare ground: the wheels stand on the road, not on the slab's top.
  EXPECT_NEAR(carObj->transform().position().y, other->transform().position().y, 0.01);
  for (WheelCollider* w : wheels) EXPECT_TRUE(w->isGrounded);
  EXPECT_EQ(rec->count("enter", "Finish"), 1);
}

// A car left standing without input sleeps where it settled (its wheel
// update is skipped then); input, a contact or code wakes it, and only it.
TEST_F(VehicleTest, CarLeftStandingSleepsUntilDrivenHitOrMoved) {
  struct Case {
    const char* name;
    std::function<void(GameObject* car, WheelCollider** w)> wake;
    bool held;  // the waking input stays on
  };
  const Case cases[] = {
      {"motor", [](GameObject*, WheelCollider** w) { w[2]->motorTorque = w[3]->motorTorque = 800; }, true},
      {"steer", [](GameObject*, WheelCollider** w) { w[0]->steerAngle = w[1]->steerAngle = 15; }, true},
      {"hit",
       [this](GameObject* car, WheelCollider**) {
         GameObject* crate = object("Crate", car->transform().position() + Vec3(0, 1.7f, 0));  // just over the roof
         body(crate, 400);
         box(crate, Vec3(1, 1, 1));
       },
       false},
      {"moved",
       [](GameObject* car, WheelCollider**) {
         car->transform().setPosition(car->transform().position() + Vec3(3, 0, 0));
       },
       false},
  };
  constexpr size_t kCars = std::size(cases);
  std::vector<GameObject*> cars;
  for (size_t i = 0; i < kCars; ++i) cars.push_back(makeCar("Parked" + std::to_string(i), Vec3(20.0f * float(i), 0.5f, 0)));
  auto rb = [&](size_t i) { return cars[i]->getComponent<Rigidbody>(); };
  step(300);
  std::vector<Vec3> rest;
  for (size_t i = 0; i < kCars; ++i) {
    ASSERT_TRUE(rb(i)->isSleeping()) << cases[i].name;
    rest.push_back(cars[i]->transform().position());
  }
  step(50);
  for (size_t i = 0; i < kCars; ++i) EXPECT_EQ(cars[i]->transform().position(), rest[i]) << cases[i].name;
  for (WheelCollider* w : wheels) {
    EXPECT_TRUE(w->isGrounded);
    EXPECT_EQ(w->rpm, 0);
  }

  for (size_t i = 0; i < kCars; ++i) {
    SCOPED_TRACE(cases[i].name);
    cases[i].wake(cars[i], &wheels[4 * i]);
    step(10);
    EXPECT_FALSE(rb(i)->isSleeping());
    for (size_t k = i + 1; k < kCars; ++k) EXPECT_TRUE(rb(k)->isSleeping()) << "woken too: " << cases[k].name;
    step(100);
    if (cases[i].held) EXPECT_FALSE(rb(i)->isSleeping());
    else EXPECT_NE(cars[i]->transform().position(), rest[i]);
    for (size_t k = 4 * i; k < 4 * i + 4; ++k) EXPECT_TRUE(wheels[k]->isGrounded);
  }
}

// Cars that were or may be driven never sleep, as no vehicle did before
// parked cars could: one with input held, one driven once and left standing,
// and a controller's vehicle waiting at its start without input.
TEST_F(VehicleTest, DrivenOrControlledCarsNeverSleep) {
  struct Case {
    const char* name;
    std::function<void(GameObject* car, WheelCollider** w)> setUp;
    std::function<void(WheelCollider** w)> later;
  };
  const Case cases[] = {
      {"steer and brake held",
       [](GameObject*, WheelCollider** w) {
         w[0]->steerAngle = w[1]->steerAngle = 10;
         for (int i = 0; i < 4; ++i) w[i]->brakeTorque = 4000;
       },
       [](WheelCollider**) {}},
      {"driven once",
       [](GameObject*, WheelCollider** w) { w[2]->motorTorque = w[3]->motorTorque = 800; },
       [](WheelCollider** w) {
         for (int i = 0; i < 4; ++i) {
           w[i]->motorTorque = 0;
           w[i]->brakeTorque = 4000;
         }
       }},
      {"controller at its start", [](GameObject* car, WheelCollider**) { car->addComponent<VehicleController>(); },
       [](WheelCollider**) {}},
  };
  constexpr size_t kCars = std::size(cases);
  std::vector<GameObject*> cars;
  for (size_t i = 0; i < kCars; ++i) {
    cars.push_back(makeCar("Car" + std::to_string(i), Vec3(20.0f * float(i), 0.5f, 0)));
    cases[i].setUp(cars[i], &wheels[4 * i]);
  }
  step(50);
  for (size_t i = 0; i < kCars; ++i) cases[i].later(&wheels[4 * i]);
  step(400);
  for (size_t i = 0; i < kCars; ++i) EXPECT_FALSE(cars[i]->getComponent<Rigidbody>()->isSleeping()) << cases[i].name;
}

TEST_F(VehicleTest, WheelWithoutABodyIsReportedAndInert) {
  GameObject* lone = object("Lone", Vec3(0, 1, 0));
  auto* w = lone->addComponent<WheelCollider>();
  step(5);
  EXPECT_TRUE(engine.log().contains("has no Rigidbody above it"));
  Vec3 p(0);
  Quat q = quatIdentity();
  EXPECT_FALSE(w->getWorldPose(p, q));
  EXPECT_FALSE(w->isGrounded);
}

}  // namespace
}  // namespace rh::test
