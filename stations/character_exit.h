#pragma once
// An alighting passenger: sits in the train, stands up 0.8 s after it
// starts, sets off 0.8 s later and walks through Target1 … Target3, each way
// point it reaches (PassExitKWaypoint, reacting to "PassangerExitK")
// advancing `counter`; at the end it stands facing Target3. The animator
// shows a state one frame after it is taken. The four kinds differ only in
// the tag their way points react to.
#include "platform/behaviour.h"
#include "stations/pass_waypoint.h"
#include "stations/passenger_walk.h"

namespace rh {

class Collider;

inline constexpr const char* kExitNames[] = {"Character1Exit", "Character2Exit", "Character3Exit", "Character4Exit"};
inline constexpr const char* kExitWaypointNames[] = {"PassExit1Waypoint", "PassExit2Waypoint", "PassExit3Waypoint",
                                                     "PassExit4Waypoint"};
inline constexpr const char* kExitTags[] = {"PassangerExit1", "PassangerExit2", "PassangerExit3", "PassangerExit4"};

template <int K>
class CharacterExit final : public Behaviour {
  static_assert(K >= 1 && K <= 4);

 public:
  static constexpr const char* kTypeName = kExitNames[K - 1];
  static constexpr const char* kTag = kExitTags[K - 1];  // what its way points react to
  static constexpr const char* kWaypointTypeName = kExitWaypointNames[K - 1];
  using PlayAnim = ExitPlayAnim;
  Ref<Transform> Target1, Target2, Target3;  // way points in walking order
  float speed = 0;                           // units per second
  int counter = 0;                           // step 0 (seated) … 4 (arrived)
  Ref<Transform> _me;                        // turned; empty: the figure's own
  Ref<Animator> anim;                        // taken when created
  PlayAnim CurrentState = PlayAnim::SitAnim;

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void ChangeStateExitToStand();
  void ChangeStateWalk() { counter = 1; }

  static void bind(auto& b) {
    using T = CharacterExit;
    b.field("Target1", &T::Target1).field("Target2", &T::Target2).field("Target3", &T::Target3);
    b.field("speed", &T::speed, checkNonNegative).field("counter", &T::counter).field("_me", &T::_me);
    b.field("anim", &T::anim).field("CurrentState", &T::CurrentState);
    b.op("ChangeStateExitToStand", &T::ChangeStateExitToStand).op("ChangeStateWalk", &T::ChangeStateWalk);
  }
};

using Character1Exit = CharacterExit<1>;
using Character2Exit = CharacterExit<2>;
using Character3Exit = CharacterExit<3>;
using Character4Exit = CharacterExit<4>;
template <int K>
using PassExitWaypoint = PassWaypoint<CharacterExit<K>>;
using PassExit1Waypoint = PassExitWaypoint<1>;
using PassExit2Waypoint = PassExitWaypoint<2>;
using PassExit3Waypoint = PassExitWaypoint<3>;
using PassExit4Waypoint = PassExitWaypoint<4>;

}  // namespace rh
