#pragma once
// A pausable stopwatch on the time since the scene was loaded, with a
// repeating tick every timeDelay seconds (Toggle). Driven by scene bindings.
#include "platform/behaviour.h"

namespace rh {

class Timer final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "Timer";
  double start = -1;
  double startTime = -1;  // seconds at the last tick
  double seconds = -1;
  double start_paused_seconds = -1;
  double paused_seconds = -1;
  bool isStarted = false;
  bool isPaused = false;
  float timeDelay = 0;  // s between ticks

  void onStart() override {
    reset();
    isStarted = true;
  }
  void reset();
  void pause();
  void resume();
  void SetTimeDuration(float t);
  void Increment(float t);
  void Decrement(float t);
  int GetElapsedTime() { return int(GetElapsedSeconds()); }
  double GetElapsedSeconds();
  bool Toggle();

  static void bind(auto& b) {
    using T = Timer;
    b.field("start", &T::start)
        .field("startTime", &T::startTime)
        .field("seconds", &T::seconds)
        .field("start_paused_seconds", &T::start_paused_seconds)
        .field("paused_seconds", &T::paused_seconds)
        .field("isStarted", &T::isStarted)
        .field("isPaused", &T::isPaused)
        .field("timeDelay", &T::timeDelay);
    b.op("reset", &T::reset)
        .op("pause", &T::pause)
        .op("resume", &T::resume)
        .op("SetTimeDuration", &T::SetTimeDuration)
        .op("Increment", &T::Increment)
        .op("Decrement", &T::Decrement)
        .op("GetElapsedTime", &T::GetElapsedTime)
        .op("GetElapsedSeconds", &T::GetElapsedSeconds)
        .op("Toggle", &T::Toggle);
  }

 private:
  double now() const { return engine().clock().timeSinceLevelLoad(); }
};

}  // namespace rh
