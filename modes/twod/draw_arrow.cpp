/*
 * Lines up a chain of pieces, each aimed at its successor and then tilted to fit the surface its
 * downward ray hits.
 */
#include "modes/twod/draw_arrow.h"

#include <cmath>

#include "platform/physics/physics_world.h"

namespace rh {

namespace {

// The shortest rotation taking unit vector a onto unit vector b.
Quat fromToRotation(const Vec3& a, const Vec3& b) {
  const float d = glm::dot(a, b);
  if (d > 0.999999f) return quatIdentity();
  // Opposite vectors make both 1 + d and the cross product vanish, so a half turn about some
  // perpendicular axis is used, with Y as fallback when a lies along X.
  if (d < -0.999999f) {
    Vec3 axis = glm::cross(Vec3(1, 0, 0), a);
    if (glm::length(axis) < 1e-6f) axis = glm::cross(Vec3(0, 1, 0), a);
    return glm::angleAxis(float(M_PI), glm::normalize(axis));
  }
  return glm::normalize(Quat(1 + d, glm::cross(a, b)));
}

}  // namespace

void DrawArrow::RefreshDirection() {
  PhysicsWorld* physics = engine().service<PhysicsWorld>();
  // Writing i + 1 avoids unsigned wraparound on an empty list; the last piece has no successor and
  // is left alone.
  for (size_t i = 0; i + 1 < Points.size(); ++i) {
    GameObject* piece = Points[i].get();
    GameObject* next = Points[i + 1].get();
    if (!piece || !next) continue;
    Transform& t = piece->transform();
    t.lookAt(next->transform().position());
    RaycastHit hit;
    // The ray follows the piece's own down axis, so lookAt has to come first.
    if (physics && physics->raycast(t.position(), -t.up(), kProbeDistance, hit))
      t.setRotation(fromToRotation(t.up(), hit.normal) * t.rotation());
  }
}

}  // namespace rh
