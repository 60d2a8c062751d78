#pragma once
// Checkpoint return of the vehicle-physics train: each "startingpoint"
// trigger it passes becomes the checkpoint; a "GameOver" trigger that leaves
// the fall count at 1, or the reset button, puts it back there with its body
// made kinematic for 0.001 s so that it comes to rest in place.
#include "level/level_failed.h"
#include "platform/behaviour.h"
#include "platform/physics/rigidbody.h"

namespace rh {

class RespawnTrain final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "RespawnTrain";
  Vec3 currentPosition{0, 0, 0};  // not used
  Vec3 newPos{0, 0, 0};           // the last checkpoint
  Quat newRotation = quatIdentity();

  void onTriggerEnter(Collider& other) override;
  void OnReset();
  // The fall count is read once the step's contacts are all dispatched, so
  // it does not matter whether the fall trigger's LevelFailed heard the
  // entry before this behaviour or after it.
  void ReturnAfterFirstFall() {
    if (LevelFailed::count == 1) OnReset();
  }
  void TurnOffKinematic() {
    if (Rigidbody* body = getComponent<Rigidbody>()) body->makeKinematic(false);
  }

  static void bind(auto& b) {
    b.field("currentPosition", &RespawnTrain::currentPosition)
        .field("newPos", &RespawnTrain::newPos)
        .field("newRotation", &RespawnTrain::newRotation);
    b.op("OnReset", &RespawnTrain::OnReset)
        .op("ReturnAfterFirstFall", &RespawnTrain::ReturnAfterFirstFall)
        .op("TurnOffKinematic", &RespawnTrain::TurnOffKinematic);
  }
};

}  // namespace rh
