#pragma once
// Hides a 2D explosion copy half a second of real time after it starts, so it
// also goes away under the fail panel's stopped clock.
#include "platform/behaviour.h"

namespace rh {

class DestroyExplosionin2DMode final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "DestroyExplosionin2DMode";
  static constexpr float kShownFor = 0.5f;  // s of real time

  void onStart() override { startRoutine(hideLater()); }
  static void bind(auto&) {}

 private:
  Routine hideLater() {
    co_await wait::realSeconds(kShownFor);
    gameObject().setActive(false);
  }
};

}  // namespace rh
