#pragma once
// Moves one part (a limb, a door leaf) from the bool parameters of an
// Animator: each listed parameter has a pose, an offset from the part's rest
// pose (taken when it starts) with an optional swing for walking limbs. The
// part blends toward the pose of the first listed parameter that is true, and
// back to rest when none is. Runs in the late frame, after game behaviours
// have set the bools, in scaled time (a paused game freezes its figures).
//
// Cheap enough for hundreds of figures: parameters are found once and kept
// by index, and a part that has settled on a pose without a swing writes
// nothing.
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/per_instance.h"
#include "platform/data/binding.h"

namespace rh {

// One pose of a part. Offsets are local: position in the parent's units,
// angles in degrees applied on top of the rest rotation.
struct AnimatorPose {
  std::string parameter;         // the Animator bool that selects this pose
  Vec3 position{0, 0, 0};        // local position offset from rest
  Vec3 euler{0, 0, 0};           // local Euler offset (degrees) from rest
  Vec3 swingAxis{1, 0, 0};       // local axis the swing turns about
  float swingAmplitude = 0;      // degrees either side; 0 for no swing
  float swingFrequency = 0;      // full swings per second
  float swingPhase = 0;          // degrees: 180 on the other leg

  static void bind(RecordBinder<AnimatorPose>& b) {
    b.field("parameter", &AnimatorPose::parameter).field("position", &AnimatorPose::position);
    b.field("euler", &AnimatorPose::euler).field("swingAxis", &AnimatorPose::swingAxis);
    b.field("swingAmplitude", &AnimatorPose::swingAmplitude).field("swingFrequency", &AnimatorPose::swingFrequency);
    b.field("swingPhase", &AnimatorPose::swingPhase);
  }
};

class AnimatorPoses final : public Behaviour {
 public:
  Ref<Animator> animator;            // empty: the nearest Animator on this object or its parents
  std::vector<AnimatorPose> poses;   // in priority order
  float blendSpeed = 4;              // pose weight per second: 4 blends fully in 0.25 s

  void onStart() override;
  void onLateFrame() override;

  // How far the part is into pose i (0 rest, 1 fully there); for tests and tools.
  float weight(size_t i) const { return i < state_->weights.size() ? state_->weights[i] : 0.0f; }

  static void bind(Binder<AnimatorPoses>& b);

 private:
  // Resolves the animator and the parameters once; warns for what is missing.
  void resolve();
  bool parameterOn(size_t i, const Animator& a);
  void apply();

  struct State {
    bool resolved = false;
    bool settled = false;  // the pose written last still holds: nothing to do
    Vec3 restPosition{0, 0, 0};
    Quat restRotation{1, 0, 0, 0};
    std::vector<float> weights;
    std::vector<int> slots;        // parameter index in the animator, -1 when missing
    std::vector<uint64_t> hashes;  // of each pose's parameter name: hashing it every frame was the cost
    // Settled on a pose without swing while the animator showed this epoch:
    // until a parameter changes there is nothing to look at (most parts of
    // seated or standing figures and closed doors, every frame).
    bool idle = false;
    const Animator* idleAnimator = nullptr;
    uint64_t idleEpoch = 0;
  };
  PerInstance<State> state_;
};

}  // namespace rh
