// What the window leaves out of a frame: meshes the fog hides completely and
// meshes a pixel or two across are not sent to the GPU, and where a hidden
// one stood the picture shows what drawing it would have shown.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "backends/desktop/gpu_meshes.h"
#include "backends/desktop/screenshot.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_library.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderers.h"
#include "tests/desktop/window_fixture.h"

namespace rh {
namespace {

class DesktopCull : public test::WindowTest {};

TEST_F(DesktopCull, MeshesHiddenByFogOrTooSmallToSeeAreNotSent) {
  resize(1280, 720);
  auto run = startRun("DesktopTrack");
  for (int i = 0; i < 3; ++i) run->frame();
  Engine& e = run->engine();
  Camera* camera = Camera::drawn(e.world());
  ASSERT_NE(camera, nullptr);
  RenderSettings* settings = RenderSettings::active(e.world());
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(settings->fog);
  const Color fogColor = settings->fogColor;
  GameObject* probe = e.world().create("Probe");
  probe->addComponent<MeshRenderer>()->mesh.id = "box";
  run->frame();

  constexpr int kBoxCorners = 36;
  const struct {
    const char* what;
    FogMode mode;
    float density;
    CameraClear clear;
    float size;      // m, the box's edge
    float distance;  // m from the camera to the box's centre, along the view
    bool sent;
  } cases[] = {
      // The fixture's linear fog ends at 350 m.
      {"its centre beyond the fog's end, its near side not", FogMode::Linear, 0, CameraClear::Skybox, 20, 355, true},
      {"wholly beyond the fog's end", FogMode::Linear, 0, CameraClear::Skybox, 20, 375, false},
      {"beyond the fog's end, cleared to a colour not the fog's", FogMode::Linear, 0, CameraClear::SolidColor, 20,
       375, true},
      // Exponential fog of density 0.02 leaves less than 1/512 of a colour from 310 m on.
      {"in exponential fog, short of where it hides all", FogMode::Exponential, 0.02f, CameraClear::Skybox, 20, 290,
       true},
      {"in exponential fog, past where it hides all", FogMode::Exponential, 0.02f, CameraClear::Skybox, 20, 340,
       false},
      // 720 pixels high at 60 degrees: a unit 100 m off is 6.2 pixels across.
      {"half a metre 100 m off (3 pixels)", FogMode::Linear, 0, CameraClear::Skybox, 0.5f, 100, true},
      {"half a metre 200 m off (1.6 pixels)", FogMode::Linear, 0, CameraClear::Skybox, 0.5f, 200, false},
  };
  // Level with the eye, so nothing stands in front and the sky behind is the horizon's colour.
  const Vec3 eye = camera->transform().position();
  const Vec3 look = camera->transform().forward();
  const Vec3 forward = glm::normalize(Vec3(look.x, 0, look.z));
  for (const auto& c : cases) {
    settings->fogMode = c.mode;
    settings->fogDensity = c.density;
    camera->clearFlags = c.clear;
    camera->clearColor = Color{1, 0, 1, 1};
    probe->transform().setLocalScale(Vec3(c.size));
    const Vec3 centre = eye + forward * c.distance;
    probe->transform().setPosition(centre);

    probe->setActive(false);
    uint64_t before = backend().sceneViewCorners();
    backend().snapshot(e);
    const uint64_t without = backend().sceneViewCorners() - before;
    probe->setActive(true);
    before = backend().sceneViewCorners();
    const RgbaImage img = backend().snapshot(e);
    const uint64_t with = backend().sceneViewCorners() - before;
    EXPECT_EQ(with - without, c.sent ? kBoxCorners : 0) << c.what;

    if (c.size < 1) continue;
    // Hidden by the fog or not, the box's middle shows the fog's colour.
    const Vec3 p = camera->worldToScreenPoint(centre, Vec2(float(img.width), float(img.height)));
    ASSERT_TRUE(p.z > 0 && p.x >= 0 && p.x < float(img.width) && p.y >= 0 && p.y < float(img.height)) << c.what;
    const uint8_t* px = img.at(int(p.x), img.height - 1 - int(p.y));
    const std::string seen = std::to_string(px[0]) + "," + std::to_string(px[1]) + "," + std::to_string(px[2]);
    EXPECT_NEAR(px[0], fogColor.r * 255, 6) << c.what << ": " << seen;
    EXPECT_NEAR(px[1], fogColor.g * 255, 6) << c.what << ": " << seen;
    EXPECT_NEAR(px[2], fogColor.b * 255, 6) << c.what << ": " << seen;
  }
}

// 400 m straight ahead along z, in the middle of a row of ground cells.
std::vector<PathFrame> straight() {
  std::vector<PathFrame> frames;
  for (int i = 0; i <= 400; ++i) frames.push_back({{20, 0, float(i)}, {0, 0, 1}, {0, 1, 0}, float(i)});
  return frames;
}

TEST_F(DesktopCull, APartOfALongMeshKnowsHowWideItsSolidsLook) {
  const std::vector<PathFrame> frames = straight();
  const Vec2 rail[] = {{-0.1f, 0}, {0.1f, 0}, {0.1f, 0.2f}, {-0.1f, 0.2f}};
  const Vec2 ribbon[] = {{-2, 0}, {2, 0}};
  const struct {
    const char* what;
    MeshData mesh;
    float width;  // m: surface ÷ (π × length) of one solid
  } cases[] = {
      {"a rail of 0.2 m square profile", sweepProfile(frames, rail, true), 0.8f / 3.1416f},
      // Each box's faces have corners of their own, yet they are one solid.
      {"sleepers 2.6 m long every 0.65 m", repeatAlong(frames, makeBox({2.6f, 0.16f, 0.25f}), 0.65f),
       2.212f / (3.1416f * 2.617f)},
      {"a ribbon 4 m wide", sweepProfile(frames, ribbon, false), 4.0f / 3.1416f},
  };
  for (const auto& c : cases) {
    GpuMesh gpu;
    GpuMeshes::upload(c.mesh, gpu);
    ASSERT_GE(gpu.parts.size(), 10u) << c.what;
    for (const GpuMeshPart& part : gpu.parts) EXPECT_NEAR(part.featureWidth, c.width, c.width * 0.08f) << c.what;
  }
}

TEST_F(DesktopCull, RailsTooFarToBeHalfAPixelWideAreNotSentAndCastNoShadow) {
  resize(1280, 720);
  auto run = startRun("DesktopTrack");
  for (int i = 0; i < 3; ++i) run->frame();
  Engine& e = run->engine();
  Camera* camera = Camera::drawn(e.world());
  ASSERT_NE(camera, nullptr);
  RenderSettings::active(e.world())->fog = false;
  e.world().findPath("Sun")->getComponent<Light>()->castShadows = true;
  const Vec2 rail[] = {{-0.05f, 0}, {0.05f, 0}, {0.05f, 0.1f}, {-0.05f, 0.1f}};
  ASSERT_TRUE(e.service<MeshLibrary>()->addMesh("far_rail", sweepProfile(straight(), rail, true)));
  GameObject* probe = e.world().create("Rail");
  probe->addComponent<MeshRenderer>()->mesh.id = "far_rail";
  run->frame();
  // The rail looks 0.13 m wide: 720 pixels high at 60 degrees make that half
  // a pixel 159 m off; it is under the sun's map texels (some 0.13 m) times 1.5.
  // It runs away from the camera, starting `start` ahead.
  const Vec3 eye = camera->transform().position();
  const Vec3 look = camera->transform().forward();
  const Vec3 ahead = glm::normalize(Vec3(look.x, 0, look.z));
  for (const auto& [start, sent] : {std::pair{5.0f, true}, std::pair{100.0f, true}, std::pair{175.0f, false}}) {
    // The mesh runs along its own z, 20 m off its x axis.
    probe->transform().setEulerAngles({0, glm::degrees(std::atan2(ahead.x, ahead.z)), 0});
    probe->transform().setPosition(Vec3(eye.x, 0, eye.z) + ahead * start - probe->transform().right() * 20.0f);
    probe->setActive(false);
    uint64_t view = backend().sceneViewCorners(), shadow = backend().sceneShadowCorners();
    backend().snapshot(e);
    const uint64_t without = backend().sceneViewCorners() - view;
    const uint64_t shadowWithout = backend().sceneShadowCorners() - shadow;
    probe->setActive(true);
    view = backend().sceneViewCorners();
    shadow = backend().sceneShadowCorners();
    backend().snapshot(e);
    const uint64_t with = backend().sceneViewCorners() - view;
    if (sent) EXPECT_GT(with, without) << "starting " << start << " m ahead";
    else EXPECT_EQ(with, without) << "starting " << start << " m ahead";
    EXPECT_EQ(backend().sceneShadowCorners() - shadow, shadowWithout) << "starting " << start << " m ahead";
  }
}

}  // namespace
}  // namespace rh
