#pragma once
// Pieces the crash reactions of the collision behaviours share: the spark
// effect copied from a template and removed 0.45 s later, the crash sound on
// the behaviour's own audio source, the wreck copy that is shown and left
// where it stands, and the rotation from the up direction to a contact normal.
#include <string>

#include "platform/audio/audio_source.h"
#include "platform/behaviour.h"

namespace rh::driving {

inline constexpr float kSparkLife = 0.45f;

// Copies `effect` at the pose; the copy is destroyed after kSparkLife (scaled time).
void spark(World& world, const Ref<GameObject>& effect, const Vec3& position, const Quat& rotation);
// The same at the pose of `place` (nothing when either is missing).
void sparkAt(World& world, const Ref<GameObject>& effect, const Ref<GameObject>& place);
// Plays `clip` once at `volume` on the AudioSource of `self`'s object, if any.
void playOnce(const Component& self, const ClipId& clip, float volume);
// Shows `wreck` and takes it out of its parent, keeping its world pose.
void releaseWreck(const Ref<GameObject>& wreck);
inline void show(const Ref<GameObject>& o, bool shown) {
  if (GameObject* g = o.get()) g->setActive(shown);
}
// An error line "Train: TrainMove.ScrollbarSize: missing reference" when
// `present` is false: a reference the level needs is not set.
inline void requireRef(const Component& self, bool present, const char* field) {
  if (!present) engine().log().error(self.path() + ": " + std::string(self.typeName()) + "." + field + ": missing reference");
}
// The shortest rotation that turns `from` onto `to` (both unit vectors).
Quat fromToRotation(const Vec3& from, const Vec3& to);

}  // namespace rh::driving
