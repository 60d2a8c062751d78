/*
 * Moves an object along the corners that NavWorld::findPath returns, at a speed that ramps up and
 * down. setDestination stores the corners and the distance along them; onFrame then uses that
 * distance up each frame, sets position and velocity, and turns the object by turnToward. Writing
 * the `destination` field works too, because onFrame compares it with seenDestination_ before it
 * does anything else. On arrival the way is dropped but `destination` keeps its value, so the same
 * goal is not searched for again.
 */
#include "platform/nav/nav_agent.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"
#include "platform/nav/nav_mesh.h"

namespace rh {

namespace {
std::string describe(const Vec3& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%g, %g, %g)", v.x, v.y, v.z);
  return buf;
}
}  // namespace

void NavAgent::bind(Binder<NavAgent>& b) {
  b.field("speed", &NavAgent::speed)
      .field("acceleration", &NavAgent::acceleration)
      .field("angularSpeed", &NavAgent::angularSpeed)
      .field("stoppingDistance", &NavAgent::stoppingDistance)
      .field("autoBraking", &NavAgent::autoBraking)
      .field("isStopped", &NavAgent::isStopped)
      .field("destination", &NavAgent::destination)
      .field("velocity", &NavAgent::velocity)
      .field("remainingDistance", &NavAgent::remainingDistance)
      .field("hasPath", &NavAgent::hasPath);
  b.op("ResetPath", &NavAgent::ResetPath);
}

void NavAgent::onCreate() {
  // An agent given no destination has its own position as one.
  pending_ = destination != Vec3(0, 0, 0);
  if (!pending_) destination = transform().position();
  // Matching the two here keeps the first onFrame from taking the initial value for a newly
  // written destination.
  seenDestination_ = destination;
}

void NavAgent::onStart() {
  NavWorld::of(engine()).ensureBuilt();
  if (pending_) setDestination(destination);
  pending_ = false;
}

void NavAgent::ResetPath() {
  corners_.clear();
  next_ = 0;
  hasPath = false;
  remainingDistance = 0;
}

// A new way found while walking leaves currentSpeed_ alone, so the agent carries its speed into
// it.
bool NavAgent::setDestination(const Vec3& target) {
  destination = target;
  seenDestination_ = target;
  if (!isFinite(target)) {
    engine().log().warning(gameObject().path() + ": NavAgent: the destination is not finite; the agent stays");
    ResetPath();
    return false;
  }
  std::vector<Vec3> corners;
  std::string why;
  if (!NavWorld::of(engine()).findPath(transform().position(), target, corners, why)) {
    engine().log().warning(gameObject().path() + ": NavAgent: destination " + describe(target) +
                           " cannot be reached: " + why + "; the agent stays");
    ResetPath();
    velocity = {0, 0, 0};
    currentSpeed_ = 0;
    return false;
  }
  corners_ = std::move(corners);
  // Corner 0 is the agent's own place snapped to the mesh, so walking begins at corner 1. A lone
  // corner is the goal itself and must not be skipped.
  next_ = corners_.size() > 1 ? 1 : 0;
  hasPath = true;
  remainingDistance = 0;
  Vec3 at = transform().position();
  for (size_t i = next_; i < corners_.size(); ++i) {
    remainingDistance += glm::length(corners_[i] - at);
    at = corners_[i];
  }
  return true;
}

void NavAgent::turnToward(const Vec3& direction, float dt) {
  const Vec3 flat{direction.x, 0, direction.z};
  if (glm::length(flat) < 1e-6f) return;
  Transform& t = transform();
  const float want = glm::degrees(std::atan2(flat.x, flat.z));
  const float have = t.eulerAngles().y;
  // The remainder lies within -180 to 180, which picks the shorter way round: want 170 and have
  // -170 differ by 340, giving a turn of -20.
  const float diff = std::remainder(want - have, 360.0f);
  const float turn = std::clamp(diff, -angularSpeed * dt, angularSpeed * dt);
  t.setRotation(quatFromEuler({0, have + turn, 0}));
}

void NavAgent::onFrame() {
  if (destination != seenDestination_) setDestination(destination);
  const float dt = engine().clock().deltaTime();
  // Velocity is divided by dt below, so a frame in which no time passes ends here.
  if (dt <= 0) return;
  Transform& t = transform();
  if (!hasPath) {
    currentSpeed_ = 0;
    velocity = {0, 0, 0};
    return;
  }

  // The speed wanted now: full, less near the end when braking, none when stopped.
  const float left = std::max(0.0f, remainingDistance - stoppingDistance);
  float want = isStopped ? 0 : std::max(0.0f, speed);
  // Braking follows v = sqrt(2 * a * d): with acceleration 8 and 1 unit left the cap is 4, so the
  // default speed of 3.5 starts to drop about 0.77 units before the stopping point.
  if (autoBraking && !isStopped) want = std::min(want, std::sqrt(2 * std::max(acceleration, 0.0f) * left));
  const float step = std::max(acceleration, 0.0f) * dt;
  currentSpeed_ = currentSpeed_ < want ? std::min(want, currentSpeed_ + step) : std::max(want, currentSpeed_ - step);

  // Walk the corners: the straight way between them stays on the mesh.
  float move = std::min(currentSpeed_ * dt, left);
  Vec3 at = t.position();
  Vec3 heading{0, 0, 0};
  // One frame may pass several corners: with move 0.5 and a corner 0.2 away, the agent takes that
  // corner and spends the other 0.3 on the next leg.
  while (move > 0 && next_ < corners_.size()) {
    const Vec3 to = corners_[next_] - at;
    const float len = glm::length(to);
    if (len > 1e-6f) heading = to / len;
    if (len <= move) {
      at = corners_[next_++];
      move -= len;
      remainingDistance -= len;
    } else {
      at += heading * move;
      remainingDistance -= move;
      move = 0;
    }
  }
  remainingDistance = std::max(0.0f, remainingDistance);
  const Vec3 before = t.position();
  t.setPosition(at);
  velocity = (at - before) / dt;
  if (glm::length(heading) > 0) turnToward(heading, dt);
  // The small margin absorbs rounding left by the subtractions above, which could otherwise keep
  // the agent walking just short of its goal.
  if (remainingDistance <= stoppingDistance + 1e-4f) {
    ResetPath();
    currentSpeed_ = 0;
    velocity = {0, 0, 0};
  }
}

}  // namespace rh
