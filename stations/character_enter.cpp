/*
 * Moves a boarding figure through its six steps, one frame at a time. `counter` picks the step:
 * way points raise it from outside, while onFrame itself changes it only for kind 4 at the seat.
 * Each frame first shows the state left by the frame before, then sets the new state and walks or
 * turns through the shared station helpers.
 */
#include "stations/character_enter.h"

#include "platform/anim/animator.h"
#include "stations/passenger_walk_internal.h"

namespace rh {

template <int K>
void CharacterEnter<K>::onStart() {
  // An animator found on the figure replaces the one stored in the scene; if none is found, the
  // stored one stays.
  if (Animator* a = stations::figureAnimator(gameObject())) anim = a;
  if (!_me) _me = &transform();
  counter = 1;
  CurrentState = PlayAnim::IdleAnim;
  stations::reportUnset(*this, {{"Target1", bool(Target1)}, {"Target2", bool(Target2)}, {"Target3", bool(Target3)},
                                {"Target4", bool(Target4)}, {"Target5", bool(Target5)}, {"SitLook", bool(SitLook)}});
}

// With a target, a facing point or `_me` missing the figure stands still, and as it then reaches
// no way point by walking, its step does not advance.
template <int K>
void CharacterEnter<K>::walk(const Ref<Transform>& target, const Ref<Transform>& facing) {
  Transform* t = target.get();
  Transform* f = facing.get();
  Transform* me = _me.get();
  if (!t || !f || !me) return;
  stations::walkStep(transform(), *me, t->position(), f->position(), speed, deltaTime());
}

template <int K>
void CharacterEnter<K>::onFrame() {
  // The bools of the state as it was: the animator shows a new state a frame later.
  if (Animator* a = anim.get()) stations::showState(*a, CurrentState);
  switch (counter) {
    case 1: CurrentState = PlayAnim::WalkAnim; walk(Target1, Target1); break;
    case 2: CurrentState = PlayAnim::WalkAnim; walk(Target2, Target2); break;
    case 3: CurrentState = PlayAnim::WalkAnim; walk(Target3, Target3); break;
    case 4: CurrentState = PlayAnim::ChnagetoSitAnim; walk(Target4, Target4); break;
    case 5:
      CurrentState = PlayAnim::SitAnim;
      walk(Target5, SitLook);
      if constexpr (K == 4) {
        // This kind needs no way point at its seat.
        if (Transform* seat = Target5.get()) {
          // Squared distance: 1e-10 means within 0.00001 units. The walk step lands on the target
          // itself and not just near it, so so small a limit can be met.
          const Vec3 d = transform().position() - seat->position();
          if (glm::dot(d, d) < 1e-10f) counter = 6;
        }
      }
      break;
    case 6:
      CurrentState = PlayAnim::SitAnim;
      if (Transform* me = _me.get(); me && SitLook) stations::turnToward(*me, SitLook->position(), deltaTime());
      break;
    default: break;
  }
}

// The member bodies live in this source, so each kind used elsewhere must be instantiated here.
template class CharacterEnter<1>;
template class CharacterEnter<2>;
template class CharacterEnter<3>;
template class CharacterEnter<4>;

}  // namespace rh
