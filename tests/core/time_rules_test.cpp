/*
 * Checks how stepping the engine drives delayed calls, routines and physics steps. The
 * parameterised tests repeat the same scenarios at four time scales, to separate what follows
 * scaled time from what follows real time or plain frames. The remaining tests cover lifetime:
 * what survives disabling, deactivation, stopping or destruction of the host. Time moves only
 * through `engine.frame`, so waits are measured in frames, often with one frame of slack because
 * sums of 1/60 rarely land exactly on a limit.
 */
#include <cmath>

#include "core_fixture.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scheduler.h"

namespace rh::test {
namespace {

// Frames of 1/60 s until `pred` holds (or `limit` frames passed); -1 when it never did.
template <class Pred>
int framesUntil(Engine& e, Pred pred, int limit = 600) {
  // The condition is tested after each frame, so the smallest result is 1 even when it already
  // held. The default limit is 10 s of unscaled time.
  for (int i = 1; i <= limit; ++i) {
    e.frame(1.0f / 60);
    if (pred()) return i;
  }
  return -1;
}

// Counts each kind of callback separately. `Ping` is bound as an operation because the scheduler
// is given it by name, so tests register this type before they invoke it.
struct Ticker : Behaviour {
  int pings = 0;
  int physicsSteps = 0;
  int frameCalls = 0;
  // No frame yields a negative delta, so -1 means that `onFrame` has not run yet.
  float lastDelta = -1;
  void Ping() { ++pings; }
  void onPhysicsStep() override { ++physicsSteps; }
  void onFrame() override {
    ++frameCalls;
    lastDelta = gameTime().deltaTime();
  }
  static void bind(Binder<Ticker>& b) { b.op("Ping", &Ticker::Ping); }
};

// One routine per kind of wait. Each raises `done` once its wait is over, so a test sees the
// moment of resumption by reading a single counter.
struct Waits : Behaviour {
  int done = 0;
  bool flag = false;
  Routine seconds(double s) {
    co_await wait::seconds(s);
    ++done;
  }
  Routine realSeconds(double s) {
    co_await wait::realSeconds(s);
    ++done;
  }
  Routine nextFrame() {
    co_await wait::nextFrame();
    ++done;
  }
  Routine physics() {
    co_await wait::physicsStep();
    ++done;
  }
  Routine endOfFrame() {
    co_await wait::endOfFrame();
    ++done;
  }
  Routine condition() {
    co_await wait::until([this] { return flag; });
    ++done;
  }
  // Leaves `done` alone, so that only the parent's resumption is counted.
  Routine child(double s) {
    co_await wait::seconds(s);
  }
  Routine parentOf(double s) {
    co_await child(s);
    ++done;
  }
  // The `co_return` is what makes this a coroutine; it finishes without ever waiting.
  Routine instant() { co_return; }
  Routine longChain(int n) {
    for (int i = 0; i < n; ++i) co_await instant();
    ++done;
  }
  // Adds one to `done` per frame in which it is resumed, so a count that stands still shows the
  // routine has stopped.
  Routine forever() {
    for (;;) {
      co_await wait::nextFrame();
      ++done;
    }
  }
  Routine deactivateSelf() {
    co_await wait::nextFrame();
    gameObject().setActive(false);
    co_await wait::nextFrame();
    ++done;  // never reached: deactivation stopped the routine
  }
};

struct Scale {
  float scale;
  int secondsFrames;   // frames for a 1 s scaled wait at 60 fps (-1 = never in 600 frames)
  // Steps expected over 60 frames. The 50 at scale 1 means one step per 0.02 s of scaled time,
  // hence 150 at scale 3.
  int physicsPerSecond;
};

class TimeScaleTest : public CoreTest, public ::testing::WithParamInterface<Scale> {
 protected:
  // Hides the base version, so it has to call that first. The scale is set before the objects
  // exist, and the assertion also shows that 0 and 0.0001 are accepted values.
  void SetUp() override {
    CoreTest::SetUp();
    registerType<Ticker>("Ticker");
    ASSERT_TRUE(engine.clock().setTimeScale(GetParam().scale));
    o = world.create("T");
    ticker = o->addComponent<Ticker>();
    waits = o->addComponent<Waits>();
  }
  GameObject* o = nullptr;
  Ticker* ticker = nullptr;
  Waits* waits = nullptr;
};

// 1/60 s frames: a 1 s scaled wait needs ceil(60 / scale) frames.
INSTANTIATE_TEST_SUITE_P(Scales, TimeScaleTest,
                         ::testing::Values(Scale{0, -1, 0}, Scale{0.0001f, -1, 0}, Scale{1, 60, 50}, Scale{3, 20, 150}),
                         [](const auto& info) {
                           // Test names cannot contain a dot, so the scales are spelled as words.
                           // At 0.0001, 600 frames add up to only 0.001 s of scaled time, which is
                           // as good as paused.
                           return std::string(info.param.scale == 0       ? "zero"
                                              : info.param.scale < 0.5f ? "paused"
                                              : info.param.scale == 1   ? "one"
                                                                        : "three");
                         });

TEST_P(TimeScaleTest, DelayedCallFiresAfterScaledDelay) {
  ASSERT_TRUE(engine.scheduler().invoke(*ticker, "Ping", 1.0f));
  const int n = framesUntil(engine, [&] { return ticker->pings > 0; });
  if (GetParam().secondsFrames < 0) {
    EXPECT_EQ(n, -1);
    // A call that never came due must still be waiting, not dropped.
    EXPECT_TRUE(engine.scheduler().isInvoking(*ticker, "Ping"));
  } else {
    EXPECT_NEAR(n, GetParam().secondsFrames, 1);
    EXPECT_EQ(ticker->pings, 1);
  }
}

TEST_P(TimeScaleTest, RepeatingCallFiresEveryPeriodOfScaledTime) {
  ASSERT_TRUE(engine.scheduler().invokeRepeating(*ticker, "Ping", 0.5f, 0.25f));
  for (int i = 0; i < 120; ++i) engine.frame(1.0f / 60);  // 2 s of unscaled time
  const double scaled = 2.0 * GetParam().scale;
  // First call at 0.5 s, then one every 0.25 s. At scale 1 the 2 s give 1.5 / 0.25 = 6, plus the
  // first, makes 7; at scale 3 the 6 s give 23. The small addend stops floor from losing one when
  // the quotient lands just under a whole number.
  const int expected = scaled < 0.5 ? 0 : int(std::floor((scaled - 0.5) / 0.25 + 1e-6)) + 1;
  EXPECT_NEAR(ticker->pings, expected, 1);
}

TEST_P(TimeScaleTest, PhysicsStepsFollowScaledTimeAndFramesAlwaysRun) {
  for (int i = 0; i < 60; ++i) engine.frame(1.0f / 60);
  EXPECT_NEAR(ticker->physicsSteps, GetParam().physicsPerSecond, 1);
  EXPECT_EQ(ticker->frameCalls, 60);
  // Frames run even at scale 0, where the delta is 0 and no longer the initial -1.
  EXPECT_FLOAT_EQ(ticker->lastDelta, GetParam().scale / 60.0f);
}

TEST_P(TimeScaleTest, ScaledWaitsFollowTheScaleAndRealWaitsDoNot) {
  engine.scheduler().start(*waits, waits->seconds(1.0));
  int n = framesUntil(engine, [&] { return waits->done == 1; });
  if (GetParam().secondsFrames < 0) EXPECT_EQ(n, -1);
  else EXPECT_NEAR(n, GetParam().secondsFrames, 1);

  // `done` is 0 or 1 here, depending on whether the scaled wait finished, so the real wait is
  // measured from the current count.
  const int before = waits->done;
  engine.scheduler().start(*waits, waits->realSeconds(1.0));
  n = framesUntil(engine, [&] { return waits->done == before + 1; });
  EXPECT_NEAR(n, 60, 1);
}

TEST_P(TimeScaleTest, FrameConditionAndEndOfFrameWaitsIgnoreTheScale) {
  engine.scheduler().start(*waits, waits->nextFrame());
  // Starting runs the routine up to its first wait, so nothing is counted before a frame has
  // passed.
  EXPECT_EQ(waits->done, 0);
  engine.frame(1.0f / 60);
  EXPECT_EQ(waits->done, 1);

  engine.scheduler().start(*waits, waits->condition());
  engine.frame(1.0f / 60);
  EXPECT_EQ(waits->done, 1);
  waits->flag = true;
  engine.frame(1.0f / 60);
  EXPECT_EQ(waits->done, 2);

  engine.scheduler().start(*waits, waits->endOfFrame());
  engine.frame(1.0f / 60);
  // The end-of-frame wait is over within the same frame, not in the one after.
  EXPECT_EQ(waits->done, 3);
}

TEST_P(TimeScaleTest, PhysicsWaitNeedsAPhysicsStep) {
  engine.scheduler().start(*waits, waits->physics());
  for (int i = 0; i < 10; ++i) engine.frame(1.0f / 60);
  // Ten frames at scale 1 contain several physics steps, yet the routine waits for one step and
  // counts once. When paused there is no step and it stays suspended.
  EXPECT_EQ(waits->done, GetParam().physicsPerSecond > 0 ? 1 : 0);
}

TEST_P(TimeScaleTest, NestedRoutineResumesItsParentWhenItEnds) {
  engine.scheduler().start(*waits, waits->parentOf(0.5));
  const int n = framesUntil(engine, [&] { return waits->done == 1; });
  // The wait is 0.5 s, half of what the parameter describes: 30 frames at scale 1 and 10 at scale
  // 3.
  if (GetParam().secondsFrames < 0) EXPECT_EQ(n, -1);
  else EXPECT_NEAR(n, GetParam().secondsFrames / 2, 1);
}

TEST_F(CoreTest, DelayedCallsSurviveDisableAndDeactivationButNotDestruction) {
  registerType<Ticker>("Ticker");
  GameObject* parent = world.create("P");
  GameObject* o = world.create("T", parent);
  auto* t = o->addComponent<Ticker>();
  ASSERT_TRUE(engine.scheduler().invoke(*t, "Ping", 0.1f));
  ASSERT_TRUE(engine.scheduler().invokeRepeating(*t, "Ping", 0.2f, 0.2f));
  t->setEnabled(false);
  parent->setActive(false);
  for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60);  // 0.5 s
  EXPECT_EQ(t->pings, 3);  // 0.1, 0.2, 0.4
  // The repeating call would otherwise stay pending for ever, so a count of zero shows that
  // destruction removed it.
  world.destroy(o);
  engine.frame(1.0f / 60);
  EXPECT_EQ(engine.scheduler().pendingCalls(), 0u);
}

TEST_F(CoreTest, CancelByNameOrAllAndUnknownNames) {
  registerType<Ticker>("Ticker");
  auto* t = world.create("T")->addComponent<Ticker>();
  ASSERT_TRUE(engine.scheduler().invoke(*t, "Ping", 0.1f));
  ASSERT_TRUE(engine.scheduler().invokeRepeating(*t, "Ping", 0.1f, 0.1f));
  // Cancels by name, which covers both the single and the repeating call. Without a name, as
  // further down, all calls of that behaviour go.
  engine.scheduler().cancelInvoke(*t, "Ping");
  EXPECT_FALSE(engine.scheduler().isInvoking(*t));
  ASSERT_TRUE(engine.scheduler().invoke(*t, "Ping", 0.1f));
  engine.scheduler().cancelInvoke(*t);
  for (int i = 0; i < 30; ++i) engine.frame(1.0f / 60);
  EXPECT_EQ(t->pings, 0);
  EXPECT_FALSE(engine.scheduler().invoke(*t, "Pong", 0.1f));
  EXPECT_TRUE(engine.log().contains("no operation 'Pong'"));
}

TEST_F(CoreTest, CallsDueInOneFrameRunInDueOrder) {
  GameObject* o = world.create("O");
  Recorder* a = recorder(o, "a");
  Recorder* b = recorder(o, "b");
  // Frame entries are switched off and the setup events cleared, leaving only pings in the
  // journal.
  a->recordFrames = b->recordFrames = false;
  frames(1);
  journal().clear();
  engine.scheduler().invoke(*a, "Ping", 0.010f);
  engine.scheduler().invoke(*b, "Ping", 0.005f);
  engine.scheduler().invoke(*a, "Ping", 0.005f);
  // One long frame makes all three calls due together. The one for 0.010 s was queued first but
  // runs last, and the two for 0.005 s keep the order in which they were queued, b before a.
  engine.frame(0.1f);
  EXPECT_EQ(journal(), (std::vector<std::string>{"b.ping", "a.ping", "a.ping"}));
}

TEST_F(CoreTest, RoutinesSurviveDisableButStopOnDeactivationDestructionAndStop) {
  GameObject* parent = world.create("P");
  GameObject* o = world.create("W", parent);
  auto* w = o->addComponent<Waits>();
  engine.scheduler().start(*w, w->forever());
  w->setEnabled(false);
  engine.frame(1.0f / 60);
  EXPECT_EQ(w->done, 1) << "disabling the host does not stop its routines";

  parent->setActive(false);
  engine.frame(1.0f / 60);
  EXPECT_EQ(w->done, 1) << "deactivating a parent stops them";
  parent->setActive(true);
  engine.frame(1.0f / 60);
  // Reactivation does not revive the old routine; it has to be started again.
  EXPECT_EQ(w->done, 1) << "and they do not come back";

  const RoutineHandle h = engine.scheduler().start(*w, w->forever());
  engine.frame(1.0f / 60);
  EXPECT_EQ(w->done, 2);
  engine.scheduler().stop(h);
  EXPECT_FALSE(engine.scheduler().isRunning(h));
  engine.frame(1.0f / 60);
  EXPECT_EQ(w->done, 2);

  engine.scheduler().start(*w, w->forever());
  engine.scheduler().start(*w, w->forever());
  // Takes effect at once, with no frame needed before the count drops to zero.
  engine.scheduler().stopAll(*w);
  EXPECT_EQ(engine.scheduler().runningRoutines(), 0u);

  engine.scheduler().start(*w, w->forever());
  world.destroy(o);
  engine.frame(1.0f / 60);
  EXPECT_EQ(engine.scheduler().runningRoutines(), 0u);
}

TEST_F(CoreTest, RoutineOnAnInactiveObjectIsRefused) {
  GameObject* o = world.create("W");
  auto* w = o->addComponent<Waits>();
  o->setActive(false);
  // The refused start returns a handle that tests false, and the log names the object.
  EXPECT_FALSE(engine.scheduler().start(*w, w->forever()));
  EXPECT_TRUE(engine.log().contains("W is inactive"));
}

TEST_F(CoreTest, StoppingAParentStopsItsChild) {
  auto* w = world.create("W")->addComponent<Waits>();
  const RoutineHandle h = engine.scheduler().start(*w, w->parentOf(10));
  // The child counts as a routine of its own, and it is already running because starting the
  // parent runs it up to its first await. Stopping the parent must not leave the child waiting out
  // its 10 s.
  EXPECT_EQ(engine.scheduler().runningRoutines(), 2u);
  engine.scheduler().stop(h);
  EXPECT_EQ(engine.scheduler().runningRoutines(), 0u);
}

TEST_F(CoreTest, WaitingOnAnotherRoutineByHandle) {
  auto* w = world.create("W")->addComponent<Waits>();
  const RoutineHandle target = engine.scheduler().start(*w, w->seconds(0.1));
  struct Watcher : Behaviour {
    bool seen = false;
    Routine watch(RoutineHandle h) {
      co_await wait::routine(h);
      seen = true;
    }
  };
  auto* watcher = world.create("Watcher")->addComponent<Watcher>();
  engine.scheduler().start(*watcher, watcher->watch(target));
  // The target needs about six frames for 0.1 s: three are clearly too few, and nine in total are
  // enough.
  for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
  EXPECT_FALSE(watcher->seen);
  for (int i = 0; i < 6; ++i) engine.frame(1.0f / 60);
  EXPECT_TRUE(watcher->seen);
}

TEST_F(CoreTest, LongChainsOfInstantRoutinesDoNotGrowTheStack) {
  auto* w = world.create("W")->addComponent<Waits>();
  // All 200000 awaits finish inside this one call, without a frame. If each finished child resumed
  // its parent through a nested call, stack use would grow with the length of the chain.
  engine.scheduler().start(*w, w->longChain(200000));
  EXPECT_EQ(w->done, 1);
}

TEST_F(CoreTest, ARoutineMayDeactivateItsOwnObject) {
  GameObject* o = world.create("W");
  auto* w = o->addComponent<Waits>();
  // The routine stops itself from within its own running code. It may go on to its next wait but
  // must not be resumed from there, so `done` stays 0.
  engine.scheduler().start(*w, w->deactivateSelf());
  for (int i = 0; i < 5; ++i) engine.frame(1.0f / 60);
  EXPECT_FALSE(o->activeInHierarchy());
  EXPECT_EQ(w->done, 0);
  EXPECT_EQ(engine.scheduler().runningRoutines(), 0u);
}

TEST_F(CoreTest, ClockRefusesBadScalesAndCapsLongFrames) {
  Clock& c = engine.clock();
  EXPECT_FALSE(c.setTimeScale(-1));
  // NaN compares false with everything, so a plain test for negative values would let it through.
  EXPECT_FALSE(c.setTimeScale(std::nanf("")));
  EXPECT_FLOAT_EQ(c.timeScale(), 1);
  engine.frame(2.0f);
  EXPECT_FLOAT_EQ(c.unscaledDeltaTime(), Clock::kMaxFrameTime);
  // The cap limits the frame's delta, not the real-time clock, which advances by the full 2 s.
  EXPECT_DOUBLE_EQ(c.realtimeSinceStartup(), 2.0);
  // A third of a second banks 16 steps' worth; only 8 run.
  registerType<Ticker>("Ticker");
  auto* t = world.create("T")->addComponent<Ticker>();
  engine.frame(0.001f);
  // Steps taken during the short frame that brings the new ticker into play must not count towards
  // the limit.
  t->physicsSteps = 0;
  engine.frame(1.0f);
  EXPECT_EQ(t->physicsSteps, Clock::kMaxStepsPerFrame);
}

}  // namespace
}  // namespace rh::test
