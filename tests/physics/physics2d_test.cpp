// The top-down mode's small trains: box triggers moved by code along curves.
#include <cmath>

#include "tests/physics/physics_fixture.h"

namespace rh::test {
namespace {

constexpr int kCarsPerTrain = 3;
constexpr float kSpacing = 0.55f;  // along the curve; cars 0.6 long, so neighbours overlap

// A train of boxes placed along a curve by code each frame, as the route
// follower does: the locomotive at arc length s, its cars behind it.
struct Train2D {
  std::vector<GameObject*> parts;
  std::vector<BoxCollider2D*> boxes;
  ContactRecorder* loco = nullptr;
  Vec2 (*curve)(float) = nullptr;  // point at arc parameter

  void place(float s) {
    for (size_t i = 0; i < parts.size(); ++i) {
      const float t = s - kSpacing * float(i);
      const Vec2 p = curve(t);
      const Vec2 ahead = curve(t + 0.01f);
      const float angle = std::atan2(ahead.y - p.y, ahead.x - p.x);
      parts[i]->transform().setPositionAndRotation(Vec3(p, 0), glm::angleAxis(angle, Vec3(0, 0, 1)));
    }
  }
};

// Two curves crossing near the origin: one from the left bending up, one from
// below bending right.
Vec2 curveA(float s) { return Vec2(-6 + s, 0.4f * std::sin(0.5f * s)); }
Vec2 curveB(float s) { return Vec2(0.4f * std::sin(0.5f * s) - 0.8f, -6 + s); }

class TwoD : public PhysicsTest, public ::testing::WithParamInterface<bool> {
 protected:
  Train2D makeTrain(const std::string& name, Vec2 (*curve)(float), bool withBody) {
    Train2D t;
    t.curve = curve;
    for (int i = 0; i < kCarsPerTrain; ++i) {
      GameObject* o = object(name + (i == 0 ? "Loco" : "Car" + std::to_string(i)), Vec3(0));
      o->setTag("TwoDTrain");
      auto* b = o->addComponent<BoxCollider2D>();
      b->size = Vec2(0.6f, 0.3f);
      b->isTrigger = true;
      if (withBody) o->addComponent<Rigidbody2D>()->bodyType = BodyType2D::Kinematic;
      t.parts.push_back(o);
      t.boxes.push_back(b);
    }
    t.loco = recorder(t.parts[0]);
    return t;
  }
};

TEST_P(TwoD, TrainsReportEachOtherAndTheLocomotiveIgnoresItsOwnCars) {
  const bool ignoreOwnCars = GetParam();
  Train2D a = makeTrain("A", curveA, false);
  Train2D b = makeTrain("B", curveB, true);
  if (ignoreOwnCars)
    for (Train2D* t : {&a, &b})
      for (int i = 1; i < kCarsPerTrain; ++i) physics2d.ignoreCollision2D(*t->boxes[0], *t->boxes[size_t(i)]);
  // Both locomotives reach the crossing at about the same time.
  int firstTouch = -1;
  for (int s = 0; s < 400; ++s) {
    a.place(0.03f * float(s));
    b.place(0.03f * float(s) + 1.0f);
    step();
    if (firstTouch < 0 && a.loco->count("enter2D", "BLoco") + a.loco->count("enter2D", "BCar1") > 0) firstTouch = s;
  }
  ASSERT_GE(firstTouch, 0) << "the trains never touched";
  // Trains pass each other: every part of B that met A's locomotive left it again, once.
  for (int i = 0; i < kCarsPerTrain; ++i) {
    const std::string other = "B" + std::string(i == 0 ? "Loco" : "Car" + std::to_string(i));
    EXPECT_EQ(a.loco->count("enter2D", other), a.loco->count("exit2D", other)) << other;
    EXPECT_LE(a.loco->count("enter2D", other), 1) << other;
  }
  EXPECT_EQ(b.loco->count("enter2D", "ALoco"), a.loco->count("enter2D", "BLoco"));
  const int ownReports = a.loco->count("enter2D", "ACar1") + a.loco->count("stay2D", "ACar1") +
                         b.loco->count("enter2D", "BCar1") + b.loco->count("stay2D", "BCar1");
  if (ignoreOwnCars) {
    EXPECT_EQ(ownReports, 0);
    EXPECT_TRUE(physics2d.isIgnoringCollision2D(*a.boxes[0], *a.boxes[1]));
  } else {
    EXPECT_GT(ownReports, 0);  // the coupled cars overlap: without the ignore pairs they report
  }
}

INSTANTIATE_TEST_SUITE_P(IgnorePairs, TwoD, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Ignored" : "NotIgnored"; });

TEST_F(PhysicsTest, StationTriggerSeesATrainStoppedInsideOnEveryStep) {
  GameObject* station = object("Station", Vec3(0, 0, 0));
  station->setTag("TwoDStationStop");
  auto* sb = station->addComponent<BoxCollider2D>();
  sb->size = Vec2(1, 1);
  sb->isTrigger = true;
  ContactRecorder* stationRec = recorder(station);
  GameObject* train = object("Train", Vec3(-3, 0, 0));
  auto* tb = train->addComponent<BoxCollider2D>();
  tb->size = Vec2(0.6f, 0.3f);
  tb->isTrigger = true;
  step();
  for (int i = 0; i < 30; ++i) {
    train->transform().translate(Vec3(0.1f, 0, 0));
    step();
  }
  const int stays = stationRec->count("stay2D", "Train");
  step(20);  // standing inside
  EXPECT_EQ(stationRec->count("stay2D", "Train"), stays + 20);
  EXPECT_EQ(stationRec->count("enter2D", "Train"), 1);
  train->setActive(false);
  EXPECT_EQ(stationRec->count("exit2D", "Train"), 1);
}

TEST_F(PhysicsTest, DynamicBody2DFallsAndIsWrittenBack) {
  GameObject* floor = object("Floor", Vec3(0, -1, 0));
  floor->addComponent<BoxCollider2D>()->size = Vec2(20, 1);
  floor->addComponent<Rigidbody2D>()->bodyType = BodyType2D::Static;
  GameObject* crate = object("Crate", Vec3(0, 3, 5));
  crate->addComponent<BoxCollider2D>()->size = Vec2(1, 1);
  auto* rb = crate->addComponent<Rigidbody2D>();
  step(120);
  EXPECT_NEAR(crate->transform().position().y, 0, 0.05);
  EXPECT_EQ(crate->transform().position().z, 5);  // depth is left alone
  EXPECT_NEAR(rb->velocity.y, 0, 0.05);
}

}  // namespace
}  // namespace rh::test
