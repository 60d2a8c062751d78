#pragma once
// A small driving level for the level controller's tests: the controller
// "Level" with its panels, the locomotive's collision behaviour on "Train"
// (the tests raise its flags as the track triggers would), one door
// animator, the "AdsCanvas" with its three children and, when asked, the
// service objects of the first scene. LevelTest loads it at a chosen build
// index, with the menu at 1, since the controller's rules depend on where
// the level sits in the list.
#include <functional>
#include <string>
#include <vector>
#include <string_view>

#include <nlohmann/json.hpp>

#include "backends/headless/headless_mixer.h"
#include "driving/train_collision_script.h"
#include "level/game_master.h"
#include "platform/core/scene_manager.h"
#include "platform/sdk/sdk_layer.h"
#include "progress/keys.h"
#include "tests/support/game_fixture.h"

namespace rh::test {

inline constexpr const char* kServiceObjects = R"(,
  {"name": "Services", "components": [
     {"type": "AdsManagerWrapper", "fields": {"not_Availavle": "Services/NoVideo", "bannerBar": "Services/Bar", "InterADDelay": 0}},
     {"type": "OrvoWrapper"}, {"type": "LumenAnalytics"}, {"type": "QuillInitializer"}],
   "children": [{"name": "NoVideo", "active": false}, {"name": "Bar", "active": false}]})";

inline std::string levelScene(std::string_view masterFields = "", std::string_view extra = "") {
  std::string s = R"({"objects": [
  {"name": "Train", "components": [{"type": "TrainCollisionScript"}]},
  {"name": "Loco", "components": [{"type": "Animator", "fields": {"parameters": [
    {"name": "DoorOpen", "type": "Bool"}, {"name": "DoorClosed", "type": "Bool"}]}}]},
  {"name": "Level", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}},
    {"type": "GameMaster", "fields": {"TrainCollisionScriptScript": "Train", "TrackChangeSlider": "Canvas/TrackSlider",
      "RaceBtnPanel": "Canvas/RaceBtnPanel", "MissionFailed": "Canvas/MissionFailed",
      "MissionComplete": "Canvas/MissionComplete", "modeComplete": "Canvas/ModeComplete", "PausePanel": "Canvas/Pause",
      "congratulations_text": "Canvas/Congrats", "ReduceSpeedMsg": "Canvas/ReduceSpeed", "OpenDoorBtn": "Canvas/OpenDoor",
      "CloseDoorBtn": "Canvas/CloseDoor", "bgAudioSource": "Level", "fail_sound": "crash", "win_Sound": "coin",
      "TrainEngineAnim": "Loco", "ExitCamera0": "ExitCam", "MainStaticCamera": "MainCam",
      "StationDistinationPoint": "Station", "StationDistinationPointMulti": "StationMulti",
      "MissionFailedColliderMulti": "OverrunMulti", "PassangerEnter": "Enter", "PassangerExit": "Exit",
      "PassangerEnter0": "Enter0", "StaticPassanger0": "Static0", "PassangerEnterAgian0": "EnterAgain0",
      "PassangerExit0": "Exit0" @GM@}}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "TrackSlider", "components": [{"type": "Slider", "fields": {"value": 0.5}}]},
    {"name": "RaceBtnPanel"}, {"name": "MissionFailed", "active": false}, {"name": "MissionComplete", "active": false},
    {"name": "ModeComplete", "active": false}, {"name": "Pause", "active": false}, {"name": "Congrats", "active": false},
    {"name": "ReduceSpeed", "active": false}, {"name": "OpenDoor"}, {"name": "CloseDoor"},
    {"name": "PanelRaceBtnsPanel", "children": [{"name": "RankShow"}]}]},
  {"name": "AdsCanvas", "children": [{"name": "A0", "active": false}, {"name": "A1", "active": false},
    {"name": "A2", "active": false}]},
  {"name": "ExitCam", "active": false}, {"name": "MainCam"},
  {"name": "Station"}, {"name": "StationMulti"}, {"name": "OverrunMulti"},
  {"name": "Enter"}, {"name": "Exit", "active": false},
  {"name": "Enter0"}, {"name": "Static0"}, {"name": "EnterAgain0", "active": false}, {"name": "Exit0", "active": false}
  @EXTRA@
]})";
  auto put = [&s](std::string_view key, std::string_view text, const char* sep) {
    const size_t at = s.find(key);
    s.replace(at, key.size(), text.empty() ? std::string() : sep + std::string(text));
  };
  put("@GM@", masterFields, ", ");
  put("@EXTRA@", extra, "");
  return s;
}

class LevelTest : public GameTest {
 protected:
  // Loads `scene` as the level at build index `index`; `levelsAfter` more
  // copies follow it in the list (so Next has somewhere to go).
  // `set` runs in the new run before the level loads (stored keys, statics).
  void loadLevelAt(int index, const std::string& scene, int levelsAfter = 0, const std::function<void()>& set = {}) {
    const std::string tag = std::to_string(++loads_);
    const std::string levelName = "LevelUnderTest" + tag, menuName = "MenuStandIn" + tag;
    addScene(levelName, scene);
    addScene(menuName, R"({"objects": [{"name": "Menu"}]})");
    start(menuName);
    ASSERT_EQ(run().startError(), "");
    std::vector<SceneEntry> list = engine().scenes().buildList();
    const SceneEntry level = *engine().scenes().entry(levelName);
    const SceneEntry menu = *engine().scenes().entry(menuName);
    std::erase_if(list, [&](const SceneEntry& e) {
      return e.name == levelName || e.name == menuName || (e.index >= 1 && e.index <= 21) ||
             (e.index >= index && e.index <= index + levelsAfter);
    });
    list.push_back({1, menu.name, menu.file});
    list.push_back({index, level.name, level.file});
    for (int n = 1; n <= levelsAfter; ++n) list.push_back({index + n, "Following" + tag + "_" + std::to_string(n), level.file});
    engine().scenes().setBuildList(list);
    if (set) set();
    ASSERT_TRUE(engine().scenes().loadScene(index));
    frames(2);  // loaded at the end of the first, started in the second
    ASSERT_EQ(engine().scenes().activeIndex(), index) << "the level did not load";
  }

 public:  // table cases reach the level through the fixture
  GameMaster& master() const { return component<GameMaster>("Level"); }
  TrainCollisionScript& train() const { return component<TrainCollisionScript>("Train"); }

 protected:
  int loads_ = 0;
  size_t played(std::string_view clip) const { return engine().service<HeadlessMixer>()->voicesOf(clip).size(); }
  // Progression events the second analytics SDK recorded, as "status|level".
  std::vector<std::string> progressions() const {
    std::vector<std::string> out;
    for (const Json& e : engine().service<SdkLayer>()->recorder().lastEvents(100000))
      if (e["sdk"] == "Quill" && e["kind"] == "progression")
        out.push_back(e["name"].get<std::string>() + "|" + e["params"][1][1].get<std::string>());
    return out;
  }
};

}  // namespace rh::test
