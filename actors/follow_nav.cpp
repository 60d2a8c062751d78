/*
 * Sends navigation agents along chains of waypoints. Both movers remember their last order in
 * destination and give a new one only when waypoint i lies more than a unit from it, which spares
 * the agent an order every frame. FollowNav's index is raised from outside by AiWayPointIncrement,
 * and its own late frame then acts on the change.
 */
#include "actors/follow_nav.h"

#include "actors/mover_steps.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace rh {
namespace {

constexpr float kTurnRate = 9;      // slerp factor per second of frame time
constexpr float kNewWaypoint = 1;   // a destination this near the waypoint is kept
constexpr float kWheelSpin = 500;   // degrees per second

// Waypoint i's position when i names one that still exists.
const Transform* waypointAt(const std::vector<Ref<Transform>>& chain, int i) {
  // The index is a public field bound without a range check, so both ends are tested here.
  return i >= 0 && size_t(i) < chain.size() ? chain[size_t(i)].get() : nullptr;
}

}  // namespace

void FollowNav::onStart() {
  if (!_me) _me = &transform();
  target.clear();
  if (const Transform* group = PathGroup.get()) actors::collectWaypoints(*group, target);
  agent = getComponent<NavAgent>();
  if (NavAgent* a = agent.get()) {
    // Starting from the agent's own destination means that a first waypoint within a unit of it
    // brings no new order.
    destination = a->destination;
    a->speed = 0;
    a->autoBraking = false;
  }
}

void FollowNav::onLateFrame() {
  const int count = int(target.size());
  if (i != count)
    if (const Transform* w = waypointAt(target, i); w && glm::length(destination - w->position()) > kNewWaypoint) {
      if (Transform* me = _me.get()) actors::turnHeadingToward(*me, w->position(), deltaTime() * kTurnRate);
      destination = w->position();
      if (NavAgent* a = agent.get()) a->setDestination(destination);
    }
  // With three waypoints, the marker that raises i from 2 to 3 ends the walk: i returns to 0 and
  // the agent stops. An empty chain lands here every frame.
  if (i >= count) {
    i = 0;
    if (NavAgent* a = agent.get()) a->speed = 0;
  }
}

void AiWayPointIncrement::onTriggerEnter(Collider& other) {
  GameObject& o = other.gameObject();
  for (const char* tag : {"PBuggy1", "PBuggy2", "PBuggy3", "PBuggy4"}) {
    if (!o.compareTag(tag)) continue;
    FollowNav* follower = o.getComponent<FollowNav>();
    // A buggy's collider may sit below the body that walks.
    if (!follower)
      if (Rigidbody* body = other.attachedRigidbody()) follower = body->gameObject().getComponent<FollowNav>();
    if (follower) ++follower->i;
  }
}

void PassangerBuggy1Move::onStart() {
  agent = getComponent<NavAgent>();
  if (NavAgent* a = agent.get()) destination = a->destination;
}

// Leaves i alone; if the new chain is shorter, onFrame() wraps it to 0.
void PassangerBuggy1Move::GetPath() {
  target.clear();
  if (const Transform* group = PathGroup.get()) actors::collectWaypoints(*group, target);
}

void PassangerBuggy1Move::onFrame() {
  const int count = int(target.size());
  if (i != count)
    if (const Transform* w = waypointAt(target, i); w && glm::length(destination - w->position()) > kNewWaypoint) {
      destination = w->position();
      if (NavAgent* a = agent.get()) a->setDestination(destination);
    }
  if (i >= count) i = 0;
  const NavAgent* a = agent.get();
  // Placed after the order, so a standing buggy still receives its destination and only its wheels
  // rest.
  if (!a || a->speed <= 0) return;
  const Vec3 spin{kWheelSpin * deltaTime(), 0, 0};
  for (const Ref<Transform>* wheel : {&Wheel_RR, &Wheel_RL, &Wheel_FR, &Wheel_FL})
    if (Transform* t = wheel->get()) t->rotate(spin);
}

}  // namespace rh
