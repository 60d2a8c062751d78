#pragma once
// A button that slides in: each time it is switched on it waits `delay`
// seconds of game time, then moves its local x to `val` over `Speed` seconds.
#include "platform/behaviour.h"
#include "platform/tween/tween.h"

namespace rh {

class TweenBtn final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "TweenBtn";
  float val = 0;  // target local x
  int Speed = 0;  // s of the move
  int delay = 0;  // s before it, scaled time

  // The tween's own wait is scaled time and restarts with every play, so a
  // second switch-on begins a fresh wait rather than finishing the old one.
  void onEnable() override { tween::moveLocalX(gameObject(), val, float(Speed), float(delay)); }

  static void bind(auto& b) {
    b.field("val", &TweenBtn::val).field("Speed", &TweenBtn::Speed, checkNonNegative);
    b.field("delay", &TweenBtn::delay, checkNonNegative);
  }
};

}  // namespace rh
