#include <string>

#include "cameras/map_cameras.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "tests/cameras/camera_scenes.h"

namespace rh::test {
namespace {

using MapCameraTest = CameraTest;

// Two fingers: the size (orthographic) or the field of view (perspective)
// grows by the shrink of the gap between them; the size never drops below
// 0.1 and the field of view stays in 0.1..179.9.
TEST_F(MapCameraTest, PinchZoomsWithinItsLimits) {
  const struct {
    bool ortho;
    float spread;  // px the two fingers move apart (negative: together)
    float result;
  } cases[] = {{true, -2, 1 + 2 * 0.5f}, {true, 1.5f, 1 - 1.5f * 0.5f}, {true, 100, 0.1f},
               {false, 20, 60 - 20 * 0.5f}, {false, 200, 0.1f}, {false, -490, 179.9f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ortho) + " " + std::to_string(c.spread));
    load(std::string(R"({"objects": [{"name": "Map", "components": [{"type": "Camera", "fields": {"orthographic": )") +
             (c.ortho ? "true" : "false") + R"(, "orthographicSize": 1, "fieldOfView": 60}},
      {"type": "CameraPinchZoom"}]}]})",
         "Pinch" + std::to_string(&c - cases));
    Input& in = engine().input();
    in.queueTouch(1, {100, 100}, TouchPhase::Began);
    in.queueTouch(2, {600, 100}, TouchPhase::Began);
    frames(1);
    in.queueTouch(1, {100 - c.spread / 2, 100}, TouchPhase::Moved);
    in.queueTouch(2, {600 + c.spread / 2, 100}, TouchPhase::Moved);
    frames(1);
    const Camera& cam = component<Camera>("Map");
    EXPECT_NEAR(c.ortho ? cam.orthographicSize : cam.fieldOfView, c.result, 1e-4f);
    EXPECT_EQ(find("Map")->transform().position(), Vec3(0, 0, 0)) << "a pinch does not pan";
  }
}

TEST_F(MapCameraTest, OneFingerPansAgainstTheDrag) {
  load(R"({"objects": [{"name": "Map", "components": [{"type": "Camera", "fields": {"orthographic": true}},
    {"type": "CameraPinchZoom", "fields": {"Movingspeed": 0.5}}]}]})");
  Input& in = engine().input();
  in.queueTouch(1, {100, 100}, TouchPhase::Began);
  frames(1);
  frames(1);  // stationary: nothing
  EXPECT_EQ(find("Map")->transform().position(), Vec3(0, 0, 0));
  in.queueTouch(1, {110, 96}, TouchPhase::Moved);
  frames(1);
  EXPECT_EQ(find("Map")->transform().position(), Vec3(-5, 2, 0));
}

constexpr const char* kZoom = R"({"objects": [{"name": "Map", "transform": {"localPosition": [0, 0, -10]},
  "components": [{"type": "Camera", "fields": {"orthographic": true, "orthographicSize": 5}},
  {"type": "CameraZoom", "fields": {"toPosition": [4, 2, -10], "value": 2}}]}]})";

// Zooming in takes 1.25 s to the goal pose and size; zooming out takes as
// long back to the start, and then the zoom removes itself.
TEST_F(MapCameraTest, ZoomMovesIn125SecondsAndRemovesItselfWhenBack) {
  load(kZoom);
  ASSERT_TRUE(exec("call Map CameraZoom ZoomIn").ok);
  const Transform& t = find("Map")->transform();
  const Camera& cam = component<Camera>("Map");
  step(0.6);  // the first frame starts the move from the pose it had
  EXPECT_NEAR(t.position().x, 4 * 0.8f * (0.6f - 1 / 60.0f), 1e-3f);
  EXPECT_NEAR(cam.orthographicSize, 5 - 3 * 0.8f * (0.6f - 1 / 60.0f), 1e-3f);
  EXPECT_TRUE(logged("++++++++++"));
  EXPECT_FALSE(logged("***********"));
  step(0.6);
  EXPECT_LT(t.position().x, 4);
  step(0.1);
  EXPECT_LT(glm::length(t.position() - Vec3(4, 2, -10)), 1e-5f);
  EXPECT_NEAR(cam.orthographicSize, 2, 1e-5f);
  EXPECT_TRUE(logged("***********"));
  step(1);
  ASSERT_NE(find("Map")->getComponent<CameraZoom>(), nullptr) << "held at the zoomed-in pose";
  ASSERT_TRUE(exec("call Map CameraZoom ZoomOut").ok);
  step(1.2);
  EXPECT_GT(t.position().x, 0);
  ASSERT_NE(find("Map")->getComponent<CameraZoom>(), nullptr);
  step(0.15);
  EXPECT_LT(glm::length(t.position() - Vec3(0, 0, -10)), 1e-5f);
  EXPECT_NEAR(cam.orthographicSize, 5, 1e-5f);
  EXPECT_EQ(find("Map")->getComponent<CameraZoom>(), nullptr);
}

TEST_F(MapCameraTest, ZoomNeverToldToZoomInRemovesItselfInItsFirstFrame) {
  load(kZoom);
  frames(1);
  EXPECT_EQ(find("Map")->getComponent<CameraZoom>(), nullptr);
  EXPECT_EQ(find("Map")->transform().position(), Vec3(0, 0, -10));
}

}  // namespace
}  // namespace rh::test
