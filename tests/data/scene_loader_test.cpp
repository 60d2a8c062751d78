// Scene files that load: hierarchy and transforms, references, prefabs with
// overrides, connections, placement requests, and loads through the scene manager.
#include <cmath>

#include "platform/data/build_list.h"
#include "tests/data/data_fixture.h"
#include "platform/core/world_internal.h"

namespace rh::test {
namespace {

// Loads small scenes and prefabs written as JSON and checks the objects that come out: their
// hierarchy, poses, references, connections and placement requests. Tests look objects up by path
// with at() and components with get<>(), and compare vectors through expectNear(), which allows
// 1e-4 per axis. Loading has two stages, which some tests drive apart: preparing checks a scene
// without building it, and instantiate() then builds it, more than once if wanted. Probe's
// counters are static and shared, so a test that cares about hooks must know what ran before. The
// last tests go through the scene manager, first with broken files, then with the project's own
// assets.
void expectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class SceneLoaderTest : public DataTest {};

// One scene covers the plain object keys. Its three Probes differ only in what keeps them from
// running: nothing for Sleeper, an inactive parent for Bolt, and a cleared enabled flag for Quiet.
TEST_F(SceneLoaderTest, BuildsHierarchyTransformsTagsAndActivity) {
  std::string err;
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "Track", "tag": "Rail", "transform": {"localPosition": [1, 2, 3], "localRotation": [0, 90, 0], "localScale": [2, 2, 2]},
     "children": [
       {"name": "Sleeper", "transform": {"localPosition": [0, 0, 1]}, "components": [{"type": "Probe"}]},
       {"name": "Spare", "active": false, "children": [{"name": "Bolt", "components": [{"type": "Probe"}]}]},
       {"name": "Quiet", "components": [{"type": "Probe", "enabled": false}]}
     ]},
    {"name": "Sky", "transform": {"localRotation": [0, 0, 0, 1]}}
  ]})", err)) << err;

  World& w = engine.world();
  // An ASSERT, because the lines below index into the list. The roots keep the order of the file.
  ASSERT_EQ(w.roots().size(), 2u);
  EXPECT_EQ(w.roots()[0]->name(), "Track");
  EXPECT_EQ(w.roots()[1]->name(), "Sky");
  GameObject* track = at("Track");
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->tag(), "Rail");
  ASSERT_EQ(track->children().size(), 3u);
  EXPECT_EQ(track->children()[1]->name(), "Spare");
  expectNear(track->transform().localPosition(), {1, 2, 3});
  expectNear(track->transform().localScale(), {2, 2, 2});
  // A quaternion and its negative describe the same rotation, so the absolute dot product is
  // compared with 1 and not the four components with each other.
  EXPECT_NEAR(std::abs(glm::dot(track->transform().localRotation(), quatFromEuler({0, 90, 0}))), 1.0f, 1e-5f);
  // The child's world position goes through the parent's pose: 1 along local z, turned 90° and doubled.
  expectNear(at("Track/Sleeper")->transform().position(), Vec3(1, 2, 3) + quatFromEuler({0, 90, 0}) * Vec3(0, 0, 2));
  // Sky gives no tag, so this is the default.
  EXPECT_EQ(at("Sky")->tag(), "Untagged");

  EXPECT_FALSE(at("Track/Spare")->activeSelf());
  EXPECT_TRUE(at("Track/Spare/Bolt")->activeSelf());
  // Bolt's own flag is still true; it is inactive only through its parent Spare. The loader must
  // not write the parent's state into the child, or Bolt would stay off once Spare is switched on.
  EXPECT_FALSE(at("Track/Spare/Bolt")->activeInHierarchy());
  EXPECT_FALSE(get<Probe>("Track/Quiet")->enabled());
  // Only the probe that runs was enabled; the one under the inactive object was not even created.
  EXPECT_EQ(Probe::creates, 2);
  // Sleeper's Probe is created and enabled, Quiet's is created but not enabled, and Bolt's is
  // neither, which gives 2 and 1.
  EXPECT_EQ(Probe::enables, 1);
}

// Driver comes first in the file and refers to objects listed after it, so references can only be
// resolved once all objects of the scene are known. The fields cover a path, an id, a component, a
// Transform and a list.
TEST_F(SceneLoaderTest, ResolvesPathsIdsForwardReferencesAndComponents) {
  std::string err;
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "Driver", "components": [{"type": "Mover", "fields": {
       "Target": "Station/Platform", "Label": "#board", "Anchor": "Station",
       "Waypoints": ["#board", "Station/Platform", null], "Paint": "blue", "Speed": 3.5, "Laps": -2}}]},
    {"name": "Station", "children": [
       {"name": "Platform"},
       {"name": "Board", "id": "board", "components": [{"type": "FancyLabel", "fields": {"Count": 4, "Glow": 0.5}}]}]}
  ]})", err)) << err;

  Mover* m = get<Mover>("Driver");
  ASSERT_NE(m, nullptr);
  // Exact comparison is fine here: 3.5 has an exact float value.
  EXPECT_EQ(m->Speed, 3.5f);
  EXPECT_EQ(m->Laps, -2);
  EXPECT_EQ(m->Paint.id, "blue");
  EXPECT_EQ(m->Target.get(), at("Station/Platform"));
  // A Ref<CountLabel> accepts the subclass, found through the id.
  auto* board = get<FancyLabel>("Station/Board");
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(m->Label.get(), board);
  EXPECT_EQ(board->Count, 4);
  EXPECT_EQ(board->Glow, 0.5f);
  // The field refers to a Transform while the scene names only the object; the loader picks the
  // component that fits the field's type.
  EXPECT_EQ(m->Anchor.get(), &at("Station")->transform());
  // The null entry keeps its slot as an empty reference. Dropping it would shift the entries after
  // it.
  ASSERT_EQ(m->Waypoints.size(), 3u);
  EXPECT_EQ(m->Waypoints[0].get(), at("Station/Board"));
  EXPECT_EQ(m->Waypoints[1].get(), at("Station/Platform"));
  EXPECT_EQ(m->Waypoints[2].get(), nullptr);
}

// The first load leaves Depot in the world, and the second scene then names it without containing
// it. The second load must fail, since otherwise a scene would load or not depending on what was
// loaded earlier.
TEST_F(SceneLoaderTest, ReferencesResolveWithinTheSceneNotTheWorld) {
  // An object of an earlier load with the same path must not satisfy a reference.
  std::string err;
  ASSERT_TRUE(load(R"({"objects": [{"name": "Depot"}]})", err)) << err;
  EXPECT_FALSE(load(R"({"objects": [{"name": "A", "components": [{"type": "Mover", "fields": {"Target": "Depot"}}]}]})", err));
  EXPECT_NE(err.find("reference 'Depot' does not resolve"), std::string::npos) << err;
}

// Places three copies in one scene: T1 with overrides, a truck without a name or overrides, and a
// lone crate that adds to its root. Values that leak from one copy to another, or back into the
// prefab, show up as a mismatch in the second truck.
TEST_F(SceneLoaderTest, PrefabInstancesWithOverridesAndNesting) {
  std::string err;
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "Yard", "children": [
      {"prefab": "prefabs/truck.json", "name": "T1", "tag": "Lorry", "active": true, "id": "first",
       "transform": {"localPosition": [5, 0, 0]},
       "overrides": [
         {"path": "Body", "component": "Mover", "fields": {"Speed": 20, "Paint": "blue"}},
         {"path": "Cargo/Lid", "component": "CountLabel", "fields": {"Count": 9}},
         {"path": "Cargo", "component": "Transform", "fields": {"localPosition": [0, 3, 0]}},
         {"path": "Cargo/Lid", "active": false}]},
      {"prefab": "prefabs/truck.json", "active": false},
      {"prefab": "prefabs/crate.json", "name": "Loose",
       "components": [{"type": "CountLabel", "fields": {"Count": 1}}],
       "children": [{"name": "Sticker"}]}
    ]},
    {"name": "Watcher", "components": [{"type": "Mover", "fields": {"Target": "Yard/T1/Cargo/Lid", "Label": "Yard/Truck/Cargo/Lid", "Anchor": "#first"}}]}
  ]})", err)) << err;

  GameObject* t1 = at("Yard/T1");
  ASSERT_NE(t1, nullptr);
  EXPECT_EQ(t1->tag(), "Lorry");
  expectNear(t1->transform().localPosition(), {5, 0, 0});
  // Override paths start below the root of the copy: "Body" in the scene is Yard/T1/Body here.
  // Fields the override does not list keep the prefab's values.
  EXPECT_EQ(get<Mover>("Yard/T1/Body")->Speed, 20.0f);
  EXPECT_EQ(get<Mover>("Yard/T1/Body")->Paint.id, "blue");
  EXPECT_EQ(get<CountLabel>("Yard/T1/Cargo/Lid")->Count, 9);
  expectNear(at("Yard/T1/Cargo")->transform().localPosition(), {0, 3, 0});
  // The override on Cargo sets only localPosition, so its tag is still there.
  EXPECT_EQ(at("Yard/T1/Cargo")->tag(), "Cargo");
  // An override may only hide (or show) a part of the copy.
  EXPECT_FALSE(at("Yard/T1/Cargo/Lid")->activeSelf());
  // The same part of the other truck stays visible, so hiding the lid belongs to T1 alone.
  EXPECT_TRUE(at("Yard/Truck/Cargo/Lid")->activeSelf());

  // The second copy keeps the prefab's values and name, and is inactive.
  GameObject* t2 = at("Yard/Truck");
  ASSERT_NE(t2, nullptr);
  EXPECT_FALSE(t2->activeSelf());
  // T1 has 20, 9 and (0, 3, 0) in these three places; the untouched copy must still show 10, 7 and
  // (0, 2, -1).
  EXPECT_EQ(get<Mover>("Yard/Truck/Body")->Speed, 10.0f);
  EXPECT_EQ(get<CountLabel>("Yard/Truck/Cargo/Lid")->Count, 7);
  expectNear(at("Yard/Truck/Cargo")->transform().localPosition(), {0, 2, -1});

  // References inside a prefab point into their own copy, by path and by the prefab's ids.
  for (const char* crate : {"Yard/T1/Cargo", "Yard/Truck/Cargo", "Yard/Loose"}) {
    // Says which of the three copies failed, as the checks are the same for each.
    SCOPED_TRACE(crate);
    Mover* m = get<Mover>(crate);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Target.get(), at(std::string(crate) + "/Lid"));
    EXPECT_EQ(m->Label.get(), get<CountLabel>(std::string(crate) + "/Lid"));
  }
  // This reference starts in the truck and ends in the crate nested inside it, yet it still lands
  // in T1 and not in the other truck.
  EXPECT_EQ(get<Mover>("Yard/T1/Body")->Target.get(), at("Yard/T1/Cargo/Lid"));

  // An instance may add components and children to its root.
  EXPECT_EQ(get<CountLabel>("Yard/Loose")->Count, 1);
  EXPECT_NE(at("Yard/Loose/Sticker"), nullptr);

  // The scene reaches into copies by their scene paths; "#first" is the scene's id, not the prefab's.
  Mover* w = get<Mover>("Watcher");
  // Both trucks have a Cargo/Lid, so only the full scene path tells them apart: Target goes into
  // T1 and Label into the second truck.
  EXPECT_EQ(w->Target.get(), at("Yard/T1/Cargo/Lid"));
  EXPECT_EQ(w->Label.get(), get<CountLabel>("Yard/Truck/Cargo/Lid"));
  EXPECT_EQ(w->Anchor.get(), &t1->transform());
}

// If ids leaked out of a copy, two copies of the same prefab would bring the same id twice into
// one scene.
TEST_F(SceneLoaderTest, PrefabIdsStayInsideTheirCopy) {
  // The prefab's own ids ("lid", "self") are not visible from the scene.
  std::string err;
  EXPECT_FALSE(load(R"({"objects": [{"prefab": "prefabs/crate.json"},
    {"name": "A", "components": [{"type": "Mover", "fields": {"Target": "#lid"}}]}]})", err));
  EXPECT_NE(err.find("x.json: A: Mover.Target: reference '#lid' does not resolve"), std::string::npos) << err;
}

// Puts the same file under one parent twice, then a file that must be refused. It calls
// instantiatePrefab() directly, with no scene file around it.
TEST_F(SceneLoaderTest, InstantiatePrefabUnderAParent) {
  WorldInternal(engine.world()).beginBatch();
  GameObject* holder = engine.world().create("Holder");
  WorldInternal(engine.world()).endBatch();
  std::string err;
  GameObject* a = instantiatePrefab(engine, fixtures() / "prefabs/crate.json", holder, err, options);
  GameObject* b = instantiatePrefab(engine, fixtures() / "prefabs/crate.json", holder, err, options);
  ASSERT_NE(a, nullptr) << err;
  ASSERT_NE(b, nullptr) << err;
  EXPECT_EQ(a->parent(), holder);
  EXPECT_EQ(a->name(), "Crate");
  EXPECT_EQ(holder->children().size(), 2u);
  // Each copy's Target is its own first child. Both copies have the same name and the same parent,
  // so a lookup by path in the world could not tell them apart.
  EXPECT_EQ(a->getComponent<Mover>()->Target.get(), a->children()[0]);
  EXPECT_EQ(b->getComponent<Mover>()->Target.get(), b->children()[0]);

  EXPECT_EQ(instantiatePrefab(engine, fixtures() / "prefabs/two_roots.json", holder, err, options), nullptr);
  EXPECT_NE(err.find("prefabs/two_roots.json: a prefab holds exactly one root object"), std::string::npos) << err;
  // Still the two crates: the refused prefab has added nothing to the parent.
  EXPECT_EQ(holder->children().size(), 2u);
}

// Follows connections from the scene text to the call, then breaks their targets in two ways. The
// four cover a number, a string, an object and no argument.
TEST_F(SceneLoaderTest, ConnectionsAreCheckedAtLoadAndInvokedLater) {
  std::string err;
  ASSERT_TRUE(load(R"({"objects": [
    {"name": "Canvas", "children": [
      {"name": "Button", "components": [{"type": "Mover", "fields": {"onClick": [
        {"target": "Canvas/Count", "component": "CountLabel", "operation": "Add", "argument": 2},
        {"target": "#count", "component": "FancyLabel", "operation": "SetText", "argument": "hi"},
        {"target": "Canvas/Count", "component": "CountLabel", "operation": "Follow", "argument": "Canvas/Button"},
        {"target": "Canvas/Other", "component": "CountLabel", "operation": "Reset"}]}}]},
      {"name": "Count", "id": "count", "components": [{"type": "FancyLabel"}]},
      {"name": "Other", "components": [{"type": "CountLabel", "fields": {"Count": 5}}]}
    ]}
  ]})", err)) << err;

  Mover* button = get<Mover>("Canvas/Button");
  ASSERT_EQ(button->onClick.size(), 4u);
  for (const Connection& c : button->onClick) EXPECT_TRUE(invokeConnection(c, engine));
  // The second round shows that invoking a connection does not use it up. Add 2 runs twice, which
  // makes the Count of 4 checked below.
  for (const Connection& c : button->onClick) EXPECT_TRUE(invokeConnection(c, engine));
  auto* count = get<FancyLabel>("Canvas/Count");
  EXPECT_EQ(count->Count, 4);
  EXPECT_EQ(count->Text, "hi");
  // The argument was a path in the scene; the operation receives the object it stands for.
  EXPECT_EQ(count->Followed.get(), at("Canvas/Button"));
  EXPECT_EQ(get<CountLabel>("Canvas/Other")->Count, 0);
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u);

  // Written back as a path, so automation can show it.
  const Json written = Codec<Connection>::write(button->onClick[1]);
  // The scene gave this target as "#count". It comes back as a path, so the text written is not
  // always the text read.
  EXPECT_EQ(written["target"], "Canvas/Count");
  EXPECT_EQ(written["argument"], "hi");

  // A destroyed target: an error line, no call.
  engine.world().destroy(at("Canvas/Count"));
  // Runs a frame between destroying the object and using the connection, so the call meets a
  // target that is really gone.
  engine.frame(1.0f / 60);
  EXPECT_FALSE(invokeConnection(button->onClick[0], engine));
  EXPECT_TRUE(engine.log().contains("Connection CountLabel.Add on 'Canvas/Count': the target no longer exists"));
  // A component removed after load: also an error line.
  engine.world().destroy(get<CountLabel>("Canvas/Other"));
  engine.frame(1.0f / 60);
  // Here the object Canvas/Other still exists and only its CountLabel is gone, which is why the
  // message differs from the one for a destroyed target.
  EXPECT_FALSE(invokeConnection(button->onClick[3], engine));
  EXPECT_TRUE(engine.log().contains("Canvas/Other has no component CountLabel"));
}

// Copies a live object and not a prefab file. The connection was resolved to the original's Count
// when the scene loaded, so copying has to redirect it to the matching child of the copy.
TEST_F(SceneLoaderTest, ConnectionsInsideACopyPointIntoTheCopy) {
  std::string err;
  ASSERT_TRUE(load(R"({"objects": [{"name": "Panel", "children": [
      {"name": "Button", "components": [{"type": "Mover", "fields": {"onClick": [
        {"target": "Panel/Count", "component": "CountLabel", "operation": "Add", "argument": 1}]}}]},
      {"name": "Count", "components": [{"type": "CountLabel"}]}]}]})", err)) << err;
  WorldInternal(engine.world()).beginBatch();
  GameObject* copy = engine.world().instantiate(*at("Panel"));
  WorldInternal(engine.world()).endBatch();
  ASSERT_TRUE(invokeConnection(copy->children()[0]->getComponent<Mover>()->onClick[0], engine));
  EXPECT_EQ(copy->children()[1]->getComponent<CountLabel>()->Count, 1);
  // The original must stay at 0; a 1 here would mean the copy's button still drives the original.
  EXPECT_EQ(get<CountLabel>("Panel/Count")->Count, 0);
}

// Goes through both orders: a scene loaded before a resolver is set, and one loaded after.
TEST_F(SceneLoaderTest, PlacementRequestsAreQueuedForTheResolver) {
  // Kept in a variable because the same text is loaded twice.
  const char* scene = R"({"objects": [
    {"name": "Track", "children": [{"name": "Main", "id": "main"}]},
    {"name": "Pole", "placeAlong": {"spline": "Track/Main", "distance": 120.5, "offset": [0, 0, 2], "align": false}},
    {"name": "Sign", "placeAlong": {"spline": "#main", "distance": 3}}
  ]})";
  std::string err;
  ASSERT_TRUE(load(scene, err)) << err;
  // No resolver yet: the requests wait and nothing is logged.
  ASSERT_EQ(placements.pending().size(), 2u);
  EXPECT_EQ(engine.log().lines().size(), 0u);
  // A reference into the queue, so it is read only before resolvePending() empties that queue.
  const PlacementRequest& pole = placements.pending()[0];
  EXPECT_EQ(pole.object.get(), at("Pole"));
  EXPECT_EQ(pole.spline, "Track/Main");
  EXPECT_EQ(pole.splineObject.get(), at("Track/Main"));
  EXPECT_EQ(pole.distance, 120.5f);
  expectNear(pole.offset, {0, 0, 2});
  EXPECT_FALSE(pole.align);
  EXPECT_EQ(pole.where, "x.json: Pole");
  // Sign gives no "align", so this is the default; Pole turns it off explicitly.
  EXPECT_TRUE(placements.pending()[1].align);
  EXPECT_EQ(placements.pending()[1].splineObject.get(), at("Track/Main"));

  // A resolver placing the pole and refusing the sign: the refusal is logged with its place.
  std::vector<std::string> seen;
  // The resolver returns true when it has placed the object. To refuse, it returns false and fills
  // e, which ends up in the log behind the place the request came from.
  placements.setResolver([&](PlacementRequest& r, std::string& e) {
    seen.push_back(r.object->name());
    if (r.object->name() == "Sign") {
      e = "distance past the end";
      return false;
    }
    r.object->transform().setPosition({r.distance, 0, 0});
    return true;
  });
  // Returns the number of objects placed, not of requests handled: two are seen, one is refused,
  // so the result is 1. The refused one leaves the queue as well and is not tried again.
  EXPECT_EQ(placements.resolvePending(engine.log()), 1u);
  EXPECT_EQ(seen, (std::vector<std::string>{"Pole", "Sign"}));
  EXPECT_TRUE(placements.pending().empty());
  expectNear(at("Pole")->transform().position(), {120.5f, 0, 0});
  EXPECT_TRUE(engine.log().contains("x.json: Sign: placeAlong: distance past the end"));

  // With the resolver in place, the next load is placed at once.
  WorldInternal(engine.world()).unloadSceneObjects();
  // Cleared so that the list below holds only what the second load caused.
  seen.clear();
  // The load succeeds although the resolver refuses Sign again: a refused placement is logged and
  // does not make the scene fail.
  ASSERT_TRUE(load(scene, err)) << err;
  EXPECT_EQ(seen, (std::vector<std::string>{"Pole", "Sign"}));
}

TEST_F(SceneLoaderTest, PrepareBuildsNothingAndRunsNoHooks) {
  std::string err;
  auto prepared = prepareSceneJson(engine, R"({"objects": [{"name": "A", "components": [{"type": "Probe"}],
      "children": [{"prefab": "prefabs/crate.json"}]}]})", "x.json", err, options);
  ASSERT_NE(prepared, nullptr) << err;
  // A, the crate's root and its Lid: objects from prefabs are counted too.
  EXPECT_EQ(prepared->objectCount(), 3u);
  EXPECT_EQ(engine.world().objectCount(), 0u);
  EXPECT_EQ(Probe::creates + Probe::enables + Probe::disables, 0);
  // One preparation can be built twice.
  ASSERT_TRUE(prepared->instantiate(engine, err)) << err;
  ASSERT_TRUE(prepared->instantiate(engine, err)) << err;
  // Two builds of three objects each. Each build also creates its own Probe, hence the 2 below.
  EXPECT_EQ(engine.world().objectCount(), 6u);
  EXPECT_EQ(Probe::creates, 2);
}

TEST_F(SceneLoaderTest, WorldPosesAreCheckedUnderTheParentsTheBuildWillHave) {
  // A world position under a zero-scale parent has no local equivalent: the
  // checks must refuse it as the build would, before anything is built.
  std::string err;
  auto prepared = prepareSceneJson(engine, R"({"objects": [{"name": "Flat", "transform": {"localScale": [0, 1, 1]},
      "children": [{"name": "A", "transform": {"position": [1, 2, 3]}}]}]})", "x.json", err, options);
  // Flat has a scale of 0 on x, so no local x could bring A to world x = 1. The refusal comes from
  // the preparation, with the world still empty.
  EXPECT_EQ(prepared, nullptr);
  EXPECT_NE(err.find("x.json: Flat/A: Transform.position: refused"), std::string::npos) << err;
  // Under an ordinary parent the world position is the one given.
  ASSERT_TRUE(load(R"({"objects": [{"name": "Big", "transform": {"localScale": [2, 2, 2], "localPosition": [1, 0, 0]},
      "children": [{"name": "A", "transform": {"position": [5, 0, 0]}}]}]})", err)) << err;
  expectNear(at("Big/A")->transform().position(), {5, 0, 0});
  // The parent sits at x = 1 with a scale of 2, so world 5 becomes (5 - 1) / 2 = 2 locally.
  expectNear(at("Big/A")->transform().localPosition(), {2, 0, 0});
}

// Swaps the asset catalog between preparing and building, which makes a scene that passed its
// checks fail halfway. Mover sits in the last object, so the objects before it show whether a
// partial build is cleaned up.
TEST_F(SceneLoaderTest, AnInstantiateThatFailsLeavesNothingBehind) {
  // Prepared while "green" exists; the catalog in service when building no longer has it.
  AssetCatalog withGreen;
  withGreen.add("material", "green");
  // Must be in service before the preparation, which would otherwise already refuse "green".
  engine.setService<AssetCatalog>(&withGreen);
  std::string err;
  auto prepared = prepareSceneJson(engine, R"({"objects": [
      {"name": "First", "components": [{"type": "Probe"}]},
      {"name": "Second", "components": [{"type": "Probe"}],
       "children": [{"name": "Car", "components": [{"type": "Mover", "fields": {"Paint": "green"}}]}]}]})",
                                   "x.json", err, options);
  ASSERT_NE(prepared, nullptr) << err;
  engine.setService<AssetCatalog>(&catalog);
  ASSERT_TRUE(load(R"({"objects": [{"name": "Running", "components": [{"type": "Probe"}]}]})", err)) << err;
  // Clears the counts left by loading Running, so that any hook seen below comes from the failed
  // build.
  Probe::reset();
  EXPECT_FALSE(prepared->instantiate(engine, err));
  EXPECT_NE(err.find("x.json: Second/Car: Mover.Paint: missing material 'green'"), std::string::npos) << err;
  // The partial build is gone at once; the running scene is as it was and no hook ran.
  ASSERT_EQ(engine.world().roots().size(), 1u);
  EXPECT_EQ(engine.world().roots()[0]->name(), "Running");
  EXPECT_EQ(engine.world().objectCount(), 1u);
  EXPECT_EQ(Probe::creates + Probe::enables + Probe::disables, 0);
  // Checks again after a frame, in case leftovers of the failed build only show up once the world
  // is updated.
  engine.frame(1.0f / 60);
  EXPECT_EQ(engine.world().objectCount(), 1u);
  EXPECT_TRUE(get<Probe>("Running")->isRunning());
}

// Loads by name through the scene manager, with three entries: one that loads, one whose content
// is broken and one whose file does not exist.
class SceneManagerLoadTest : public DataTest {
 protected:
  void SetUp() override {
    // The base class comes first, since the lines below use the engine and fixtures it prepares.
    DataTest::SetUp();
    engine.scenes().setBuildList({{22, "Good", "good.json"}, {23, "Broken", "broken.json"}, {24, "Gone", "gone.json"}});
    engine.scenes().setPreparer(makeScenePreparer(fixtures() / "manager"));
  }
};

// loadNow() loads at once, while loadScene() only notes the request and loads at the end of the
// frame. The failing scenes use the second way, the one that would replace a running scene.
TEST_F(SceneManagerLoadTest, ABrokenSceneLeavesTheRunningSceneUntouched) {
  ASSERT_TRUE(engine.scenes().loadNow(*engine.scenes().entry("Good")));
  GameObject* station = at("Station");
  ASSERT_NE(station, nullptr);
  // Taken before the failed loads, to see afterwards that it still leads to the same object.
  const Ref<GameObject> stationRef(station);
  EXPECT_EQ(Probe::enables, 1);
  engine.frame(1.0f / 60);

  for (const char* name : {"Broken", "Gone"}) {
    SCOPED_TRACE(name);
    // True even for a scene that cannot load: the file is looked at only at the end of the frame,
    // so the failure appears in the log and not in this result.
    ASSERT_TRUE(engine.scenes().loadScene(name));
    engine.frame(1.0f / 60);  // the load happens at the end of this frame
    EXPECT_EQ(stationRef.get(), station);
    EXPECT_EQ(engine.world().objectCount(), 2u);
    EXPECT_EQ(engine.scenes().activeName(), "Good");
    EXPECT_EQ(Probe::disables, 0);
  }
  // The manager puts the scene's name and file in front of the loader's own message, which still
  // names the object and the field.
  EXPECT_TRUE(engine.log().contains("Scene 'Broken' (broken.json) failed to load: broken.json: Station/Clock: Mover.Speed: expected a number"));
  EXPECT_TRUE(engine.log().contains("Scene 'Gone' (gone.json) failed to load: gone.json: file not found"));
}

// Uses the project's real assets folder and no fixture, so an edit to build.json, the CoreDemo
// scene or an asset it uses can fail this test. Only the core types are registered; a scene that
// needs more would not load here.
TEST(CoreDemo, LoadsFromTheBuildListWithTheRealPreparer) {
  Engine engine;
  registerCoreTypes();
  AssetCatalog catalog;
  const auto assets = std::filesystem::path(RH_SOURCE_DIR) / "assets";
  catalog.scan(assets, engine.log());
  // Has to be in service before the load, which checks the scene's asset names against it.
  engine.setService<AssetCatalog>(&catalog);
  std::vector<SceneEntry> build;
  std::string err;
  ASSERT_TRUE(loadBuildList(assets / "build.json", build, err)) << err;
  engine.scenes().setBuildList(build);
  engine.scenes().setPreparer(makeScenePreparer(assets));
  ASSERT_TRUE(engine.scenes().loadNow(*engine.scenes().entry("CoreDemo"), &err)) << err;
  EXPECT_EQ(engine.scenes().activeIndex(), kFirstDevelopmentSceneIndex);
  EXPECT_GT(engine.world().objectCount(), 5u);
  // Covers the whole run, so an error logged while scanning the assets counts too.
  EXPECT_EQ(engine.log().count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace rh::test
