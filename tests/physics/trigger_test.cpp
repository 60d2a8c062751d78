// Trigger reports for a kinematic train moved by code: enter once, stay on
// every step of overlap, exit once, at any speed, resting or removed.
#include <algorithm>
#include <cmath>

#include "tests/physics/physics_fixture.h"
#include "platform/core/world_internal.h"

namespace rh::test {
namespace {

constexpr int kCars = 5;
constexpr float kCarLength = 0.4f;  // short cars: at 40 units/s a car moves twice its length per step
constexpr float kCarPitch = 0.5f;

struct TrainCase {
  float speed;      // units/s
  float thickness;  // of the trigger along the track
};

class TrainThroughTrigger : public PhysicsTest, public ::testing::WithParamInterface<TrainCase> {
 protected:
  // Five kinematic cars in a row along z, the first at the front.
  void makeTrain() {
    for (int i = 0; i < kCars; ++i) {
      GameObject* car = object("Car" + std::to_string(i), Vec3(0));
      body(car, 1, true);
      box(car, Vec3(1, 1, kCarLength));
      cars.push_back(car);
      carRecorders.push_back(recorder(car));
    }
  }
  void placeTrain(float front) {
    for (int i = 0; i < kCars; ++i) cars[size_t(i)]->transform().setPosition(Vec3(0, 0.5f, front - kCarPitch * float(i)));
  }
  std::vector<GameObject*> cars;
  std::vector<ContactRecorder*> carRecorders;
};

TEST_P(TrainThroughTrigger, EachCarEntersOnceStaysWhileOverlappingAndExitsOnce) {
  const TrainCase tc = GetParam();
  GameObject* stop = object("StopPoint", Vec3(0, 0.5f, 0));
  stop->setTag("StopPoint");
  box(stop, Vec3(4, 2, tc.thickness), true);
  ContactRecorder* stopRec = recorder(stop);
  makeTrain();

  // Odd start so that no step ends within a hair of a face.
  const double start = -6.0137;
  const double travel = 12.0 + kCarPitch * kCars;
  const int stepsNeeded = int(std::ceil(travel / (tc.speed * kDt))) + 2;
  const double reach = 0.5 * (kCarLength + tc.thickness);
  // Expected per car: the steps whose end pose overlaps, and whether the car
  // touched the trigger at all (always: it drives through).
  std::vector<std::vector<uint64_t>> overlapFrames(kCars);
  placeTrain(float(start));
  step();  // place everything; frame 1
  for (int s = 1; s <= stepsNeeded; ++s) {
    const float front = float(start + tc.speed * kDt * s);
    placeTrain(front);
    step();
    const uint64_t frame = engine.clock().frameCount();
    for (int i = 0; i < kCars; ++i) {
      const double z = double(cars[size_t(i)]->transform().position().z);
      const double gap = std::fabs(z) - reach;
      ASSERT_GT(std::fabs(gap), 1e-3) << "the scenario puts car " << i << " on a face at step " << s;
      if (gap < 0) overlapFrames[size_t(i)].push_back(frame);
    }
  }

  for (int i = 0; i < kCars; ++i) {
    SCOPED_TRACE("car " + std::to_string(i));
    const ContactRecorder& rec = *carRecorders[size_t(i)];
    EXPECT_EQ(rec.count("enter", "StopPoint"), 1);
    EXPECT_EQ(rec.count("exit", "StopPoint"), 1);
    EXPECT_EQ(rec.frames("stay", "StopPoint"), overlapFrames[size_t(i)]);
    const std::string name = "Car" + std::to_string(i);
    EXPECT_EQ(stopRec->count("enter", name), 1);
    EXPECT_EQ(stopRec->count("exit", name), 1);
    EXPECT_EQ(stopRec->frames("stay", name), overlapFrames[size_t(i)]);
    const uint64_t entered = rec.frames("enter", "StopPoint").at(0);
    const uint64_t left = rec.frames("exit", "StopPoint").at(0);
    if (!overlapFrames[size_t(i)].empty()) {
      EXPECT_EQ(entered, overlapFrames[size_t(i)].front());
      EXPECT_EQ(left, overlapFrames[size_t(i)].back() + 1);
    } else {
      // Passed through between two step ends: both reported on the same step.
      EXPECT_EQ(entered, left);
    }
    // Cars of one kinematic train never report each other.
    EXPECT_EQ(rec.count("hit"), 0);
  }
}

// The last rows cross a trigger thinner than the distance a car covers in one
// step; only the swept test sees them.
INSTANTIATE_TEST_SUITE_P(Speeds, TrainThroughTrigger,
                         ::testing::Values(TrainCase{0.5f, 1.0f}, TrainCase{2, 1.0f}, TrainCase{10, 1.0f},
                                           TrainCase{20, 1.0f}, TrainCase{40, 1.0f}, TrainCase{20, 0.2f},
                                           TrainCase{40, 0.2f}),
                         [](const auto& info) {
                           return "speed" + std::to_string(int(info.param.speed * 10)) + "_thick" +
                                  std::to_string(int(info.param.thickness * 10));
                         });

struct TurnedTrackCase {
  float angle;      // degrees about y of the track (and of the locomotive and trigger on it)
  float speed;      // units/s
  float stopAfter;  // units past the trigger's far face where the train comes to rest
};

class TurnedTrackDriveThrough : public PhysicsTest, public ::testing::WithParamInterface<TurnedTrackCase> {};

// A train that drives through a thin trigger on a turned track and stops a
// few units past it gets its exit where the shapes part (within one step's
// travel) and no stay afterwards, however long it stands there.
TEST_P(TurnedTrackDriveThrough, ExitsWhereTheShapesPartAndStaysOut) {
  const TurnedTrackCase tc = GetParam();
  const Quat turn = quatFromEuler(Vec3(0, tc.angle, 0));
  const Vec3 along = turn * Vec3(0, 0, 1);
  constexpr float kThickness = 0.2f;
  GameObject* stop = object("StopPoint", Vec3(0, 0.5f, 0));
  stop->transform().setRotation(turn);
  box(stop, Vec3(4, 2, kThickness), true);
  ContactRecorder* stopRec = recorder(stop);
  GameObject* loco = object("Loco", Vec3(0));
  body(loco, 1, true);
  box(loco, Vec3(1, 1, 1));
  ContactRecorder* rec = recorder(loco);
  auto place = [&](double t) { loco->transform().setPositionAndRotation(Vec3(0, 0.5f, 0) + along * float(t), turn); };

  const double reach = 0.5 * (1.0 + kThickness);  // centre distance at which the shapes part
  const double travel = tc.speed * kDt;
  double t = -3.0137;
  place(t);
  step();
  std::vector<double> atFrame(1, t);  // along-track position after each frame, from frame 1
  while (t < reach + tc.stopAfter) {
    t = std::min(t + travel, reach + tc.stopAfter);
    place(t);
    step();
    atFrame.push_back(t);
  }
  step(30);  // standing past the trigger

  for (const ContactRecorder* r : {rec, stopRec}) {
    const std::string other = r == rec ? "StopPoint" : "Loco";
    SCOPED_TRACE(other);
    ASSERT_EQ(r->count("enter", other), 1);
    ASSERT_EQ(r->count("exit", other), 1);
    const uint64_t left = r->frames("exit", other).at(0);
    ASSERT_LE(left, atFrame.size()) << "exit only while standing past the trigger";
    const double exitAt = atFrame[size_t(left) - 1];
    EXPECT_GT(exitAt, reach);
    EXPECT_LE(exitAt, reach + travel + 1e-4);
    for (uint64_t f : r->frames("stay", other)) EXPECT_LT(f, left) << "stay after the exit";
  }
}

INSTANTIATE_TEST_SUITE_P(
    AnglesAndSpeeds, TurnedTrackDriveThrough,
    ::testing::ValuesIn([] {
      std::vector<TurnedTrackCase> cases;
      const float stops[] = {2, 5, 8};
      int i = 0;
      for (float angle : {0.0f, 30.0f, 45.0f, 90.0f})
        for (float speed : {2.0f, 10.0f, 20.0f, 40.0f}) cases.push_back({angle, speed, stops[i++ % 3]});
      return cases;
    }()),
    [](const auto& info) {
      return "angle" + std::to_string(int(info.param.angle)) + "_speed" + std::to_string(int(info.param.speed)) +
             "_stop" + std::to_string(int(info.param.stopAfter));
    });

TEST_F(PhysicsTest, TrainRestingAtZeroSpeedKeepsGettingStay) {
  GameObject* stop = object("StopPoint", Vec3(0, 0.5f, 0));
  box(stop, Vec3(4, 2, 3), true);
  ContactRecorder* stopRec = recorder(stop);
  GameObject* loco = object("Loco", Vec3(0, 0.5f, -5));
  body(loco, 1, true);
  box(loco, Vec3(1, 1, 2));
  ContactRecorder* rec = recorder(loco);
  step();
  // Drive in at 2 units/s, stand still with the centre inside, then leave.
  float z = -5;
  while (z < 0) {
    z += 2 * kDt;
    loco->transform().setPosition(Vec3(0, 0.5f, z));
    step();
  }
  const int staysBefore = rec->count("stay", "StopPoint");
  EXPECT_GT(staysBefore, 0);
  step(50);
  EXPECT_EQ(rec->count("stay", "StopPoint"), staysBefore + 50);
  EXPECT_EQ(stopRec->count("stay", "Loco"), staysBefore + 50);
  EXPECT_EQ(rec->count("enter"), 1);
  EXPECT_EQ(rec->count("exit"), 0);
  while (z < 5) {
    z += 2 * kDt;
    loco->transform().setPosition(Vec3(0, 0.5f, z));
    step();
  }
  EXPECT_EQ(rec->count("exit", "StopPoint"), 1);
  EXPECT_EQ(rec->count("enter", "StopPoint"), 1);
}

// The pair of a sleeping body and a static trigger is not tested by the
// simulation: it keeps reporting stay from what the last test found.
TEST_F(PhysicsTest, BodyAsleepInsideATriggerKeepsGettingStay) {
  GameObject* zone = object("Zone", Vec3(0, 1, 0));
  box(zone, Vec3(6, 4, 6), true);
  GameObject* ground = object("Ground", Vec3(0, -0.5f, 0));
  box(ground, Vec3(20, 1, 20));
  GameObject* crate = object("Crate", Vec3(0, 1, 0));
  Rigidbody* rb = body(crate, 10);
  box(crate, Vec3(1, 1, 1));
  ContactRecorder* rec = recorder(crate);
  int steps = 0;
  while (!rb->isSleeping() && steps < 600) {
    step();
    ++steps;
  }
  ASSERT_TRUE(rb->isSleeping());
  const int stays = rec->count("stay", "Zone");
  step(40);
  ASSERT_TRUE(rb->isSleeping());
  EXPECT_EQ(rec->count("stay", "Zone"), stays + 40);
  EXPECT_EQ(rec->count("enter", "Zone"), 1);
  EXPECT_EQ(rec->count("exit", "Zone"), 0);
}

// A trigger without a body never reports static colliders; a train needs a
// Rigidbody (kinematic) to be seen.
TEST_F(PhysicsTest, StaticCollidersNeverReportToStaticTriggers) {
  GameObject* stop = object("StopPoint", Vec3(0, 0, 0));
  box(stop, Vec3(4, 2, 3), true);
  ContactRecorder* stopRec = recorder(stop);
  GameObject* ground = object("Ground", Vec3(0, -0.5f, 0));
  box(ground, Vec3(20, 1.5f, 20));
  GameObject* loco = object("Loco", Vec3(0, 0, 0));
  box(loco, Vec3(1, 1, 1));
  step(5);
  EXPECT_TRUE(stopRec->events.empty());
  body(loco, 1, true);
  step(2);
  EXPECT_EQ(stopRec->count("enter", "Loco"), 1);
  EXPECT_EQ(stopRec->count("enter", "Ground"), 0);
}

struct RemovalCase {
  const char* name;
  bool destroyTrigger;  // else the car's collider is switched off
};

class RemovalWhileInside : public PhysicsTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalWhileInside, TheOtherSideGetsExitAtOnce) {
  GameObject* stop = object("StopPoint", Vec3(0, 0.5f, 0));
  box(stop, Vec3(4, 2, 3), true);
  ContactRecorder* stopRec = recorder(stop);
  GameObject* loco = object("Loco", Vec3(0, 0.5f, 0));
  body(loco, 1, true);
  BoxCollider* locoBox = box(loco, Vec3(1, 1, 2));
  ContactRecorder* rec = recorder(loco);
  step(3);
  ASSERT_EQ(rec->count("enter", "StopPoint"), 1);
  if (GetParam().destroyTrigger) {
    world.destroy(stop);
    step();  // destroyed at the end of this frame
    EXPECT_EQ(rec->count("exit", "StopPoint"), 1);
    const int stays = rec->count("stay");
    step(3);
    EXPECT_EQ(rec->count("stay"), stays);
    EXPECT_EQ(rec->count("exit"), 1);
  } else {
    locoBox->setEnabled(false);
    // Delivered from the switch-off itself, to both sides.
    EXPECT_EQ(stopRec->count("exit", "Loco"), 1);
    EXPECT_EQ(rec->count("exit", "StopPoint"), 1);
    step(3);
    EXPECT_EQ(stopRec->count("exit", "Loco"), 1);
    EXPECT_EQ(stopRec->count("enter", "Loco"), 1);
    locoBox->setEnabled(true);
    step();
    EXPECT_EQ(stopRec->count("enter", "Loco"), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Removal, RemovalWhileInside,
                         ::testing::Values(RemovalCase{"DestroyTrigger", true}, RemovalCase{"DisableCollider", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BoundingBoxOverlapAloneIsNoEnter) {
  // A trigger turned 45°: its bounds reach the car's corner, its shape does not.
  GameObject* stop = object("StopPoint", Vec3(0, 0, 0));
  stop->transform().setEulerAngles(Vec3(0, 45, 0));
  box(stop, Vec3(2, 2, 2), true);
  GameObject* loco = object("Loco", Vec3(1.1f, 0, 1.1f));
  body(loco, 1, true);
  box(loco, Vec3(0.5f, 0.5f, 0.5f));
  ContactRecorder* rec = recorder(loco);
  step(5);
  EXPECT_TRUE(rec->events.empty());
  loco->transform().setPosition(Vec3(0.6f, 0, 0.6f));
  step();
  EXPECT_EQ(rec->count("enter", "StopPoint"), 1);
}

TEST_F(PhysicsTest, SceneUnloadGivesNoExitsToObjectsKeptAcrossIt) {
  GameObject* stop = object("StopPoint", Vec3(0, 0.5f, 0));
  box(stop, Vec3(4, 2, 3), true);
  GameObject* loco = object("Loco", Vec3(0, 0.5f, 0));
  body(loco, 1, true);
  box(loco, Vec3(1, 1, 2));
  ContactRecorder* rec = recorder(loco);
  world.keepAcrossLoads(loco);
  step(2);
  ASSERT_EQ(rec->count("enter", "StopPoint"), 1);
  engine.notifySceneUnloading();
  WorldInternal(world).unloadSceneObjects();
  engine.notifySceneLoaded();
  step(2);
  EXPECT_EQ(rec->count("exit"), 0);
  EXPECT_EQ(physics.stats().pairs, 0);
  // Exits come again once the new scene runs.
  GameObject* next = object("NextStop", Vec3(0, 0.5f, 0));
  BoxCollider* nextBox = box(next, Vec3(4, 2, 3), true);
  step();
  nextBox->setEnabled(false);
  EXPECT_EQ(rec->count("exit", "NextStop"), 1);
}

TEST_F(PhysicsTest, ChildColliderReportsToItsObjectAndToTheBodyObject) {
  GameObject* stop = object("StopPoint", Vec3(0, 0.5f, 0));
  box(stop, Vec3(4, 2, 3), true);
  GameObject* train = object("Train", Vec3(0, 0.5f, -10));
  body(train, 1, true);
  ContactRecorder* trainRec = recorder(train);
  GameObject* front = object("Front", Vec3(0, 0.5f, -9), train);
  box(front, Vec3(1, 1, 1));
  ContactRecorder* frontRec = recorder(front);
  step();
  train->transform().setPosition(Vec3(0, 0.5f, -1));  // front car now at z = 0
  step();
  EXPECT_EQ(frontRec->count("enter", "StopPoint"), 1);
  EXPECT_EQ(trainRec->count("enter", "StopPoint"), 1);
}

TEST_F(PhysicsTest, TeleportAndModeSwitchDoNotSweepThroughTriggersOnTheWay) {
  // A fall trigger between the vehicle and its checkpoint.
  GameObject* fall = object("GameOver", Vec3(0, 0, 10));
  box(fall, Vec3(10, 10, 1), true);
  ContactRecorder* fallRec = recorder(fall);
  GameObject* ground = object("Ground", Vec3(0, -1, 0));
  box(ground, Vec3(100, 1, 100));
  GameObject* vehicle = object("Vehicle", Vec3(0, 0.1f, 0));
  Rigidbody* rb = body(vehicle, 100);
  box(vehicle, Vec3(1, 1, 1));
  step(10);
  // Back to the checkpoint beyond the trigger, kinematic for a moment, as a respawn does.
  vehicle->transform().setPosition(Vec3(0, 0.1f, 20));
  rb->makeKinematic(true);
  step();
  rb->makeKinematic(false);
  step(5);
  EXPECT_TRUE(fallRec->events.empty());
  EXPECT_NEAR(vehicle->transform().position().z, 20, 0.05);
}

}  // namespace
}  // namespace rh::test
