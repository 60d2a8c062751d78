#include <string>

#include "level/game_master.h"
#include "platform/render/camera.h"
#include "tests/cameras/camera_scenes.h"

namespace rh::test {
namespace {

using RigPrefabTest = CameraTest;

// The rig prefab as a level uses it: put at the train's start (the train
// heading +z), its level references overridden.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Level", "components": [{"type": "GameMaster"}]},
  {"name": "Train", "children": [{"name": "CameraTarget_Main", "transform": {"localPosition": [0, 3, 0]}},
    {"name": "Rear", "transform": {"localPosition": [0, 2.5, -60]}}, {"name": "Driver"}]},
  {"name": "Canvas", "children": [{"name": "TutorialPanel", "active": false}, {"name": "PanelRaceBtnsPanel", "active": false},
    {"name": "CameraBtnPanel", "active": false}, {"name": "SkipBtn", "active": false}]},
  {"prefab": "prefabs/camera_rig.json", "name": "CameraRig", "overrides": [
    {"component": "CameraControllerScript", "fields": {"GameMasterScript": "Level", "Driver": "Train/Driver",
      "TutorialPanel": "Canvas/TutorialPanel", "RaceBtnPanel": "Canvas/PanelRaceBtnsPanel",
      "CameraBtnPanel": "Canvas/CameraBtnPanel", "SkipBtn": "Canvas/SkipBtn"}},
    {"path": "MainCamera", "component": "SmoothFollow", "fields": {"Target1": "Train/CameraTarget_Main"}},
    {"path": "CarCamera", "component": "CameraOrbit", "fields": {"target": "Train/CameraTarget_Main"}}]}
]})";

std::string drawnName(const World& w) {
  const Camera* c = Camera::drawn(w);
  return c ? c->gameObject().name() : "none";
}

// The intro flies past the train standing at the platform and keeps it in
// view, takes its two fixed poses before the 27 s limit and ends in the
// static view; the four views and the exit camera each draw.
TEST_F(RigPrefabTest, IntroShowsTheTrainThenTheViewsDraw) {
  load(kLevel);
  const Vec3 front = find("Train/CameraTarget_Main")->transform().position();
  const Vec3 rear = find("Train/Rear")->transform().position();
  for (double t : {1.0, 6.0, 12.0, 17.0, 21.0, 26.0}) {
    step(t - engine().clock().time());
    SCOPED_TRACE(t);
    ASSERT_EQ(drawnName(engine().world()), "IntroCamera");
    const Frustum f = Camera::drawn(engine().world())->frustum();
    EXPECT_TRUE(f.contains(front) || f.contains(rear)) << "the train is in view";
  }
  EXPECT_EQ(logCount("1"), 1u) << "second pose before the limit";
  EXPECT_EQ(logCount("2"), 1u) << "third pose before the limit";
  step(1.2);
  EXPECT_EQ(drawnName(engine().world()), "StaticCamera");
  EXPECT_TRUE(Camera::drawn(engine().world())->frustum().contains(front));
  EXPECT_TRUE(active("Canvas/PanelRaceBtnsPanel"));
  const char* views[] = {"MainCamera", "CabinCamera", "CarCamera", "StaticCamera"};
  for (const char* view : views) {
    ASSERT_TRUE(exec("call CameraRig CameraControllerScript CameraChangeBtn_Click").ok);
    step(0.5);
    EXPECT_EQ(drawnName(engine().world()), view);
    if (std::string(view) != "CabinCamera")
      EXPECT_TRUE(Camera::drawn(engine().world())->frustum().contains(front)) << view;
  }
  component<GameMaster>("Level").ExitCamBool = true;
  frames(1);
  EXPECT_EQ(drawnName(engine().world()), "ExitCamera") << "drawn over the static view, which stays";
}

}  // namespace
}  // namespace rh::test
