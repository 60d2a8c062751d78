// Level 1 with one thing wrong: a required reference missing, an empty
// junction array with its trigger passed, a stored key of the wrong type, or
// references the controller may do without left out. Each variant still
// loads and runs; the wrong ones leave exactly one error line that names the
// object and field (or the key), the optional ones none.
#include <fstream>
#include <functional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/path/junction_control.h"
#include "platform/path/spline_controller.h"
#include "progress/keys.h"
#include "tests/level/level_scene.h"
#include "tests/level/hud_paths.h"

namespace rh::test {
namespace {


Json level1() {
  std::ifstream in(std::string(RH_SOURCE_DIR) + "/assets/scenes/level_01.json");
  std::stringstream text;
  text << in.rdbuf();
  return Json::parse(text.str());
}

Json& masterFields(Json& scene) {
  for (Json& o : scene["objects"])
    if (o["name"] == "GameMaster")
      for (Json& c : o["components"])
        if (c["type"] == "GameMaster") return c["fields"];
  throw std::runtime_error("level_01.json has no GameMaster");
}

class LevelBadInputTest : public LevelTest {
 protected:
  SplineController& loco() const { return component<SplineController>("Train"); }

  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const LogLine& l : engine().log().lines())
      if (l.level == LogLevel::Error) out.push_back(l.text);
    return out;
  }

  void endIntro() {
    ASSERT_FALSE(active("Canvas/TrialPanel"));
    ASSERT_TRUE(exec("call CameraRig CameraControllerScript Simple_AnimationCam_False").ok);
    frames(1);
  }
  // Under way at lever 0.5 for a second, then put at `distance` along the line.
  void placeMoving(float distance) {
    ASSERT_TRUE(exec(std::string("value ") + kLever + " 0.5").ok);
    step(1);
    ASSERT_TRUE(exec("set Train SplineController.Distance " + std::to_string(distance)).ok);
  }
  // Braked at walking pace on Rydalmere's stop point: the payout comes 5 s later.
  void stopAtRydalmere() {
    placeMoving(1862);
    click("Canvas/PanelRaceBtnsPanel/BrakeBtn");
    step(7);
  }
};

TEST_F(LevelBadInputTest, EachFaultGivesOneLineNamingItAndTheLevelRunsOn) {
  struct Case {
    const char* name;
    std::function<void(Json&)> edit;
    std::function<void()> store;  // stored keys before the load
    std::function<void()> play;
    std::vector<std::string> expected;  // the error lines, in full
    std::function<void()> check;
  };
  const Case cases[] = {
      {"required reference missing", [](Json& s) { masterFields(s).erase("TrainCollisionScriptScript"); }, [] {},
       [this] { step(3); },
       {"GameMaster: GameMaster.TrainCollisionScriptScript: missing reference"},
       [this] { EXPECT_TRUE(active("Canvas/PanelRaceBtnsPanel")) << "the level runs on"; }},
      {"empty junction array", [](Json& s) { masterFields(s)["TrackChangeObject"] = Json::array(); }, [] {},
       [this] {
         placeMoving(600);
         // Into the junction trigger: the first level's lesson stops time.
         for (int f = 0; f < 60 * 30 && engine().clock().timeScale() != 0; ++f) frames(1);
         ASSERT_EQ(engine().clock().timeScale(), 0.0f);
         click("Canvas/PanelRaceBtnsPanel/TrackChangePanel/LeftBtn");
         step(12);
       },
       {"GameMaster: GameMaster.TrackChangeObject: no junction control for junction trigger 1 (0 junctions)"},
       [this] {
         EXPECT_FALSE(component<JunctionControl>("Track/Junction1").UseJunction) << "nothing switched";
         EXPECT_EQ(engine().clock().timeScale(), 1.0f);
         EXPECT_EQ(loco().Spline.get(), &component<Spline>("Track/Main")) << "still on the main line";
         EXPECT_GT(loco().Distance, 715.0f) << "past the junction";
       }},
      {"stored key of the wrong type", [](Json&) {}, [this] { settings().setString("HighScoreDB", "lots"); },
       [this] { stopAtRydalmere(); },
       {"stored key \"HighScoreDB\" holds a string, read as an int: reading the default 0"},
       [this] {
         EXPECT_TRUE(active("Canvas/MissionComplete"));
         EXPECT_EQ(Keys::HighScoreDB.get(), 2000) << "the bonus on the default; the stray value replaced";
       }},
      {"optional references left out",
       [](Json& s) {
         for (const char* f : {"TrainEngineController", "KPH", "FillKPH", "StationDistance", "congratulations_text",
                               "OtherbgSoundsAudioSource", "PassangerExit", "TrainBuggy2Anim", "CloseDoorBtn"})
           masterFields(s).erase(f);
       },
       [] {}, [this] { stopAtRydalmere(); }, {},
       [this] { EXPECT_TRUE(active("Canvas/MissionComplete")) << "the level still completes"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json scene = level1();
    c.edit(scene);
    loadLevelAt(2, scene.dump(), 0, c.store);  // where level 1 sits
    endIntro();
    c.play();
    EXPECT_EQ(errors(), c.expected);
    c.check();
  }
}

}  // namespace
}  // namespace rh::test
