#pragma once
// A camera: how the desktop backend draws the scene from its object (looking
// along the object's forward, +z), and the projection maths game code needs
// (visibility, world to viewport and back). The camera drawn is the running
// camera with the highest depth (Camera::drawn).
#include <vector>

#include "platform/data/binding.h"
#include "platform/render/mesh.h"

namespace rh {

enum class CameraClear { Skybox, SolidColor, DepthOnly, Nothing };

template <>
struct EnumTraits<CameraClear> {
  static constexpr std::pair<const char*, CameraClear> names[] = {{"Skybox", CameraClear::Skybox},
                                                                  {"SolidColor", CameraClear::SolidColor},
                                                                  {"DepthOnly", CameraClear::DepthOnly},
                                                                  {"Nothing", CameraClear::Nothing}};
};

// Six planes (a, b, c, d) with a·x + b·y + c·z + d >= 0 inside.
struct Frustum {
  Vec4 planes[6] = {Vec4(0), Vec4(0), Vec4(0), Vec4(0), Vec4(0), Vec4(0)};
  static Frustum fromMatrix(const Mat4& viewProjection);
  bool intersects(const Bounds& box) const;  // conservative: may accept a box just outside a corner
  bool contains(const Vec3& point) const;
};

struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};  // unit length
};

class Camera final : public Behaviour {
 public:
  float depth = 0;               // drawing order; the highest is the main view
  float fieldOfView = 60;        // degrees, vertical, 0.1..179.9
  bool orthographic = false;
  float orthographicSize = 5;    // half the view's height in world units
  float nearClipPlane = 0.3f;    // m
  float farClipPlane = 1000;     // m
  Color clearColor{0.19f, 0.30f, 0.47f, 1};
  CameraClear clearFlags = CameraClear::Skybox;
  float aspect = 16.0f / 9.0f;   // width / height; the backend sets it to the window's

  Mat4 viewMatrix() const;        // world to eye (OpenGL eye space: -z ahead)
  Mat4 projectionMatrix() const;  // eye to clip, depth -1..1
  Mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }
  Frustum frustum() const { return Frustum::fromMatrix(viewProjection()); }

  // x, y in 0..1 from the bottom left of the view; z the distance in front (m).
  Vec3 worldToViewportPoint(const Vec3& world) const;
  // The inverse: z is the distance in front of the camera.
  Vec3 viewportToWorldPoint(const Vec3& viewport) const;
  Ray viewportPointToRay(const Vec2& viewport) const;
  // As above in pixels of a screen `screenSize` big (origin bottom left).
  Vec3 worldToScreenPoint(const Vec3& world, const Vec2& screenSize) const;
  Ray screenPointToRay(const Vec2& pixel, const Vec2& screenSize) const;

  // The running camera with the highest depth (the later in scene order on a tie); nullptr when none.
  static Camera* drawn(const World& world);
  // The first running camera on an object tagged "MainCamera", else drawn().
  static Camera* main(const World& world);
  // Every running camera, lowest depth first (the order they are drawn in).
  static std::vector<Camera*> allByDepth(const World& world);

  static void bind(Binder<Camera>& b);

 private:
  float saneFov() const;
  float saneAspect() const;
  void clipPlanes(float& n, float& f) const;
};

}  // namespace rh
