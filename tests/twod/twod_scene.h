/*
 * Builds a scene as JSON text and gives tests the means to start it, move its trains and read back
 * the outcome. The level index goes into a menu static before loading, because the manager is
 * brought up by the load itself. A test then presses StartButton through exec, teleports a train
 * onto another train or a trigger with put, and runs frames so that physics reports the overlap.
 * Results are read from object activity, the clock's scale, the SDK recorder and the cloned root
 * objects.
 */
#pragma once
// A small 2D scene for the manager and the train triggers: two levels, the
// result panels, an explosion template, and per level two one-box "trains"
// (tag TwoDTrain, each box with its own collision script) that a test puts
// where it wants them, without route followers.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "driving/bezier_follow.h"
#include "menu/menu_statics.h"
#include "modes/twod/two_d_game_manager.h"
#include "modes/twod/two_d_train_collision_script.h"
#include "platform/sdk/sdk_layer.h"
#include "tests/support/game_fixture.h"

namespace rh::test {

// toPass is pasted into the JSON unquoted, so it has to be a valid array literal with one number
// per level: "[2, 1]" asks for two trains in Level0 and one in Level1.
inline std::string twoDScene(const std::string& toPass = "[2, 1]") {
  // Bodies are kinematic without gravity, so a train stays exactly where a test puts it. The
  // colliders are triggers: an overlap is reported but pushes nothing apart.
  auto train = [](const char* name, float x) {
    return std::string(R"({"name": ")") + name + R"(", "tag": "TwoDTrain", "transform": {"localPosition": [)" +
           std::to_string(x) + R"(, 0, 0]}, "components": [
             {"type": "BoxCollider2D", "fields": {"size": [0.4, 0.9], "isTrigger": true}},
             {"type": "Rigidbody2D", "fields": {"bodyType": "Kinematic", "gravityScale": 0}},
             {"type": "TwoDTrainCollisionScript"}]})";
  };
  // Level n holds trains An and Bn, which gives paths such as Level1/B1. They start at x -4 and 4,
  // leaving 7.6 between their boxes, so nothing touches until a test moves one. Both levels are
  // written inactive.
  auto level = [&](int n) {
    const std::string a = "A" + std::to_string(n), b = "B" + std::to_string(n);
    return R"({"name": "Level)" + std::to_string(n) + R"(", "active": false, "children": [)" + train(a.c_str(), -4) +
           "," + train(b.c_str(), 4) + "]}";
  };
  // The manager's fields refer to objects by name, so renaming an object below means changing its
  // field too. The tutorial triggers at y 8 and the station at y -8 are well clear of the trains
  // at y 0, and only a deliberate move reaches them.
  return R"({"objects": [
    {"name": "GameManager", "components": [{"type": "TwoDGameManager", "fields": {
      "Levels": ["Level0", "Level1"], "NumberOfTrainsToPassAccordingToLevels": )" +
         toPass + R"(,
      "pauseButton": "Pause", "MissionCompletePanel": "Complete", "MissionFailPanel": "Fail",
      "ModeCompletePanel": "ModeComplete", "MissionPausePanel": "Paused", "GameStartPanel": "StartPanel",
      "TutorailImageTrainStopStart": "TutorialStop", "TutorailImageBoost": "TutorialBoost",
      "tutorialCollider": "StopTutorial", "tutorialSpeedCollider": "TutorialSpeed", "boostBtn": "Boost",
      "ExplosionParticals": "Boom", "FireWorkParticals": "Fireworks"}}]},
    {"name": "Boom", "active": false, "components": [{"type": "DestroyExplosionin2DMode"}]},
    {"name": "Fireworks", "active": false},
    {"name": "Pause"}, {"name": "Boost"},
    {"name": "StartPanel", "active": false}, {"name": "Paused", "active": false},
    {"name": "Complete", "active": false}, {"name": "Fail", "active": false}, {"name": "ModeComplete", "active": false},
    {"name": "TutorialStop", "active": false}, {"name": "TutorialBoost", "active": false},
    {"name": "TutorialSpeed", "active": false},
    {"name": "StopTutorial", "tag": "StopTwoDTrainTutorial", "transform": {"localPosition": [0, 8, 0]},
     "components": [{"type": "BoxCollider2D", "fields": {"size": [0.5, 0.5], "isTrigger": true}}]},
    {"name": "BoostTutorial", "tag": "BoostTutorial", "transform": {"localPosition": [3, 8, 0]},
     "components": [{"type": "BoxCollider2D", "fields": {"size": [0.5, 0.5], "isTrigger": true}}]},
    {"name": "SpeedTutorial", "tag": "BoostSpeedTutorial", "transform": {"localPosition": [6, 8, 0]},
     "components": [{"type": "BoxCollider2D", "fields": {"size": [0.5, 0.5], "isTrigger": true}}]},
    {"name": "Station", "tag": "TwoDStationStop", "transform": {"localPosition": [-4, -8, 0]},
     "components": [{"type": "BoxCollider2D", "fields": {"size": [0.5, 0.5], "isTrigger": true}}]},
    )" + level(0) + "," + level(1) + "]}";
}

// Fixture for tests that drive the scene above. Its helpers look objects up by path and use the
// result directly, so the scene must be loaded first and the paths must exist.
class TwoDTest : public GameTest {
 protected:
  // The scene at `level`, its start panel passed with the start button.
  void startAt(int level, const std::string& toPass = "[2, 1]", const std::string& name = "Test") {
    // The level is captured by value because the hook runs later, during the load.
    beforeLoad([level] { MenuStatics::TrainManagerSelectedLevel = level; });
    load(twoDScene(toPass), name);
    frames(1);
  }
  // The same after a first scene has brought the analytics services up, as
  // the splash does, so the scene's own start is reported.
  void startWithServices(int level, const std::string& scene) {
    // The level number in both scene names keeps them distinct and lets the exec command below
    // address the second one.
    addScene("Services" + std::to_string(level), R"({"objects": [{"name": "Services", "components": [
      {"type": "LumenAnalytics"}, {"type": "QuillInitializer"}]}]})");
    addScene("TwoD" + std::to_string(level), scene);
    // Set before the services scene starts; the static has to keep its value until the 2D scene is
    // loaded by command further down.
    beforeLoad([level] { MenuStatics::TrainManagerSelectedLevel = level; });
    start("Services" + std::to_string(level));
    // Gives the analytics services three seconds to come up; events of the 2D scene are only
    // wanted after that.
    step(3);
    // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore wrap
    // the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(exec("load TwoD" + std::to_string(level)).ok);
    frames(2);
  }
  TwoDGameManager& manager() const { return component<TwoDGameManager>("GameManager"); }
  float timeScale() const { return engine().clock().timeScale(); }
  // Sets the world position in one jump, with no travel in between, so nothing along the way is
  // touched. The new overlap shows up only after the next physics step; run frames before
  // checking.
  void put(const std::string& path, float x, float y) {
    find(path)->transform().setPosition(Vec3(x, y, 0));
  }
  // The second analytics service's progression events: "status|group|level".
  std::vector<std::string> progressions() const {
    std::vector<std::string> out;
    for (const nlohmann::json& e : engine().service<SdkLayer>()->recorder().lastEvents(100000))
      if (e["sdk"] == "Quill" && e["kind"] == "progression")
        out.push_back(e["name"].get<std::string>() + "|" + e["params"][0][1].get<std::string>() + "|" +
                      e["params"][1][1].get<std::string>());
    return out;
  }
  // Matches an event of any SDK by its exact name; progression events have another kind and do not
  // count.
  bool eventSent(const std::string& name) const {
    for (const nlohmann::json& e : engine().service<SdkLayer>()->recorder().lastEvents(100000))
      if (e["kind"] == "event" && e["name"] == name) return true;
    return false;
  }
  // Counts active root objects named like an instantiated copy, for example "Boom(Clone)". The
  // template itself lacks the suffix, and copies parented under another object are not seen. The
  // comparison yields 0 or 1, which is added to the total.
  int copiesOf(const std::string& name) const {
    int n = 0;
    for (GameObject* o : engine().world().roots()) n += o->name() == name + "(Clone)" && o->activeInHierarchy();
    return n;
  }
};

}  // namespace rh::test
