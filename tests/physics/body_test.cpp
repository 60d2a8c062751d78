// Rigid bodies: forces, collision reports, filtering, mode switches, mesh
// colliders, and refused values at run time.
#include <cmath>

#include "tests/physics/physics_fixture.h"

namespace rh::test {
namespace {

class BodyTest : public PhysicsTest {
 protected:
  // The top of this ground lies at y = 0, so a crate of edge 1 at rest has its centre at 0.5, the
  // height many tests below expect.
  GameObject* ground() {
    GameObject* g = object("Ground", Vec3(0, -0.5f, 0));
    box(g, Vec3(200, 1, 200));
    return g;
  }
};

// Counts the step callbacks a behaviour receives, to be compared with the physics world's own
// count.
struct StepCounter : Behaviour {
  int steps = 0;
  void onPhysicsStep() override { ++steps; }
};

TEST_F(BodyTest, OneSimulationStepPerEnginePhysicsStep) {
  registerType<StepCounter>("StepCounter");
  auto* counter = object("Counter", Vec3(0))->addComponent<StepCounter>();
  GameObject* o = object("Falling", Vec3(0, 100, 0));
  Rigidbody* rb = body(o, 1);
  // Without this, drag would slow the fall and the velocity would not match the plain g · t
  // formula below.
  rb->drag = 0;
  box(o, Vec3(1, 1, 1));
  // 61 frames of 1/60 s make about 1.017 s, which holds 50 whole steps of 0.02 s. The range below
  // leaves room for one more.
  for (int i = 0; i < 61; ++i) engine.frame(1.0f / 60);  // about 1 s of frames at 60 fps
  const uint64_t steps = physics.stats().steps;
  EXPECT_EQ(steps, uint64_t(counter->steps));
  EXPECT_GE(steps, 50u);
  EXPECT_LE(steps, 51u);
  // Free fall over those steps: v = g · steps · 0.02 (semi-implicit Euler).
  EXPECT_NEAR(rb->velocity.y, -9.81f * float(steps) * kDt, 1e-3);
  // With time scaled to zero the frames still run, but no physics step may be added to the count.
  engine.clock().setTimeScale(0);
  step(10);
  EXPECT_EQ(physics.stats().steps, steps);
}

TEST_F(BodyTest, WreckCopyPushedWithAnImpulseMoves) {
  ground();
  // The wreck template is hidden until the crash, as in a level.
  GameObject* wreck = object("DupPlayerTrainPos", Vec3(0, 0.5f, 0));
  body(wreck, 20);
  box(wreck, Vec3(1, 1, 3));
  // Hidden before the first step, so the template is not simulated at its own place and must still
  // be at z = 0 at the end.
  wreck->setActive(false);
  step();
  GameObject* copy = world.instantiate(*wreck, Vec3(5, 0.5f, 0), quatIdentity());
  copy->setActive(true);
  Rigidbody* rb = copy->getComponent<Rigidbody>();
  ASSERT_NE(rb, nullptr);
  // The push comes straight after activation with no step in between, and it must still take
  // effect in the next step.
  rb->addForce(Vec3(0, 0, 100), ForceMode::Impulse);
  step();
  // 100 N·s on 20 kg: 5 units/s at once, then friction on the ground slows it.
  EXPECT_NEAR(rb->velocity.z, 5, 0.3);
  step(20);
  const Vec3 p = copy->transform().position();
  EXPECT_GT(p.z, 1.0f);
  EXPECT_NEAR(p.x, 5, 0.05);
  EXPECT_NEAR(wreck->transform().position().z, 0, 1e-6);  // the template stays put
}

struct ForceCase {
  ForceMode mode;
  float expectedVz;  // after one step on a 2 kg body without gravity
};

class ForceModes : public BodyTest, public ::testing::WithParamInterface<ForceCase> {};

// Gravity is off and one step runs before the push, so the change in z velocity comes from the
// force alone. The second check, a step later, shows the force was used up.
TEST_P(ForceModes, OneStepChangesVelocityAsTheModeSays) {
  GameObject* o = object("Puck", Vec3(0, 10, 0));
  Rigidbody* rb = body(o, 2);
  rb->useGravity = false;
  rb->angularDrag = 0;
  box(o, Vec3(1, 1, 1));
  step();
  rb->addForce(Vec3(0, 0, 10), GetParam().mode);
  step();
  EXPECT_NEAR(rb->velocity.z, GetParam().expectedVz, 1e-4);
  step();
  EXPECT_NEAR(rb->velocity.z, GetParam().expectedVz, 1e-4);  // applied once, not every step
}

// A push of 10 on 2 kg for one step of 0.02 s gives 10 · 0.02 / 2 = 0.1, 10 · 0.02 = 0.2, 10 / 2 =
// 5 and 10. Mass counts for Force and Impulse, and the step length for Force and Acceleration.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, 10 * 0.02f / 2},
                                           ForceCase{ForceMode::Acceleration, 10 * 0.02f},
                                           ForceCase{ForceMode::Impulse, 10 / 2.0f},
                                           ForceCase{ForceMode::VelocityChange, 10}));

// Both objects carry a recorder because each side gets its own event, with the normal pointing
// toward the object that receives it: +1 in y for the crate, -1 for the ground.
TEST_F(BodyTest, CollisionEnterCarriesContactPointAndNormalThenExit) {
  ground();
  GameObject* crate = object("Crate", Vec3(0, 2, 0));
  body(crate, 5);
  box(crate, Vec3(1, 1, 1));
  ContactRecorder* rec = recorder(crate);
  ContactRecorder* groundRec = recorder(world.find("Ground"));
  step(60);
  ASSERT_EQ(rec->count("hit", "Ground"), 1);
  const ContactEvent& hit = rec->events[0];
  ASSERT_GE(hit.collision.contactCount, 1);
  EXPECT_NEAR(hit.collision.contact(0).point.y, 0, 0.05);
  // The contact points lie at the crate's bottom edges, half its width from the centre, and not
  // under its middle.
  EXPECT_NEAR(std::fabs(hit.collision.contact(0).point.x), 0.5, 0.05);
  EXPECT_NEAR(hit.collision.contact(0).normal.y, 1, 1e-3);  // from the ground toward the crate
  // Fell 1.5 units: about 5.4 units/s at impact; the ground comes up at it.
  EXPECT_NEAR(hit.collision.relativeVelocity.y, 5.4, 0.4);
  ASSERT_EQ(groundRec->count("hit", "Crate"), 1);
  EXPECT_NEAR(groundRec->events[0].collision.contact(0).normal.y, -1, 1e-3);
  EXPECT_GT(rec->count("touch", "Ground"), 10);  // resting: stays keep coming
  EXPECT_EQ(rec->count("part"), 0);

  // Thrown up at 8 units/s, the crate rises roughly 1.4 units in ten steps, which is clear of the
  // ground. The event for parting carries no contact points.
  crate->getComponent<Rigidbody>()->velocity = Vec3(0, 8, 0);
  step(10);
  EXPECT_EQ(rec->count("part", "Ground"), 1);
  EXPECT_EQ(groundRec->count("part", "Crate"), 1);
  EXPECT_EQ(rec->events.back().collision.contactCount, 0);
}

struct FilterCase {
  const char* name;
  int filter;  // 0 none, 1 ignoreCollision, 2 layer matrix, 3 ignore then restore
  bool fallsThrough;
};

class Filtering : public BodyTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(Filtering, CrateRestsOnTheGroundUnlessFilteredApart) {
  GameObject* g = ground();
  box(g, Vec3(200, 1, 200))->setEnabled(false);  // a spare to show ignores name one collider pair
  // This lookup has to give the enabled box made by ground(), not the disabled spare added after
  // it.
  auto* groundBox = g->getComponent<BoxCollider>();
  groundBox->layer = PhysicsLayer::Ground;
  GameObject* crate = object("Crate", Vec3(0, 1, 0));
  body(crate, 5);
  BoxCollider* crateBox = box(crate, Vec3(1, 1, 1));
  crateBox->layer = PhysicsLayer::Wreck;
  ContactRecorder* rec = recorder(crate);
  const FilterCase fc = GetParam();
  // Case 3 passes through this line and the next, so the pair is ignored and then restored before
  // any step, and the crate must land as if nothing had been filtered.
  if (fc.filter == 1 || fc.filter == 3) physics.ignoreCollision(*crateBox, *groundBox);
  if (fc.filter == 3) physics.ignoreCollision(*crateBox, *groundBox, false);
  if (fc.filter == 2) physics.setLayerCollision(PhysicsLayer::Wreck, PhysicsLayer::Ground, false);
  step(60);
  if (fc.fallsThrough) {
    // 60 steps are 1.2 s, enough to fall about 7 units from y = 1, so -2 is passed with a wide
    // margin.
    EXPECT_LT(crate->transform().position().y, -2);
    EXPECT_EQ(rec->count("hit"), 0);
  } else {
    EXPECT_NEAR(crate->transform().position().y, 0.5, 0.05);
    EXPECT_EQ(rec->count("hit", "Ground"), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Filters, Filtering,
                         ::testing::Values(FilterCase{"None", 0, false}, FilterCase{"IgnorePair", 1, true},
                                           FilterCase{"LayerMatrix", 2, true}, FilterCase{"IgnoreUndone", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The crate drops 0.5 units in about 0.32 s, so it is resting well before the 30 steps (0.6 s) are
// over. Ignoring the pair must then report exactly one parting and let the crate fall through.
TEST_F(BodyTest, IgnoringAPairWhileTouchingEndsTheContact) {
  GameObject* g = ground();
  GameObject* crate = object("Crate", Vec3(0, 1, 0));
  body(crate, 5);
  BoxCollider* crateBox = box(crate, Vec3(1, 1, 1));
  ContactRecorder* rec = recorder(crate);
  step(30);
  ASSERT_EQ(rec->count("hit", "Ground"), 1);
  physics.ignoreCollision(*crateBox, *g->getComponent<BoxCollider>());
  step(30);
  EXPECT_EQ(rec->count("part", "Ground"), 1);
  EXPECT_LT(crate->transform().position().y, -1);
}

TEST_F(BodyTest, KinematicHoldsStillAndDynamicFallsAgain) {
  GameObject* o = object("Train", Vec3(0, 10, 0));
  Rigidbody* rb = body(o, 1);
  box(o, Vec3(1, 1, 1));
  step(10);
  const float fallen = o->transform().position().y;
  EXPECT_LT(fallen, 10);
  rb->makeKinematic(true);
  step(20);
  // Exact equality is right here: a kinematic body is not moved by gravity, so its height must not
  // change by even a rounding error.
  EXPECT_EQ(o->transform().position().y, fallen);
  // Code moves a kinematic body; it pushes a dynamic one out of the way.
  GameObject* crate = object("Crate", Vec3(3, 0.5f, 0));
  // There is no ground in this test, so gravity is turned off to keep the crate at the height of
  // the body that pushes it.
  body(crate, 1)->useGravity = false;
  box(crate, Vec3(1, 1, 1));
  o->transform().setPosition(Vec3(0, 0.5f, 0));
  step();
  // 50 moves of 0.05 bring the body to x = 2.5. Both boxes are 1 wide, so the crate has to end
  // near 3.5 or beyond, and 3.2 proves the push.
  for (int i = 0; i < 50; ++i) {
    o->transform().translate(Vec3(0.05f, 0, 0));
    step();
  }
  EXPECT_GT(crate->transform().position().x, 3.2f);
  rb->makeKinematic(false);
  const float y = o->transform().position().y;
  step(10);
  EXPECT_LT(o->transform().position().y, y - 0.1f);
}

TEST_F(BodyTest, SleepStopsABodyAndWakeUpLetsItFall) {
  GameObject* o = object("Crate", Vec3(0, 10, 0));
  Rigidbody* rb = body(o, 1);
  box(o, Vec3(1, 1, 1));
  step(2);
  // The body is in free fall with nothing beneath it, so the sleep call alone can be what holds it
  // in place.
  rb->sleep();
  step();
  EXPECT_TRUE(rb->isSleeping());
  const float y = o->transform().position().y;
  step(10);
  EXPECT_EQ(o->transform().position().y, y);
  rb->wakeUp();
  step(10);
  EXPECT_FALSE(rb->isSleeping());
  EXPECT_LT(o->transform().position().y, y - 0.1f);
}

// Turns one free and one frozen body with the same torque impulse about y. They stand 10 units
// apart so that they cannot touch, and the frozen one must not turn at all.
TEST_F(BodyTest, FreezeRotationKeepsAnOffCentreHitFromTurningTheBody) {
  for (bool frozen : {false, true}) {
    SCOPED_TRACE(frozen ? "frozen" : "free");
    GameObject* o = object(frozen ? "Frozen" : "Free", Vec3(frozen ? 10.0f : 0.0f, 10, 0));
    Rigidbody* rb = body(o, 1);
    rb->useGravity = false;
    rb->freezeRotation = frozen;
    box(o, Vec3(1, 1, 1));
    step();
    rb->addTorque(Vec3(0, 5, 0), ForceMode::Impulse);
    step(10);
    const float turned = glm::angle(o->transform().rotation());
    if (frozen) EXPECT_EQ(turned, 0.0f);
    else EXPECT_GT(turned, 0.1f);
  }
}

struct MeshCase {
  const char* mesh;
  bool convex;
  float restY;  // NaN: refused
};

class MeshColliders : public BodyTest, public ::testing::WithParamInterface<MeshCase> {};

TEST_P(MeshColliders, BallRestsOnAMeshGround) {
  const MeshCase mc = GetParam();
  // Supplies one mesh, a flat square at y = 1, and refuses every other id, so the plane and box
  // cases must get their shapes without it.
  physics.setMeshSource([](std::string_view id, MeshShapeData& out) {
    if (id != "ramp") return false;
    out.vertices = {{-10, 1, -10}, {10, 1, -10}, {10, 1, 10}, {-10, 1, 10}};
    // The winding makes both triangles face up: for 0, 2, 1 the edges (20, 0, 20) and (20, 0, 0)
    // have a cross product along +y.
    out.indices = {0, 2, 1, 0, 3, 2};
    return true;
  });
  GameObject* g = object("MeshGround", Vec3(0, 0, 0));
  auto* mesh = g->addComponent<MeshCollider>();
  mesh->mesh.id = mc.mesh;
  mesh->convex = mc.convex;
  GameObject* ball = object("Ball", Vec3(-0.3f, 3, 0.05f));
  body(ball, 1);
  ball->addComponent<SphereCollider>()->radius = 0.2f;
  step(120);
  // NaN compares unequal to everything, itself included, so the refused case has to be picked with
  // isnan.
  if (std::isnan(mc.restY)) {
    EXPECT_FALSE(mesh->inWorld());
    EXPECT_TRUE(engine.log().contains("unknown mesh 'nothing'"));
    EXPECT_EQ(engine.log().count(LogLevel::Error), 1u);  // once, though retried at every step
    EXPECT_LT(ball->transform().position().y, -5);
  } else {
    EXPECT_TRUE(mesh->inWorld());
    EXPECT_NEAR(ball->transform().position().y, mc.restY, 0.05);
  }
}

// The resting height is the surface plus the ball's radius of 0.2: the plane at 0 gives 0.2, the
// box top at 0.5 gives 0.7 and the ramp at 1 gives 1.2.
INSTANTIATE_TEST_SUITE_P(Meshes, MeshColliders,
                         ::testing::Values(MeshCase{"plane", false, 0.2f}, MeshCase{"box", false, 0.7f},
                                           MeshCase{"box", true, 0.7f}, MeshCase{"ramp", false, 1.2f},
                                           MeshCase{"nothing", false, NAN}),
                         [](const auto& info) {
                           // The suffix keeps the two box cases apart, since test names must be
                           // unique.
                           return std::string(info.param.mesh) + (info.param.convex ? "_convex" : "");
                         });

TEST_F(BodyTest, RefusedValuesAtRunTimeLeaveTheWorldSound) {
  GameObject* g = ground();
  BoxCollider* groundBox = g->getComponent<BoxCollider>();
  GameObject* crate = object("Crate", Vec3(0, 2, 0));
  Rigidbody* rb = body(crate, 5);
  box(crate, Vec3(1, 1, 1));
  step(5);
  // Errors are counted from here, so the checks below cover just the five bad values: force,
  // torque, velocity, mass and box size.
  const size_t errors = engine.log().count(LogLevel::Error);

  rb->addForce(Vec3(NAN, 0, 0), ForceMode::Impulse);
  rb->addTorque(Vec3(0, INFINITY, 0));
  rb->velocity = Vec3(0, NAN, 0);
  rb->mass = 0;
  groundBox->size = Vec3(200, -1, 200);
  step();
  EXPECT_EQ(engine.log().count(LogLevel::Error), errors + 5);
  EXPECT_TRUE(isFinite(rb->velocity));
  // A mass refused at run time goes back to the last good value, 5, unlike a body that starts out
  // with a bad one.
  EXPECT_EQ(rb->mass, 5);
  step(60);
  // Still standing on the ground, whose shape was kept.
  EXPECT_NEAR(crate->transform().position().y, 0.5, 0.05);
  EXPECT_TRUE(isFinite(crate->transform().position()));
  // A bad shape is reported once, not at every step.
  EXPECT_EQ(engine.log().count(LogLevel::Error), errors + 5);
}

TEST_F(BodyTest, ColliderWithABadSizeWaitsOutsideUntilFixed) {
  GameObject* g = object("Ground", Vec3(0, -0.5f, 0));
  BoxCollider* flat = box(g, Vec3(200, 0, 200));
  GameObject* crate = object("Crate", Vec3(0, 0.6f, 0));
  // Gravity stays off while the ground has no shape in the world, otherwise the crate would fall
  // past it before the size is corrected.
  body(crate, 1)->useGravity = false;
  box(crate, Vec3(1, 1, 1));
  step(3);
  EXPECT_FALSE(flat->inWorld());
  EXPECT_EQ(engine.log().count(LogLevel::Error), 1u);
  EXPECT_TRUE(engine.log().contains("BoxCollider on Ground: size: every axis must be above 0"));
  // A good size is enough to bring the collider into the world at the next step, with no need to
  // enable it again.
  flat->size = Vec3(200, 1, 200);
  step();
  EXPECT_TRUE(flat->inWorld());
  crate->getComponent<Rigidbody>()->useGravity = true;
  step(30);
  EXPECT_NEAR(crate->transform().position().y, 0.5, 0.05);
  EXPECT_EQ(engine.log().count(LogLevel::Error), 1u);
}

// The bad mass is set before the first step, so there is no earlier good value to return to and
// the body falls back to 1.
TEST_F(BodyTest, BodyEnabledWithABadMassStartsWithOne) {
  GameObject* o = object("Crate", Vec3(0, 2, 0));
  Rigidbody* rb = o->addComponent<Rigidbody>();
  rb->mass = -3;
  box(o, Vec3(1, 1, 1));
  step();
  EXPECT_EQ(rb->mass, 1);
  EXPECT_TRUE(engine.log().contains("mass must be above 0"));
  EXPECT_TRUE(rb->inWorld());
}

// The engine and its objects live longer than the physics world, which ends with the inner block.
// Components that were in it must then cope with having no world.
TEST(PhysicsTeardown, ComponentsOutliveTheWorldSafely) {
  registerCoreTypes();
  registerPhysicsTypes();
  Engine engine;
  GameObject* o = engine.world().create("Crate");
  Rigidbody* rb = nullptr;
  BoxCollider* bc = nullptr;
  {
    PhysicsWorld physics(engine);
    rb = o->addComponent<Rigidbody>();
    bc = o->addComponent<BoxCollider>();
    o->addComponent<WheelCollider>();
    engine.frame(Clock::kFixedStep);
    rb->setEnabled(false);  // the body leaves the world but still knows it
    EXPECT_EQ(engine.service<PhysicsWorld>(), &physics);
  }
  EXPECT_EQ(engine.service<PhysicsWorld>(), nullptr);
  // Enabling the body and switching the object off and on make the components try to enter and
  // leave a world that no longer exists. They must stay outside it and not reach for the old one.
  rb->setEnabled(true);
  o->setActive(false);
  o->setActive(true);
  engine.frame(Clock::kFixedStep);
  EXPECT_FALSE(rb->inWorld());
  EXPECT_FALSE(bc->inWorld());
}

}  // namespace
}  // namespace rh::test
