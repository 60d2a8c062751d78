/*
 * Checks the order in which an engine frame runs its stages, and how scene loads and activation
 * changes fit into it. Behaviours, a fake engine system and coroutines write to one shared
 * journal, which the tests compare with exact lists. A test usually sets up its objects, runs a
 * frame to get the start hooks over with, clears the journal and then drives the frames it is
 * about. The frame length matters: 0.02 s lets one physics step run, while 0.001 s lets none.
 * Scene loads go through a preparer that hands back a fake scene, so they need no scene files.
 */
#include "core_fixture.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scheduler.h"

namespace rh::test {
namespace {

struct RecordingSystem : EngineSystem {
  void input(Engine&) override { journal().push_back("sys.input"); }
  void physicsStep(Engine&, float) override { journal().push_back("sys.physics"); }
  void render(Engine&) override { journal().push_back("sys.render"); }
};

// Each routine waits once and then writes its line, so the line's place in the journal shows at
// which stage that kind of wait resumes.
struct Waiter : Behaviour {
  Routine physicsThenFrame() {
    co_await wait::physicsStep();
    journal().push_back("routine.physics");
  }
  Routine nextFrame() {
    co_await wait::nextFrame();
    journal().push_back("routine.frame");
  }
  Routine endOfFrame() {
    co_await wait::endOfFrame();
    journal().push_back("routine.endOfFrame");
  }
};

struct Spawner : Behaviour {
  bool spawned = false;
  void onFrame() override {
    if (spawned) return;
    // Set before the child is made, so later frames create no more children.
    spawned = true;
    journal().push_back("spawner.frame");
    // The batch holds back the child's hooks until its label is set; without it the journal would
    // show the default label in place of spawned.
    WorldInternal(world()).beginBatch();
    auto* r = world().create("child")->addComponent<Recorder>();
    r->label = "spawned";
    WorldInternal(world()).endBatch();
  }
};

// Stands in for a parsed scene file. The first name becomes the parent of each later name that
// begins with child; other names become roots, so a, child1, b gives two roots with child1 under
// a.
class PreparedFake : public PreparedScene {
 public:
  explicit PreparedFake(std::vector<std::string> names) : names_(std::move(names)) {}
  bool instantiate(Engine& e, std::string&) override {
    GameObject* parent = nullptr;
    for (const auto& n : names_) {
      GameObject* o = e.world().create(n, n.find("child") == 0 ? parent : nullptr);
      if (!parent) parent = o;
      auto* r = o->addComponent<Recorder>();
      // Set after addComponent with no batch here, so the expected a.create depends on the loader
      // holding hooks back until instantiate returns.
      r->label = n;
      r->recordFrames = false;
    }
    return true;
  }

 private:
  std::vector<std::string> names_;
};

TEST_F(CoreTest, OneFrameRunsEveryStageInOrder) {
  RecordingSystem sys;
  engine.addSystem(&sys);
  GameObject* a = world.create("A");
  Recorder* r = recorder(a, "A");
  GameObject* doomed = world.create("Doomed");
  // With frame notes off, this object adds just its disable and destroy lines to the expected
  // list.
  recorder(doomed, "Doomed")->recordFrames = false;
  frames(1);  // start pass
  journal().clear();

  auto* w = a->addComponent<Waiter>();
  engine.scheduler().start(*w, w->physicsThenFrame());
  engine.scheduler().start(*w, w->nextFrame());
  engine.scheduler().start(*w, w->endOfFrame());
  // A delay of 0 still does not run Ping on the spot: it is expected after the frame hooks and
  // before the routines waiting for the next frame.
  ASSERT_TRUE(engine.scheduler().invoke(*r, "Ping", 0));
  // Requested before the frame begins, yet its lines come last, because destruction is carried out
  // at the end of the frame.
  world.destroy(doomed);
  // 0.02 s of frame time banks exactly one physics step.
  engine.frame(0.02f);

  const std::vector<std::string> expected = {
      "sys.input",    "A.physics",     "sys.physics",          "routine.physics", "A.frame",
      "A.ping",       "routine.frame", "A.late",               "sys.render",      "routine.endOfFrame",
      "Doomed.disable", "Doomed.destroy"};
  EXPECT_EQ(journal(), expected);
  // The engine was given a pointer to a local, and the engine outlives this function, so the
  // system has to be taken out before it goes out of scope.
  engine.removeSystem(&sys);
}

TEST_F(CoreTest, StartComesBeforeTheFirstFrameAndPhysicsStep) {
  GameObject* a = world.create("A");
  recorder(a, "A");
  EXPECT_EQ(journal(), (std::vector<std::string>{"A.create", "A.enable"}));
  journal().clear();
  engine.frame(0.02f);
  EXPECT_EQ(journal(), (std::vector<std::string>{"A.start", "A.physics", "A.frame", "A.late"}));
}

TEST_F(CoreTest, ObjectsMadeDuringAFrameStartOnTheNextFrame) {
  world.create("S")->addComponent<Spawner>();
  frames(1);
  // The child gets create and enable at once, but no start, frame or late hook in the frame that
  // made it.
  EXPECT_EQ(journal(), (std::vector<std::string>{"spawner.frame", "spawned.create", "spawned.enable"}));
  journal().clear();
  engine.frame(0.001f);  // no physics step banked
  EXPECT_EQ(journal(), (std::vector<std::string>{"spawned.start", "spawned.frame", "spawned.late"}));
}

TEST_F(CoreTest, HooksRunInHierarchyThenComponentOrder) {
  GameObject* root = world.create("root");
  GameObject* second = world.create("second");
  GameObject* child = world.create("child", root);
  world.create("grandchild", child);
  // Recorders are added in a different order from the hierarchy, so a pass that simply followed
  // the order of addition would fail. On root, which has two, the order of addition does decide.
  recorder(second, "second");
  recorder(child, "child");
  recorder(root, "root.0");
  recorder(root, "root.1");
  recorder(world.findPath("root/child/grandchild"), "grandchild");
  frames(1);
  journal().clear();
  engine.frame(0.001f);
  std::vector<std::string> framesSeen;
  for (const auto& j : journal())
    if (j.ends_with(".frame")) framesSeen.push_back(j);
  EXPECT_EQ(framesSeen, (std::vector<std::string>{"root.0.frame", "root.1.frame", "child.frame", "grandchild.frame",
                                                  "second.frame"}));
  // Moving a sibling first changes the order from the next pass on.
  second->transform().setAsFirstSibling();
  journal().clear();
  engine.frame(0.001f);
  EXPECT_EQ(journal().front(), "second.frame");
}

TEST_F(CoreTest, SceneLoadCreatesEverythingBeforeAnythingStarts) {
  // The build index is stored in the entry, and activeIndex reports that number after a load.
  engine.scenes().setBuildList({{0, "First", "first.json"}, {1, "Second", "second.json"}});
  engine.scenes().setPreparer([](const SceneEntry& e, std::string&) -> std::unique_ptr<PreparedScene> {
    if (e.name == "First") return std::make_unique<PreparedFake>(std::vector<std::string>{"old"});
    return std::make_unique<PreparedFake>(std::vector<std::string>{"a", "child1", "b"});
  });
  ASSERT_TRUE(engine.scenes().loadNow(*engine.scenes().entry(0)));
  GameObject* kept = world.create("kept");
  recorder(kept, "kept")->recordFrames = false;
  // The load destroys old but must leave this object alone, so no kept line may appear in the
  // journal below.
  world.keepAcrossLoads(kept);
  frames(1);
  journal().clear();

  ASSERT_TRUE(engine.scenes().loadScene("Second"));
  EXPECT_TRUE(journal().empty()) << "a load waits for the end of the frame";
  frames(1);
  // The old scene is torn down completely before the first new object is created. No start line
  // appears yet; those come in the next frame.
  EXPECT_EQ(journal(), (std::vector<std::string>{"old.disable", "old.destroy", "a.create", "a.enable", "child1.create",
                                                 "child1.enable", "b.create", "b.enable"}));
  EXPECT_EQ(engine.scenes().activeName(), "Second");
  EXPECT_EQ(engine.scenes().activeIndex(), 1);
  journal().clear();
  frames(1);
  EXPECT_EQ(journal(), (std::vector<std::string>{"a.start", "child1.start", "b.start"}));
  EXPECT_NE(world.findPath("kept"), nullptr);
  EXPECT_EQ(world.findPath("old"), nullptr);
}

struct AsyncLoader : Behaviour {
  std::shared_ptr<AsyncLoad> op;
  // The request is made from inside a frame hook, so the load begins while a frame is in progress.
  // Keeping op prevents a second request.
  void onFrame() override {
    if (!op) op = engine().scenes().loadSceneAsync(3);
  }
};

TEST_F(CoreTest, AsyncLoadTakesAtLeastOneFrameAndReportsProgress) {
  engine.scenes().setBuildList({{3, "Next", "next.json"}});
  engine.scenes().setPreparer([](const SceneEntry&, std::string&) -> std::unique_ptr<PreparedScene> {
    return std::make_unique<PreparedFake>(std::vector<std::string>{"n"});
  });
  auto* loader = world.create("loader")->addComponent<AsyncLoader>();
  frames(1);  // requested during this frame
  ASSERT_TRUE(loader->op);
  // The load may destroy the loader along with its scene, so the test holds its own share of the
  // operation to read the result afterwards.
  auto op = loader->op;
  EXPECT_FALSE(op->isDone);
  EXPECT_FALSE(op->isDone);
  EXPECT_GT(op->progress, 0.0f);
  EXPECT_EQ(world.findPath("n"), nullptr);
  frames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_FLOAT_EQ(op->progress, 1.0f);
  EXPECT_NE(world.findPath("n"), nullptr);
  EXPECT_EQ(engine.scenes().activeIndex(), 3);
}

TEST_F(CoreTest, FailedSceneLoadKeepsTheRunningScene) {
  engine.scenes().setBuildList({{0, "Good", "g.json"}, {1, "Broken", "b.json"}});
  engine.scenes().setPreparer([](const SceneEntry& e, std::string& err) -> std::unique_ptr<PreparedScene> {
    if (e.name == "Broken") {
      // A null result with the text in err is how a preparer reports failure; the text is expected
      // to reach op->error.
      err = "b.json: Panel: Button.onClick: unknown operation";
      return nullptr;
    }
    return std::make_unique<PreparedFake>(std::vector<std::string>{"g"});
  });
  ASSERT_TRUE(engine.scenes().loadNow(*engine.scenes().entry(0)));
  auto op = engine.scenes().loadSceneAsync("Broken");
  frames(2);
  // A failed load also counts as done, so code that waits on isDone must look at failed before it
  // relies on the new scene.
  EXPECT_TRUE(op->isDone);
  EXPECT_TRUE(op->failed);
  EXPECT_NE(op->error.find("unknown operation"), std::string::npos);
  EXPECT_NE(world.findPath("g"), nullptr);
  EXPECT_EQ(engine.scenes().activeName(), "Good");
  // An unknown name is turned down by the call itself, unlike Broken, which is in the list and
  // fails later, during preparation.
  EXPECT_FALSE(engine.scenes().loadScene("Missing"));
  EXPECT_TRUE(engine.log().contains("'Missing' is not in the build list"));
}

TEST_F(CoreTest, DisablingAndDeactivatingStopHooksAndPairEnableWithDisable) {
  GameObject* parent = world.create("P");
  GameObject* child = world.create("C", parent);
  Recorder* r = recorder(child, "C");
  frames(1);
  journal().clear();
  r->setEnabled(false);
  // The recorder still has frame notes on, so a hook that ran while it was disabled would show up
  // as an extra line. The frame with the parent inactive checks the same for deactivation.
  frames(1);
  r->setEnabled(true);
  parent->setActive(false);
  frames(1);
  parent->setActive(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"C.disable", "C.enable", "C.disable", "C.enable"}));
  EXPECT_FALSE(r->isRunning() && !child->activeInHierarchy());
}

TEST_F(CoreTest, CreateRunsOnFirstActivationEvenWhenDisabled) {
  GameObject* o = world.create("O");
  o->setActive(false);
  WorldInternal(world).beginBatch();
  auto* r = o->addComponent<Recorder>();
  r->label = "O";
  r->setEnabled(false);
  WorldInternal(world).endBatch();
  EXPECT_TRUE(journal().empty());
  o->setActive(true);
  // Activation brings create without enable, because the component itself is disabled. Having
  // never been enabled, it is later destroyed without a disable line.
  EXPECT_EQ(journal(), (std::vector<std::string>{"O.create"}));
  world.destroy(o);
  frames(1);
  EXPECT_EQ(journal(), (std::vector<std::string>{"O.create", "O.destroy"}));
}

}  // namespace
}  // namespace rh::test
