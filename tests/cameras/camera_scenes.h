#pragma once
// Small scenes for the camera tests: a driving level's camera rig with a level
// controller, the train's camera target and a locomotive whose outside hides
// in the cab view; and a helper that reloads the test scene at a chosen build
// index (the rig and the follow cameras test build-index ranges).
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/scene_manager.h"
#include "tests/support/game_fixture.h"

namespace rh::test {

// `rigFields` adds fields to the rig; `extra` adds root objects.
// Without `withLevel` the rig has no level controller set.
inline std::string rigScene(std::string_view rigFields = "", std::string_view extra = "", bool withLevel = true) {
  std::string s = R"({"objects": [
  {"name": "Level", "components": [{"type": "GameMaster", "fields": {"trainDoor": "Train/WaterFx"}}]},
  {"name": "Train", "children": [
    {"name": "WaterFx", "active": false},
    {"name": "CameraTarget_Main", "transform": {"localPosition": [0.7, 3, -2]}},
    {"name": "Loco", "components": [{"type": "TrainEngFalseOncabinCam"}],
     "children": [{"name": "Body"}, {"name": "Roof"}]}]},
  {"name": "Rig", "components": [{"type": "CameraControllerScript", "fields": {
    "MainCameraObj": "Rig/Main", "MainCameraTouchArea": "Rig/MainTouch", "AnimationCameraObj": "Rig/Intro",
    "StaticCameraObj": "Rig/Static", "CabinCameraObj": "Rig/Cab", "CarCameraObj": "Rig/Car", "Driver": "Rig/Driver",
    "CabinCameraTouchArea": "Rig/CabTouch", "CarCameraTouchArea": "Rig/CarTouch",
    "TutorialPanel": "Canvas/TutorialPanel", "RaceBtnPanel": "Canvas/RaceBtnPanel",
    "CameraBtnPanel": "Canvas/CameraBtnPanel", @GM@"CameraExit": "Rig/Exit",
    "SkipBtn": "Canvas/SkipBtn" @RIG@}}],
   "children": [{"name": "Intro", "active": false}, {"name": "Static"}, {"name": "Main"}, {"name": "MainTouch"},
     {"name": "Cab"}, {"name": "CabTouch"}, {"name": "Driver"}, {"name": "Car"}, {"name": "CarTouch"},
     {"name": "Exit", "active": false, "components": [{"type": "CameraExitAnim",
       "fields": {"CamAnimExit": "Rig/Exit", "CamTarget2": "Rig/ExitPose2"}}]},
     {"name": "ExitPose2", "transform": {"localPosition": [5, 6, 7]}}]},
  {"name": "Canvas", "children": [{"name": "TutorialPanel", "active": false}, {"name": "RaceBtnPanel", "active": false},
    {"name": "CameraBtnPanel", "active": false}, {"name": "SkipBtn", "active": false}]} @EXTRA@
]})";
  auto put = [&s](std::string_view key, std::string_view text) {
    s.replace(s.find(key), key.size(), text.empty() ? std::string() : ", " + std::string(text));
  };
  s.replace(s.find("@GM@"), 4, withLevel ? R"("GameMasterScript": "Level", )" : "");
  put("@RIG@", rigFields);
  put("@EXTRA@", extra);
  return s;
}

// The rig's camera objects, in the columns of the view table.
inline constexpr const char* kRigCameras[] = {"Rig/Static", "Rig/Main", "Rig/MainTouch", "Rig/Cab",
                                               "Rig/CabTouch", "Rig/Driver", "Rig/Car", "Rig/CarTouch"};

class CameraTest : public GameTest {
 protected:
  // Loads `json` as scene `name`, then again at build index `index` (which
  // replaces any repository scene listed there for this run).
  void loadAt(std::string_view json, int index, const std::string& name = "Test") {
    load(json, name);
    SceneManager& scenes = engine().scenes();
    std::vector<SceneEntry> list;
    SceneEntry moved;
    for (const SceneEntry& e : scenes.buildList()) {
      if (e.name == name) moved = e;
      else if (e.index != index) list.push_back(e);
    }
    moved.index = index;
    list.push_back(moved);
    scenes.setBuildList(list);
    const Answer a = exec("load " + std::to_string(index));
    ASSERT_TRUE(a.ok) << a.error;
    ASSERT_EQ(scenes.activeIndex(), index);
  }
  // The rig's camera objects shown, as a row of the view table ("10010100").
  std::string shownCameras() const {
    std::string row;
    for (const char* path : kRigCameras) row += active(path) ? '1' : '0';
    return row;
  }
  size_t logCount(std::string_view text) const {
    size_t n = 0;
    for (const LogLine& l : engine().log().lines()) n += l.text == text;
    return n;
  }
};

}  // namespace rh::test
