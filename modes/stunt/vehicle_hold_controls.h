#pragma once
// The stunt vehicle's driving controls on rccCanvas: hold buttons for gas,
// brake, left and right and a reverse toggle set the VehicleController's
// inputs (gas also starts and stops the engine sound); on the desktop the
// arrows, W A S D and Space do the same. Keys count only while the controls
// are shown, and hiding them lets go of everything.
#include "driving/train_rcc_sounds.h"
#include "platform/behaviour.h"
#include "platform/physics/vehicle_controller.h"

namespace rh {

class VehicleHoldControls final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "VehicleHoldControls";
  Ref<VehicleController> vehicle;
  Ref<TrainRCCSounds> sounds;  // may be empty

  void GasPress() { setGas(buttons_->gas = true); }
  void GasRelease() {
    buttons_->gas = false;
    setGas(held().gas);
  }
  void BrakePress() { hold(&Held::brake, true); }
  void BrakeRelease() { hold(&Held::brake, false); }
  void LeftPress() { hold(&Held::left, true); }
  void LeftRelease() { hold(&Held::left, false); }
  void RightPress() { hold(&Held::right, true); }
  void RightRelease() { hold(&Held::right, false); }
  void ReverseToggle();

  void onFrame() override;
  void onDisable() override;

  static void bind(auto& b) {
    using T = VehicleHoldControls;
    b.field("vehicle", &T::vehicle).field("sounds", &T::sounds);
    b.op("GasPress", &T::GasPress)
        .op("GasRelease", &T::GasRelease)
        .op("BrakePress", &T::BrakePress)
        .op("BrakeRelease", &T::BrakeRelease)
        .op("LeftPress", &T::LeftPress)
        .op("LeftRelease", &T::LeftRelease)
        .op("RightPress", &T::RightPress)
        .op("RightRelease", &T::RightRelease)
        .op("ReverseToggle", &T::ReverseToggle);
  }

 private:
  struct Held {
    bool gas = false, brake = false, left = false, right = false;
  };
  // What the buttons and the keys hold together.
  Held held() const;
  void hold(bool Held::*which, bool on) {
    (*buttons_).*which = on;
    apply();
  }
  void setGas(bool on);
  void apply();

  PerInstance<Held> buttons_;
  PerInstance<Held> keys_;
  PerInstance<bool> engineOn_;
};

}  // namespace rh
