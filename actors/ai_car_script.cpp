/*
 * Drives a road car by writing steer angles, motor torque and brake torque to its wheel colliders
 * every frame. The four steps of onFrame depend on their order: drive() works out currentSpeed and
 * releases the brakes, sense() may apply them again, and holdTopSpeed() has the last word. The
 * maxTorque chosen there reaches the motor in the next frame's drive(). What differs between the
 * two cars comes from a RoadCarTwin and the virtual sawPlayer().
 */
#include "actors/ai_car_script.h"

#include <cmath>

#include "actors/mover_steps.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "progress/keys.h"

namespace rh {
namespace {

constexpr std::string_view kTrafficTags[] = {"Traffic", "StopTraffic"};
constexpr std::string_view kFollowTags[] = {"Player", "Traffic", "StopTraffic"};
// Written last in the frame, so above top speed all four wheels end with this torque, whatever
// sense() set.
constexpr float kOverSpeedBrake = 200;
constexpr float kHornPause = 10;

// The hit collider's object or the body it belongs to carries the tag (a
// train's colliders lie below the object tagged "Player").
bool hitTagged(const RaycastHit& hit, std::string_view tag) {
  if (hit.gameObject && hit.gameObject->compareTag(tag)) return true;
  return hit.rigidbody && hit.rigidbody->gameObject().compareTag(tag);
}

bool hitAny(const RaycastHit& hit, std::span<const std::string_view> tags) {
  for (std::string_view t : tags)
    if (hitTagged(hit, t)) return true;
  return false;
}

void setMotor(const Ref<WheelCollider>& w, float torque) {
  if (WheelCollider* c = w.get()) c->motorTorque = torque;
}
void setBrake(const Ref<WheelCollider>& w, float torque) {
  if (WheelCollider* c = w.get()) c->brakeTorque = torque;
}

}  // namespace

const RoadCarTwin AICarScript::kTwin{1500, kTrafficTags, kTrafficTags, false};
const RoadCarTwin FollowScript::kTwin{500, kFollowTags, kFollowTags, true};

void AICarScript::onCreate() {
  if (Rigidbody* body = getComponent<Rigidbody>()) body->centerOfMass = centerOfmass;
}

void AICarScript::onStart() {
  // Replaces any scene value with 1500, or 500 for FollowScript. The path is rebuilt too, but
  // currentPathobj is kept, so a car can start partway round the loop.
  requiredmaxtorque = twin_->startTorque;
  Increase = false;
  path.clear();
  if (const Transform* group = PathGroup.get()) actors::collectWaypoints(*group, path);
}

void AICarScript::onTriggerEnter(Collider& other) {
  if (!other.gameObject().compareTag("Increase")) return;
  // Reads the toggle before it flips: from the start the markers give 2000, 500, 2000 and so on.
  // The twin's start torque does not come back.
  requiredmaxtorque = Increase ? 500.0f : 2000.0f;
  Increase = !Increase;
}

void AICarScript::onFrame() {
  steer();
  drive();
  sense();
  holdTopSpeed();
}

void AICarScript::steer() {
  // Returning here leaves the front wheels at their last angle.
  if (flag != 0 || path.empty()) return;
  if (currentPathobj < 0 || size_t(currentPathobj) >= path.size()) currentPathobj = 0;
  Transform* waypoint = path[size_t(currentPathobj)].get();
  if (!waypoint) return;
  Transform& me = transform();
  Vec3 target = waypoint->position();
  // Taking the car's own height keeps a waypoint placed above or below the road reachable within
  // distFrompath.
  target.y = me.position().y;
  const Vec3 local = me.inverseTransformPoint(target);
  const float distance = glm::length(local);
  // The ratio is the sine of the bearing. With maxSteer 20 and local (3, 0, 4) the distance is 5
  // and the angle 20 * 0.6 = 12 degrees. A waypoint straight behind gives 0.
  const float angle = distance > 0 ? maxSteer * (local.x / distance) : 0.0f;
  if (WheelCollider* w = wheelFL.get()) w->steerAngle = angle;
  if (WheelCollider* w = wheelFR.get()) w->steerAngle = angle;
  if (distance <= distFrompath) currentPathobj = size_t(currentPathobj) + 1 >= path.size() ? 0 : currentPathobj + 1;
}

void AICarScript::drive() {
  // Radius 0.4 at 500 rpm gives 0.4 * 6 * 500 * 60 / 2000 = 36. Without this wheel the speed reads
  // 0, so the other wheels are still driven.
  const WheelCollider* rl = wheelRL.get();
  // nearbyint rounds halves to the even neighbour under the default rounding mode.
  currentSpeed = rl ? std::nearbyint(rl->radius * 6 * rl->rpm * 60 / 2000) : 0.0f;
  if (currentSpeed <= topSpeed && !inSector) {
    const float torque = reversing ? -maxTorque : maxTorque;
    setMotor(wheelRL, torque);
    setMotor(wheelRR, torque);
    // Ends last frame's sensor braking, so it lasts only while a ray still sees something. After
    // sense() it would cancel the new braking.
    setBrakes(0);
  } else if (currentSpeed > topSpeed) {
    setMotor(wheelRL, 0);
    setMotor(wheelRR, 0);
    setBrake(wheelRL, decellerationSpeed2);
    setBrake(wheelRR, decellerationSpeed2);
  }
}

void AICarScript::sense() {
  PhysicsWorld* physics = engine().service<PhysicsWorld>();
  if (!physics) return;
  const Transform& me = transform();
  const Vec3 forward = me.forward();
  const Vec3 side = me.right() * frontSensorSideDist;
  // With the default offsets the rays start 4.19 ahead of the car and end 9.19 ahead.
  Vec3 origin = me.position() + forward * frontSensorstartpoint;
  origin.y += sensorPlace;
  // Stop markers are triggers, so the rays see triggers too.
  RaycastHit hit;
  if (physics->raycast(origin, forward, sensorLength, hit, kDefaultRaycastMask, QueryTriggers::Collide)) {
    if (hitAny(hit, twin_->centreBrakeTags)) setBrakes(decellerationSpeed);
    if (twin_->horn && hitTagged(hit, "Player")) sawPlayer(hit);
  }
  // The outer rays run parallel to the centre one and only brake; they never sound the horn.
  for (const Vec3& from : {origin + side, origin - side})
    if (physics->raycast(from, forward, sensorLength, hit, kDefaultRaycastMask, QueryTriggers::Collide) &&
        hitAny(hit, twin_->outerBrakeTags))
      setBrakes(decellerationSpeed);
}

void AICarScript::holdTopSpeed() {
  if (currentSpeed <= topSpeed) {
    maxTorque = requiredmaxtorque;
  } else {
    maxTorque = 0;
    setBrakes(kOverSpeedBrake);
  }
}

void AICarScript::setBrakes(float torque) {
  setBrake(wheelFL, torque);
  setBrake(wheelFR, torque);
  setBrake(wheelRL, torque);
  setBrake(wheelRR, torque);
}

// Called in each frame that the centre ray sees the train; HornPlayBool thins those calls to one
// hoot per pause.
void FollowScript::sawPlayer(const RaycastHit&) {
  if (!HornPlayBool) return;
  // With the sound off the horn keeps its 10 s rhythm, only unheard.
  if (AudioSource* source = getComponent<AudioSource>(); source && Keys::SoundStatus.get() == "True")
    source->playOneShot(HornSound, 1);
  HornPlayBool = false;
  invoke(&FollowScript::HornPlayAgain, kHornPause);
}

}  // namespace rh
