// The stunt route's end triggers: what the bus entering shows and switches,
// and the stop sign shown by its marker; other objects change nothing.
#include <gtest/gtest.h>

#include <string>

#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

// `busTag` goes on the bus's root, while the collider sits on the child Body with its own fixed
// tag, so the end trigger can be tested with a different root. Whatever the triggers should show
// starts inactive, and only the chase camera starts enabled. Both firework fields name one object,
// and its playOnAwake is off, so activating it alone does not account for it playing.
std::string endScene(const std::string& busTag) {
  return R"({"objects": [
    {"name": "End", "transform": {"localPosition": [0, 0, 20]}, "components": [
      {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 4, 2]}},
      {"type": "StopBusAtEnd", "fields": {"trainEnginerColliders": ["Colliders/Bus0", "Colliders/Bus1"],
        "fireWorkPlay": "Fireworks", "fireWork": "Fireworks", "cinematicCam": "Cinematic", "tpsCam": "Chase"}}]},
    {"name": "Sign", "transform": {"localPosition": [0, 0, 10]}, "components": [
      {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 4, 2]}},
      {"type": "StopUIActivate", "fields": {"stopImage": "StopImage"}}]},
    {"name": "Bus", "tag": ")" + busTag + R"(", "components": [
      {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}}],
      "children": [{"name": "Body", "tag": "StopIndication", "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]}]},
    {"name": "Colliders", "children": [{"name": "Bus0", "active": false}, {"name": "Bus1", "active": false}]},
    {"name": "Fireworks", "active": false, "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false}}]},
    {"name": "Cinematic", "components": [{"type": "Camera", "enabled": false}]},
    {"name": "Chase", "components": [{"type": "Camera"}]},
    {"name": "StopImage", "active": false}]})";
}

class StopTriggersTest : public GameTest {
 protected:
  // Jumps straight to `z` without touching what lies between, then gives the triggers three frames
  // to react. The trigger boxes are 2 deep, covering z 9 to 11 and 19 to 21, and the bus starts
  // outside both at 0.
  void driveTo(float z) {
    find("Bus")->transform().setPosition({0, 0, z});
    frames(3);
  }
};

TEST_F(StopTriggersTest, BusAtTheEndShowsItsColliderAndSwitchesToTheCinematicCamera) {
  for (int selected : {0, 1}) {
    SCOPED_TRACE(selected);
    load(endScene("RCCTrain"), "End" + std::to_string(selected));
    // Stored after the load but before the first frames, so the behaviours run with this choice
    // from the start.
    ASSERT_TRUE(exec("pref set TruckSelected int " + std::to_string(selected)).ok);
    frames(2);
    driveTo(10);  // the sign: the bus's body is tagged "StopIndication"
    EXPECT_TRUE(active("StopImage"));
    EXPECT_FALSE(active("Fireworks"));
    driveTo(20);
    EXPECT_EQ(active("Colliders/Bus0"), selected == 0);
    EXPECT_EQ(active("Colliders/Bus1"), selected == 1);
    EXPECT_TRUE(component<Camera>("Cinematic").enabled());
    EXPECT_FALSE(component<Camera>("Chase").enabled());
    EXPECT_TRUE(active("Fireworks"));
    EXPECT_TRUE(component<ParticleSystem>("Fireworks").isPlaying());
  }
}

TEST_F(StopTriggersTest, AnotherObjectAtTheEndChangesNothing) {
  load(endScene("Player"));
  frames(2);
  // Goes past the sign without stopping there. The checks below repeat the scene's starting state,
  // so any switch made by the end trigger fails one of them.
  driveTo(20);
  EXPECT_FALSE(active("Colliders/Bus0"));
  EXPECT_FALSE(active("Fireworks"));
  EXPECT_FALSE(component<Camera>("Cinematic").enabled());
  EXPECT_TRUE(component<Camera>("Chase").enabled());
}

TEST_F(StopTriggersTest, SelectedTrainWithoutAColliderEntryIsAnErrorLine) {
  load(endScene("RCCTrain"));
  ASSERT_TRUE(exec("pref set TruckSelected int 5").ok);
  frames(2);
  driveTo(20);
  EXPECT_TRUE(logged("StopBusAtEnd on 'End': trainEnginerColliders has no entry 5"));
  // The list has entries 0 and 1 only. The missing entry costs the collider alone, and the camera
  // switch must still happen.
  EXPECT_TRUE(component<Camera>("Cinematic").enabled());
}

}  // namespace
}  // namespace rh::test
