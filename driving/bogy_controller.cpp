/*
 * Each physics step aims at a point along the x-y line to the target, turns the object's up axis
 * toward the target and covers kCatchUp of the way to that point.
 */
#include "driving/bogy_controller.h"

#include <cmath>

namespace rh {

void bogyController::onStart() { targetPos = transform().position(); }

void bogyController::onPhysicsStep() {
  const GameObject* t = target.get();
  if (!t) return;
  Transform& me = transform();
  const Vec3 at = me.position();
  const Vec3 goal = t->transform().position();
  const Vec3 d(goal.x - at.x, goal.y - at.y, 0);
  const float len = std::sqrt(d.x * d.x + d.y * d.y);
  interpVelocity = len * kSpeedPerUnit;
  // Keeps the division away from zero when the object already sits on its target.
  const Vec3 dir = len > 0.00001f ? d / len : Vec3(0, 0, 0);
  // At distance 2 and a 0.02 s step the speed is 100, so the point lies 2 units ahead and, with no
  // offset, the object moves 0.5.
  targetPos = at + dir * interpVelocity * deltaTime();
  const Vec3 local = me.inverseTransformPoint(goal);
  angle = std::atan2(local.x, local.y) * 57.29578f;
  me.rotate(Vec3(0, 0, -angle));
  me.setPosition(at + (targetPos + offset - at) * kCatchUp);
}

}  // namespace rh
