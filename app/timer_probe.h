#pragma once
// A stopwatch for scripted checks of time (automation scripts, tests): Start
// schedules the delayed call Ring after Delay seconds of scaled time, repeating
// every Period seconds when Period > 0; Wait starts a routine that rings once
// after Delay real seconds. Rings counts the rings; Stop cancels both.
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/data/binding.h"

namespace rh {

class TimerProbe final : public Component {
 public:
  static constexpr const char* kTypeName = "TimerProbe";
  float Delay = 1;   // s before the first ring
  float Period = 0;  // s between later rings; 0 rings once
  int Rings = 0;

  void Start() {
    cancelInvoke(&TimerProbe::Ring);
    if (Period > 0) invokeRepeating(&TimerProbe::Ring, Delay, Period);
    else invoke(&TimerProbe::Ring, Delay);
  }
  void Wait() { startRoutine(ringAfterRealSeconds()); }
  void Stop() {
    cancelInvoke();
    stopAllRoutines();
  }
  void Ring() { ++Rings; }

  static void bind(Binder<TimerProbe>& b) {
    b.field("Delay", &TimerProbe::Delay).field("Period", &TimerProbe::Period).field("Rings", &TimerProbe::Rings);
    b.op("Start", &TimerProbe::Start).op("Wait", &TimerProbe::Wait).op("Stop", &TimerProbe::Stop);
    b.op("Ring", &TimerProbe::Ring);
  }

 private:
  Routine ringAfterRealSeconds() {
    co_await wait::realSeconds(Delay);
    Ring();
  }
};

}  // namespace rh
