/*
 * Runs an alighting figure from its seat to the platform. Two timers in a row lead from sitting to
 * standing to step 1, and from there way points raise `counter` while onFrame walks to the
 * matching target. Until step 1 onFrame only shows CurrentState and leaves it to the timers.
 */
#include "stations/character_exit.h"

#include "platform/anim/animator.h"
#include "stations/passenger_walk_internal.h"

namespace rh {

template <int K>
void CharacterExit<K>::onCreate() {
  if (Animator* a = stations::figureAnimator(gameObject())) anim = a;
  if (!_me) _me = &transform();
  counter = 0;
  CurrentState = PlayAnim::SitAnim;
}

template <int K>
void CharacterExit<K>::onStart() {
  stations::reportUnset(*this, {{"Target1", bool(Target1)}, {"Target2", bool(Target2)}, {"Target3", bool(Target3)}});
  // The second delay is started by the first callback, so walking begins about 1.6 s after
  // onStart.
  invoke(&CharacterExit::ChangeStateExitToStand, 0.8f);
}

template <int K>
void CharacterExit<K>::ChangeStateExitToStand() {
  CurrentState = PlayAnim::ExittoStandAnim;
  invoke(&CharacterExit::ChangeStateWalk, 0.8f);
}

template <int K>
void CharacterExit<K>::onFrame() {
  // The bools of the state as it was: the animator shows a new state a frame later.
  if (Animator* a = anim.get()) stations::showState(*a, CurrentState);
  Transform* me = _me.get();
  // Step 0 matches neither branch, which keeps the seated or standing-up state from being
  // overwritten. A counter above 4 also changes nothing: the last state stays.
  if (counter >= 1 && counter <= 3) {
    CurrentState = PlayAnim::WalkAnim;
    const Ref<Transform>& target = counter == 1 ? Target1 : counter == 2 ? Target2 : Target3;
    if (Transform* t = target.get(); t && me)
      stations::walkStep(transform(), *me, t->position(), t->position(), speed, deltaTime());
  } else if (counter == 4) {
    CurrentState = PlayAnim::IdleAnim;
    if (Transform* t = Target3.get(); t && me) stations::turnToward(*me, t->position(), deltaTime());
  }
}

template class CharacterExit<1>;
template class CharacterExit<2>;
template class CharacterExit<3>;
template class CharacterExit<4>;

}  // namespace rh
