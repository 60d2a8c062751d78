// Parts posed from animator bools: a door leaf that slides open and shut, a
// leg that swings while walking, and the data errors a scene can make.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "platform/anim/anim_types.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_poses.h"
#include "platform/core/engine.h"
#include "platform/data/scene_loader.h"

namespace rh {
namespace {

constexpr float kPoseFrame = 1.0f / 64;  // exact in binary, so blend steps land on their ends

class AnimatorPosesTest : public ::testing::Test {
 protected:
  AnimatorPosesTest() {
    registerCoreTypes();
    registerAnimTypes();
  }
  // Returns the last root, so for a scene with several objects this is the last one listed, not
  // the first.
  GameObject* load(const std::string& json) {
    std::string err;
    EXPECT_TRUE(loadSceneJson(engine, json, err)) << err;
    return engine.world().roots().empty() ? nullptr : engine.world().roots().back();
  }
  // For scenes that must be refused: a load that succeeds fails the test, and the message is
  // returned for the caller to search.
  std::string loadError(const std::string& json) {
    std::string err;
    EXPECT_FALSE(loadSceneJson(engine, json, err));
    return err;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kPoseFrame);
  }
  Engine engine;
};

// A carriage with a door leaf at x = 2 that slides 0.8 to the side in 0.5 s.
const char* kCarriage = R"({"objects": [{"name": "Car", "components": [{"type": "Animator", "fields": {"parameters": [
    {"name": "DoorOpen"}, {"name": "DoorClosed", "bool": true}]}}],
  "children": [{"name": "Leaf", "transform": {"localPosition": [2, 1, 0], "localEulerAngles": [0, 90, 0]},
    "components": [{"type": "AnimatorPoses", "fields": {"blendSpeed": 2, "poses": [
      {"parameter": "DoorOpen", "position": [0, 0, 0.8]}, {"parameter": "DoorClosed"}]}}]}]}]})";

TEST_F(AnimatorPosesTest, DoorSlidesOpenAndBackFromItsRestPose) {
  GameObject* car = load(kCarriage);
  auto* anim = car->getComponent<Animator>();
  Transform& leaf = *car->transform().find("Leaf");
  frames(2);
  // DoorClosed is true from the scene and its pose has no offset, so the leaf stays at its own
  // local position.
  EXPECT_NEAR(glm::distance(leaf.localPosition(), Vec3(2, 1, 0)), 0, 1e-6);

  anim->setBool("DoorClosed", false);
  anim->setBool("DoorOpen", true);
  // At blendSpeed 2, 16 frames of 1/64 s bring the weight to 0.25 × 2 = 0.5, and half of the 0.8
  // offset is 0.4.
  frames(16);  // 0.25 s: half way
  EXPECT_NEAR(leaf.localPosition().z, 0.4f, 1e-5);
  frames(16);
  EXPECT_NEAR(leaf.localPosition().z, 0.8f, 1e-5);
  frames(30);  // stays open, never past the offset
  EXPECT_NEAR(leaf.localPosition().z, 0.8f, 1e-5);
  EXPECT_NEAR(leaf.localPosition().x, 2, 1e-5);
  // The rest rotation is kept: the offset adds no turn.
  EXPECT_NEAR(leaf.localEulerAngles().y, 90, 1e-3);

  // A paused game leaves the door where it is.
  anim->setBool("DoorOpen", false);
  anim->setBool("DoorClosed", true);
  // The bools are already switched when time stops, so the blend is due but must not advance: it
  // runs on scaled time.
  engine.clock().setTimeScale(0);
  frames(20);
  EXPECT_NEAR(leaf.localPosition().z, 0.8f, 1e-5);
  engine.clock().setTimeScale(1);
  // 32 frames are 0.5 s, exactly one full blend at speed 2, so the leaf is back at its rest
  // position with no frames to spare.
  frames(32);
  EXPECT_NEAR(leaf.localPosition().z, 0, 1e-5);

  // A settled door still sees its animator's list replaced wholesale (scene
  // data or automation), not only single sets.
  frames(10);
  // Only DoorOpen is set to true; DoorClosed keeps the default false. The new list therefore asks
  // for the open pose without any setBool call.
  AnimatorParameter open{"DoorOpen"}, closed{"DoorClosed"};
  open.boolValue = true;
  const AnimatorParameter list[] = {open, closed};
  ASSERT_TRUE(anim->parameters.assign(list));
  frames(32);
  EXPECT_NEAR(leaf.localPosition().z, 0.8f, 1e-5);
  EXPECT_EQ(engine.log().count(LogLevel::Warning), 0u);
}

TEST_F(AnimatorPosesTest, FirstTruePoseWinsAndPosesCrossBlend) {
  GameObject* fig = load(R"({"objects": [{"name": "Figure", "components": [{"type": "Animator", "fields": {"parameters": [
      {"name": "Sit"}, {"name": "Walk"}]}}],
    "children": [{"name": "Knee", "components": [{"type": "AnimatorPoses", "fields": {"blendSpeed": 4, "poses": [
      {"parameter": "Sit", "euler": [-90, 0, 0]}, {"parameter": "Walk", "euler": [-20, 0, 0]}]}}]}]}]})");
  auto* anim = fig->getComponent<Animator>();
  auto* poses = fig->transform().find("Knee")->gameObject().getComponent<AnimatorPoses>();
  anim->setBool("Walk", true);
  // 20 frames at speed 4 would give 20 / 64 × 4 = 1.25, so an exact 1 here also shows that the
  // weight is capped.
  frames(20);
  EXPECT_FLOAT_EQ(poses->weight(1), 1);
  anim->setBool("Sit", true);  // both true: the first listed is the pose
  frames(8);                   // 0.125 s at 4 a second
  // One pose fades in at the rate the other fades out, so the two weights meet at 0.5 half way and
  // add up to 1.
  EXPECT_FLOAT_EQ(poses->weight(0), 0.5f);
  EXPECT_FLOAT_EQ(poses->weight(1), 0.5f);
  frames(8);
  EXPECT_FLOAT_EQ(poses->weight(0), 1);
  EXPECT_FLOAT_EQ(poses->weight(1), 0);
  // Walk is still true but has weight 0, so its 20 degrees must not be added to Sit's 90. The
  // angle is read without a sign, so a turn of -90 shows as 90.
  const Quat bent = fig->transform().find("Knee")->localRotation();
  EXPECT_NEAR(glm::degrees(glm::angle(bent)), 90, 1e-3);
}

TEST_F(AnimatorPosesTest, StartsInThePoseShownAtLoadWithoutBlending) {
  GameObject* fig = load(R"({"objects": [{"name": "Figure", "components": [{"type": "Animator", "fields": {"parameters": [
      {"name": "Sit", "bool": true}]}}],
    "children": [{"name": "Body", "transform": {"localPosition": [0, 1, 0]},
      "components": [{"type": "AnimatorPoses", "fields": {"poses": [{"parameter": "Sit", "position": [0, -0.45, 0]}]}}]}]}]})");
  frames(2);  // starts in the first frame, posed in that frame's late pass
  // 1 - 0.45 = 0.55, the full offset. A blend starting from the rest pose would pass through
  // heights between 1 and 0.55 on its way there.
  EXPECT_NEAR(fig->transform().find("Body")->localPosition().y, 0.55f, 1e-6);
}

TEST_F(AnimatorPosesTest, SwingOscillatesAndOppositeLegsStayInStep) {
  // A blendSpeed of 1000 completes the blend within one 1/64 s frame, so the full amplitude is
  // there from the first comparison. The legs differ only in swingPhase, and 180 degrees turns one
  // sine into the negative of the other.
  GameObject* fig = load(R"({"objects": [{"name": "Figure", "components": [{"type": "Animator", "fields": {"parameters": [
      {"name": "Walk", "bool": true}]}}],
    "children": [
      {"name": "LegL", "components": [{"type": "AnimatorPoses", "fields": {"blendSpeed": 1000, "poses": [
        {"parameter": "Walk", "swingAxis": [1, 0, 0], "swingAmplitude": 30, "swingFrequency": 1}]}}]},
      {"name": "LegR", "components": [{"type": "AnimatorPoses", "fields": {"blendSpeed": 1000, "poses": [
        {"parameter": "Walk", "swingAxis": [1, 0, 0], "swingAmplitude": 30, "swingFrequency": 1, "swingPhase": 180}]}}]}]}]})");
  Transform& left = *fig->transform().find("LegL");
  Transform& right = *fig->transform().find("LegR");
  auto pitch = [](const Transform& t) {  // signed angle about x
    const Quat q = t.localRotation();
    // A turn by an angle a about x has q.x = sin(a / 2) and q.w = cos(a / 2), so doubling the
    // atan2 recovers a with its sign. For 30 degrees these are about 0.259 and 0.966. The sign is
    // needed to tell a forward swing from a backward one.
    return glm::degrees(2 * std::atan2(q.x, q.w));
  };
  double lo = 0, hi = 0;
  for (int i = 0; i < 64; ++i) {  // one second: one full swing
    frames(1);
    const double t = engine.clock().time();
    // The swing follows the engine's clock, not the time since the pose began. That is what keeps
    // separate legs in step without any link between them.
    EXPECT_NEAR(pitch(left), 30 * std::sin(2 * M_PI * t), 1e-2) << "t=" << t;
    EXPECT_NEAR(pitch(right), -pitch(left), 1e-2) << "t=" << t;
    lo = std::min(lo, double(pitch(left)));
    hi = std::max(hi, double(pitch(left)));
  }
  // Steps of 1/64 s land on the quarter and three-quarter points of the swing, where the sine is 1
  // and -1, so both extremes are sampled.
  EXPECT_NEAR(hi, 30, 0.1);
  EXPECT_NEAR(lo, -30, 0.1);

  // Paused, the legs hold still; the swing goes on when time runs again,
  // although no parameter changed in between.
  engine.clock().setTimeScale(0);
  frames(10);
  engine.clock().setTimeScale(1);
  for (int i = 0; i < 8; ++i) {
    frames(1);
    // The scaled clock stood still during the pause, so the swing resumes at the phase where it
    // stopped, with no jump.
    const double t = engine.clock().time();
    EXPECT_NEAR(pitch(left), 30 * std::sin(2 * M_PI * t), 1e-2) << "after the pause, t=" << t;
  }
}

TEST_F(AnimatorPosesTest, MissingAnimatorOrParameterWarnsOnceAndLeavesThePart) {
  // Three faults in one scene: a misspelt name, a parameter of the wrong type and an object with
  // no Animator. Loose is a root of its own, so the Animator on Figure does not serve it.
  load(R"({"objects": [{"name": "Figure", "components": [{"type": "Animator", "fields": {"parameters": [
      {"name": "Walk", "bool": true}, {"name": "Speed", "type": "Float"}]}}],
    "children": [{"name": "Arm", "transform": {"localPosition": [0.3, 1.4, 0]},
      "components": [{"type": "AnimatorPoses", "fields": {"poses": [
        {"parameter": "Walkk", "euler": [40, 0, 0]}, {"parameter": "Speed", "euler": [10, 0, 0]}]}}]}]},
    {"name": "Loose", "components": [{"type": "AnimatorPoses", "fields": {"poses": [{"parameter": "Walk"}]}}]}]})");
  frames(30);
  EXPECT_TRUE(engine.log().contains("AnimatorPoses on 'Figure/Arm': parameter 'Walkk' does not exist on the Animator of 'Figure'"));
  EXPECT_TRUE(engine.log().contains("AnimatorPoses on 'Figure/Arm': parameter 'Speed' is not a Bool"));
  EXPECT_TRUE(engine.log().contains("AnimatorPoses on 'Loose': no Animator on the object or its parents"));
  // Over 30 frames each fault is reported a single time: two for Arm, one for Loose.
  EXPECT_EQ(engine.log().count(LogLevel::Warning), 3u);
  // Figure is the first root. The load helper would have returned Loose, the last one.
  const Transform& arm = *engine.world().roots().front()->transform().find("Arm");
  EXPECT_NEAR(glm::distance(arm.localPosition(), Vec3(0.3f, 1.4f, 0)), 0, 1e-6);
  EXPECT_NEAR(glm::angle(arm.localRotation()), 0, 1e-6);
}

// One faulty "fields" object for AnimatorPoses, as JSON text, and the part of the load error that
// must name the faulty field.
struct BadPoses {
  const char* name;
  const char* fields;
  const char* error;
};
void PrintTo(const BadPoses& c, std::ostream* os) { *os << c.name; }

class AnimatorPosesBadData : public AnimatorPosesTest, public ::testing::WithParamInterface<BadPoses> {};

TEST_P(AnimatorPosesBadData, IsALoadErrorNamingTheField) {
  const BadPoses& c = GetParam();
  // The Animator beside it declares no parameters, yet the errors expected are about the poses'
  // own data. A parameter missing on the Animator is a warning at run time, as tested above, not a
  // load error.
  const std::string err = loadError(std::string(R"({"objects": [{"name": "Door", "components": [{"type": "Animator"},
      {"type": "AnimatorPoses", "fields": )") + c.fields + "}]}]}");
  // The message must name the object as well as the field, so that a bad entry can be found in a
  // large scene.
  EXPECT_NE(err.find("Door"), std::string::npos) << err;
  EXPECT_NE(err.find(c.error), std::string::npos) << err;
}

// The axis case also sets an amplitude and a frequency, so there is a swing that needs a
// direction; poses without any swing keys, such as the door's, load without an axis. The duplicate
// case names both entries, the second as the faulty one.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorPosesBadData,
    ::testing::Values(
        BadPoses{"zero_blend_speed", R"({"blendSpeed": 0})", "AnimatorPoses.blendSpeed: must be above 0"},
        BadPoses{"negative_blend_speed", R"({"blendSpeed": -3})", "AnimatorPoses.blendSpeed: must be above 0"},
        BadPoses{"empty_parameter", R"({"poses": [{"position": [0, 0, 1]}]})", "poses[0].parameter: must not be empty"},
        BadPoses{"parameter_twice", R"({"poses": [{"parameter": "DoorOpen"}, {"parameter": "DoorOpen"}]})",
                 "poses[1].parameter: 'DoorOpen' already has a pose at poses[0]"},
        BadPoses{"negative_frequency", R"({"poses": [{"parameter": "Walk", "swingFrequency": -1}]})",
                 "poses[0].swingFrequency: must be 0 or more"},
        BadPoses{"swing_without_axis",
                 R"({"poses": [{"parameter": "Walk", "swingAxis": [0, 0, 0], "swingAmplitude": 20, "swingFrequency": 1}]})",
                 "poses[0].swingAxis: must be a finite, non-zero axis"},
        BadPoses{"unknown_pose_key", R"({"poses": [{"parameter": "Walk", "angle": 3}]})", "unknown field 'angle'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace rh
