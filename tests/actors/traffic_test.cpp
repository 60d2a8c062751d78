#include <cmath>
#include <string>

#include "actors/ai_car_script.h"
#include "actors/ai_wheel_script.h"
#include "backends/headless/headless_mixer.h"
#include "progress/keys.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

// A car at the origin facing +z whose four wheels belong to no body, so their
// rpm stays what a test writes; `fields` are added to the car behaviour and
// `extra` objects to the scene.
std::string carScene(const std::string& type, const std::string& fields, const std::string& extra = "") {
  std::string wheels;
  for (const char* w : {"FL", "FR", "RL", "RR"})
    wheels += std::string(wheels.empty() ? "" : ",") + R"({"name": ")" + w +
              R"(", "components": [{"type": "WheelCollider", "fields": {"radius": 0.33333334}}]})";
  return R"({"objects": [{"name": "Car", "components": [{"type": ")" + type +
         R"(", "fields": {"wheelFL": "Car/FL", "wheelFR": "Car/FR", "wheelRL": "Car/RL", "wheelRR": "Car/RR",
           "maxTorque": 800, "decellerationSpeed": 3000, "decellerationSpeed2": 600)" +
         (fields.empty() ? "" : ", " + fields) + R"(}}, {"type": "AudioSource", "fields": {"playOnAwake": false}}],
         "children": [)" + wheels + "]}" + (extra.empty() ? "" : ", " + extra) + "]}";
}

// A static box of the given tag straddling the sensor rays' line, `x` to the side.
std::string obstacle(const std::string& tag, float x, float width = 0.4f) {
  return R"({"name": "Obstacle", "tag": ")" + tag + R"(", "transform": {"localPosition": [)" + std::to_string(x) +
         R"(, 0, 7]}, "components": [{"type": "BoxCollider", "fields": {"size": [)" + std::to_string(width) + ", 2, 1]}}]}";
}

class TrafficTest : public GameTest {
 protected:
  WheelCollider& wheel(const char* name) { return component<WheelCollider>(std::string("Car/") + name); }
  // Each case of a table in a scene of its own name.
  void loadCase(const std::string& json) { load(json, "Case" + std::to_string(++cases_)); }
  // Every wheel's motor and brake torque set to markers a step must overwrite;
  // the drive uses the maxTorque the last frame's torque step left.
  void presetWheels(float rpm) {
    component<AICarScript>("Car").maxTorque = 800;
    for (const char* w : {"FL", "FR", "RL", "RR"}) {
      wheel(w).motorTorque = 77;
      wheel(w).brakeTorque = 33;
      wheel(w).rpm = rpm;
    }
  }

 private:
  int cases_ = 0;
};

// One frame of the drive at a given rear-left rpm (radius 1/3: speed = 0.06 × rpm).
TEST_F(TrafficTest, DriveAndTorqueStepsByRoadSpeed) {
  const struct Case {
    const char* what;
    float rpm;
    std::string fields;
    float rearMotor, rearBrake, frontBrake, maxTorqueAfter;
  } cases[] = {
      {"below the limit: driven, brakes off", 100, R"("topSpeed": 10)", 800, 0, 0, 1500},
      {"reversing drives backwards", 100, R"("topSpeed": 10, "reversing": true)", -800, 0, 0, 1500},
      {"10.5 rounds to the even 10, still at the limit", 175, R"("topSpeed": 10)", 800, 0, 0, 1500},
      {"13.5 rounds to 14, over a limit of 13", 225, R"("topSpeed": 13)", 0, 200, 200, 0},
      {"over the limit: 200 on all four replaces decellerationSpeed2", 300, R"("topSpeed": 10)", 0, 200, 200, 0},
      {"inSector at the limit coasts: nothing touched", 100, R"("topSpeed": 10, "inSector": true)", 77, 33, 33, 1500},
      {"inSector over the limit still brakes", 300, R"("topSpeed": 10, "inSector": true)", 0, 200, 200, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    loadCase(carScene("AICarScript", c.fields));
    frames(1);  // started
    presetWheels(c.rpm);
    frames(1);
    auto& car = component<AICarScript>("Car");
    EXPECT_FLOAT_EQ(car.currentSpeed, std::nearbyint(0.06f * c.rpm));
    EXPECT_FLOAT_EQ(wheel("RL").motorTorque, c.rearMotor);
    EXPECT_FLOAT_EQ(wheel("RR").motorTorque, c.rearMotor);
    EXPECT_FLOAT_EQ(wheel("FL").motorTorque, 77) << "the front wheels are never driven";
    EXPECT_FLOAT_EQ(wheel("RL").brakeTorque, c.rearBrake);
    EXPECT_FLOAT_EQ(wheel("FR").brakeTorque, c.frontBrake);
    EXPECT_FLOAT_EQ(car.maxTorque, c.maxTorqueAfter);
  }
}

// The sensor rays of both twins: which tags brake, from which ray, and the
// over-speed brake that replaces a sensor's.
TEST_F(TrafficTest, SensorsBrakeForTheTwinsTags) {
  const float side = 1.28f;
  const struct Case {
    const char* type;
    const char* tag;
    float x;
    float rpm;
    float brake;
  } cases[] = {
      {"AICarScript", "Traffic", 0, 100, 3000},      {"AICarScript", "StopTraffic", side, 100, 3000},
      {"AICarScript", "StopTraffic", -side, 100, 3000}, {"AICarScript", "Player", 0, 100, 0},
      {"AICarScript", "Untagged", 0, 100, 0},        {"FollowScript", "Player", 0, 100, 3000},
      {"FollowScript", "Player", side, 100, 3000},   {"FollowScript", "Traffic", -side, 100, 3000},
      {"AICarScript", "Traffic", 0, 300, 200},       // too fast: the torque step's 200 wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " sees " + c.tag + " at x " + std::to_string(c.x));
    // The ray origin is 4.19 ahead; the box sits 7 ahead, within the 5 of a ray.
    loadCase(carScene(c.type, R"("topSpeed": 10)", obstacle(c.tag, c.x)));
    frames(2);
    presetWheels(c.rpm);
    frames(1);
    for (const char* w : {"FL", "FR", "RL", "RR"}) EXPECT_FLOAT_EQ(wheel(w).brakeTorque, c.brake) << w;
  }
  loadCase(carScene("AICarScript", R"("topSpeed": 10, "sensorLength": 2)", obstacle("Traffic", 0)));
  frames(2);
  presetWheels(100);
  frames(1);
  EXPECT_FLOAT_EQ(wheel("FL").brakeTorque, 0) << "an obstacle beyond sensorLength";
}

TEST_F(TrafficTest, FollowerHootsAtTheTrainAtMostOnceInTenSecondsAndOnlyWithSoundOn) {
  const struct Case {
    const char* sound;
    size_t heard;  // in 25 s in front of the train
  } cases[] = {{"True", 3}, {"False", 0}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("Sound Status '") + c.sound + "'");
    loadCase(carScene("FollowScript", R"("topSpeed": 10, "HornSound": "horn")", obstacle("Player", 0)));
    Keys::SoundStatus.set(c.sound);  // read at each hoot
    step(25.0);
    const auto horns = engine().service<HeadlessMixer>()->voicesOf("horn");
    ASSERT_EQ(horns.size(), c.heard);
    EXPECT_FALSE(component<FollowScript>("Car").HornPlayBool) << "the rhythm runs, heard or not";
    if (c.heard == 0) continue;
    // At 0, 10 and 20 s.
    EXPECT_NEAR(horns[1]->startScaledTime - horns[0]->startScaledTime, 10, 0.05);
    EXPECT_NEAR(horns[2]->startScaledTime - horns[1]->startScaledTime, 10, 0.05);
    EXPECT_FLOAT_EQ(horns[0]->volume, 1);
  }

  loadCase(carScene("AICarScript", R"("topSpeed": 10)", obstacle("Player", 0)));
  Keys::SoundStatus.set("True");
  step(2.0);
  EXPECT_TRUE(engine().service<HeadlessMixer>()->voicesOf("horn").empty()) << "the plain car has no horn";
}

TEST_F(TrafficTest, TwinsStartWithTheirOwnTorque) {
  for (const auto& [type, torque] : {std::pair{"AICarScript", 1500.0f}, std::pair{"FollowScript", 500.0f}}) {
    loadCase(carScene(type, R"("requiredmaxtorque": 42, "Increase": true)"));
    frames(1);
    const auto& car = component<AICarScript>("Car");
    EXPECT_FLOAT_EQ(car.requiredmaxtorque, torque) << type;
    EXPECT_FALSE(car.Increase) << type;
  }
}

// Waypoint chain: hierarchy order below the group, steering toward the one
// being driven to, moving on within distFrompath and wrapping after the last.
TEST_F(TrafficTest, SteersAlongTheWaypointLoop) {
  const std::string group = R"({"name": "Loop", "children": [
      {"name": "A", "transform": {"localPosition": [10, 5, 10]}, "children": [{"name": "A1", "transform": {"localPosition": [0, 0, 2]}}]},
      {"name": "B", "transform": {"localPosition": [0, 0, 2]}}]})";
  loadCase(carScene("AICarScript", R"("PathGroup": "Loop", "distFrompath": 3)", group));
  frames(1);
  auto& car = component<AICarScript>("Car");
  ASSERT_EQ(car.path.size(), 3u);
  EXPECT_EQ(car.path[0]->gameObject().name(), "A");
  EXPECT_EQ(car.path[1]->gameObject().name(), "A1");
  EXPECT_EQ(car.path[2]->gameObject().name(), "B");
  // A is at (10, 5, 10): its height is ignored, so 45 degrees to the right.
  EXPECT_NEAR(wheel("FL").steerAngle, 20 / std::sqrt(2.0f), 1e-4f);
  EXPECT_NEAR(wheel("FR").steerAngle, 20 / std::sqrt(2.0f), 1e-4f);
  EXPECT_EQ(car.currentPathobj, 0);

  car.currentPathobj = 2;  // B, 2 ahead: reached, and the chain wraps to A
  frames(1);
  EXPECT_NEAR(wheel("FL").steerAngle, 0, 1e-4f);
  EXPECT_EQ(car.currentPathobj, 0);

  car.flag = 1;
  car.currentPathobj = 2;
  wheel("FL").steerAngle = 7;
  frames(1);
  EXPECT_FLOAT_EQ(wheel("FL").steerAngle, 7) << "steering frozen";
  EXPECT_EQ(car.currentPathobj, 2);
}

// "Increase" markers on the road alternate a strong and a weak engine.
TEST_F(TrafficTest, IncreaseMarkersAlternateTheEngine) {
  std::string markers;
  for (int k = 0; k < 3; ++k)
    markers += R"(, {"name": "M)" + std::to_string(k) + R"(", "tag": "Increase", "transform": {"localPosition": [0, 0, )" +
               std::to_string(10 + 10 * k) + R"(]}, "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]})";
  load(R"({"objects": [{"name": "Car", "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
      {"type": "BoxCollider"}, {"type": "AICarScript", "fields": {"topSpeed": 10}}]})" + markers + "]}");
  frames(2);
  auto& car = component<AICarScript>("Car");
  const float expected[] = {2000, 500, 2000};
  for (int k = 0; k < 3; ++k) {
    find("Car")->transform().setPosition(Vec3{0, 0, 10.0f + 10 * k});
    frames(3);
    EXPECT_FLOAT_EQ(car.requiredmaxtorque, expected[k]) << "marker " << k;
    EXPECT_FLOAT_EQ(car.maxTorque, expected[k]) << "marker " << k;
  }
}

// The visible wheel turns with the collider's rpm and steer angle, also past a
// quarter turn, where the Euler read-out flips.
TEST_F(TrafficTest, VisibleWheelSpinsAndSteers) {
  load(R"({"objects": [{"name": "Collider", "components": [{"type": "WheelCollider"}]},
      {"name": "Wheel", "components": [{"type": "AIWheelScript", "fields": {"mywheelCollider": "Collider"}}]}]})");
  auto& collider = component<WheelCollider>("Collider");
  collider.steerAngle = 15;
  collider.rpm = 20;  // 120 degrees a second
  step(1.0);
  const Quat expected = quatFromEuler(Vec3{0, 15, 0}) * quatFromEuler(Vec3{120, 0, 0});
  const Quat got = find("Wheel")->transform().localRotation();
  EXPECT_NEAR(std::abs(glm::dot(got, expected)), 1, 1e-3f) << "spun 120 degrees and steered 15";
}

// The worked example: the crossing's cars run their loop once enabled and
// stop behind a car that stands in their lane.
TEST_F(TrafficTest, CrossingPrefabCarsLapAndQueue) {
  load(R"({"objects": [{"prefab": "prefabs/road_crossing_traffic.json", "name": "Traffic"}]})");
  frames(1);
  const Vec3 before = find("Traffic/Car1")->transform().position();
  step(2.0);
  const Vec3 settled = find("Traffic/Car1")->transform().position();
  EXPECT_NEAR(glm::length(Vec3{settled.x - before.x, 0, settled.z - before.z}), 0, 0.05f) << "inert until enabled (it only settles on its springs)";
  for (const char* car : {"Car1", "Car2", "Car3", "Follower"})
    component<AICarScript>(std::string("Traffic/") + car).setEnabled(true);
  step(20.0);
  for (const char* car : {"Car2", "Car3"}) {
    const auto& c = component<AICarScript>(std::string("Traffic/") + car);
    EXPECT_GT(c.currentSpeed, 5) << car << " drives";
  }
  EXPECT_GT(glm::length(find("Traffic/Car1")->transform().position() - before), 60) << "Car1 went on round";
  // Car1 broken down in the lane: the follower behind queues without touching it.
  component<AICarScript>("Traffic/Car1").setEnabled(false);
  auto& stalled = component<AICarScript>("Traffic/Car1");
  for (WheelCollider* w : {stalled.wheelFL.get(), stalled.wheelFR.get(), stalled.wheelRL.get(), stalled.wheelRR.get()}) {
    w->motorTorque = 0;
    w->brakeTorque = 5000;
  }
  step(40.0);
  const auto& follower = component<AICarScript>("Traffic/Follower");
  EXPECT_LE(follower.currentSpeed, 1) << "stands behind the stalled car";
  const float gap = glm::length(find("Traffic/Follower")->transform().position() - find("Traffic/Car1")->transform().position());
  EXPECT_GT(gap, 4.4f) << "without running into it";
  EXPECT_LT(gap, 12) << "close behind it";
}

}  // namespace
}  // namespace rh::test
