#pragma once
// A dragged piece that springs back: each frame while BounceBack is set its
// local x and y close 8% of the way to the rest position.
#include "platform/behaviour.h"

namespace rh {

class ToolController final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "ToolController";
  static constexpr float kReturnPerFrame = 0.08f;
  Vec3 startPos{0, 0, 0};  // rest position, local
  bool BounceBack = false;
  bool Delayed_Position = false;
  float Delay_Timer = 0;  // s before the rest position is taken

  void onStart() override {
    if (Delayed_Position) startRoutine(recordLater(Delay_Timer));
    else startPos = transform().localPosition();
  }
  void SetStartPosition() {
    startPos = transform().localPosition();
    BounceBack = true;
  }
  void onFrame() override {
    if (!BounceBack) return;
    Vec3 p = transform().localPosition();
    p.x += (startPos.x - p.x) * kReturnPerFrame;
    p.y += (startPos.y - p.y) * kReturnPerFrame;
    transform().setLocalPosition(p);
  }
  static void bind(auto& b) {
    using T = ToolController;
    b.field("startPos", &T::startPos)
        .field("BounceBack", &T::BounceBack)
        .field("Delayed_Position", &T::Delayed_Position)
        .field("Delay_Timer", &T::Delay_Timer, checkNonNegative);
    b.op("SetStartPosition", &T::SetStartPosition);
  }

 private:
  Routine recordLater(float seconds) {
    co_await wait::seconds(seconds);
    startPos = transform().localPosition();
  }
};

}  // namespace rh
