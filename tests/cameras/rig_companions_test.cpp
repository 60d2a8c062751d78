#include <cmath>
#include <string>

#include "platform/core/clock.h"
#include "platform/render/render_settings.h"
#include "tests/cameras/camera_scenes.h"

namespace rh::test {
namespace {

using RigCompanionsTest = CameraTest;

float angleGap(float a, float b) { return std::abs(std::remainder(b - a, 360.0f)); }

// The intro camera flies to Target1 at `speed`, turning its heading (only)
// toward TruckLook, then takes the second pose 4.5 s after arriving and the
// third 6.5 s after that.
TEST_F(RigCompanionsTest, IntroFlightThenTheTwoFixedPoses) {
  load(R"({"objects": [
    {"name": "Fly", "transform": {"localPosition": [10, 0, 0]}}, {"name": "Look", "transform": {"localPosition": [10, 8, 10]}},
    {"name": "Pose2", "transform": {"localPosition": [1, 2, 3], "localRotation": [0, 30, 0]}},
    {"name": "Pose3", "transform": {"localPosition": [4, 5, 6], "localRotation": [0, 60, 0]}},
    {"name": "Intro", "components": [{"type": "CameraAnimation", "fields": {"Target1": "Fly", "speed": 5,
      "TruckLook": "Look", "Target2": "Pose2", "Target3": "Pose3"}}]}]})");
  const Transform& t = find("Intro")->transform();
  step(1);
  EXPECT_NEAR(t.position().x, 5, 0.1f);
  step(1.1);
  EXPECT_LT(glm::length(t.position() - Vec3(10, 0, 0)), 1e-5f);
  const Vec3 e = t.eulerAngles();
  // The look's heading went from 45 to 0 during the flight; the turn lags a little.
  EXPECT_LT(angleGap(e.y, 0), 5);
  EXPECT_EQ(e.x, 0);
  EXPECT_EQ(e.z, 0);
  step(4.3);  // arrived at about 2 s
  EXPECT_EQ(logCount("1"), 0u);
  step(0.3);
  EXPECT_EQ(logCount("1"), 1u);
  EXPECT_EQ(t.position(), Vec3(1, 2, 3));
  step(6.1);
  EXPECT_EQ(logCount("2"), 0u);
  step(0.4);
  EXPECT_EQ(logCount("2"), 1u);
  EXPECT_EQ(t.position(), Vec3(4, 5, 6));
  EXPECT_LT(angleGap(t.eulerAngles().y, 60), 0.01f);
}

// Opening the map stops the game and hides the driving UI and the fog;
// closing it runs the game at time scale 1 and brings the fog back only in
// the levels numbered 20, 24 and 26 (build indices 21, 25 and 27).
TEST_F(RigCompanionsTest, MapFreezesTheGameAndFogReturnsOnlyInThreeScenes) {
  const struct {
    int buildIndex;
    bool fogBack;
  } cases[] = {{21, true}, {25, true}, {27, true}, {20, false}, {24, false}, {26, false}, {3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.buildIndex);
    loadAt(R"({"objects": [{"name": "Env", "components": [{"type": "RenderSettings", "fields": {"fog": true}}]},
      {"name": "Map", "components": [{"type": "FullScreenMapShow", "fields": {"PlayerArrow": "Arrow",
        "UIPanelsCanvas": "Panels", "UIMapCanvas": "MapCanvas", "MapCamera": "MapCam", "DestinationPoint": "Goal",
        "Path": "Route"}}]},
      {"name": "Arrow", "active": false}, {"name": "Panels"}, {"name": "MapCanvas", "active": false},
      {"name": "MapCam", "active": false}, {"name": "Goal", "active": false}, {"name": "Route", "active": false}]})",
           c.buildIndex, "Fog" + std::to_string(c.buildIndex));
    frames(1);
    ASSERT_TRUE(exec("call Map FullScreenMapShow MapShowBtn").ok);
    EXPECT_EQ(engine().clock().timeScale(), 0);
    EXPECT_FALSE(component<RenderSettings>("Env").fog);
    EXPECT_FALSE(active("Panels"));
    for (const char* o : {"Arrow", "MapCanvas", "MapCam", "Goal", "Route"}) EXPECT_TRUE(active(o)) << o;
    ASSERT_TRUE(exec("call Map FullScreenMapShow MapHideBtn").ok);
    EXPECT_EQ(engine().clock().timeScale(), 1);
    EXPECT_EQ(component<RenderSettings>("Env").fog, c.fogBack);
    EXPECT_TRUE(active("Panels"));
    for (const char* o : {"Arrow", "MapCanvas", "MapCam", "Goal", "Route"}) EXPECT_FALSE(active(o)) << o;
  }
}

TEST_F(RigCompanionsTest, MapButtonsShowOneMapAndOfferTheOther) {
  load(R"({"objects": [{"name": "Map", "components": [{"type": "FullScreenMapShow", "fields": {
      "OrignalMap": "Plain", "RouteMap": "Route", "OrignalMapButton": "PlainBtn", "RouteMapButton": "RouteBtn"}}]},
    {"name": "Plain"}, {"name": "Route"}, {"name": "PlainBtn"}, {"name": "RouteBtn"}]})");
  const struct {
    const char* op;
    bool plain;
  } clicks[] = {{"RouteMapBtn_Click", false}, {"OrignalMapBtn_Click", true}, {"OrignalMapBtn_Click", true}};
  for (const auto& c : clicks) {
    ASSERT_TRUE(exec(std::string("call Map FullScreenMapShow ") + c.op).ok);
    EXPECT_EQ(active("Plain"), c.plain) << c.op;
    EXPECT_EQ(active("RouteBtn"), c.plain) << c.op;
    EXPECT_EQ(active("Route"), !c.plain) << c.op;
    EXPECT_EQ(active("PlainBtn"), !c.plain) << c.op;
  }
}

// The chase camera follows target CurrentTarget (plus dist). The buttons
// wrap round; at the wrap the new target is taken at once, otherwise at the
// next frame's update, after that frame's physics step. SetCameraTarget
// lasts until that update.
TEST_F(RigCompanionsTest, ChaseCameraTargetsWrapAndSetCameraTargetLastsOneStep) {
  setFps(50);  // one physics step a frame
  const struct {
    int current;
    const char* op;
    int first, second;  // target followed after one frame, after two
  } cases[] = {{1, "swithCameraNext", 1, 2}, {4, "swithCameraNext", 1, 1}, {1, "swithCameraPrev", 4, 4},
               {3, "swithCameraPrev", 3, 2}, {1, "SetCameraTarget 3", 3, 1}, {2, "SetCameraTarget 7", 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + " " + c.op);
    load(R"({"objects": [{"name": "T1", "transform": {"localPosition": [10, 0, 0]}},
      {"name": "T2", "transform": {"localPosition": [20, 0, 0]}}, {"name": "T3", "transform": {"localPosition": [30, 0, 0]}},
      {"name": "T4", "transform": {"localPosition": [40, 0, 0]}}, {"name": "Look", "transform": {"localPosition": [0, 0, 100]}},
      {"name": "Cam", "components": [{"type": "cameraSwitchingScript", "fields": {"CameraTarget1": "T1",
        "CameraTarget2": "T2", "CameraTarget3": "T3", "CameraTarget4": "T4", "Speed": 50, "LookTarget": "Look",
        "dist": [0, 2, 0]}}]}]})",
         "Chase" + std::to_string(&c - cases));
    frames(1);
    ASSERT_TRUE(exec("set Cam cameraSwitchingScript.CurrentTarget " + std::to_string(c.current)).ok);
    frames(2);
    const Transform& cam = find("Cam")->transform();
    ASSERT_EQ(cam.position(), Vec3(10 * c.current, 2, 0));
    ASSERT_TRUE(exec(std::string("call Cam cameraSwitchingScript ") + c.op).ok);
    frames(1);
    EXPECT_EQ(cam.position(), Vec3(10 * c.first, 2, 0));
    frames(1);
    EXPECT_EQ(cam.position(), Vec3(10 * c.second, 2, 0));
    EXPECT_GT(glm::dot(cam.forward(), glm::normalize(Vec3(0, 0, 100) - cam.position())), 0.9999f);
  }
}

TEST_F(RigCompanionsTest, WagonLooksForOneAndAHalfSecondsAndPanelHandsOverAfterThree) {
  load(R"({"objects": [{"name": "Goal", "transform": {"localPosition": [0, 0, 10]}},
    {"name": "Wagon", "components": [{"type": "WagonAnimCam", "fields": {"Target1": "Goal"}}]},
    {"name": "Panel", "components": [{"type": "DisablePanelActiveCam", "fields": {"animCamEnter": "Cam"}}]},
    {"name": "Cam", "active": false}]})");
  GameObject& goal = *find("Goal");
  const Transform& wagon = find("Wagon")->transform();
  step(1.4);
  goal.transform().setPosition({10, 0, 0});
  frames(1);
  EXPECT_GT(glm::dot(wagon.forward(), kRight), 0.9999f) << "still looking";
  step(0.2);
  goal.transform().setPosition({0, 0, -10});
  step(0.5);
  EXPECT_GT(glm::dot(wagon.forward(), kRight), 0.9999f) << "stopped after 1.5 s";
  EXPECT_TRUE(active("Panel"));
  EXPECT_FALSE(active("Cam"));
  step(1.0);
  EXPECT_FALSE(active("Panel"));
  EXPECT_TRUE(active("Cam"));
}

}  // namespace
}  // namespace rh::test
