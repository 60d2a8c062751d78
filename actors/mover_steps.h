#pragma once
// Steps the actors' movers share: the waypoint chain read from a group, and
// the turn part of the way toward a point that keeps only the heading.
#include <algorithm>
#include <vector>

#include "platform/core/object.h"

namespace rh::actors {

// Every transform below `group`, all depths, in hierarchy order (depth first),
// without `group` itself.
inline void collectWaypoints(const Transform& group, std::vector<Ref<Transform>>& out) {
  for (int k = 0; k < group.childCount(); ++k) {
    Transform* c = group.child(k);
    out.emplace_back(c);
    collectWaypoints(*c, out);
  }
}

// Turns `me` toward `target` by spherical interpolation with factor `t`
// (clamped to 0..1), then keeps only its heading: Euler angles (0, y, 0).
inline void turnHeadingToward(Transform& me, const Vec3& target, float t) {
  const Vec3 dir = target - me.position();
  if (glm::length(dir) > 1e-6f) {
    // glm's quatLookAt looks down -z; our forward is +z.
    const Quat wanted = glm::quatLookAtLH(glm::normalize(dir), kUp);
    me.setRotation(glm::slerp(me.rotation(), wanted, std::clamp(t, 0.0f, 1.0f)));
  }
  me.setEulerAngles(Vec3{0, me.eulerAngles().y, 0});
}

}  // namespace rh::actors
