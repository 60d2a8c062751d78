/*
 * Holds the movement, animator and counting helpers that both passenger families call. walkStep
 * moves first and then turns, turnToward only turns, and both take their rotation from `turned`.
 * Occupants keeps a collider count per figure, so enter and exit calls have to come in pairs.
 */
#include "stations/passenger_walk.h"

#include <algorithm>

#include "platform/anim/animator.h"

namespace rh::stations {

void showState(Animator& anim, EnterPlayAnim s) {
  anim.setBool("Idle", s == EnterPlayAnim::IdleAnim);
  anim.setBool("Walk", s == EnterPlayAnim::WalkAnim);
  anim.setBool("ChangetoSit", s == EnterPlayAnim::ChnagetoSitAnim);
  anim.setBool("Sit", s == EnterPlayAnim::SitAnim);
}

void showState(Animator& anim, ExitPlayAnim s) {
  anim.setBool("Idle", s == ExitPlayAnim::IdleAnim);
  anim.setBool("Walk", s == ExitPlayAnim::WalkAnim);
  anim.setBool("ExitToStand", s == ExitPlayAnim::ExittoStandAnim);
  anim.setBool("Sit", s == ExitPlayAnim::SitAnim);
}

namespace {

Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxStep) {
  const Vec3 d = to - from;
  const float len = glm::length(d);
  // Returns the target itself on the last step, so arrival is exact: with speed 2 and dt 0.02 the
  // step is 0.04, and a figure 0.03 away lands on it. A zero length must not reach the division.
  if (len <= maxStep || len == 0) return to;
  return from + d / len * maxStep;
}

// The rotation `me` slerps to; false when `facing` is where `me` stands, where
// there is no direction to look along and the figure keeps its rotation.
bool turned(const Transform& me, const Vec3& facing, float dt, Quat& out) {
  const Vec3 dir = facing - me.position();
  // Normalising a zero vector would give no usable direction.
  if (glm::dot(dir, dir) < 1e-12f) return false;
  const Quat look = glm::quatLookAtLH(glm::normalize(dir), kUp);
  // At dt 0.02 this covers 0.18 of the remaining angle. From about 0.11 s on, the clamp makes it
  // the full turn and no more.
  out = glm::slerp(me.rotation(), look, std::clamp(dt * 9.0f, 0.0f, 1.0f));
  return true;
}

}  // namespace

void walkStep(Transform& figure, Transform& me, const Vec3& target, const Vec3& facing, float speed, float dt) {
  figure.setPosition(moveTowards(figure.position(), target, speed * dt));
  Quat q;
  if (!turned(me, facing, dt, q)) return;
  // Only yaw is kept, so a target higher or lower than the figure does not tilt it.
  me.setEulerAngles({0, eulerFromQuat(q).y, 0});
}

void turnToward(Transform& me, const Vec3& facing, float dt) {
  Quat q;
  if (turned(me, facing, dt, q)) me.setRotation(q);
}

bool Occupants::enter(GameObject& figure) {
  // Entries whose reference has gone empty can no longer match a figure, so they are dropped
  // before counting.
  std::erase_if(inside_, [](const auto& e) { return !e.first; });
  for (auto& [who, colliders] : inside_)
    if (who.get() == &figure) return ++colliders == 1;
  inside_.emplace_back(Ref<GameObject>(&figure), 1);
  return true;
}

void Occupants::exit(GameObject& figure) {
  // An entry stays in the list at 0, and the next enter brings it back to 1. Below 0, that enter
  // would not count as the first.
  for (auto& [who, colliders] : inside_)
    if (who.get() == &figure && colliders > 0) --colliders;
}

Animator* figureAnimator(GameObject& figure) {
  if (Animator* a = figure.getComponent<Animator>()) return a;
  return figure.getComponentInChildren<Animator>(true);
}

}  // namespace rh::stations

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "stations/passenger_walk_internal.h"

namespace rh::stations {

GameObject* taggedObject(Collider& c, std::string_view tag) {
  if (c.gameObject().compareTag(tag)) return &c.gameObject();
  if (Rigidbody* body = c.attachedRigidbody(); body && body->gameObject().compareTag(tag)) return &body->gameObject();
  return nullptr;
}

// Only logs; the figure runs on with the field empty.
void reportUnset(const Component& figure, std::initializer_list<std::pair<const char*, bool>> fields) {
  for (const auto& [name, set] : fields)
    if (!set)
      figure.engine().log().error(std::string(figure.typeName()) + " on '" + figure.path() + "': " + name +
                                  " is not set");
}

}  // namespace rh::stations
