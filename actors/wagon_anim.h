#pragma once
// A yard wagon that slides into place: each time it is enabled it moves
// toward Target1 at `speed` for 1.5 s (StopCall then ends the slide), stopping
// early if it arrives.
#include "platform/behaviour.h"

namespace rh {

class WagonAnim final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "WagonAnim";
  Ref<Transform> Target1;
  float speed = 0;   // units per second
  int counter = 0;   // 1 while sliding, 2 once stopped
  Ref<Transform> _me;  // empty: its own transform

  void onEnable() override {
    counter = 1;
    if (!_me) _me = &transform();
    // A second enable within the slide gets its own full 1.5 s.
    cancelInvoke(&WagonAnim::StopCall);
    invoke(&WagonAnim::StopCall, 1.5f);
  }
  void onFrame() override {
    Transform* target = Target1.get();
    if (counter != 1 || !target) return;
    const Vec3 from = transform().position(), to = target->position();
    const Vec3 gap = to - from;
    const float length = glm::length(gap), step = speed * deltaTime();
    transform().setPosition(length <= step || length == 0 ? to : from + gap * (step / length));
  }
  void StopCall() { counter = 2; }

  static void bind(auto& b) {
    b.field("Target1", &WagonAnim::Target1)
        .field("speed", &WagonAnim::speed, checkNonNegative)
        .field("counter", &WagonAnim::counter)
        .field("_me", &WagonAnim::_me);
    b.op("StopCall", &WagonAnim::StopCall);
  }
};

}  // namespace rh
