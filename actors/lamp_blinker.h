#pragma once
// Blinks a lamp object on and off, Period seconds a phase, once Start is called
// (the warning lights of a level crossing).
#include "platform/behaviour.h"

namespace rh {

class LampBlinker final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "LampBlinker";
  float Period = 0.5f;   // s lit, then s dark
  Ref<GameObject> Lamp;  // may be empty

  void Start() {
    cancelInvoke(&LampBlinker::Flip);
    invokeRepeating(&LampBlinker::Flip, Period, Period);
  }
  void Stop() { cancelInvoke(&LampBlinker::Flip); }
  // Seconds the lamp has been lit since this object was made.
  float litTime() const { return *lit_; }

  void onFrame() override {
    if (GameObject* lamp = Lamp.get(); lamp && lamp->activeSelf()) *lit_ += deltaTime();
  }
  static void bind(auto& b) {
    b.field("Period", &LampBlinker::Period, checkPositive).field("Lamp", &LampBlinker::Lamp);
    b.op("Start", &LampBlinker::Start).op("Stop", &LampBlinker::Stop).op("Flip", &LampBlinker::Flip);
  }

 private:
  void Flip() {
    if (GameObject* lamp = Lamp.get()) lamp->setActive(!lamp->activeSelf());
  }
  PerInstance<float> lit_;  // run state: copies of a template start at 0
};

}  // namespace rh
