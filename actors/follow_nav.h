#pragma once
// Movers on the navigation mesh. FollowNav walks a chain of waypoints: its
// agent is sent to waypoint i, and only AiWayPointIncrement markers move i on;
// after the last one it halts. PassangerBuggy1Move drives a buggy to its
// waypoint i and spins its wheels while its agent has a speed; CarSpeed gives
// it one. The scene sets the agents' speeds (FollowNav starts its at 0).
#include <vector>

#include "platform/behaviour.h"
#include "platform/nav/nav_agent.h"

namespace rh {

class FollowNav final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "FollowNav";
  Ref<Transform> PathGroup;
  std::vector<Ref<Transform>> target;  // built at start from PathGroup
  Vec3 destination{0, 0, 0};           // the last destination given to the agent
  Ref<NavAgent> agent;
  std::vector<Ref<GameObject>> Wheels;  // kept for the scene data
  int i = 0;                            // the waypoint walked to
  Ref<Transform> _me;                   // turned toward the waypoint; its own transform by default

  void onStart() override;
  void onLateFrame() override;

  static void bind(auto& b) {
    using T = FollowNav;
    b.field("PathGroup", &T::PathGroup)
        .field("target", &T::target)
        .field("destination", &T::destination, checkFiniteVector)
        .field("agent", &T::agent)
        .field("Wheels", &T::Wheels)
        .field("i", &T::i)
        .field("_me", &T::_me);
  }
};

// A trigger on the way of the buggies: the FollowNav of a "PBuggy1" … "PBuggy4"
// that enters it moves on to its next waypoint.
class AiWayPointIncrement final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "AiWayPointIncrement";
  void onTriggerEnter(Collider& other) override;
  static void bind(auto&) {}
};

class PassangerBuggy1Move final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "PassangerBuggy1Move";
  static constexpr float kCarSpeed = 12;
  Ref<Transform> PathGroup;
  std::vector<Ref<Transform>> target;  // from the scene, or GetPath
  Vec3 destination{0, 0, 0};
  Ref<NavAgent> agent;
  int i = 0;
  Ref<Transform> Wheel_RR, Wheel_RL, Wheel_FR, Wheel_FL;

  void onStart() override;
  void onFrame() override;
  // Builds target from PathGroup.
  void GetPath();
  void CarSpeed() {
    if (NavAgent* a = agent.get()) a->speed = kCarSpeed;
  }

  static void bind(auto& b) {
    using T = PassangerBuggy1Move;
    b.field("PathGroup", &T::PathGroup)
        .field("target", &T::target)
        .field("destination", &T::destination, checkFiniteVector)
        .field("agent", &T::agent)
        .field("i", &T::i)
        .field("Wheel_RR", &T::Wheel_RR)
        .field("Wheel_RL", &T::Wheel_RL)
        .field("Wheel_FR", &T::Wheel_FR)
        .field("Wheel_FL", &T::Wheel_FL);
    b.op("GetPath", &T::GetPath).op("CarSpeed", &T::CarSpeed);
  }
};

}  // namespace rh
