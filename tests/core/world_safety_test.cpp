// Changing the world from inside callbacks: creation during a pass, children
// rescued from a dying parent, immediate destruction from delayed calls and
// routines, additions to dying objects, missing services and degenerate
// parents.
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include <unistd.h>

#include "core_fixture.h"
#include "platform/data/scene_loader.h"

namespace rh::test {
namespace {

// A recorder that carries its label from construction, so copies, prefabs and
// plain additions all journal as "new".
struct NewRecorder : Recorder {
  NewRecorder() { label = "new"; }
};

// Journals its own passes as "B.<pass>" and runs `spawn` once, in `when`.
struct PassSpawner : Behaviour {
  std::string when;
  std::function<void()> spawn;
  // Writes the journal entry before spawning, so whatever the creation journals comes after
  // "B.<pass>" of the same pass.
  void at(const char* pass) {
    journal().push_back(std::string("B.") + pass);
    // std::exchange empties `spawn` before the call starts, so the later passes and frames find it
    // empty. The function itself lives on as a temporary until the call ends, which keeps its
    // captures valid while it runs.
    if (spawn && when == pass) std::exchange(spawn, nullptr)();
  }
  void onPhysicsStep() override { at("physics"); }
  void onFrame() override { at("frame"); }
  void onLateFrame() override { at("late"); }
};

// `pass` is compared with the names PassSpawner passes to at(). `how` picks the branch in the
// spawn function, where anything but "create", "instantiate" and "prefab" takes the scene branch.
struct CreationCase {
  const char* pass;
  const char* how;
};

class CreationDuringPass : public CoreTest, public ::testing::WithParamInterface<CreationCase> {};

// Everything the spawn frame journals about the objects that were there before it.
std::vector<std::string> without(const std::vector<std::string>& all, const std::string& prefix) {
  // Keeps the journal order, so the result can be compared as a sequence. Callers pass the prefix
  // with its dot, as in "new.", to match a whole label.
  std::vector<std::string> out;
  for (const auto& j : all)
    if (!j.starts_with(prefix)) out.push_back(j);
  return out;
}
std::vector<std::string> only(const std::vector<std::string>& all, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& j : all)
    if (j.starts_with(prefix)) out.push_back(j);
  return out;
}

// Recorders A and C stand before and after the spawner B in scene order. The new object goes under
// A's object, so the list being walked grows ahead of the current position: a walk by plain index
// would then run B again, and one that dropped entries would lose C.
TEST_P(CreationDuringPass, NoBehaviourRunsTwiceOrIsSkippedAndNewOnesStartNextFrame) {
  const CreationCase tc = GetParam();
  registerType<NewRecorder>("NewRecorder");
  // The new object goes under the first root, ahead of the spawner in scene order.
  GameObject* early = world.create("Early");
  recorder(early, "A");
  GameObject* templates = world.create("Templates");
  // The template's recorder also journals as "new". Under an inactive parent it stays out of the
  // passes, so the "new." entries below come from the spawned object alone.
  templates->setActive(false);
  // The template itself keeps its active flag, as only its parent is switched off. A copy placed
  // under the active Early can therefore run.
  GameObject* tmpl = world.create("new", templates);
  tmpl->addComponent<NewRecorder>();
  auto* spawner = world.create("PassSpawner")->addComponent<PassSpawner>();
  recorder(world.create("Late"), "C");

  // One file per process: the cases run as parallel processes, and a shared
  // name let one case read the file while another was rewriting it.
  const std::string prefab =
      (std::filesystem::path(::testing::TempDir()) / ("rh_new_prefab_" + std::to_string(::getpid()) + ".json")).string();
  const std::string text = R"({"objects": [{"name": "new", "components": [{"type": "NewRecorder"}]}]})";
  std::ofstream(prefab) << text;
  frames(1);  // everyone has started
  // Drops the start-up entries, so the comparisons below see the spawn frame only.
  journal().clear();
  const std::string how = tc.how;
  spawner->when = tc.pass;
  // The locals are captured by reference, which holds because the function runs inside the
  // engine.frame call below, while this test body is still on the stack.
  spawner->spawn = [&, how] {
    std::string err;
    if (how == "create") {
      world.create("new", early)->addComponent<NewRecorder>();
    } else if (how == "instantiate") {
      world.instantiate(*tmpl, early);
    } else if (how == "prefab") {
      // A failed ASSERT here leaves only the lambda. The test body goes on and its journal checks
      // then fail too.
      ASSERT_NE(instantiatePrefab(engine, prefab, early, err), nullptr) << err;
    } else {
      // Prepares the same object from text and places it under Early, so this route must give the
      // same journal as the other three.
      auto scene = prepareSceneJson(engine, text, "additive", err);
      ASSERT_TRUE(scene) << err;
      ASSERT_TRUE(scene->instantiateUnder(engine, early, nullptr, err)) << err;
    }
  };
  engine.frame(Clock::kFixedStep);  // one physics step
  const std::vector<std::string> expected = {"A.physics", "B.physics", "C.physics", "A.frame", "B.frame",
                                             "C.frame",   "A.late",    "B.late",    "C.late"};
  // The full sequence is compared, so a doubled "B.frame", a missing "C.frame" or a changed order
  // fails alike.
  EXPECT_EQ(without(journal(), "new."), expected);
  // Creation and enabling happen at once, but start and the passes wait. With a spawn in the
  // physics step, the frame and late passes of that same frame are still to come and must leave
  // the new object out.
  EXPECT_EQ(only(journal(), "new."), (std::vector<std::string>{"new.create", "new.enable"}));
  journal().clear();

  engine.frame(Clock::kFixedStep);
  // In the next frame the start comes first, ahead of the physics step, and each pass then runs
  // once.
  EXPECT_EQ(only(journal(), "new."), (std::vector<std::string>{"new.start", "new.physics", "new.frame", "new.late"}));
  EXPECT_EQ(without(journal(), "new."), expected);
}

// Three passes times four ways of creating give twelve cases, named like "physics_create".
INSTANTIATE_TEST_SUITE_P(Creators, CreationDuringPass,
                         ::testing::ValuesIn(std::vector<CreationCase>{
                             {"physics", "create"}, {"physics", "instantiate"}, {"physics", "prefab"},
                             {"physics", "scene"},  {"frame", "create"},        {"frame", "instantiate"},
                             {"frame", "prefab"},   {"frame", "scene"},         {"late", "create"},
                             {"late", "instantiate"}, {"late", "prefab"},       {"late", "scene"}}),
                         [](const auto& info) { return std::string(info.param.pass) + "_" + info.param.how; });

// In its onDestroy, moves the child it names out of the dying hierarchy.
struct Rescuer : Behaviour {
  Ref<GameObject> child;
  Ref<GameObject> newParent;  // empty: to the root
  void onDestroy() override {
    // An empty `newParent` gives a null parent, which makes the child a root. If the child is
    // already gone, nothing is moved.
    if (GameObject* c = child.get()) c->transform().setParent(newParent ? &newParent->transform() : nullptr);
  }
};

struct RescueCase {
  const char* name;
  // When set, the rescuer's `newParent` stays empty. Otherwise the child goes under Depot.
  bool toRoot;
  bool immediate;
};

class RescueFromOnDestroy : public CoreTest, public ::testing::WithParamInterface<RescueCase> {};

// Train holds Camera with Lens below it, and Seat beside it. Only Camera is moved out while Train
// dies, so Lens must come along with it and Seat must go down with Train.
TEST_P(RescueFromOnDestroy, TheMovedChildSurvivesAndKeepsRunning) {
  const RescueCase tc = GetParam();
  GameObject* depot = world.create("Depot");
  GameObject* train = world.create("Train");
  GameObject* camera = world.create("Camera", train);
  GameObject* lens = world.create("Lens", camera);
  GameObject* seat = world.create("Seat", train);
  recorder(camera, "cam");
  recorder(lens, "lens");
  // With frame entries off, the seat's journal holds nothing but its disable and destroy.
  recorder(seat, "seat")->recordFrames = false;
  auto* rescuer = train->addComponent<Rescuer>();
  rescuer->child = camera;
  if (!tc.toRoot) rescuer->newParent = depot;
  // The refs show whether each object still lives. The raw `camera` and `lens` pointers are used
  // after the frame only once the ASSERTs on their refs have passed.
  Ref<GameObject> cameraRef = camera, lensRef = lens, seatRef = seat, trainRef = train;
  frames(1);
  journal().clear();

  if (tc.immediate) world.destroyImmediate(train);
  else world.destroy(train);
  // Carries out the deferred destroy. The immediate case runs the same frame, so that a late
  // clean-up of the rescued child would show there as well.
  frames(1);

  EXPECT_FALSE(trainRef);
  EXPECT_FALSE(seatRef);
  ASSERT_TRUE(cameraRef) << "the rescued child was freed with its parent";
  ASSERT_TRUE(lensRef);
  EXPECT_EQ(camera->parent(), tc.toRoot ? nullptr : depot);
  EXPECT_EQ(world.findPath(tc.toRoot ? "Camera/Lens" : "Depot/Camera/Lens"), lens);
  // Every root is a live object: nothing freed is left among them.
  std::vector<std::string> rootNames;
  // Reading the name touches each root, so the loop needs live objects and not just the right
  // number of entries. Camera is listed only when it was moved to the root, after Depot, which was
  // created first.
  for (GameObject* r : world.roots()) rootNames.push_back(r->name());
  EXPECT_EQ(rootNames, (tc.toRoot ? std::vector<std::string>{"Depot", "Camera"} : std::vector<std::string>{"Depot"}));
  // Depot, Camera and Lens remain; Train and Seat are gone.
  EXPECT_EQ(world.objectCount(), 3u);
  EXPECT_EQ(only(journal(), "seat."), (std::vector<std::string>{"seat.disable", "seat.destroy"}));
  // Taken out of the dying hierarchy, the child is disabled and enabled again, like a deactivation.
  for (const char* label : {"cam.", "lens."}) {
    const auto seen = only(journal(), label);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), std::string(label) + "destroy"), 0) << label;
    const auto disabled = std::find(seen.begin(), seen.end(), std::string(label) + "disable");
    EXPECT_NE(disabled, seen.end()) << label;
    // The search begins at the disable entry, so an enable that came before it does not count.
    EXPECT_NE(std::find(disabled, seen.end(), std::string(label) + "enable"), seen.end()) << label;
  }
  journal().clear();
  frames(1);
  // Exactly one entry: none would mean the rescued child had dropped out of the frame pass, two
  // that it had been entered twice.
  EXPECT_EQ(only(journal(), "cam.frame").size(), 1u) << "runs on after the rescue";
  // Silences the frame entries, so the last comparison can list disable and destroy alone.
  camera->getComponent<Recorder>()->recordFrames = false;
  journal().clear();
  // A rescued object must still be destroyable in the ordinary way. Lens goes with Camera this
  // time, which leaves Depot as the one object.
  world.destroy(camera);
  frames(1);
  EXPECT_EQ(only(journal(), "cam."), (std::vector<std::string>{"cam.disable", "cam.destroy"}));
  EXPECT_EQ(world.objectCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Moves, RescueFromOnDestroy,
                         ::testing::ValuesIn(std::vector<RescueCase>{{"ToRootAtFrameEnd", true, false},
                                                                     {"ElsewhereAtFrameEnd", false, false},
                                                                     {"ToRootImmediate", true, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

// What a callback saw of its own object right after asking to destroy it at once.
struct EraseOutcome {
  int calls = 0;
  bool stillThereInside = false;
};

struct Eraser : Behaviour {
  EraseOutcome* outcome = nullptr;
  // Reads `outcome` into a local before asking for destruction, so the two writes afterwards go
  // through the local pointer and not through a member. The ref then tells whether the object is
  // still there while the callback runs.
  void Erase() {
    Ref<GameObject> self = &gameObject();
    EraseOutcome* out = outcome;
    world().destroyImmediate(&gameObject());
    // The object and this component stay until the callback returns.
    ++out->calls;
    out->stillThereInside = bool(self);
  }
  // Suspends once, so Erase runs when the routine is resumed in the next frame: the destruction is
  // asked for from inside the routine's own body.
  Routine eraseNextFrame() {
    co_await wait::nextFrame();
    Erase();
  }
  // Binds Erase under its name, which is what invoke("Erase", 0) asks for.
  static void bind(Binder<Eraser>& b) { b.op("Erase", &Eraser::Erase); }
};

TEST_F(CoreTest, DestroyImmediateFromADelayedCallOrRoutineWaitsForTheCallbackToReturn) {
  registerType<Eraser>("Eraser");
  for (const char* via : {"delayed call", "routine"}) {
    SCOPED_TRACE(via);
    EraseOutcome out;
    GameObject* o = world.create("Erased");
    auto* e = o->addComponent<Eraser>();
    e->outcome = &out;
    recorder(o, "erased")->recordFrames = false;
    Ref<GameObject> ref = o;
    frames(1);
    // Both ways only schedule the call. A routine started here waits for the next frame, and the
    // delayed call has a delay of 0, so the single frame below covers either.
    if (std::string(via) == "routine") e->startRoutine(e->eraseNextFrame());
    else ASSERT_TRUE(e->invoke("Erase", 0));
    journal().clear();
    engine.frame(1.0f / 60);
    EXPECT_EQ(out.calls, 1);
    EXPECT_TRUE(out.stillThereInside);
    // The ref was still set inside the callback and must be empty after the frame, so the
    // destruction is put off but not lost.
    EXPECT_FALSE(ref) << "gone once the callback has returned";
    EXPECT_EQ(journal(), (std::vector<std::string>{"erased.disable", "erased.destroy"}));
  }
}

// In its onDestroy, tries to add to its own dying object and to re-parent a
// live object under it.
struct DyingAdder : Behaviour {
  Ref<GameObject> stray;
  // Points at a flag in the test body, which can still be read once this component is gone.
  bool* addRefused = nullptr;
  void onDestroy() override {
    *addRefused = gameObject().addComponent<Recorder>() == nullptr;
    // Runs while this object is being destroyed. If the move were accepted, the stray would sit in
    // a hierarchy about to be freed.
    if (GameObject* s = stray.get()) s->transform().setParent(&transform());
  }
};

// The stray starts as a root and must still be one afterwards. The doomed object sits under Depot
// so that the logged path has a parent part to show.
TEST_F(CoreTest, AddingToOrParentingUnderADyingObjectIsRefused) {
  GameObject* depot = world.create("Depot");
  GameObject* doomed = world.create("Doomed", depot);
  auto* adder = doomed->addComponent<DyingAdder>();
  recorder(doomed, "after")->recordFrames = false;  // after the adder: its loop must survive the refused add
  GameObject* stray = world.create("Stray");
  adder->stray = stray;
  Ref<GameObject> strayRef = stray;
  bool addRefused = false;
  adder->addRefused = &addRefused;
  frames(1);
  journal().clear();
  world.destroy(doomed);
  engine.frame(1.0f / 60);
  EXPECT_TRUE(addRefused);
  // The refused recorder leaves no entry of its own, and the one placed after the adder is still
  // disabled and destroyed once.
  EXPECT_EQ(journal(), (std::vector<std::string>{"after.disable", "after.destroy"}));
  ASSERT_TRUE(strayRef) << "re-parented under a dying object and freed with it";
  EXPECT_EQ(stray->parent(), nullptr);
  EXPECT_TRUE(engine.log().contains("Depot/Doomed")) << "the error names the object path";
  // Two refusals, the added component and the new parent, make two errors.
  EXPECT_EQ(engine.log().count(LogLevel::Error), 2u);
}

// A plain TEST without the CoreTest fixture, since no engine may exist when it begins.
TEST(EngineServices, MissingOnesAreClearErrors) {
  ASSERT_FALSE(Engine::hasCurrent());
  try {
    Engine::current();
    // Reached only if the call above did not throw.
    ADD_FAILURE() << "no exception without an engine";
  } catch (const std::logic_error& e) {
    EXPECT_NE(std::string(e.what()).find("no engine"), std::string::npos) << e.what();
  }
  // No service is set on this engine, so each getter below has to throw.
  Engine engine;
  // The first value serves twice: as the trace label and as the text that the exception message
  // must contain.
  const std::vector<std::pair<std::string, std::function<void()>>> services = {
      {"Settings", [&] { engine.settings(); }},
      {"Input", [&] { engine.input(); }},
      {"Device", [&] { engine.device(); }},
  };
  for (const auto& [name, use] : services) {
    SCOPED_TRACE(name);
    try {
      use();
      ADD_FAILURE() << "no exception for a missing service";
    } catch (const std::logic_error& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
}

// A scale of 0 on one axis flattens that axis, so the world transform has no inverse and a world
// pose cannot be turned back into local values.
struct DegenerateCase {
  const char* name;
  Vec3 parentScale;
  Vec3 grandparentScale;
};

class DegenerateParent : public CoreTest, public ::testing::WithParamInterface<DegenerateCase> {};

// The scales are set on the chain above the child. In "ZeroScaleGrandparent" the direct parent has
// scale 2 on each axis and would be invertible alone, so the check has to cover the ancestors too.
TEST_P(DegenerateParent, WorldPoseSettersAreRefused) {
  const DegenerateCase tc = GetParam();
  GameObject* grand = world.create("Grand");
  grand->transform().setLocalScale(tc.grandparentScale);
  GameObject* parent = world.create("Parent", grand);
  parent->transform().setLocalScale(tc.parentScale);
  GameObject* child = world.create("Child", parent);
  Transform& t = child->transform();
  t.setLocalPosition({1, 2, 3});
  // Kept to show that the refused rotation setters leave the local rotation as it was.
  const Quat r0 = t.localRotation();

  EXPECT_FALSE(t.setPosition({4, 5, 6}));
  EXPECT_FALSE(t.setRotation(quatFromEuler({0, 90, 0})));
  EXPECT_FALSE(t.setPositionAndRotation({7, 8, 9}, quatFromEuler({0, 45, 0})));
  EXPECT_FALSE(t.translate({1, 0, 0}));
  EXPECT_TRUE(t.setLocalPosition({1, 2, 3})) << "local values need no inverse";
  EXPECT_TRUE(isFinite(t.localPosition()));
  EXPECT_EQ(t.localPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(t.localRotation(), r0);
  EXPECT_TRUE(engine.log().contains("Grand/Parent/Child"));

  // Keeping the world pose under a degenerate parent is refused as a whole.
  GameObject* other = world.create("Other");
  other->transform().setPosition({1, 1, 1});
  // With `true` the world pose is to be kept, which needs the parent's inverse. The object must
  // stay a root instead of being attached with a wrong or infinite local pose.
  EXPECT_FALSE(other->transform().setParent(&parent->transform(), true));
  EXPECT_EQ(other->transform().parent(), nullptr);
  EXPECT_TRUE(isFinite(other->transform().localPosition()));
}

INSTANTIATE_TEST_SUITE_P(Chains, DegenerateParent,
                         ::testing::ValuesIn(std::vector<DegenerateCase>{
                             {"ZeroScaleParent", {0, 1, 1}, {1, 1, 1}},
                             {"ZeroScaleGrandparent", {2, 2, 2}, {1, 0, 1}},
                             {"AllZero", {0, 0, 0}, {1, 1, 1}}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rh::test
