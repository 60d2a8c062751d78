// The stunt finish and falls against what used to go wrong: a finish met
// twice (or by two colliders of the vehicle) paying twice and skipping a
// level, and the first fall's checkpoint return depending on whether the
// fall trigger or the vehicle came first in the scene.
#include <string>

#include "level/level_failed.h"
#include "platform/physics/rigidbody.h"
#include "progress/keys.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

using StuntResultsOnceTest = GameTest;

TEST_F(StuntResultsOnceTest, FinishPaysUnlocksAndAdvancesOncePerLevel) {
  load(R"({"objects": [
    {"name": "Vehicle", "tag": "RCCTrain", "components": [
      {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}}],
     "children": [
      {"name": "Front", "transform": {"localPosition": [0, 0, 1]}, "components": [{"type": "BoxCollider"}]},
      {"name": "Rear", "transform": {"localPosition": [0, 0, -1]}, "components": [{"type": "BoxCollider"}]}]},
    {"name": "Finish", "transform": {"position": [50, 0, 0]}, "components": [
      {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [4, 4, 6]}},
      {"type": "LevelCompleteTrigger", "fields": {"LevelCompletePanel": "LevelPanel",
        "rccCanvas": "Controls"}}]},
    {"name": "LevelPanel", "active": false}, {"name": "Controls"}]})");
  Keys::HighScoreDB.set(10);
  Keys::StuntSelectedLevel.set(4);
  Keys::StuntLevelsUnlocked.set(4);
  frames(1);
  for (int pass = 0; pass < 2; ++pass) {
    find("Vehicle")->transform().setPosition(Vec3(50, 0, 0));
    frames(3);
    find("Vehicle")->transform().setPosition(Vec3(0, 0, 0));
    frames(3);
    EXPECT_EQ(Keys::HighScoreDB.get(), 110) << "pass " << pass;
    EXPECT_EQ(Keys::StuntSelectedLevel.get(), 5) << "pass " << pass;
    EXPECT_EQ(Keys::StuntLevelsUnlocked.get(), 5) << "pass " << pass;
  }
  step(3);
  EXPECT_TRUE(active("LevelPanel"));
}

// The vehicle rolls into a fall trigger, is put back at its checkpoint the
// first time and fails the second, with the trigger ahead of the vehicle in
// the scene and behind it.
TEST_F(StuntResultsOnceTest, FirstFallReturnsToTheCheckpointAndTheSecondFailsInEitherSceneOrder) {
  const std::string vehicle = R"({"name": "Vehicle", "tag": "RCCTrain", "components": [
      {"type": "Rigidbody", "fields": {"useGravity": false}}, {"type": "BoxCollider"}, {"type": "RespawnTrain"}]})";
  const std::string fall = R"({"name": "Fall", "tag": "GameOver", "transform": {"position": [30, 0, 0]},
      "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 4, 4]}},
        {"type": "LevelFailed", "fields": {"failPanel": "FailPanel", "trainAudioSources": "Sounds"}}]})";
  const std::string rest = R"({"name": "Check", "tag": "startingpoint", "transform": {"position": [5, 0, 0]},
      "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]},
    {"name": "FailPanel", "active": false}, {"name": "Sounds"})";
  const struct {
    const char* name;
    bool vehicleFirst;
  } orders[] = {{"VehicleFirst", true}, {"TriggerFirst", false}};
  for (const auto& o : orders) {
    const std::string first = o.vehicleFirst ? vehicle : fall;
    const std::string second = o.vehicleFirst ? fall : vehicle;
    load("{\"objects\": [" + first + "," + second + "," + rest + "]}", o.name);
    frames(1);
    component<Rigidbody>("Vehicle").velocity = Vec3(20, 0, 0);
    step(2);  // through the checkpoint, into the fall trigger at about 1.45 s
    EXPECT_EQ(LevelFailed::count.get(), 1) << o.name;
    EXPECT_NEAR(find("Vehicle")->transform().position().x, 5, 0.5) << o.name << ": back at the checkpoint";
    EXPECT_FALSE(active("FailPanel")) << o.name;
    EXPECT_TRUE(active("Sounds")) << o.name;

    component<Rigidbody>("Vehicle").velocity = Vec3(20, 0, 0);
    step(2);
    EXPECT_EQ(LevelFailed::count.get(), 2) << o.name;
    EXPECT_GT(find("Vehicle")->transform().position().x, 25) << o.name << ": no return after the second fall";
    EXPECT_TRUE(active("FailPanel")) << o.name;
    EXPECT_FALSE(active("Sounds")) << o.name;
  }
}

}  // namespace
}  // namespace rh::test
