#include "actors/deer_run.h"

#include <algorithm>
#include <cmath>

namespace rh {

namespace {

constexpr float kTurnRate = 9;  // slerp factor per second of frame time

Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxStep) {
  const Vec3 gap = to - from;
  const float length = glm::length(gap);
  return length <= maxStep || length == 0 ? to : from + gap * (maxStep / length);
}

}  // namespace

void DeerRun::onStart() {
  counter = 1;
  if (!_me) _me = &transform();
  GameObject* m = model.get();
  ClipPlayer* player = m ? m->getComponent<ClipPlayer>() : nullptr;
  if (!player) return;
  for (const std::string& name : {Walkcarry, IdleAnim})
    if (ClipState* s = player->state(name)) s->wrapMode = WrapMode::Loop;
}

void DeerRun::onFrame() {
  // Each leg hands over as soon as it is done, so several can end in one frame.
  // Arrival counts only for the leg being walked: a course whose last target
  // lies on an earlier one would otherwise send the animal round for ever.
  const Ref<Transform>* legs[] = {&Target1, &Target2, &Target3};
  for (int leg = 1; leg <= 3; ++leg) {
    const Ref<Transform>& target = *legs[leg - 1];
    if (counter == leg && target) walkToward(*target.get());
    if (counter == leg && at(target)) counter = leg + 1;
  }
  if (counter == 4) play(IdleAnim);
}

void DeerRun::walkToward(const Transform& target) {
  const Vec3 goal = target.position();
  Transform& self = transform();
  Vec3 heading = goal - self.position();
  self.setPosition(moveTowards(self.position(), goal, speed * deltaTime()));
  heading.y = 0;
  if (Transform* turned = _me.get(); turned && glm::length(heading) > 1e-6f) {
    const float yaw = glm::degrees(std::atan2(heading.x, heading.z));
    const Quat toward = quatFromEuler({0, yaw, 0});
    const Quat turnedNow = glm::slerp(turned->rotation(), toward, std::clamp(deltaTime() * kTurnRate, 0.0f, 1.0f));
    turned->setRotation(quatFromEuler({0, eulerFromQuat(turnedNow).y, 0}));
  }
  play(Walkcarry);
}

bool DeerRun::at(const Ref<Transform>& target) const {
  const Transform* t = target.get();
  if (!t) return false;
  const Vec3 gap = t->position() - transform().position();
  return glm::dot(gap, gap) < 1e-10f;
}

void DeerRun::play(const std::string& state) {
  GameObject* m = model.get();
  if (ClipPlayer* player = m ? m->getComponent<ClipPlayer>() : nullptr; player && !state.empty()) player->play(state);
}

}  // namespace rh
