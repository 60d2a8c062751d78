#pragma once
// A boarding passenger: walks through Target1 … Target4 to its seat Target5,
// then sits facing SitLook. Each way point it reaches (PassEnterKWaypoint,
// reacting to "PassangerEnterK") advances `counter`; the animator shows a
// state one frame after it is taken. The four kinds differ only in the tag
// their way points react to, except that kind 4 sits down by itself once it
// stands exactly on Target5.
#include "platform/behaviour.h"
#include "stations/pass_waypoint.h"
#include "stations/passenger_walk.h"

namespace rh {

class Collider;

inline constexpr const char* kEnterNames[] = {"Character1Enter", "Character2Enter", "Character3Enter",
                                              "Character4Enter"};
inline constexpr const char* kEnterWaypointNames[] = {"PassEnter1Waypoint", "PassEnter2Waypoint",
                                                      "PassEnter3Waypoint", "PassEnter4Waypoint"};
inline constexpr const char* kEnterTags[] = {"PassangerEnter1", "PassangerEnter2", "PassangerEnter3",
                                             "PassangerEnter4"};

template <int K>
class CharacterEnter final : public Behaviour {
  static_assert(K >= 1 && K <= 4);

 public:
  static constexpr const char* kTypeName = kEnterNames[K - 1];
  static constexpr const char* kTag = kEnterTags[K - 1];  // what its way points react to
  static constexpr const char* kWaypointTypeName = kEnterWaypointNames[K - 1];
  using PlayAnim = EnterPlayAnim;
  Ref<Transform> Target1, Target2, Target3, Target4, Target5;  // way points in walking order; Target5 the seat
  Ref<Transform> SitLook;                                      // what the seated figure faces
  float speed = 0;                                             // units per second
  int counter = 1;                                             // step 1 … 6
  Ref<Transform> _me;                                          // turned; empty: the figure's own
  Ref<Animator> anim;                                          // taken at start
  PlayAnim CurrentState = PlayAnim::IdleAnim;

  void onStart() override;
  void onFrame() override;

  static void bind(auto& b) {
    using T = CharacterEnter;
    b.field("Target1", &T::Target1).field("Target2", &T::Target2).field("Target3", &T::Target3);
    b.field("Target4", &T::Target4).field("Target5", &T::Target5).field("SitLook", &T::SitLook);
    b.field("speed", &T::speed, checkNonNegative).field("counter", &T::counter).field("_me", &T::_me);
    b.field("anim", &T::anim).field("CurrentState", &T::CurrentState);
  }

 private:
  void walk(const Ref<Transform>& target, const Ref<Transform>& facing);
};

using Character1Enter = CharacterEnter<1>;
using Character2Enter = CharacterEnter<2>;
using Character3Enter = CharacterEnter<3>;
using Character4Enter = CharacterEnter<4>;
template <int K>
using PassEnterWaypoint = PassWaypoint<CharacterEnter<K>>;
using PassEnter1Waypoint = PassEnterWaypoint<1>;
using PassEnter2Waypoint = PassEnterWaypoint<2>;
using PassEnter3Waypoint = PassEnterWaypoint<3>;
using PassEnter4Waypoint = PassEnterWaypoint<4>;

}  // namespace rh
