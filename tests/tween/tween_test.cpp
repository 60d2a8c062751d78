// Scale and move tweens in scaled time (frozen at 0, faster at 3), their
// enable and disable rules, the code calls, and the ease curves.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "platform/core/engine.h"
#include "platform/data/scene_loader.h"
#include "platform/tween/tween.h"

namespace rh {
namespace {

// Drives real tween components on a "Button" object through an Engine, one fixed 1/60 s step at a
// time, and compares the transform with hand-worked values. The tables and most single tests start
// a tween through the `tween::` calls, while one loads its tweens from scene JSON; both then step
// frames and read the transform. Expected values follow from frames / 60 * time scale, so changing
// this step shifts them all. The ease checks at the end call `applyEase` directly and need no
// engine.
constexpr float kFrame = 1.0f / 60;

class TweenTest : public ::testing::Test {
 protected:
  // The members below are built before this body runs, so the button already exists when the types
  // are registered. The scene JSON test names "TweenScale" as a string and relies on this
  // registration.
  TweenTest() {
    registerCoreTypes();
    registerTweenTypes();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }
  Engine engine;
  // Must stay declared after `engine`, since its initializer uses the engine's world.
  GameObject* button = engine.world().create("Button");
};

struct TimeCase {
  const char* name;
  float timeScale;
  int frames;
  float value;   // local x, or the scale's x
  bool playing;
};
// GoogleTest finds this by argument lookup and prints the case name instead of the struct's raw
// bytes.
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds only the parameter; TestWithParam would bring in a second Test base
// beside TweenTest's.
class MoveInTime : public TweenTest, public ::testing::WithParamInterface<TimeCase> {};

// Local x from 0 to 10 over 1 s, after a 0.5 s wait.
TEST_P(MoveInTime, WaitsThenMovesInScaledTime) {
  engine.clock().setTimeScale(GetParam().timeScale);
  TweenMove& m = tween::moveLocalX(*button, 10, 1, 0.5f);
  // Set after the tween call, so the y and z checks fail if the tween writes back values captured
  // at the call.
  button->transform().setLocalPosition({0, 2, 3});
  frames(GetParam().frames);
  EXPECT_NEAR(button->transform().localPosition().x, GetParam().value, 1e-3f);
  EXPECT_EQ(m.isPlaying(), GetParam().playing);
  EXPECT_EQ(button->transform().localPosition().y, 2);
  EXPECT_EQ(button->transform().localPosition().z, 3);
}

// For at_3_half_way, 20 frames at scale 3 give 1 s of game time; less the 0.5 s wait, half the leg
// is done, so x is 5.
INSTANTIATE_TEST_SUITE_P(Table, MoveInTime,
                         ::testing::Values(TimeCase{"waiting", 1, 30, 0, true}, TimeCase{"half_way", 1, 60, 5, true},
                                           TimeCase{"arrived", 1, 90, 10, false}, TimeCase{"stays", 1, 200, 10, false},
                                           TimeCase{"frozen_at_0", 0, 600, 0, true},
                                           TimeCase{"at_3_waiting", 3, 10, 0, true},
                                           TimeCase{"at_3_half_way", 3, 20, 5, true},
                                           TimeCase{"at_3_arrived", 3, 30, 10, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class ScaleInTime : public TweenTest, public ::testing::WithParamInterface<TimeCase> {};

// Ping-pong between 1 and 2, 1 s a leg.
TEST_P(ScaleInTime, PingPongsInScaledTime) {
  engine.clock().setTimeScale(GetParam().timeScale);
  TweenScale& s = tween::scale(*button, {1, 1, 1}, {2, 2, 2}, 1);
  frames(GetParam().frames);
  EXPECT_NEAR(button->transform().localScale().x, GetParam().value, 1e-3f);
  EXPECT_NEAR(button->transform().localScale().z, GetParam().value, 1e-3f);
  EXPECT_EQ(s.isPlaying(), GetParam().playing);
}

// For falling, 90 frames are 1.5 s: one full leg up and half a leg down, so 1.5.
INSTANTIATE_TEST_SUITE_P(Table, ScaleInTime,
                         ::testing::Values(TimeCase{"rising", 1, 30, 1.5f, true}, TimeCase{"top", 1, 60, 2, true},
                                           TimeCase{"falling", 1, 90, 1.5f, true}, TimeCase{"back", 1, 120, 1, true},
                                           TimeCase{"again", 1, 150, 1.5f, true},
                                           TimeCase{"frozen_at_0", 0, 300, 1, true},
                                           TimeCase{"at_3_rising", 3, 10, 1.5f, true},
                                           TimeCase{"at_3_falling", 3, 30, 1.5f, true},
                                           TimeCase{"at_3_back", 3, 40, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TweenTest, DisablingStopsTheScaleTweenAndEnablingStartsItOver) {
  TweenScale& s = tween::scale(*button, {1, 1, 1}, {2, 2, 2}, 1);
  frames(15);
  EXPECT_NEAR(button->transform().localScale().x, 1.25f, 1e-3f);
  s.setEnabled(false);
  frames(30);
  // Disabling keeps the scale reached; it does not put back `from`.
  EXPECT_NEAR(button->transform().localScale().x, 1.25f, 1e-3f);
  EXPECT_FALSE(s.isPlaying());
  // Enabling an enabled tween changes nothing; enabling a disabled one starts from `from`.
  s.setEnabled(true);
  // Checked before any frame runs, so enabling itself must write `from`.
  EXPECT_NEAR(button->transform().localScale().x, 1, 1e-6f);
  frames(6);
  s.setEnabled(true);
  frames(6);
  // 6 + 6 frames are 0.2 s, hence 1.2; a restart at the second enable would give 1.1.
  EXPECT_NEAR(button->transform().localScale().x, 1.2f, 1e-3f);
  // The object going inactive stops it too.
  button->setActive(false);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(TweenTest, OnceStopsAtTheEndAndLoopRestartsFromTheStart) {
  std::string err;
  ASSERT_TRUE(loadSceneJson(engine, R"({"objects": [
      {"name": "Once", "components": [{"type": "TweenScale", "fields": {"from": [0, 0, 0], "to": [1, 1, 1], "duration": 0.5, "loop": "Once"}}]},
      {"name": "Loop", "components": [{"type": "TweenScale", "fields": {"from": [0, 0, 0], "to": [1, 1, 1], "duration": 0.5, "loop": "Loop"}}]},
      {"name": "Late", "components": [{"type": "TweenScale", "fields": {"from": [0, 0, 0], "to": [1, 1, 1], "duration": 0.5, "delay": 1, "ease": "InQuad"}}]}
    ]})", err)) << err;
  // 0.75 s: Once has ended at 0.5 s, Loop is 0.25 s into its second leg, and Late is still
  // waiting.
  frames(45);
  auto scaleOf = [&](const char* name) { return engine.world().find(name)->transform().localScale().x; };
  EXPECT_NEAR(scaleOf("Once"), 1, 1e-4f);
  EXPECT_FALSE(engine.world().find("Once")->getComponent<TweenScale>()->isPlaying());
  EXPECT_NEAR(scaleOf("Loop"), 0.5f, 1e-3f);
  // During its delay a tween leaves the scale alone; then the ease shapes the leg.
  EXPECT_NEAR(scaleOf("Late"), 1, 1e-6f);
  frames(30);
  // At 1.25 s, Late is 0.25 s past its delay, half its leg, and InQuad gives 0.5 * 0.5 = 0.25.
  EXPECT_NEAR(scaleOf("Late"), 0.25f, 1e-3f);
}

TEST_F(TweenTest, AnotherMoveCallRestartsTheWaitFromWhereTheObjectIs) {
  tween::moveLocalX(*button, 10, 1, 0);
  frames(30);
  EXPECT_NEAR(button->transform().localPosition().x, 5, 1e-3f);
  // As a button that slides in on every enable: a new call waits again, then goes on from x = 5.
  TweenMove& m = tween::moveLocalX(*button, -5, 1, 0.5f);
  // The second call reuses the component, so two moves never compete for x.
  EXPECT_EQ(button->getComponents<TweenMove>().size(), 1u);
  frames(30);
  EXPECT_NEAR(button->transform().localPosition().x, 5, 1e-3f);
  frames(30);
  // Half way from 5 to -5 is 0.
  EXPECT_NEAR(button->transform().localPosition().x, 0, 1e-3f);
  tween::cancel(*button);
  frames(60);
  EXPECT_NEAR(button->transform().localPosition().x, 0, 1e-3f);
  // `m` is still read here, so cancelling has to stop the component without destroying it.
  EXPECT_FALSE(m.isPlaying());
}

TEST_F(TweenTest, UnscaledTweensRunWhileTheGameIsFrozen) {
  engine.clock().setTimeScale(0);
  TweenMove& m = tween::moveLocalX(*button, 1, 1, 0);
  // Set after the call but before the first frame, so no step uses the frozen clock.
  m.useUnscaledTime = true;
  frames(60);
  EXPECT_NEAR(button->transform().localPosition().x, 1, 1e-3f);
}

class EaseCurve : public ::testing::TestWithParam<std::pair<const char*, Ease>> {};

TEST_P(EaseCurve, RunsFromZeroToOneAndStaysInsideOutsideTheRange) {
  const Ease e = GetParam().second;
  EXPECT_NEAR(applyEase(e, 0), 0, 1e-6f);
  EXPECT_NEAR(applyEase(e, 1), 1, 1e-6f);
  // Input outside 0..1 is clamped to the nearer end.
  EXPECT_NEAR(applyEase(e, -3), 0, 1e-6f);
  EXPECT_NEAR(applyEase(e, 7), 1, 1e-6f);
  // Every curve but the overshooting one only ever moves forward and stays in 0..1.
  if (e != Ease::OutBack) {
    float last = 0;
    for (int i = 1; i <= 100; ++i) {
      const float v = applyEase(e, float(i) / 100);
      // The small slack allows for float rounding between neighbouring samples.
      EXPECT_GE(v, last - 1e-6f) << i;
      EXPECT_LE(v, 1 + 1e-6f);
      last = v;
    }
  } else {
    EXPECT_GT(applyEase(e, 0.8f), 1);
  }
}

// Cases come from the enum's own name table, so an ease added there is tested too; its name must
// be a valid, unique test name.
INSTANTIATE_TEST_SUITE_P(Each, EaseCurve, ::testing::ValuesIn(EnumTraits<Ease>::names),
                         [](const auto& info) { return std::string(info.param.first); });

}  // namespace
}  // namespace rh
