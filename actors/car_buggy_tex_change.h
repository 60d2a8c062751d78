#pragma once
// Dresses a passenger car: when enabled it stores "PassTrainDb" = 1, reads it
// back and puts the matching material on its renderer (PassCar2 for 1,
// PassCar1 otherwise), keeping the choice in TempMat. Since it always stores
// 1, the car always wears PassCar2.
#include "platform/behaviour.h"
#include "platform/render/renderers.h"
#include "progress/keys.h"

namespace rh {

class CarBuggyTexChange final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "CarBuggyTexChange";
  MaterialId PassCar1;
  MaterialId PassCar2;
  MaterialId TempMat;  // the material last chosen

  void onEnable() override {
    Keys::PassTrainDb.set(1);
    TempMat = Keys::PassTrainDb.get() == 1 ? PassCar2 : PassCar1;
    if (MeshRenderer* renderer = getComponent<MeshRenderer>()) renderer->setMaterial(0, TempMat);
  }

  static void bind(auto& b) {
    b.field("PassCar1", &CarBuggyTexChange::PassCar1)
        .field("PassCar2", &CarBuggyTexChange::PassCar2)
        .field("TempMat", &CarBuggyTexChange::TempMat);
  }
};

}  // namespace rh
