/*
 * Blends a part between its rest pose and the offsets its Animator's bools select. onStart records
 * the rest pose and calls resolve, which maps each pose to a parameter index; until then
 * onLateFrame does nothing. Each late frame picks one target pose, moves the weights toward it and
 * lets apply write the transform. The weights, slots and hashes in state_ run parallel to poses.
 */
#include "platform/anim/animator_poses.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/checks.h"
#include "platform/core/engine.h"

namespace rh {

namespace {

// Returns the first problem found, or an empty string for a valid list. A second pose on the same
// parameter is refused because the first match wins, so it could never be chosen.
std::string checkPoses(const AnimatorPoses& p) {
  for (size_t i = 0; i < p.poses.size(); ++i) {
    const AnimatorPose& pose = p.poses[i];
    const std::string where = "poses[" + std::to_string(i) + "]";
    if (pose.parameter.empty()) return where + ".parameter: must not be empty";
    for (size_t j = 0; j < i; ++j)
      if (p.poses[j].parameter == pose.parameter)
        return where + ".parameter: '" + pose.parameter + "' already has a pose at poses[" + std::to_string(j) + "]";
    if (!isFinite(pose.position)) return where + ".position: must be finite";
    if (!isFinite(pose.euler)) return where + ".euler: must be finite";
    if (!isFinite(pose.swingAmplitude)) return where + ".swingAmplitude: must be finite";
    if (!isFinite(pose.swingPhase)) return where + ".swingPhase: must be finite";
    if (!isFinite(pose.swingFrequency) || pose.swingFrequency < 0)
      return where + ".swingFrequency: must be 0 or more";
    // apply normalizes the axis only when the amplitude is not 0; a zero axis would turn the
    // rotation into NaN there, but is harmless on a pose without a swing.
    if (!isFinite(pose.swingAxis) || (pose.swingAmplitude != 0 && glm::length(pose.swingAxis) < 1e-6f))
      return where + ".swingAxis: must be a finite, non-zero axis";
  }
  return {};
}

}  // namespace

void AnimatorPoses::onStart() {
  state_->restPosition = transform().localPosition();
  state_->restRotation = transform().localRotation();
  state_->weights.assign(poses.size(), 0.0f);
  // Makes the first late frame write the transform even if every weight already equals its goal.
  state_->settled = false;
  resolve();
  // A part starts in the pose its animator shows at load (a seated passenger, a
  // closed door) instead of blending into it from rest.
  if (const Animator* a = animator.get(); a && state_->slots.size() == poses.size())
    for (size_t i = 0; i < poses.size(); ++i)
      if (parameterOn(i, *a)) {
        // Only the first true parameter counts, the same priority onLateFrame uses; otherwise the
        // part would start in a mix of poses.
        state_->weights[i] = 1;
        break;
      }
}

void AnimatorPoses::resolve() {
  State& s = *state_;
  s.resolved = true;
  Animator* a = animator.get();
  if (!a) a = gameObject().getComponentInParent<Animator>();
  if (!a) {
    engine().log().warning("AnimatorPoses on '" + path() + "': no Animator on the object or its parents");
    return;
  }
  animator = a;
  s.slots.assign(poses.size(), -1);
  s.hashes.resize(poses.size());
  for (size_t i = 0; i < poses.size(); ++i) {
    const uint64_t h = s.hashes[i] = animatorParamHash(poses[i].parameter);
    for (size_t k = 0; k < a->parameters.size(); ++k)
      if (a->parameters.slot(k).hash == h) s.slots[i] = int(k);
    const int k = s.slots[i];
    if (k < 0)
      engine().log().warning("AnimatorPoses on '" + path() + "': parameter '" + poses[i].parameter +
                             "' does not exist on the Animator of '" + a->path() + "'");
    else if (a->parameters.slot(size_t(k)).type != AnimatorParamType::Bool)
      engine().log().warning("AnimatorPoses on '" + path() + "': parameter '" + poses[i].parameter +
                             "' is not a Bool");
  }
}

// The cached index is trusted only while the slot there still has the expected hash. k is a
// reference, so a newly found index is kept for later frames, and a name that is gone stays at -1
// and reads as off.
bool AnimatorPoses::parameterOn(size_t i, const Animator& a) {
  int& k = state_->slots[i];
  if (k < 0) return false;
  const uint64_t h = state_->hashes[i];
  if (size_t(k) >= a.parameters.size() || a.parameters.slot(size_t(k)).hash != h) {
    // The animator's list was replaced since: look the name up again, quietly.
    k = -1;
    for (size_t j = 0; j < a.parameters.size(); ++j)
      if (a.parameters.slot(j).hash == h) k = int(j);
    if (k < 0) return false;
  }
  const AnimatorParameters::Slot& slot = a.parameters.slot(size_t(k));
  return slot.type == AnimatorParamType::Bool && slot.value.b;
}

void AnimatorPoses::onLateFrame() {
  State& s = *state_;
  if (!s.resolved || s.weights.size() != poses.size()) return;
  const Animator* a = animator.get();
  if (!a || s.slots.size() != poses.size()) return;
  // Weights, target and transform can't change while the same animator shows the same epoch, so
  // the whole scan is skipped.
  if (s.idle && a == s.idleAnimator && a->parameters.epoch() == s.idleEpoch) return;

  int target = -1;
  for (size_t i = 0; i < poses.size() && target < 0; ++i)
    if (parameterOn(i, *a)) target = int(i);

  // With blendSpeed 4 and a 1/60 s frame the step is about 0.067, or some 15 frames for a full
  // blend. The min and max below land exactly on the goal, which the equality test relies on.
  const float step = blendSpeed * deltaTime();
  bool moved = false;
  for (size_t i = 0; i < poses.size(); ++i) {
    const float goal = int(i) == target ? 1.0f : 0.0f;
    float& w = s.weights[i];
    if (w == goal) continue;
    w = w < goal ? std::min(goal, w + step) : std::max(goal, w - step);
    moved = true;
  }
  const bool swinging = target >= 0 && poses[size_t(target)].swingAmplitude != 0 &&
                        poses[size_t(target)].swingFrequency > 0 && deltaTime() > 0;
  // Unlike swinging, this ignores the clock. A swinging part in a paused game must not go idle,
  // since resuming changes no parameter and the epoch test would keep it frozen.
  const bool canSwing = target >= 0 && poses[size_t(target)].swingAmplitude != 0 &&
                        poses[size_t(target)].swingFrequency > 0;
  // Uses settled from the previous frame, so idling comes late: the frame after the last weight
  // change writes once more and settles, and the next one goes idle.
  s.idle = !moved && !canSwing && s.settled;
  s.idleAnimator = a;
  s.idleEpoch = a->parameters.epoch();
  if (!moved && !swinging && s.settled) return;
  apply();
  s.settled = !moved && !swinging;
}

// Sums every pose by weight, so a change of pose cross-fades: a quarter of the way through, the
// old pose counts 0.75 and the new one 0.25.
void AnimatorPoses::apply() {
  const State& s = *state_;
  Vec3 position = s.restPosition;
  Vec3 euler{0, 0, 0};
  Quat swing = quatIdentity();
  const double t = time();
  for (size_t i = 0; i < poses.size(); ++i) {
    const float w = s.weights[i];
    if (w == 0) continue;
    const AnimatorPose& p = poses[i];
    position += p.position * w;
    euler += p.euler * w;
    if (p.swingAmplitude != 0) {
      // Phase on the run's scaled clock, so limbs of one figure stay in step.
      const double cycles = t * double(p.swingFrequency) + double(p.swingPhase) / 360.0;
      // Dropping whole cycles keeps the sine's argument small in long runs. At 1 swing per second
      // and t = 0.25, phase 0 gives sin = 1 and phase 180 gives 0.75 cycles, sin = -1: opposite
      // legs.
      const float angle = w * p.swingAmplitude * float(std::sin(2 * std::numbers::pi * (cycles - std::floor(cycles))));
      swing = swing * glm::angleAxis(glm::radians(angle), glm::normalize(p.swingAxis));
    }
  }
  transform().setLocalPosition(position);
  // Read right to left: the swing turns first, about the part's own axis, then the pose offset,
  // then the rest rotation.
  transform().setLocalRotation(s.restRotation * quatFromEuler(euler) * swing);
}

void AnimatorPoses::bind(Binder<AnimatorPoses>& b) {
  b.field("animator", &AnimatorPoses::animator).field("poses", &AnimatorPoses::poses);
  b.field("blendSpeed", &AnimatorPoses::blendSpeed, checkPositive);
  b.check(&checkPoses);
}

}  // namespace rh
