/*
 * Loads the two driving HUD prefabs on their own and checks the paths, widget types and pointer
 * reach that level code relies on. The fixture loads both into one scene before each test, and the
 * tests then look objects up, send pointer commands or read the clock. An object renamed or moved
 * in a prefab shows up here as a failed lookup.
 */
#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "tests/support/game_fixture.h"

namespace rh::test {
namespace {

// The HUD prefabs as a level places them, with nothing wired: what the
// level's behaviours find by path and what the pointer can reach.
class DrivingHudTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    load(R"({"objects": [{"prefab": "prefabs/driving_hud.json"}, {"prefab": "prefabs/driving_hud_ads.json"}]})");
    frames(2);
  }
};

// Ends in a slash so that child paths can be appended directly. It is a plain character pointer,
// so each use wraps it in std::string before adding a literal; two pointers cannot be added.
constexpr const char* kRace = "Canvas/PanelRaceBtnsPanel/";

TEST_F(DrivingHudTest, ObjectsTheLevelBehavioursLookUpHaveTheirWidgets) {
  const struct {
    std::string path;
    const char* kind;
  } cases[] = {
      {std::string(kRace) + "ThrottlePanel/ThrottleLever", "Scrollbar"},
      {std::string(kRace) + "ThrottlePanel/LeverGauge/LeverFill", "Image"},
      {std::string(kRace) + "SpeedPanel/SpeedGauge/SpeedFill", "Image"},
      {std::string(kRace) + "SpeedPanel/KPH", "Text"},
      {std::string(kRace) + "DistancePanel/StationDistance", "Text"},
      {std::string(kRace) + "DistancePanel/DistanceScrolbar", "Slider"},
      {std::string(kRace) + "TrackChangePanel/TrackChangeSlider", "Slider"},
      {std::string(kRace) + "BrakeBtn", "Button"},
      {std::string(kRace) + "HornBtn", "Button"},
      {std::string(kRace) + "ArrowIndiators/RightArrow", "Image"},
      {std::string(kRace) + "ArrowIndiators/LeftArrow", "Image"},
      {std::string(kRace) + "RankShow", "Text"},
      {std::string(kRace) + "point_image_left", "Image"},
      {std::string(kRace) + "point_image_right", "Image"},
      {std::string(kRace) + "point_image_play", "Image"},
      {std::string(kRace) + "point_image_brake", "Image"},
      {"Canvas/CameraBtnPanel/CameraChangeBtn", "Button"},
      {"Canvas/PauseBtn", "Button"},
      {"Canvas/SkipBtn", "Button"},
      {"Canvas/DoorButtons/OpenDoorBtn", "Button"},
      {"Canvas/DoorButtons/CloseDoorBtn", "Button"},
      {"Canvas/PausePanel/Box/ResumeBtn", "Button"},
      {"Canvas/PausePanel/Box/RestartBtn", "Button"},
      {"Canvas/PausePanel/Box/MenuBtn", "Button"},
      {"Canvas/MissionFailed/Box/RestartBtn", "Button"},
      {"Canvas/MissionFailed/Box/MenuBtn", "Button"},
      {"Canvas/MissionComplete/Box/NextBtn", "Button"},
      {"Canvas/modeComplete/Box/NextBtn", "Button"},
      {"Canvas/TutorialPanel/GotItBtn", "Button"},
  };
  for (const auto& c : cases) {
    GameObject* o = find(c.path);
    // A missing object ends the test here, because the lines below dereference it. A wrong widget
    // is merely reported, so the rest of the table still gets checked.
    ASSERT_NE(o, nullptr) << c.path;
    const std::string kind = c.kind;
    // The kind is compared as a std::string, by content and not by address. The last branch treats
    // any kind not named before it as Text, so a new kind in the table needs a branch of its own
    // or the wrong widget is looked for.
    const bool has = kind == "Scrollbar" ? o->getComponent<Scrollbar>() != nullptr
                     : kind == "Slider"  ? o->getComponent<Slider>() != nullptr
                     : kind == "Button"  ? o->getComponent<Button>() != nullptr
                     : kind == "Image"   ? o->getComponent<Image>() != nullptr
                                         : o->getComponent<Text>() != nullptr;
    EXPECT_TRUE(has) << c.path << " has no " << kind;
  }
  EXPECT_FLOAT_EQ(component<Slider>(std::string(kRace) + "TrackChangePanel/TrackChangeSlider").value(), 0.5f);
  // GameMaster shows child 1 with the completion panel and child 2 with the failure panel.
  ASSERT_NE(find("AdsCanvas"), nullptr);
  EXPECT_EQ(find("AdsCanvas")->transform().childCount(), 3);
}

TEST_F(DrivingHudTest, DrivingControlsAreReachableWithTheMouse) {
  for (const char* path : {"BrakeBtn", "HornBtn", "TrackChangePanel/LeftBtn", "TrackChangePanel/RightBtn"})
    click(std::string(kRace) + path);
  click("Canvas/PauseBtn");
  // Press and release are separate commands, and the release comes before the slider command so
  // that the lever is no longer held when the slider is moved.
  ASSERT_TRUE(exec(std::string("press ") + kRace + "ThrottlePanel/ThrottleLever").ok);
  ASSERT_TRUE(exec(std::string("release ") + kRace + "ThrottlePanel/ThrottleLever").ok);
  // 0.1 differs from the 0.5 at which the slider loads, so the command asks for a real move.
  ASSERT_TRUE(exec(std::string("value ") + kRace + "TrackChangePanel/TrackChangeSlider 0.1").ok);
  // The read-outs are not widgets the pointer can move.
  EXPECT_FALSE(exec(std::string("value ") + kRace + "DistancePanel/DistanceScrolbar 0.5").ok);
}

// Both checks are needed: a hidden panel with the clock left at 0 would still keep the level
// standing still.
TEST_F(DrivingHudTest, WithoutARewardedVideoTheTrialScreenLetsTheLevelStart) {
  EXPECT_FALSE(active("Canvas/TrialPanel"));
  EXPECT_EQ(engine().clock().timeScale(), 1.f);
}

}  // namespace
}  // namespace rh::test
