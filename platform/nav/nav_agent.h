#pragma once
// An object that walks the navigation mesh to a destination in scaled time:
// it follows the corners of the shortest way there, speeding up and slowing
// down at `acceleration`, and turns its heading toward where it goes.
#include <vector>

#include "platform/core/object.h"
#include "platform/data/binding.h"

namespace rh {

class NavAgent final : public Behaviour {
 public:
  float speed = 3.5f;            // world units per second at most
  float acceleration = 8;        // world units per second squared
  float angularSpeed = 120;      // degrees per second of heading change
  float stoppingDistance = 0;    // world units short of the destination where it stops
  bool autoBraking = true;       // slow down so as to stop at the destination
  bool isStopped = false;        // hold still (slowing at `acceleration`) but keep the way
  Vec3 destination{0, 0, 0};     // world position; writing it (data, automation) sets a new one; (0,0,0) from data = none
  Vec3 velocity{0, 0, 0};        // read: world units per second now
  float remainingDistance = 0;   // read: world units left along the way
  bool hasPath = false;          // read: walking to a destination

  NavAgent() = default;
  NavAgent(const NavAgent& o)
      : Behaviour(o), speed(o.speed), acceleration(o.acceleration), angularSpeed(o.angularSpeed),
        stoppingDistance(o.stoppingDistance), autoBraking(o.autoBraking), isStopped(o.isStopped),
        destination(o.destination) {}

  // Finds the way to `target`. An unreachable one logs a warning and the
  // agent stays where it is (returns false).
  bool setDestination(const Vec3& target);
  // Forgets the way and stands.
  void ResetPath();

  static void bind(Binder<NavAgent>& b);
  void onCreate() override;
  void onStart() override;
  void onFrame() override;

 private:
  void turnToward(const Vec3& direction, float dt);
  std::vector<Vec3> corners_;
  size_t next_ = 0;
  float currentSpeed_ = 0;
  Vec3 seenDestination_{0, 0, 0};
  bool pending_ = false;  // a destination from data, looked for when the agent starts
};

}  // namespace rh
