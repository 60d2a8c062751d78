#pragma once
// Two triggers of the stunt route's end: the bus stop that ends the run with
// fireworks and the cinematic camera, and the marker that shows the stop sign.
#include <vector>

#include "platform/behaviour.h"

namespace rh {

class Collider;
class ParticleSystem;

// On the end trigger: the train tagged "RCCTrain" entering shows the collider
// object of the selected train ("TruckSelected"), switches from the chase to
// the cinematic camera and sets off the fireworks.
class StopBusAtEnd final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "StopBusAtEnd";
  std::vector<Ref<GameObject>> trainEnginerColliders;  // one per selectable train
  Ref<ParticleSystem> fireWorkPlay;
  Ref<GameObject> fireWork;
  Ref<GameObject> cinematicCam;  // carries a Camera
  Ref<GameObject> tpsCam;        // carries a Camera

  void onTriggerEnter(Collider& other) override;

  static void bind(auto& b) {
    b.field("trainEnginerColliders", &StopBusAtEnd::trainEnginerColliders)
        .field("fireWorkPlay", &StopBusAtEnd::fireWorkPlay)
        .field("fireWork", &StopBusAtEnd::fireWork)
        .field("cinematicCam", &StopBusAtEnd::cinematicCam)
        .field("tpsCam", &StopBusAtEnd::tpsCam);
  }
};

// On a trigger: anything tagged "StopIndication" entering shows `stopImage`.
class StopUIActivate final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "StopUIActivate";
  Ref<GameObject> stopImage;

  void onTriggerEnter(Collider& other) override;

  static void bind(auto& b) { b.field("stopImage", &StopUIActivate::stopImage); }
};

}  // namespace rh
