#pragma once
// A road car of the level's traffic: a physics car on four wheel colliders
// that drives a loop of waypoints, holds its top speed with motor and brake
// torque, and brakes hard while a forward sensor ray sees another car or a
// stop marker. The level's collision scripts switch it on at their
// "trafficCar" trigger and off on an accident.
//
// FollowScript is its twin: the same body with a weaker engine at start, the
// train ("Player") among what it brakes for, and a horn for the train. It
// derives from AICarScript so a level's AICarScriptArray can list it too.
#include <span>
#include <string_view>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/behaviour.h"
#include "platform/physics/wheel_collider.h"

namespace rh {

struct RaycastHit;

// What tells the two road cars apart.
struct RoadCarTwin {
  float startTorque;                          // requiredmaxtorque when the car starts
  std::span<const std::string_view> centreBrakeTags;  // a centre-ray hit on these brakes
  std::span<const std::string_view> outerBrakeTags;   // likewise for the two outer rays
  bool horn;                                  // the centre ray seeing "Player" sounds the horn
};

class AICarScript : public Behaviour {
 public:
  static constexpr const char* kTypeName = "AICarScript";
  std::vector<Ref<Transform>> path;  // built at start from PathGroup
  Ref<Transform> PathGroup;
  float maxSteer = 20;  // degrees at full lock
  int currentPathobj = 0;
  float distFrompath = 0;  // a waypoint this near counts as reached
  float maxTorque = 0;
  float currentSpeed = 0;  // rear-left wheel radius × 6 × rpm × 60 / 2000, rounded
  float topSpeed = 0;      // in currentSpeed's units
  float decellerationSpeed = 0;   // brake torque while a sensor sees an obstacle
  float decellerationSpeed2 = 0;  // rear brake torque above top speed
  std::vector<int> gearRatio;     // kept for the scene data; the drive does not read it
  int i = 0;                      // likewise
  float mySidewayFriction = 0, myForwardFriction = 0, slipSidewayFriction = 0, slipForwardFriction = 0;
  bool isBreaking = false;
  bool inSector = false;  // set: not driven while at or below top speed
  float sensorPlace = 0;  // height added to the sensor origin
  float sensorLength = 5;
  float frontSensorstartpoint = 4.19f;  // sensor origin ahead of the car
  float frontSensorSideDist = 1.28f;    // sideways offset of the outer rays
  float frontSensorAngle = 30;
  float sideWaysensorlength = 5;
  float avoidSpeed = 12;
  int flag = 0;  // not 0: steering frozen
  bool reversing = false;
  Ref<WheelCollider> wheelFL, wheelFR, wheelRL, wheelRR;
  Vec3 centerOfmass{0, 0, 0};  // given to the car's rigid body on creation
  bool Increase = false;        // the torque toggle of the "Increase" markers
  float requiredmaxtorque = 1500;  // what maxTorque takes below top speed

  AICarScript() : twin_(&kTwin) {}

  void onCreate() override;
  void onStart() override;
  void onFrame() override;
  void onTriggerEnter(Collider& other) override;

  static void bind(auto& b) {
    using T = AICarScript;
    b.field("path", &T::path)
        .field("PathGroup", &T::PathGroup)
        .field("maxSteer", &T::maxSteer, checkFinite)
        .field("currentPathobj", &T::currentPathobj, checkNonNegative)
        .field("distFrompath", &T::distFrompath, checkNonNegative)
        .field("maxTorque", &T::maxTorque, checkFinite)
        .field("currentSpeed", &T::currentSpeed, checkFinite)
        .field("topSpeed", &T::topSpeed, checkFinite)
        .field("decellerationSpeed", &T::decellerationSpeed, checkNonNegative)
        .field("decellerationSpeed2", &T::decellerationSpeed2, checkNonNegative)
        .field("gearRatio", &T::gearRatio)
        .field("i", &T::i)
        .field("mySidewayFriction", &T::mySidewayFriction)
        .field("myForwardFriction", &T::myForwardFriction)
        .field("slipSidewayFriction", &T::slipSidewayFriction)
        .field("slipForwardFriction", &T::slipForwardFriction)
        .field("isBreaking", &T::isBreaking)
        .field("inSector", &T::inSector)
        .field("sensorPlace", &T::sensorPlace, checkFinite)
        .field("sensorLength", &T::sensorLength, checkPositive)
        .field("frontSensorstartpoint", &T::frontSensorstartpoint, checkFinite)
        .field("frontSensorSideDist", &T::frontSensorSideDist, checkFinite)
        .field("frontSensorAngle", &T::frontSensorAngle)
        .field("sideWaysensorlength", &T::sideWaysensorlength)
        .field("avoidSpeed", &T::avoidSpeed)
        .field("flag", &T::flag)
        .field("reversing", &T::reversing)
        .field("wheelFL", &T::wheelFL)
        .field("wheelFR", &T::wheelFR)
        .field("wheelRL", &T::wheelRL)
        .field("wheelRR", &T::wheelRR)
        .field("centerOfmass", &T::centerOfmass, checkFiniteVector)
        .field("Increase", &T::Increase)
        .field("requiredmaxtorque", &T::requiredmaxtorque, checkFinite);
  }

 protected:
  explicit AICarScript(const RoadCarTwin& twin) : twin_(&twin) {}
  // The centre ray saw the train; only a twin with a horn is asked.
  virtual void sawPlayer(const RaycastHit&) {}

 private:
  static const RoadCarTwin kTwin;
  void steer();
  void drive();
  void sense();
  void holdTopSpeed();
  void setBrakes(float torque);
  const RoadCarTwin* twin_;
};

// The twin that follows the road behind the traffic and hoots at the train
// (heard only while "Sound Status" is "True").
class FollowScript final : public AICarScript {
 public:
  static constexpr const char* kTypeName = "FollowScript";
  ClipId HornSound;
  bool HornPlayBool = true;  // cleared by a hoot, set again 10 s later

  FollowScript() : AICarScript(kTwin) { requiredmaxtorque = kTwin.startTorque; }

  void HornPlayAgain() { HornPlayBool = true; }

  static void bind(auto& b) {
    b.field("HornSound", &FollowScript::HornSound).field("HornPlayBool", &FollowScript::HornPlayBool);
    b.op("HornPlayAgain", &FollowScript::HornPlayAgain);
  }

 protected:
  void sawPlayer(const RaycastHit& hit) override;

 private:
  static const RoadCarTwin kTwin;
};

}  // namespace rh
