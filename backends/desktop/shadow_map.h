#pragma once
// The sun's shadow: one depth map drawn from the sun over the part of the
// camera's view nearest to it, which the lit shader compares against.
#include "backends/desktop/gl_util.h"
#include "platform/render/mesh.h"

namespace rh {

class Camera;

// The sun's orthographic view of one frame.
struct SunView {
  Mat4 viewProjection{1.0f};  // world to the map's clip space
  float texelSize = 0;        // m of ground one map texel covers
  float distance = 0;         // m in front of the camera the map reaches
};

// Fits the sun's view around the first `distance` metres of `camera`'s view.
// The map covers a sphere around that slice of the view, so turning the
// camera does not change its scale, and moves in whole texels, so shadow
// edges do not crawl while the camera travels. `casters` (world bounds of
// everything that casts) reaches towards the sun beyond the sphere, so a
// tall object outside the view still shades the ground inside it.
SunView fitSunView(const Camera& camera, const Vec3& towardsSun, float distance, int mapSize, const Bounds& casters);

class ShadowMap {
 public:
  static constexpr int kSize = 1536;

  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // False with `error` when the depth texture cannot be drawn into.
  bool init(std::string& error);
  // Binds the map for drawing depth (cleared) at its own viewport.
  void begin();
  GLuint texture() const { return texture_; }

 private:
  GLuint fbo_ = 0, texture_ = 0;
};

}  // namespace rh
