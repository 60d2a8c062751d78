// Cameras: which one is drawn, the visibility test of renderers against the
// view, projecting points to the viewport and back, and scene fog.
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderers.h"
#include "render_fixture.h"

#include <ostream>

namespace rh::test {
namespace {

struct VisibilityCase {
  const char* name;
  bool orthographic;
  Vec3 cameraEuler;  // degrees
  Vec3 boxAt;        // a unit box
  bool visible;
};
void PrintTo(const VisibilityCase& c, std::ostream* os) { *os << c.name; }

class Visibility : public RenderTest, public ::testing::WithParamInterface<VisibilityCase> {};

// A camera at the origin (60° vertical view, 16:9, near 0.3, far 100; or
// orthographic with half height 5) and a unit box.
TEST_P(Visibility, RendererBoundsAgainstTheCameraView) {
  const VisibilityCase& c = GetParam();
  auto* cam = add<Camera>("Camera");
  cam->orthographic = c.orthographic;
  cam->farClipPlane = 100;
  cam->transform().setEulerAngles(c.cameraEuler);
  auto* r = add<MeshRenderer>("Box", c.boxAt);
  r->mesh = MeshId{"box"};
  EXPECT_EQ(r->isVisibleFrom(*cam), c.visible);
  EXPECT_EQ(r->isVisible(), c.visible);
}

// tan(30°) × 10.5 = 6.06: the view's half height at the box's far face; the half width is 16/9 of that, 10.78.
INSTANTIATE_TEST_SUITE_P(
    Table, Visibility,
    ::testing::Values(VisibilityCase{"ahead", false, {0, 0, 0}, {0, 0, 10}, true},
                      VisibilityCase{"behind", false, {0, 0, 0}, {0, 0, -10}, false},
                      VisibilityCase{"above_the_view", false, {0, 0, 0}, {0, 6.7f, 10}, false},
                      VisibilityCase{"corner_just_inside_the_top", false, {0, 0, 0}, {0, 6.5f, 10}, true},
                      VisibilityCase{"beside_the_view", false, {0, 0, 0}, {11.4f, 0, 10}, false},
                      VisibilityCase{"edge_just_inside_the_side", false, {0, 0, 0}, {10.6f, 0, 10}, true},
                      VisibilityCase{"past_the_far_plane", false, {0, 0, 0}, {0, 0, 101}, false},
                      VisibilityCase{"straddling_the_far_plane", false, {0, 0, 0}, {0, 0, 100.3f}, true},
                      VisibilityCase{"camera_turned_to_it", false, {0, 90, 0}, {10, 0, 0}, true},
                      VisibilityCase{"camera_turned_away", false, {0, -90, 0}, {10, 0, 0}, false},
                      VisibilityCase{"ortho_inside", true, {0, 0, 0}, {0, 5.3f, 10}, true},
                      VisibilityCase{"ortho_outside", true, {0, 0, 0}, {0, 5.6f, 10}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTest, NothingIsVisibleWithoutARunningCameraOrFromADisabledRenderer) {
  auto* r = add<MeshRenderer>("Marker", {0, 0, 5});
  r->mesh = MeshId{"quad"};
  EXPECT_FALSE(r->isVisible());
  auto* cam = add<Camera>("Camera");
  EXPECT_TRUE(r->isVisible());
  cam->gameObject().setActive(false);
  EXPECT_FALSE(r->isVisible());
  cam->gameObject().setActive(true);
  r->setEnabled(false);
  EXPECT_FALSE(r->isVisible());
  EXPECT_FALSE(r->isVisibleFrom(*cam));
  // Scale counts: a long thin box reaching into the view.
  auto* rail = add<MeshRenderer>("Rail", {0, 7, 10});
  rail->mesh = MeshId{"box"};
  EXPECT_FALSE(rail->isVisible());
  rail->transform().setLocalScale({1, 4, 1});
  EXPECT_TRUE(rail->isVisible());
  // A sprite's size comes from its texture: 64 px wide at 100 px a unit. The view's half width at 10 m is 10.26.
  auto* s = add<SpriteRenderer>("Arrow", {10.5f, 0, 10});
  s->sprite = SpriteId{"chevrons"};
  EXPECT_TRUE(s->isVisible());
  s->transform().setPosition({10.7f, 0, 10});
  EXPECT_FALSE(s->isVisible());
}

TEST_F(RenderTest, TheDrawnCameraIsTheRunningOneWithTheHighestDepth) {
  EXPECT_EQ(Camera::drawn(engine.world()), nullptr);
  auto* a = add<Camera>("Static");
  auto* b = add<Camera>("Cab");
  auto* c = add<Camera>("Exit");
  a->depth = 0;
  b->depth = 2;
  c->depth = 1;
  EXPECT_EQ(Camera::drawn(engine.world()), b);
  b->gameObject().setActive(false);
  EXPECT_EQ(Camera::drawn(engine.world()), c);
  c->setEnabled(false);
  EXPECT_EQ(Camera::drawn(engine.world()), a);
  // The tagged main camera, when there is one running, wins the "main" question.
  c->setEnabled(true);
  a->gameObject().setTag("MainCamera");
  EXPECT_EQ(Camera::main(engine.world()), a);
  EXPECT_EQ(Camera::drawn(engine.world()), c);
}

TEST_F(RenderTest, ViewportPointsRoundTripAndRaysLeaveTheCamera) {
  auto* cam = add<Camera>("Camera", {1, 2, 3});
  cam->transform().setEulerAngles({20, 45, 0});
  const Vec3 world = cam->transform().position() + cam->transform().forward() * 12.0f + cam->transform().right() * 2.0f;
  const Vec3 v = cam->worldToViewportPoint(world);
  EXPECT_GT(v.x, 0.5f);
  EXPECT_NEAR(v.y, 0.5f, 1e-4f);
  EXPECT_NEAR(v.z, 12, 1e-3f);
  const Vec3 back = cam->viewportToWorldPoint(v);
  EXPECT_NEAR(glm::distance(back, world), 0, 1e-3f);
  const Vec3 centre = cam->worldToScreenPoint(cam->transform().position() + cam->transform().forward() * 5.0f, {1280, 720});
  EXPECT_NEAR(centre.x, 640, 1e-2f);
  EXPECT_NEAR(centre.y, 360, 1e-2f);
  const Ray r = cam->screenPointToRay({640, 360}, {1280, 720});
  EXPECT_NEAR(glm::dot(r.direction, cam->transform().forward()), 1, 1e-5f);
  cam->orthographic = true;
  const Ray side = cam->viewportPointToRay({0, 0.5f});
  EXPECT_NEAR(glm::dot(side.direction, cam->transform().forward()), 1, 1e-5f);
  EXPECT_NEAR(glm::dot(side.origin - cam->transform().position(), cam->transform().right()), -5 * 16.0f / 9, 1e-3f);
  // Nonsense settings give a usable projection, not NaN.
  cam->orthographic = false;
  cam->fieldOfView = std::nanf("");
  cam->nearClipPlane = -1;
  cam->farClipPlane = 0;
  const Mat4 p = cam->projectionMatrix();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(isFinite(Vec3(p[i])));
}

TEST_F(RenderTest, SceneFogComesFromItsRenderSettings) {
  EXPECT_FALSE(RenderSettings::currentFog(engine.world()).enabled);
  std::string err;
  ASSERT_TRUE(load(R"({"objects": [{"name": "Lighting", "components": [{"type": "RenderSettings", "fields": {
      "fog": true, "fogMode": "Linear", "fogColor": "#8090A0", "fogStartDistance": 10, "fogEndDistance": 110}}]}]})", err))
      << err;
  const FogState fog = RenderSettings::currentFog(engine.world());
  EXPECT_TRUE(fog.enabled);
  EXPECT_FLOAT_EQ(fog.amount(5), 0);
  EXPECT_FLOAT_EQ(fog.amount(60), 0.5f);
  EXPECT_FLOAT_EQ(fog.amount(500), 1);
  // The map screen switches it off and on again.
  RenderSettings::active(engine.world())->fog = false;
  EXPECT_FLOAT_EQ(RenderSettings::currentFog(engine.world()).amount(60), 0);
  FogState exp;
  exp.enabled = true;
  exp.mode = FogMode::Exponential;
  exp.density = 0.01f;
  EXPECT_NEAR(exp.amount(100), 1 - std::exp(-1.0f), 1e-6f);
}

}  // namespace
}  // namespace rh::test
