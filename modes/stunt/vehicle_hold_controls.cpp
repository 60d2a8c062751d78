/*
 * Merges on-screen buttons and keyboard into one set of vehicle inputs. Each source has its own
 * held state and held() joins them, so letting go of a key does not release a button still
 * pressed. Changes end in apply(), which writes the vehicle, and gas goes through setGas() to keep
 * the engine sound in step.
 */
#include "modes/stunt/vehicle_hold_controls.h"

#include "driving/train_rcc_sounds.h"
#include "platform/input/input.h"
#include "platform/physics/vehicle_controller.h"

namespace rh {

VehicleHoldControls::Held VehicleHoldControls::held() const {
  const Held& b = *buttons_;
  const Held& k = *keys_;
  return {b.gas || k.gas, b.brake || k.brake, b.left || k.left, b.right || k.right};
}

void VehicleHoldControls::setGas(bool on) {
  apply();
  // Sound calls are made only when gas really flips; repeating the same state would restart or
  // stop it again.
  if (on == *engineOn_) return;
  *engineOn_ = on;
  if (TrainRCCSounds* s = sounds.get()) on ? s->PlayEngineSound() : s->StopEngineSound();
}

void VehicleHoldControls::apply() {
  VehicleController* v = vehicle.get();
  if (!v) return;
  const Held h = held();
  v->throttle = h.gas ? 1.0f : 0.0f;
  v->brake = h.brake ? 1.0f : 0.0f;
  // Left and right together cancel: 1 - 1 gives 0.
  v->steer = float(h.right) - float(h.left);
}

void VehicleHoldControls::ReverseToggle() {
  if (VehicleController* v = vehicle.get()) v->reverse = !v->reverse;
}

void VehicleHoldControls::onFrame() {
  const Input& in = engine().input();
  if (in.getKeyDown("Space")) ReverseToggle();
  Held k;
  k.gas = in.getKey("W") || in.getKey("Up");
  k.brake = in.getKey("S") || in.getKey("Down");
  k.left = in.getKey("A") || in.getKey("Left");
  k.right = in.getKey("D") || in.getKey("Right");
  const bool changed = k.gas != keys_->gas || k.brake != keys_->brake || k.left != keys_->left ||
                       k.right != keys_->right;
  if (!changed) return;
  *keys_ = k;
  setGas(held().gas);
}

// Hidden controls cannot be let go of, so nothing stays held behind them.
void VehicleHoldControls::onDisable() {
  *buttons_ = Held{};
  *keys_ = Held{};
  setGas(false);
}

}  // namespace rh
