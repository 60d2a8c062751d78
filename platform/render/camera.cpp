/*
 * Builds a camera's view and projection matrices, tests points and boxes against frustum planes,
 * converts between world, viewport and pixel coordinates, and finds the camera to draw. Field of
 * view, aspect and clip distances pass through helpers that replace unusable values, so projection
 * and its inverse use the same numbers. Pixel functions rescale and leave the rest to the viewport
 * ones.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/world.h"
#include "platform/render/gathered.h"

namespace rh {

// ---- Frustum ----

Frustum Frustum::fromMatrix(const Mat4& m) {
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Frustum f;
  // A point is inside the clip volume when x, y and z each lie in -w..w, so row 3 plus or minus
  // another row gives a plane that is >= 0 inside.
  const Vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  for (int i = 0; i < 6; ++i) {
    // Dividing by the normal's length turns plane values into distances without changing their
    // sign; a zero normal is kept to avoid dividing by zero.
    const float len = glm::length(Vec3(raw[i]));
    f.planes[i] = len > 0 ? raw[i] / len : raw[i];
  }
  return f;
}

bool Frustum::intersects(const Bounds& box) const {
  if (box.empty) return false;
  for (const Vec4& p : planes) {
    // The corner furthest along the plane's normal; if even it is outside, all are.
    const Vec3 far{p.x >= 0 ? box.max.x : box.min.x, p.y >= 0 ? box.max.y : box.min.y,
                   p.z >= 0 ? box.max.z : box.min.z};
    if (glm::dot(Vec3(p), far) + p.w < 0) return false;
  }
  return true;
}

bool Frustum::contains(const Vec3& point) const {
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), point) + p.w < 0) return false;
  return true;
}

// ---- Camera ----

float Camera::saneFov() const { return std::isfinite(fieldOfView) ? std::clamp(fieldOfView, 0.1f, 179.9f) : 60.0f; }

float Camera::saneAspect() const { return std::isfinite(aspect) && aspect > 1e-4f ? aspect : 16.0f / 9.0f; }

void Camera::clipPlanes(float& n, float& f) const {
  // NaN and infinity take the defaults too. Far depends on the near just chosen: near 0.3 with far
  // 0.1 gives 0.3 and 1000.3.
  n = std::isfinite(nearClipPlane) && nearClipPlane > 1e-4f ? nearClipPlane : 0.3f;
  f = std::isfinite(farClipPlane) && farClipPlane > n ? farClipPlane : n + 1000;
}

Mat4 Camera::viewMatrix() const {
  // The object's pose without its scale; eye space looks down -z, the engine's cameras along +z.
  const Mat4 pose = glm::translate(Mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
  // The flip has to follow the inverse pose: a point 5 ahead is (0, 0, 5) relative to the camera,
  // then (0, 0, -5) in eye space.
  return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(pose);
}

Mat4 Camera::projectionMatrix() const {
  float n = 0, f = 0;
  clipPlanes(n, f);
  const float a = saneAspect();
  if (orthographic) {
    const float s = std::isfinite(orthographicSize) && orthographicSize > 1e-6f ? orthographicSize : 1e-6f;
    return glm::ortho(-s * a, s * a, -s, s, n, f);
  }
  return glm::perspective(glm::radians(saneFov()), a, n, f);
}

Vec3 Camera::worldToViewportPoint(const Vec3& world) const {
  const Vec4 clip = viewProjection() * Vec4(world, 1);
  const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  // Distance along forward, not clip depth, since viewportToWorldPoint takes it back as z;
  // negative behind the camera.
  const float ahead = glm::dot(world - transform().position(), transform().forward());
  return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, ahead};
}

Vec3 Camera::viewportToWorldPoint(const Vec3& v) const {
  const float a = saneAspect();
  // Half the view's height at distance v.z: 60 degrees at 10 units gives about 5.77, so v.y = 1
  // lies that far above the axis.
  const float halfH = orthographic ? orthographicSize : v.z * std::tan(glm::radians(saneFov()) / 2);
  const float x = (2 * v.x - 1) * halfH * a, y = (2 * v.y - 1) * halfH;
  const Transform& t = transform();
  return t.position() + t.right() * x + t.up() * y + t.forward() * v.z;
}

Ray Camera::viewportPointToRay(const Vec2& v) const {
  float n = 0, f = 0;
  clipPlanes(n, f);
  Ray r;
  r.origin = viewportToWorldPoint({v.x, v.y, n});
  // Perspective rays spread from the camera's position, so a point at depth 1 fixes the direction;
  // orthographic rays are parallel.
  r.direction = orthographic ? transform().forward()
                             : glm::normalize(viewportToWorldPoint({v.x, v.y, 1}) - transform().position());
  return r;
}

Vec3 Camera::worldToScreenPoint(const Vec3& world, const Vec2& screenSize) const {
  const Vec3 v = worldToViewportPoint(world);
  return {v.x * screenSize.x, v.y * screenSize.y, v.z};
}

Ray Camera::screenPointToRay(const Vec2& pixel, const Vec2& screenSize) const {
  // At least one pixel each way, so an empty window does not divide by zero.
  const Vec2 size{std::max(screenSize.x, 1.0f), std::max(screenSize.y, 1.0f)};
  return viewportPointToRay(pixel / size);
}

std::vector<Camera*> Camera::allByDepth(const World& world) {
  // Game code asks every frame which camera draws (and what it sees).
  std::vector<Camera*> out;
  for (const Ref<Camera>& ref : gatheredInOrder<Camera>(world)) {
    Camera* c = ref.get();
    if (c && c->isRunning() && c->gameObject().activeInHierarchy() && !c->gameObject().isBeingDestroyed())
      out.push_back(c);
  }
  // Stable, so cameras of equal depth stay in scene order and drawn(), taking the last, picks the
  // later one.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

Camera* Camera::drawn(const World& world) {
  const std::vector<Camera*> all = allByDepth(world);
  return all.empty() ? nullptr : all.back();
}

Camera* Camera::main(const World& world) {
  for (Camera* c : world.findAll<Camera>())
    if (c->isRunning() && c->gameObject().compareTag("MainCamera")) return c;
  return drawn(world);
}

void Camera::bind(Binder<Camera>& b) {
  b.field("depth", &Camera::depth).field("fieldOfView", &Camera::fieldOfView);
  b.field("orthographic", &Camera::orthographic).field("orthographicSize", &Camera::orthographicSize);
  b.field("nearClipPlane", &Camera::nearClipPlane).field("farClipPlane", &Camera::farClipPlane);
  b.field("clearColor", &Camera::clearColor).field("clearFlags", &Camera::clearFlags);
}

}  // namespace rh
