#pragma once
// What the boarding and alighting figures share: their animation states, the
// animator bools each state shows, and the walking step.
#include <utility>
#include <vector>

#include "platform/behaviour.h"

namespace rh {

class Animator;
template <class E>
struct EnumTraits;

// Boarding figure states (values as stored in scenes).
enum class EnterPlayAnim { IdleAnim = 0, WalkAnim = 1, ChnagetoSitAnim = 2, SitAnim = 3 };
// Alighting figure states.
enum class ExitPlayAnim { SitAnim = 0, ExittoStandAnim = 1, WalkAnim = 2, IdleAnim = 3 };

template <>
struct EnumTraits<EnterPlayAnim> {
  static constexpr std::pair<const char*, EnterPlayAnim> names[] = {{"IdleAnim", EnterPlayAnim::IdleAnim},
                                                                    {"WalkAnim", EnterPlayAnim::WalkAnim},
                                                                    {"ChnagetoSitAnim", EnterPlayAnim::ChnagetoSitAnim},
                                                                    {"SitAnim", EnterPlayAnim::SitAnim}};
};
template <>
struct EnumTraits<ExitPlayAnim> {
  static constexpr std::pair<const char*, ExitPlayAnim> names[] = {{"SitAnim", ExitPlayAnim::SitAnim},
                                                                   {"ExittoStandAnim", ExitPlayAnim::ExittoStandAnim},
                                                                   {"WalkAnim", ExitPlayAnim::WalkAnim},
                                                                   {"IdleAnim", ExitPlayAnim::IdleAnim}};
};

namespace stations {

// Sets "Idle", "Walk", "ChangetoSit", "Sit" from a boarding state.
void showState(Animator& anim, EnterPlayAnim state);
// Sets "Idle", "Walk", "ExitToStand", "Sit" from an alighting state.
void showState(Animator& anim, ExitPlayAnim state);

// One frame of walking: `figure` moves toward `target` by at most speed × dt
// (never past it); `me` turns toward looking at `facing` by a slerp of dt × 9
// and keeps only its heading.
void walkStep(Transform& figure, Transform& me, const Vec3& target, const Vec3& facing, float speed, float dt);
// The same turn without the move, keeping pitch and roll (a seated or
// standing figure turning to what it faces).
void turnToward(Transform& me, const Vec3& facing, float dt);

// The animator a figure takes at start: on itself, else below it.
Animator* figureAnimator(GameObject& figure);

// The figures inside one way point, counted by their colliders: a figure whose
// colliders lie below its root is one figure entering, however many of them
// cross, so it goes on one step and not one per collider.
class Occupants {
 public:
  // True for the first of the figure's colliders to come in.
  bool enter(GameObject& figure);
  void exit(GameObject& figure);

 private:
  std::vector<std::pair<Ref<GameObject>, int>> inside_;
};

}  // namespace stations
}  // namespace rh
