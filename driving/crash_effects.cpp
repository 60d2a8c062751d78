/*
 * Provides the separate steps of a crash reaction, where an unset reference or empty clip simply
 * means nothing happens, and the rotation that turns an effect to a direction. sparkAt only looks
 * up the pose and leaves copying and timed removal to spark.
 */
#include "driving/crash_effects.h"

#include <cmath>

namespace rh::driving {

void spark(World& world, const Ref<GameObject>& effect, const Vec3& position, const Quat& rotation) {
  const GameObject* source = effect.get();
  if (!source) return;
  GameObject* copy = world.instantiate(*source, position, rotation);
  if (copy) world.destroy(copy, kSparkLife);
}

void sparkAt(World& world, const Ref<GameObject>& effect, const Ref<GameObject>& place) {
  if (const GameObject* p = place.get()) spark(world, effect, p->transform().position(), p->transform().rotation());
}

void playOnce(const Component& self, const ClipId& clip, float volume) {
  if (clip.empty()) return;
  if (AudioSource* source = self.getComponent<AudioSource>()) source->playOneShot(clip, volume);
}

void releaseWreck(const Ref<GameObject>& wreck) {
  GameObject* w = wreck.get();
  if (!w) return;
  w->setActive(true);
  w->transform().setParent(nullptr, true);
}

Quat fromToRotation(const Vec3& from, const Vec3& to) {
  const float d = glm::dot(from, to);
  // For nearly opposite vectors both 1 + d and the cross product approach zero, leaving nothing to
  // normalize below.
  if (d < -0.999999f) {
    // Opposite: half a turn about any axis across `from`.
    Vec3 axis = glm::cross(Vec3{1, 0, 0}, from);
    // When `from` lies along x the first cross product vanishes, so z is used instead.
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vec3{0, 0, 1}, from);
    axis = glm::normalize(axis);
    return Quat(0, axis.x, axis.y, axis.z);
  }
  const Vec3 c = glm::cross(from, to);
  // Normalizing (1 + cos, sin · axis) halves the angle as a quaternion needs: a right angle gives
  // (1, axis), then (0.707, 0.707 · axis).
  return glm::normalize(Quat(1 + d, c.x, c.y, c.z));
}

}  // namespace rh::driving
