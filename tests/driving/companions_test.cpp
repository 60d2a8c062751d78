/*
 * Checks the small behaviours that accompany a driven train: timed messages, a stop marker, wreck
 * pushes, turn arrows, vehicle sounds and the return to a checkpoint. Each test loads a scene
 * written as JSON, advances it by seconds or frames and then reads component state. Those that
 * need a track splice their trigger into drivingScene with kFreeSpeed and set the speed
 * themselves, so the moment of contact can be worked out from the distance. Tests that load
 * several scenes give each its own name. LevelFailed::count and RoadSignIndicators::instanc are
 * static, so they belong to no single scene object.
 */
#include <string>

#include "driving/respawn_train.h"
#include "driving/road_sign_indicators.h"
#include "driving/train_rcc_sounds.h"
#include "driving/wreck_push.h"
#include "level/level_failed.h"
#include "platform/path/train_manager.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderers.h"
#include "tests/driving/driving_scene.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

using CompanionsTest = GameTest;

// The object stays hidden for 5 s first, longer than the message lasts. A timer running since the
// load would hide it at once, so being visible 2.9 s after activation shows that the count starts
// there.
TEST_F(CompanionsTest, TrackMessageHidesItself3SecondsAfterItWasShown) {
  load(R"({"objects": [{"name": "Msg", "active": false, "components": [{"type": "SpeedLimitUIfALSE"}]}]})");
  step(5);
  find("Msg")->setActive(true);
  step(2.9);
  EXPECT_TRUE(active("Msg"));
  step(0.2);
  EXPECT_FALSE(active("Msg"));
}

TEST_F(CompanionsTest, MessageTriggerShowsTheMessageOfItsOwnTagForTwoSeconds) {
  const struct {
    const char* tag;
    const char* shown;  // null: none
  } cases[] = {{"ReduceSpeed", "Msgs/Reduce"}, {"TrackBusy", "Msgs/Busy"}, {"SpeedLimit", "Msgs/Limit"}, {"Other", nullptr}};
  for (const auto& c : cases) {
    std::string trigger = triggerAt("Panel", c.tag, 20);
    // The last "]}" of a trigger closes its component list and the object, so text inserted before
    // it becomes one more component on the same object.
    trigger.insert(trigger.rfind("]}"), R"(, {"type": "MsgPanels", "fields": {"ReduceSpeed": "Msgs/Reduce",
      "trackBusy": "Msgs/Busy", "speedLimit": "Msgs/Limit"}})");
    load(drivingScene(trigger + R"(, {"name": "Msgs", "children": [{"name": "Reduce", "active": false},
      {"name": "Busy", "active": false}, {"name": "Limit", "active": false}]})", kFreeSpeed), c.tag);
    frames(1);
    component<SplineController>("Train").Speed = 10;
    // The trigger's near face is at 20 - 4 / 2 = 18 and the locomotive's collider reaches 1 unit
    // ahead, so at speed 10 they touch after 17 units, 1.7 s. Here the message has been up for
    // about 0.8 s; 2 s later it is about 2.8 s old and must be gone.
    step(2.5);  // entered at about 1.7 s
    // Looks at all three messages, so a wrong one shown beside the right one fails. For the tag
    // Other the expected value is false for each of them.
    for (const char* msg : {"Msgs/Reduce", "Msgs/Busy", "Msgs/Limit"})
      EXPECT_EQ(active(msg), c.shown && std::string(c.shown) == msg) << c.tag << " " << msg;
    step(2);
    for (const char* msg : {"Msgs/Reduce", "Msgs/Busy", "Msgs/Limit"}) EXPECT_FALSE(active(msg)) << c.tag;
  }
}

TEST_F(CompanionsTest, StopMarkerSwitchesItsMeshOffWhenThePlayersTrainEnters) {
  std::string marker = triggerAt("Marker", "Untagged", 20);
  marker.insert(marker.rfind("]}"), R"(, {"type": "MeshRenderer"}, {"type": "TrainStopPoint"})");
  load(drivingScene(marker, kFreeSpeed));
  frames(1);
  component<SplineController>("Train").Speed = 10;
  // After 1 s the train's front is near 11, short of the marker's near face at 18; after 3 s it
  // has gone through. Just the renderer is switched off, so the marker object can still be looked
  // up.
  step(1);
  EXPECT_TRUE(component<MeshRenderer>("Marker").enabled());
  step(2);
  EXPECT_FALSE(component<MeshRenderer>("Marker").enabled());
}

TEST_F(CompanionsTest, WreckCopyGetsOnePushWhenShown) {
  const struct {
    const char* type;
    // The table holds velocities, not forces: a force of 100 over one step of 0.02 s on 1 kg gives
    // 100 * 0.02 / 1 = 2. Gravity is off in the scene, so the y value comes from the push alone.
    Vec3 velocity;  // force x 0.02 s / 1 kg
  } cases[] = {{"TrainAfterCollision", {0, 0, 2}}, {"TrainAfterCollision2", {0, 0.2f, 0.04f}}};
  for (const auto& c : cases) {
    load(std::string(R"({"objects": [{"name": "Wreck", "active": false, "components": [
      {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "BoxCollider"}, {"type": ")") +
             c.type + R"("}]}]})",
         c.type);
    step(0.5);
    const Rigidbody& body = component<Rigidbody>("Wreck");
    EXPECT_EQ(body.velocity, Vec3(0, 0, 0)) << c.type << ": nothing while hidden";
    find("Wreck")->setActive(true);
    step(0.2);
    EXPECT_NEAR(body.velocity.y, c.velocity.y, 1e-3f) << c.type;
    EXPECT_NEAR(body.velocity.z, c.velocity.z, 1e-3f) << c.type;
    // At 0.02 s a step this is 25 more steps. A push repeated in each would raise a z velocity of
    // 2 to about 52.
    step(0.5);
    EXPECT_NEAR(body.velocity.z, c.velocity.z, 1e-3f) << c.type << ": pushed once";
  }
}

TEST_F(CompanionsTest, TurnArrowPulsesWhileALeftPostIsNearTheTrainsFront) {
  load(R"({"objects": [
    {"name": "Front", "tag": "Indicator"},
    {"name": "Post", "transform": {"position": [5, 0, 0]}},
    {"name": "LeftArrow", "components": [{"type": "TweenScale"}]},
    {"name": "RightArrow", "components": [{"type": "TweenScale"}]},
    {"name": "Hint", "components": [{"type": "RoadSignIndicators", "fields": {"targetDistance": 10,
      "LeftArrow": "LeftArrow", "RightArrow": "RightArrow", "LeftIndicators": ["Post"]}}]}]})");
  // The post is 5 units from the front, inside the target distance of 10, and it is listed on the
  // left side, so the left arrow alone pulses.
  frames(3);
  auto& hint = component<RoadSignIndicators>("Hint");
  EXPECT_EQ(RoadSignIndicators::instanc.get().get(), &hint);
  EXPECT_TRUE(component<TweenScale>("LeftArrow").enabled());
  EXPECT_FALSE(component<TweenScale>("RightArrow").enabled());
  EXPECT_TRUE(logged("less"));
  // At 100 units the post is out of range. The tween is switched off and the arrow returns to
  // scale 1 instead of keeping the size it had in mid-pulse.
  find("Post")->transform().setPosition({100, 0, 0});
  frames(1);
  EXPECT_FALSE(component<TweenScale>("LeftArrow").enabled());
  EXPECT_TRUE(logged("more"));
  EXPECT_EQ(find("LeftArrow")->transform().localScale(), Vec3(1, 1, 1));
  ASSERT_TRUE(exec("call Hint RoadSignIndicators OnClickResetButtonScale").ok);
  // The post is back in range, which switched the arrow on at the start of the test. It stays off
  // now because of the reset call just above.
  find("Post")->transform().setPosition({5, 0, 0});
  frames(2);
  EXPECT_FALSE(component<TweenScale>("LeftArrow").enabled()) << "stopped for good";
}

TEST_F(CompanionsTest, VehicleTrainSoundsFollowTheButtonsAndTheSpeed) {
  load(R"({"objects": [{"name": "Rcc", "components": [
      {"type": "Rigidbody", "fields": {"useGravity": false, "velocity": [0, 0, 5]}}, {"type": "BoxCollider"},
      {"type": "VehicleController"},
      {"type": "TrainRCCSounds", "fields": {"trainStartSound": "Rcc/Start", "trainBreakSound": "Rcc/Brake",
        "trainReverseBreakSound": "Rcc/Reverse"}}],
    "children": [
      {"name": "Start", "components": [{"type": "AudioSource", "fields": {"clip": "engine_loop", "loop": true, "playOnAwake": false}}]},
      {"name": "Brake", "components": [{"type": "AudioSource", "fields": {"clip": "brake", "loop": true, "playOnAwake": false}}]},
      {"name": "Reverse", "components": [{"type": "AudioSource", "fields": {"clip": "brake", "playOnAwake": false}}]}]}]})");
  frames(3);
  AudioSource& start = component<AudioSource>("Rcc/Start");
  AudioSource& brake = component<AudioSource>("Rcc/Brake");
  // The engine sound depends on speed, so this makes sure the body is really moving: 5 m/s is 18
  // km/h. Without it the later checks could fail for a reason that has nothing to do with the
  // buttons.
  ASSERT_GT(component<VehicleController>("Rcc").speedKmh, 1.0f);
  ASSERT_TRUE(exec("call Rcc TrainRCCSounds PlayEngineSound").ok);
  frames(2);
  EXPECT_TRUE(start.isPlaying());
  EXPECT_FALSE(brake.isPlaying());
  // Releasing the engine swaps the sounds. The brake clip loops, so it is still playing a frame
  // later, while breakSoundBool has already dropped back to false.
  ASSERT_TRUE(exec("call Rcc TrainRCCSounds StopEngineSound").ok);
  frames(1);
  EXPECT_FALSE(start.isPlaying());
  EXPECT_TRUE(brake.isPlaying());
  EXPECT_FALSE(component<TrainRCCSounds>("Rcc").breakSoundBool) << "played once";
  // The engine is switched on again before the body is halted, so the silence below comes from the
  // speed and not from the earlier stop call.
  ASSERT_TRUE(exec("call Rcc TrainRCCSounds PlayEngineSound").ok);
  component<Rigidbody>("Rcc").velocity = Vec3(0, 0, 0);
  step(0.2);
  EXPECT_FALSE(start.isPlaying()) << "silent below 1 km/h";
}

TEST_F(CompanionsTest, VehicleTrainReturnsToItsCheckpointOnlyWhileTheFallCountIsOne) {
  for (const int count : {1, 0}) {
    load(R"({"objects": [
      {"name": "Rcc", "components": [{"type": "Rigidbody", "fields": {"useGravity": false, "velocity": [10, 0, 0]}},
        {"type": "BoxCollider"}, {"type": "RespawnTrain"}]},
      {"name": "Check", "tag": "startingpoint", "transform": {"position": [10, 0, 0], "rotation": {"euler": [0, 90, 0]}},
        "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]},
      {"name": "Fall", "tag": "GameOver", "transform": {"position": [30, 0, 0]},
        "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]}]})",
         "Count" + std::to_string(count));
    frames(1);
    // Set after the first frame, so the value under test stands whatever start-up leaves in this
    // static.
    LevelFailed::count = count;
    // At speed 10 the vehicle passes the checkpoint at x = 10 on its way to the fall trigger at
    // 30. With no return it is near x = 32 by now. With a return it has had about 0.3 s, in which
    // an unchanged velocity would carry it 3 units, so the 0.5 tolerance also shows that it was
    // stopped. The 90 degree heading is the checkpoint's own.
    step(3.2);  // the fall trigger is met at about 2.9 s
    const Vec3 p = find("Rcc")->transform().position();
    if (count == 1) {
      EXPECT_NEAR(p.x, 10, 0.5f) << "back at the checkpoint";
      EXPECT_NEAR(find("Rcc")->transform().eulerAngles().y, 90, 0.5f);
      EXPECT_FALSE(component<Rigidbody>("Rcc").isKinematic);
    } else {
      EXPECT_GT(p.x, 30) << "no return";
    }
  }
}

}  // namespace
}  // namespace rh::test
