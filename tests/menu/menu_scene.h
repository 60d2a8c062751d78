#pragma once
// A small menu scene for the MenuScript tests: the menu object "Menu" (its
// own audio source for the clicks) with every panel under "Canvas", two level
// scenes (build indices 2 and 6), a broken one (4) and, when asked, the splash's ad facade "Services" (its
// `not_Availavle` notice "Services/NoVideo"). Helpers read what a player
// sees: panels shown, the briefing text, clicks played, device calls.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_run.h"
#include "backends/headless/headless_device.h"
#include "backends/headless/headless_mixer.h"
#include "menu/menu_script.h"
#include "services/ads_manager_wrapper.h"
#include "tests/support/game_fixture.h"

namespace rh::test {

inline constexpr const char* kAdFacade = R"(
  {"name": "Services", "components": [
     {"type": "AdsManagerWrapper", "fields": {"not_Availavle": "Services/NoVideo"}}, {"type": "LumenAnalytics"}],
   "children": [{"name": "NoVideo", "active": false}]},)";

// `menuFields` adds fields to the MenuScript ("LevelCounter": 5).
inline std::string menuScene(bool withAds, std::string_view menuFields = "") {
  std::string s = std::string(R"({"objects": [)") + (withAds ? kAdFacade : "") + R"(
  {"name": "Menu", "components": [
    {"type": "AudioSource", "fields": {"playOnAwake": false}},
    {"type": "MenuScript", "fields": {
      "SplashPanel": "Canvas/Splash", "stuntMode": "Canvas/Modes/Stunt", "LoadingPanel": "Canvas/Loading",
      "AchivementPanel": "Canvas/Achievements", "MenuPanel": "Canvas/Main", "ModePanel": "Canvas/Modes",
      "ChallangeModeLevelsPanel": "Canvas/Career", "RaceModeLevelsPanel": "Canvas/Race",
      "TrainSelectionPanel": "Canvas/Garage", "TrainSelectionArea": "GarageArea",
      "TwoDTrainManagerLevelsPanel": "Canvas/TwoD", "stuntModeLevelsPanel": "Canvas/StuntGrid",
      "SettingsPanel": "Canvas/Settings", "QuitPanel": "Canvas/Quit",
      "levelGlow": ["Canvas/Glows/G0", "Canvas/Glows/G1", "Canvas/Glows/G2", "Canvas/Glows/G3"],
      "InstructionPanel": "Canvas/Briefing", "InstructionText": "Canvas/Briefing/Text",
      "btn_click": "click", "play_btn_click": "horn", "trainSelection_sound": "announcement", "BG_sound": "engine_loop",
      "BackgroundMusic": "Music", "SondOffBtn": "Canvas/Settings/SoundOff", "SondONBtn": "Canvas/Settings/SoundOn",
      "VibrationOffBtn": "Canvas/Settings/VibOff", "VibrationONBtn": "Canvas/Settings/VibOn",
      "MultiPlayerCoinText": "Canvas/CoinNotice", "ProffesionalAchive": "Canvas/Achievements/Pro",
      "ExpertAchive": "Canvas/Achievements/Expert", "LegendaryAchive": "Canvas/Achievements/Legend",
      "ScoreText": "Canvas/Main/Score", "playLevelOneTimePanel": "Canvas/Offer", "bgAudioSource": "Music",
      "Stars": ["Canvas/Stars/S0", "Canvas/Stars/S1"],
      "flags_array": ["checker", "chevrons", "grass"], "Flag": "Canvas/Main/Flag", "Name": "Canvas/Main/Name",
      "InsufficientPanel": "Canvas/Insufficient" @MENU@}}]},
  {"name": "Music", "components": [{"type": "AudioSource", "fields": {"playOnAwake": false}}]},
  {"name": "GarageArea", "active": false},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Splash"},
    {"name": "Main", "active": false, "children": [
      {"name": "Score", "components": [{"type": "Text"}]},
      {"name": "Flag", "components": [{"type": "Image"}]},
      {"name": "Name", "components": [{"type": "Text"}]}]},
    {"name": "Modes", "active": false, "children": [{"name": "Career"}, {"name": "Race"}, {"name": "Stunt"}]},
    {"name": "Career", "active": false}, {"name": "Race", "active": false},
    {"name": "Garage", "active": false}, {"name": "TwoD", "active": false}, {"name": "StuntGrid", "active": false},
    {"name": "Settings", "active": false, "children": [
      {"name": "SoundOff"}, {"name": "SoundOn"}, {"name": "VibOff"}, {"name": "VibOn"}]},
    {"name": "Quit", "active": false},
    {"name": "Briefing", "active": false, "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
    {"name": "Offer", "active": false}, {"name": "Loading", "active": false},
    {"name": "Achievements", "active": false, "children": [
      {"name": "Pro", "active": false}, {"name": "Expert", "active": false}, {"name": "Legend", "active": false}]},
    {"name": "Insufficient", "active": false}, {"name": "CoinNotice"},
    {"name": "Glows", "children": [{"name": "G0"}, {"name": "G1"}, {"name": "G2"}, {"name": "G3"}]},
    {"name": "Stars", "children": [{"name": "S0"}, {"name": "S1"}]}]}
]})";
  const size_t at = s.find("@MENU@");
  s.replace(at, 6, menuFields.empty() ? std::string() : ", " + std::string(menuFields));
  return s;
}

// A level scene that only says where it is.
inline constexpr const char* kLevelStandIn = R"({"objects": [{"name": "LevelStandIn"}]})";

class MenuTest : public GameTest {
 protected:
  // Stored keys and statics to set in the run before the menu loads.
  void given(std::function<void()> set) { beforeLoad(std::move(set)); }
  // Loads the menu at build index 1 (the first call's `withAds` and
  // `menuFields` hold for the test's later calls) with two levels at build indices 2 and 6
  // (levels 1 and 5), then runs the start-up frame. `beforeMenu` runs in the
  // new run just before the menu is created (the device's language).
  void loadMenu(bool withAds = false, std::string_view menuFields = "", const std::function<void()>& beforeMenu = {}) {
    if (!scenesAdded_) {
      addScene("LevelOne", kLevelStandIn);
      addScene("LevelFive", kLevelStandIn);
      addScene("BrokenLevel", R"({"objects": [{"name": "X", "components": [{"type": "NoSuchBehaviour"}]}]})");
      addScene("MainMenuUnderTest", menuScene(withAds, menuFields));
      scenesAdded_ = true;
    }
    start("LevelOne");
    ASSERT_EQ(run().startError(), "");
    std::vector<SceneEntry> list;
    for (const SceneEntry& e : engine().scenes().buildList())
      if (e.index > 21 && e.name != "LevelOne" && e.name != "LevelFive" && e.name != "BrokenLevel" && e.name != "MainMenuUnderTest") list.push_back(e);
    auto at = [&](int index, const char* name) { list.push_back({index, name, engine().scenes().entry(name)->file}); };
    at(1, "MainMenuUnderTest");
    at(2, "LevelOne");
    at(4, "BrokenLevel");
    at(6, "LevelFive");
    engine().scenes().setBuildList(list);
    if (beforeMenu) beforeMenu();
    ASSERT_TRUE(engine().scenes().loadNow(*engine().scenes().entry(1)));
    frames(1);  // start-up
  }
  MenuScript& menu() const { return component<MenuScript>("Menu"); }
  std::string briefing() const { return component<Text>("Canvas/Briefing/Text").text(); }
  size_t played(std::string_view clip) const { return engine().service<HeadlessMixer>()->voicesOf(clip).size(); }
  size_t clicks() const { return played("click"); }
  std::vector<DeviceCall> deviceCalls(std::string_view kind) const { return run().device().calls(kind); }
  AdsManagerWrapper& ads() const { return *AdsManagerWrapper::Instance.get().get(); }
  // Panels of the list that are shown, by name.
  std::vector<std::string> shown(std::initializer_list<const char*> paths) const {
    std::vector<std::string> out;
    for (const char* p : paths)
      if (active(p)) out.push_back(p);
    return out;
  }
  // Every menu panel that is shown.
  std::vector<std::string> panels() const {
    return shown({"Canvas/Main", "Canvas/Modes", "Canvas/Career", "Canvas/Race", "Canvas/Garage", "Canvas/TwoD",
                  "Canvas/StuntGrid", "Canvas/Settings", "Canvas/Quit", "Canvas/Briefing", "Canvas/Offer",
                  "Canvas/Loading", "Canvas/Achievements", "Canvas/Insufficient"});
  }

 private:
  bool scenesAdded_ = false;  // one test's runs share one build list
};

}  // namespace rh::test
