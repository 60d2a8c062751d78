// Animator parameters as game code sets them every frame, and the legacy
// clip player's states in scaled time.
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "platform/anim/anim_types.h"
#include "platform/anim/animator.h"
#include "platform/anim/clip_player.h"
#include "platform/core/engine.h"
#include "platform/data/scene_loader.h"

namespace rh {
namespace {

// The float nearest to 1/60 lies slightly above it, so 60 steps add up to just over 1 s, which
// suits the cases that expect a 1 s clip to be over at frame 60.
constexpr float kFrame = 1.0f / 60;

class AnimTest : public ::testing::Test {
 protected:
  AnimTest() {
    registerCoreTypes();
    registerAnimTypes();
  }
  // Returns the last root in the world, or null when there is none. A failed load is recorded as a
  // test failure but does not stop the test.
  GameObject* load(const std::string& json) {
    std::string err;
    EXPECT_TRUE(loadSceneJson(engine, json, err)) << err;
    return engine.world().roots().empty() ? nullptr : engine.world().roots().back();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }
  // Every test gets a fresh engine, so the warning counts checked below start from an empty log.
  Engine engine;
};

TEST_F(AnimTest, AnimatorBoolsFromTheSceneAreSetReadAndShownToAutomation) {
  GameObject* door = load(R"({"objects": [{"name": "Door", "components": [{"type": "Animator", "fields": {"parameters": [
      {"name": "DoorOpen", "type": "Bool"}, {"name": "DoorClosed", "type": "Bool", "bool": true},
      {"name": "Step", "type": "Int"}, {"name": "Blend", "type": "Float"}, {"name": "Wave", "type": "Trigger"}]}}]}]})");
  auto* a = door->getComponent<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->getBool("DoorOpen"));
  EXPECT_TRUE(a->getBool("DoorClosed"));
  a->setBool("DoorOpen", true);
  a->setBool("DoorClosed", false);
  const std::string runtimeName = "DoorOpen";  // names built at run time reach the same parameter
  EXPECT_TRUE(a->getBool(runtimeName));
  EXPECT_FALSE(a->getBool("DoorClosed"));
  a->setInteger("Step", 3);
  a->setFloat("Blend", 0.25f);
  a->setTrigger("Wave");
  EXPECT_EQ(a->getInteger("Step"), 3);
  EXPECT_FLOAT_EQ(a->getFloat("Blend"), 0.25f);
  a->resetTrigger("Wave");
  // The parameter list is the field automation reads: it carries the current values.
  const Json shown = a->typeInfo()->findField("parameters")->write(*a);
  EXPECT_EQ(shown[0]["bool"], true);
  EXPECT_EQ(shown[1]["bool"], false);
  EXPECT_EQ(shown[2]["int"], 3);
  // Wave was set and then reset. A trigger's state is written under the same "bool" key as a
  // Bool's.
  EXPECT_EQ(shown[4]["bool"], false);
  EXPECT_EQ(engine.log().count(LogLevel::Warning), 0u);

  std::string err;
  // The name alone decides the clash: the second SitAnim gives its type as Int and is still
  // refused.
  EXPECT_FALSE(loadSceneJson(engine, R"({"objects": [{"name": "Twice", "components": [{"type": "Animator", "fields": {
      "parameters": [{"name": "SitAnim"}, {"name": "SitAnim", "type": "Int"}]}}]}]})", err));
  EXPECT_NE(err.find("parameter 'SitAnim' is declared twice"), std::string::npos) << err;
}

TEST_F(AnimTest, MissingOrMistypedParameterWarnsOnceAndChangesNothing) {
  GameObject* o = engine.world().create("Walker");
  auto* a = o->addComponent<Animator>();
  a->addParameter("WalkAnim", AnimatorParamType::Bool);
  a->addParameter("Speed", AnimatorParamType::Float);
  // Ten bad sets must leave two warnings, one per fault. Game code sets parameters every frame, so
  // a warning per call would flood the log.
  for (int i = 0; i < 5; ++i) {
    // Differs from WalkAnim only in the case of one letter: names are matched case-sensitively,
    // and the near miss must not write to WalkAnim.
    a->setBool("Walkanim", true);
    a->setBool("Speed", true);
  }
  EXPECT_FALSE(a->getBool("WalkAnim"));
  EXPECT_FLOAT_EQ(a->getFloat("Speed"), 0);
  EXPECT_EQ(engine.log().count(LogLevel::Warning), 2u);
  EXPECT_TRUE(engine.log().contains("Animator on 'Walker': parameter 'Walkanim' does not exist"));
  EXPECT_TRUE(engine.log().contains("parameter 'Speed' is a Float, not a Bool"));
  // Parameters replaced through the field (scene data, automation) are found by their new names.
  a->parameters = {AnimatorParameter{"SitAnim", AnimatorParamType::Bool}};
  // A lookup must not be answered from the replaced list, even though WalkAnim was added through
  // addParameter.
  EXPECT_FALSE(a->hasParameter("WalkAnim"));
  a->setBool("SitAnim", true);
  EXPECT_TRUE(a->getBool("SitAnim"));
}

TEST_F(AnimTest, CopiesKeepParameterValuesButNotTheWarnings) {
  GameObject* o = engine.world().create("Figure");
  auto* a = o->addComponent<Animator>();
  a->addParameter("IdleAnim", AnimatorParamType::Bool);
  a->setBool("IdleAnim", true);
  a->setBool("Nope", true);
  GameObject* copy = engine.world().instantiate(*o);
  auto* b = copy->getComponent<Animator>();
  EXPECT_TRUE(b->getBool("IdleAnim"));
  // The original has already warned about this name. The copy warns again because it starts with
  // no record of past warnings, which makes two in all.
  b->setBool("Nope", true);
  EXPECT_EQ(engine.log().count(LogLevel::Warning), 2u);
}

struct WrapCase {
  const char* name;
  WrapMode wrap;
  float timeScale;
  int frames;
  bool playing;  // after `frames`
  double time;   // the state's time then (s)
};
// GoogleTest finds this overload through the type's namespace and prints the case name instead of
// the struct's raw bytes.
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class ClipWrap : public AnimTest, public ::testing::WithParamInterface<WrapCase> {};

// The clip is 1 s long at speed 1, so the state's time is simply the scaled time folded by the
// wrap mode. With a single clip, both forms of isPlaying must agree.
TEST_P(ClipWrap, StateFollowsItsWrapModeInScaledTime) {
  const WrapCase& c = GetParam();
  GameObject* o = engine.world().create("Deer");
  auto* p = o->addComponent<ClipPlayer>();
  p->clips = {ClipState{"Walk", 1.0f, c.wrap, 1}};
  engine.clock().setTimeScale(c.timeScale);
  ASSERT_TRUE(p->play("Walk"));
  frames(c.frames);
  EXPECT_EQ(p->isPlaying(), c.playing);
  EXPECT_EQ(p->isPlaying("Walk"), c.playing);
  EXPECT_NEAR(p->time(), c.time, 1e-4);
}

// At 90 frames (1.5 s) Loop gives 1.5 - 1 = 0.5 and PingPong 2 - 1.5 = 0.5, so only the case at
// 105 frames (1.75 s) tells them apart: PingPong gives 0.25 where Loop would give 0.75. A finished
// Once state reads time 0, while ClampForever stays at 1 and still counts as playing. At scale 3,
// 20 frames cover 20 × 3 / 60 = 1 s.
INSTANTIATE_TEST_SUITE_P(
    Table, ClipWrap,
    ::testing::Values(WrapCase{"once_before_end", WrapMode::Once, 1, 59, true, 59 * kFrame},
                      WrapCase{"once_ends_at_length", WrapMode::Once, 1, 60, false, 0},
                      WrapCase{"loop_wraps", WrapMode::Loop, 1, 90, true, 0.5},
                      WrapCase{"ping_pong_folds_back", WrapMode::PingPong, 1, 90, true, 0.5},
                      WrapCase{"ping_pong_second_leg", WrapMode::PingPong, 1, 105, true, 0.25},
                      WrapCase{"clamp_forever_holds_the_end", WrapMode::ClampForever, 1, 200, true, 1.0},
                      WrapCase{"frozen_at_time_scale_0", WrapMode::Once, 0, 500, true, 0},
                      WrapCase{"three_times_faster_at_3", WrapMode::Once, 3, 20, false, 0},
                      WrapCase{"at_3_just_before_the_end", WrapMode::Once, 3, 19, true, 57 * kFrame}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimTest, PlayingTheSameStateAgainDoesNotRestartIt) {
  GameObject* o = engine.world().create("Deer");
  auto* p = o->addComponent<ClipPlayer>();
  p->clips = {ClipState{"Walkcarry", 2, WrapMode::Loop, 1}, ClipState{"IdleAnim", 1, WrapMode::Once, 0.5f}};
  // Called every frame by the walking behaviour: it keeps going.
  for (int i = 0; i < 30; ++i) {
    EXPECT_TRUE(p->play("Walkcarry"));
    frames(1);
  }
  // Half a second has passed, short of the 2 s length, so no wrap is involved. Had each play
  // restarted the state, the time would be one frame at most.
  EXPECT_NEAR(p->time(), 30 * kFrame, 1e-4);
  // Another state starts from its beginning; its speed stretches it.
  p->play("IdleAnim");
  EXPECT_FALSE(p->isPlaying("Walkcarry"));
  // A 1 s clip at speed 0.5 lasts 2 s, which is 120 frames: still playing after 119, over after
  // one more.
  frames(119);
  EXPECT_TRUE(p->isPlaying("IdleAnim"));
  frames(1);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_FALSE(p->play("Run"));
  EXPECT_TRUE(engine.log().contains("no clip state 'Run'"));
  // A state's wrap mode can be changed by name before playing it.
  p->state("IdleAnim")->wrapMode = WrapMode::Loop;
  p->play("IdleAnim");
  // 300 frames at half speed are 2.5 s of clip time, well past the 1 s length at which the Once
  // mode ended it above.
  frames(300);
  EXPECT_TRUE(p->isPlaying("IdleAnim"));
}

TEST_F(AnimTest, PlayAutomaticallyStartsTheDefaultStateFromTheScene) {
  GameObject* o = load(R"({"objects": [{"name": "Fan", "components": [{"type": "ClipPlayer", "fields": {
      "clip": "Spin", "clips": [{"name": "Spin", "length": 0.5, "wrapMode": "Loop"}]}}]}]})");
  auto* p = o->getComponent<ClipPlayer>();
  // No play call and no frame has run: loading the scene is enough to start the state named by
  // "clip".
  EXPECT_TRUE(p->isPlaying("Spin"));
  // Deactivating the object stops the state, and activating it starts the default state again
  // without a play call.
  o->setActive(false);
  EXPECT_FALSE(p->isPlaying());
  o->setActive(true);
  EXPECT_TRUE(p->isPlaying("Spin"));
}

}  // namespace
}  // namespace rh
