/*
 * Exercises the object world: transform maths, parent links, lookups, copying, delayed removal and
 * state that is reset per run. The tests build small trees through `world`, then step `engine` to
 * reach the points where put-off work such as destruction or a first start takes place. Recorder
 * components append "name.event" strings to a shared journal, so a test that cares about order
 * clears the journal after its setup and compares what follows. Refused operations are checked
 * twice, by the unchanged state and by the log.
 */
#include "core_fixture.h"

namespace rh::test {
namespace {

// Absolute tolerance, needed because a 90° rotation leaves small rounding errors where exact zeros
// are expected.
constexpr float kEps = 1e-4f;

// Compares per component, so a failure shows which axis is off. The failure is reported at these
// lines, not at the caller's.
void expectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, kEps);
  EXPECT_NEAR(a.y, b.y, kEps);
  EXPECT_NEAR(a.z, b.z, kEps);
}

// Holds one reference into the copied tree, one out of it, and a list that mixes both, which are
// the cases a copy has to tell apart.
struct Linker : Behaviour {
  Ref<GameObject> inside;
  Ref<GameObject> outside;
  std::vector<Ref<Transform>> list;
  int value = 0;
  static void bind(Binder<Linker>& b) {
    b.field("inside", &Linker::inside).field("outside", &Linker::outside).field("list", &Linker::list);
    b.field("value", &Linker::value);
  }
};

struct SelfDestroyer : Behaviour {
  Ref<GameObject> victim;
  bool frameSeenAfterImmediate = false;
  void onFrame() override {
    // Once the victim is gone the handle yields null, so later frames skip the block and leave the
    // recorded flag alone.
    if (GameObject* v = victim.get()) {
      world().destroyImmediate(v);
      // Deferred to the end of the pass: still readable here.
      frameSeenAfterImmediate = victim.get() != nullptr;
    }
  }
};

TEST_F(CoreTest, TransformsComposeThroughParents) {
  GameObject* p = world.create("P");
  p->transform().setLocalPosition({10, 0, 0});
  p->transform().setLocalEulerAngles({0, 90, 0});
  p->transform().setLocalScale({2, 2, 2});
  GameObject* c = world.create("C", p);
  c->transform().setLocalPosition({0, 0, 1});
  // +Z of a parent yawed 90° is world +X; scale 2 doubles it.
  expectNear(c->transform().position(), {12, 0, 0});
  // A direction ignores the parent's scale of 2, so the result keeps unit length.
  expectNear(c->transform().forward(), {1, 0, 0});
  // Setting a world position solves for the local one: (10,0,4) less the parent's (10,0,0) is
  // (0,0,4), undoing the yaw gives (-4,0,0), and dividing by scale 2 gives (-2,0,0).
  c->transform().setPosition({10, 0, 4});
  expectNear(c->transform().localPosition(), {-2, 0, 0});
  expectNear(p->transform().inverseTransformPoint(p->transform().transformPoint({1, 2, 3})), {1, 2, 3});
}

TEST_F(CoreTest, ReparentingKeepsTheWorldPoseOrTheLocalValues) {
  GameObject* p = world.create("P");
  p->transform().setPosition({5, 0, 0});
  GameObject* a = world.create("A");
  a->transform().setPosition({1, 1, 1});
  GameObject* b = world.create("B");
  b->transform().setPosition({1, 1, 1});
  // With true the world pose is kept, so the local position of `a` has to become (-4,1,1). With
  // false the local (1,1,1) is kept and the world position moves to (6,1,1).
  a->transform().setParent(&p->transform(), true);
  b->transform().setParent(&p->transform(), false);
  expectNear(a->transform().position(), {1, 1, 1});
  expectNear(b->transform().position(), {6, 1, 1});
  EXPECT_EQ(p->transform().childCount(), 2);
  // Children start in the order they were attached, a then b; moving b to the front pushes a to
  // index 1.
  b->transform().setAsFirstSibling();
  EXPECT_EQ(p->transform().child(0), &b->transform());
  EXPECT_EQ(a->transform().siblingIndex(), 1);
  p->transform().setParent(&a->transform());  // a cycle is refused
  EXPECT_EQ(p->transform().parent(), nullptr);
  EXPECT_TRUE(engine.log().contains("own descendant"));
}

TEST_F(CoreTest, NonFiniteTransformValuesAreRefused) {
  GameObject* o = world.create("O");
  o->transform().setPosition({1, 2, 3});
  // One bad component rejects the whole vector: the valid zeros for y and z must not be stored
  // either. Each refused call logs one error, hence the count of two.
  o->transform().setPosition({std::nanf(""), 0, 0});
  o->transform().setLocalScale({INFINITY, 1, 1});
  expectNear(o->transform().position(), {1, 2, 3});
  expectNear(o->transform().localScale(), {1, 1, 1});
  EXPECT_EQ(engine.log().count(LogLevel::Error), 2u);
}

TEST_F(CoreTest, FindByNamePathAndTag) {
  GameObject* canvas = world.create("Canvas");
  GameObject* panel = world.create("PanelRaceBtnsPanel", canvas);
  GameObject* rank = world.create("RankShow", panel);
  rank->setTag("StopPoint");
  GameObject* other = world.create("Other");
  other->setTag("StopPoint");
  EXPECT_EQ(world.findPath("Canvas/PanelRaceBtnsPanel/RankShow"), rank);
  EXPECT_EQ(world.find("RankShow"), rank);
  EXPECT_EQ(world.findWithTag("StopPoint"), rank);
  EXPECT_EQ(world.findAllWithTag("StopPoint").size(), 2u);
  // Only the panel is switched off, yet `rank` below it also drops out of the name and tag
  // searches, because they look at the state of the whole parent chain.
  panel->setActive(false);
  EXPECT_EQ(world.find("RankShow"), nullptr) << "find sees active objects only";
  EXPECT_EQ(world.findPath("Canvas/PanelRaceBtnsPanel/RankShow"), rank) << "paths reach inactive objects";
  EXPECT_EQ(world.findAllWithTag("StopPoint"), std::vector<GameObject*>{other});
  EXPECT_EQ(world.findPath("Canvas/Nope"), nullptr);
  // The path is relative to the transform it is called on, so it leaves out "Canvas".
  EXPECT_EQ(canvas->transform().find("PanelRaceBtnsPanel/RankShow"), &rank->transform());
}

TEST_F(CoreTest, FindFirstSkipsInactiveObjects) {
  GameObject* a = world.create("A");
  Recorder* ra = recorder(a, "a");
  Recorder* rb = recorder(world.create("B"), "b");
  EXPECT_EQ(world.findFirst<Recorder>(), ra);
  // With `a` inactive, both the first match and the full list must pass over its component.
  a->setActive(false);
  EXPECT_EQ(world.findFirst<Recorder>(), rb);
  EXPECT_EQ(world.findAll<Recorder>().size(), 1u);
}

TEST_F(CoreTest, CopiesRemapReferencesIntoTheCopy) {
  registerType<Linker>("Linker");
  GameObject* outside = world.create("Outside");
  GameObject* tmpl = world.create("Car");
  GameObject* wheel = world.create("Wheel", tmpl);
  auto* link = tmpl->addComponent<Linker>();
  link->inside = wheel;
  link->outside = outside;
  link->list = {&wheel->transform(), &outside->transform()};
  link->value = 7;
  recorder(wheel, "wheel");
  // Lets the template's own recorder start before the journal is cleared; otherwise its start
  // would mix with the entries of the copy.
  frames(1);
  journal().clear();

  GameObject* copy = world.instantiate(*tmpl, Vec3(3, 0, 0), quatIdentity());
  EXPECT_EQ(copy->name(), "Car(Clone)");
  expectNear(copy->transform().position(), {3, 0, 0});
  auto* copied = copy->getComponent<Linker>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->value, 7);
  // Looked up by path inside the copy, so it is a different object from `wheel`, and the next
  // checks can tell a remapped reference from one that was merely copied.
  GameObject* copiedWheel = &copy->transform().find("Wheel")->gameObject();
  EXPECT_EQ(copied->inside.get(), copiedWheel);
  EXPECT_EQ(copied->outside.get(), outside);
  EXPECT_EQ(copied->list[0].get(), &copiedWheel->transform());
  EXPECT_EQ(copied->list[1].get(), &outside->transform());
  EXPECT_EQ(link->inside.get(), wheel) << "the template is untouched";
  // Created and enabled at once, started on the next frame.
  EXPECT_EQ(journal(), (std::vector<std::string>{"wheel.create", "wheel.enable"}));
  journal().clear();
  engine.frame(0.001f);
  EXPECT_EQ(journal()[0], "wheel.start");
}

TEST_F(CoreTest, DestroyWaitsForTheEndOfTheFrameAndEmptiesHandles) {
  GameObject* o = world.create("O");
  GameObject* child = world.create("Child", o);
  Ref<GameObject> ref = o;
  Ref<GameObject> childRef = child;
  world.destroy(o);
  EXPECT_TRUE(ref) << "still there until the frame ends";
  engine.frame(0.001f);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childRef);
  // Only the parent was destroyed; a count of zero shows that the child went with it.
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(CoreTest, DelayedDestroyUsesScaledTime) {
  Ref<GameObject> ref = world.create("O");
  world.destroy(ref.get(), 0.5f);
  // At scale 0 the 60 frames pass one real second, twice the delay, without using up any of it.
  // Afterwards 31 frames give about 0.517 s, one frame more than the exact 0.5 s so that rounding
  // cannot decide the result.
  engine.clock().setTimeScale(0);
  for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60);
  EXPECT_TRUE(ref);
  engine.clock().setTimeScale(1);
  for (int i = 0; i < 31; ++i) engine.frame(1.0f / 60);
  EXPECT_FALSE(ref);
}

TEST_F(CoreTest, DestroyImmediateDuringAPassIsSafe) {
  GameObject* victim = world.create("Victim");
  recorder(victim, "victim");
  auto* d = world.create("D")->addComponent<SelfDestroyer>();
  d->victim = victim;
  frames(1);
  EXPECT_TRUE(d->frameSeenAfterImmediate);
  EXPECT_FALSE(d->victim);
  // The destroy event is the last entry, after everything the victim recorded during the pass.
  EXPECT_EQ(journal().back(), "victim.destroy");
}

TEST_F(CoreTest, KeptObjectsSurviveUnloadAndComponentsCanBeRemoved) {
  GameObject* kept = world.create("Kept");
  world.keepAcrossLoads(kept);
  world.create("Scene");
  // Takes effect at once: the lookups below run with no frame in between.
  WorldInternal(world).unloadSceneObjects();
  EXPECT_EQ(world.findPath("Kept"), kept);
  EXPECT_EQ(world.findPath("Scene"), nullptr);
  Recorder* r = recorder(kept, "r");
  Ref<Component> rr = r;
  world.destroy(r);
  // The transform is refused with a log message, while the recorder removed beside it goes when
  // the frame ends. `kept` itself stays usable.
  world.destroy(&kept->transform());
  engine.frame(0.001f);
  EXPECT_FALSE(rr);
  EXPECT_EQ(kept->getComponent<Recorder>(), nullptr);
  EXPECT_TRUE(engine.log().contains("Transform cannot be removed"));
}

TEST_F(CoreTest, RunStaticsResetWithEachRun) {
  // Being static, the counter outlives any single engine. Constructing a new Engine has to bring
  // back the initial 3 although 9 was assigned.
  static RunStatic<int> counter{3};
  counter = 9;
  { Engine fresh; EXPECT_EQ(counter.get(), 3); }
}

}  // namespace
}  // namespace rh::test
