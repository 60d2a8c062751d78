/*
 * Schedules timers, delays, flows, periodic actions and wait loops, then checks when and how often
 * their callbacks run against the game clock. SetUp loads a scene with a single object, whose
 * component serves as host for the hosted routines. Callbacks write to test locals captured by
 * reference, and a test moves time on with step, in seconds, or frames, as a count, before it
 * reads those locals. Expected times allow a small tolerance because callbacks run on frame
 * boundaries.
 */
#include "framework/coroutine_handler.h"
#include "framework/time_counter.h"

#include <functional>
#include <memory>
#include <vector>

#include "platform/data/binding.h"
#include "tests/support/game_fixture.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scheduler.h"

namespace rh::test {
namespace {

using namespace rh::Pavo;

// A behaviour with a bound operation, for actions given as object + name.
struct Tally final : Behaviour {
  static constexpr const char* kTypeName = "Tally";
  int count = 0;
  void Add() { ++count; }
  static void bind(auto& b) { b.op("Add", &Tally::Add); }
};

constexpr const char* kScene = R"({"objects": [{"name": "Host", "components": [{"type": "Tally"}]}]})";

class CoroutinesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The type has to be registered before the load, because the scene names the component by its
    // type string.
    registerType<Tally>();
    load(kScene);
  }
  Tally& host() { return component<Tally>("Host"); }
  double now() { return engine().clock().time(); }
};

TEST_F(CoroutinesTest, TimeCounterEndsAfterItsTicks) {
  struct Case {
    const char* name;
    int seconds, startFrom;
    std::function<void(TimeCounter&, double t)> during;  // called every frame with the time since Start
    double end;                                          // s after Start; < 0: never
  };
  // Plus(2) turns 3 s into 5. A pause from 0.5 s to 2.5 s moves the end from 3.0 to 4.5, so two
  // paused seconds cost only 1.5. A startFrom of 2 raises the displayed number but does not
  // shorten the two second run. At 1/60 s a frame, the 0.008 window is just under half a frame on
  // either side, so a lambda acts in one frame and Plus is not applied twice.
  const Case cases[] = {
      {"three ticks", 3, 0, {}, 3.0},
      {"Plus(2) at 1.5 s", 3, 0, [](TimeCounter& c, double t) { if (std::abs(t - 1.5) < 0.008) c.Plus(2); }, 5.0},
      {"Pause at 0.5 s, Play at 2.5 s", 3, 0,
       [](TimeCounter& c, double t) {
         if (std::abs(t - 0.5) < 0.008) c.Pause();
         if (std::abs(t - 2.5) < 0.008) c.Play();
       },
       4.5},
      {"startFrom 2 of 2", 2, 2, {}, 2.0},
      {"Stop at 1 s", 3, 0, [](TimeCounter& c, double t) { if (std::abs(t - 1.0) < 0.008) c.Stop(); }, -1},
  };
  for (const Case& c : cases) {
    // The value -1 means that the callback has not run, which is also what lets the loop below
    // stop early.
    double ended = -1;
    auto counter = std::make_unique<TimeCounter>([&] { ended = now(); }, c.seconds, c.startFrom);
    const double t0 = now();
    counter->Start(true);
    // minsecs shows the tick in progress, one more than the count: startFrom 0 reads 01 and
    // startFrom 2 reads 03.
    EXPECT_EQ(counter->Output(TimeCounter::Format::minsecs), "00 : " + std::string(c.startFrom ? "03" : "01")) << c.name;
    // The cap of 480 frames is about 8 s, well past the latest expected end of 5 s, so the stopped
    // counter gets ample time to fail.
    for (int f = 0; f < 8 * 60 && ended < 0; ++f) {
      frames(1);
      if (c.during) c.during(*counter, now() - t0);
    }
    if (c.end < 0) EXPECT_LT(ended, 0) << c.name << ": OnComplete ran";
    else EXPECT_NEAR(ended - t0, c.end, 0.05) << c.name;
  }
}

TEST_F(CoroutinesTest, TimeCounterSpeedFiveTicksEveryFrame) {
  bool done = false;
  TimeCounter counter([&] { done = true; }, 10);
  counter.Speed(5);
  counter.Start(true);
  frames(3);
  // At this speed a tick takes one frame, so 3 frames give 3 ticks and 7 more reach the total of
  // 10.
  EXPECT_EQ(counter.incr, 3);
  frames(7);
  EXPECT_TRUE(done);
}

TEST_F(CoroutinesTest, TimeCounterOutputFormats) {
  TimeCounter counter([] {}, 90);
  // The inverse format shows total - (incr + 1): 90 - 1 = 89 gives 01 : 29, and 90 - 91 = -1 gives
  // 00 : -01 rather than stopping at zero. minsecs also adds one, so 59 rolls over to 01 : 00,
  // while secs shows 7 unchanged.
  struct Case {
    int incr;
    TimeCounter::Format format;
    const char* text;
  } cases[] = {
      {0, TimeCounter::Format::milesecesInverse, "01 : 29"}, {0, TimeCounter::Format::minsecs, "00 : 01"},
      {59, TimeCounter::Format::minsecs, "01 : 00"},         {7, TimeCounter::Format::secs, "07"},
      {2500, TimeCounter::Format::milisces, "002"},          {90, TimeCounter::Format::milesecesInverse, "00 : -01"},
  };
  for (const Case& c : cases) {
    // The count is set directly on a counter that was never started, so the text depends on this
    // value and the total alone.
    counter.incr = c.incr;
    EXPECT_EQ(counter.Output(c.format), c.text) << c.incr;
    EXPECT_EQ(counter.resultString, c.text);
  }
}

TEST_F(CoroutinesTest, FlowRunsItsStepsInOrder) {
  std::vector<std::pair<int, double>> ran;
  bool ready = true;  // already true: the second step still waits for the first
  // The recorded times are compared with absolute clock values, so the flow has to start while the
  // clock is still close to 0.
  FlowBehaviour::Builder(host())
      .AfterWait([&] { ran.push_back({1, now()}); }, 1.0f)
      .AfterWait([&] { ran.push_back({2, now()}); }, [&] { return ready; })
      .AfterWait([&] { ran.push_back({3, now()}); }, 0.5f)
      .AfterWait([&] { ran.push_back({4, now()}); }, [&] { return !ready; })
      .Start();
  step(0.9);
  EXPECT_TRUE(ran.empty());
  // This reaches about 1.9 s: step 1 is due at 1.0, step 2 follows at once, step 3 is due at 1.0 +
  // 0.5 = 1.5, and step 4 stays blocked while ready is true.
  step(1.0);
  ASSERT_EQ(ran.size(), 3u);
  EXPECT_NEAR(ran[0].second, 1.0, 0.02);
  EXPECT_EQ(ran[1].first, 2);
  EXPECT_NEAR(ran[1].second, 1.0, 0.02) << "a condition that holds costs no frame";
  EXPECT_NEAR(ran[2].second, 1.5, 0.02);
  ready = false;
  frames(2);
  ASSERT_EQ(ran.size(), 4u);
  EXPECT_EQ(ran[3].first, 4);
}

TEST_F(CoroutinesTest, DelayInRealTimeRunsAtTimeScaleZeroAndGameTimeWaits) {
  int real = 0, game = 0;
  CoroutineHandler::AfterWait([&] { ++real; }, 1.0f, true);
  CoroutineHandler::AfterWait(host(), [&] { ++game; }, 1.0f, false);
  engine().clock().setTimeScale(0);
  step(2.0);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(game, 0);
  engine().clock().setTimeScale(1);
  // No game time passed during the two seconds at scale 0, so the full 1.0 s delay is still ahead
  // here.
  step(1.1);
  EXPECT_EQ(game, 1);
}

TEST_F(CoroutinesTest, PeriodicActionsShareOneRoutinePerPeriodAndCanBeRemoved) {
  int a = 0, b = 0;
  const size_t before = engine().scheduler().runningRoutines();
  const UpdateToken ta = CoroutineHandler::DoUpdate([&] { ++a; }, 0.1f);
  const UpdateToken tb = CoroutineHandler::DoUpdate([&] { ++b; }, 0.1f);
  CoroutineHandler::DoUpdate(host(), "Add", 0.1f);
  // Taken as a difference, so routines that were already running do not matter. The later check
  // expects exactly one fewer.
  const size_t handlerRoutines = engine().scheduler().runningRoutines() - before;
  // Actions are grouped by period: three actions at 0.1 s give one entry.
  EXPECT_EQ(CoroutineHandler::updator->get()->updateCoroutines.size(), 1u);
  step(1.0);
  EXPECT_GT(a, 5);
  EXPECT_EQ(a, b);
  EXPECT_EQ(host().count, a) << "the named operation runs in the same round";

  CoroutineHandler::RemoveUpdate(ta, 0.1f);
  const int aThen = a, bThen = b;
  step(1.0);
  EXPECT_EQ(a, aThen);
  EXPECT_GT(b, bThen);

  // The period's entry and routine go away with its last action, so the named operation must be
  // removed as well as this token.
  CoroutineHandler::RemoveUpdate(tb, 0.1f);
  CoroutineHandler::RemoveUpdate(host(), "Add", 0.1f);
  EXPECT_TRUE(CoroutineHandler::updator->get()->updateCoroutines.empty());
  EXPECT_EQ(engine().scheduler().runningRoutines() - before, handlerRoutines - 1) << "the period's routine ended";
  const int bLast = b, hostLast = host().count;
  step(1.0);
  EXPECT_EQ(b, bLast);
  EXPECT_EQ(host().count, hostLast);
}

TEST_F(CoroutinesTest, HandlerRoutinesSurviveALoadAndHostedOnesEndWithTheirHost) {
  int onHandler = 0, onHost = 0;
  CoroutineHandler::AfterWait([&] { ++onHandler; }, 1.0f);
  CoroutineStatic::AfterWait(host(), [&] { ++onHost; }, 1.0f);
  EXPECT_EQ(CoroutineHandler::Instance()->gameObject().name(), "CoroutineHandler");
  // Both delays are half done when the load replaces the host's scene. By 1.5 s in total the
  // surviving one is due.
  step(0.5);
  ASSERT_TRUE(exec("load CoreDemo").ok);
  step(1.0);
  EXPECT_EQ(onHandler, 1);
  EXPECT_EQ(onHost, 0);
}

TEST_F(CoroutinesTest, WaitLoopWithoutDelayRepeatsWithinTheFrameUntilItHolds) {
  int runs = 0;
  CoroutineStatic::WaitLoop(host(), [&] { ++runs; }, [&] { return runs >= 5; }, 0);
  // With a delay of 0 the first batch runs inside the WaitLoop call itself, so no frame is needed
  // before this check.
  EXPECT_EQ(runs, 5) << "all at once, before the first frame";
  int delayed = 0;
  CoroutineHandler::WaitLoop([&] { ++delayed; }, [&] { return delayed >= 3; }, 0.5f);
  step(1.0);
  EXPECT_EQ(delayed, 2);
  step(0.6);
  EXPECT_EQ(delayed, 3);
}

TEST_F(CoroutinesTest, WaitLoopThatNeverHoldsLetsTheFrameEnd) {
  long runs = 0;
  CoroutineStatic::WaitLoop(host(), [&] { ++runs; }, [] { return false; }, 0);
  EXPECT_EQ(runs, CoroutineHandler::kMaxLoopRunsPerFrame);
  frames(2);
  // One batch ran in the call and one in each of the two frames, so three capped batches in all.
  EXPECT_EQ(runs, 3L * CoroutineHandler::kMaxLoopRunsPerFrame);
  EXPECT_TRUE(logged("WaitLoop on Host")) << "the error names the host";
  size_t errors = engine().log().count(LogLevel::Error);
  EXPECT_EQ(errors, 1u) << "once, not every frame";
}

}  // namespace
}  // namespace rh::test
