#pragma once
// Steps of timed game logic on the engine's waiting routines: run an action
// after a delay (CoroutineDelay) or once a condition holds
// (CoroutineCondition). A step's Behaviour() is its routine; the routine
// carries copies of the step's values, so it never reads a step that is gone.
#include <functional>

#include "platform/core/routine.h"

namespace rh::Pavo {

class CoroutineSequence {
 public:
  CoroutineSequence() = default;
  explicit CoroutineSequence(std::function<void()> a) : action(std::move(a)) {}
  virtual ~CoroutineSequence() = default;

  virtual Routine Behaviour() = 0;

  std::function<void()> action;
};

// Waits `seconds` (real, unscaled time when realTime; else game time), then runs action once.
class CoroutineDelay : public CoroutineSequence {
 public:
  CoroutineDelay() = default;
  CoroutineDelay(std::function<void()> a, float s, bool rt) : CoroutineSequence(std::move(a)), seconds(s), realTime(rt) {}

  Routine Behaviour() override;

  float seconds = 0;
  bool realTime = false;
};

// Waits until condition holds (tested now, then once a frame), then runs action once.
class CoroutineCondition : public CoroutineSequence {
 public:
  CoroutineCondition(std::function<void()> a, std::function<bool()> c)
      : CoroutineSequence(std::move(a)), condition(std::move(c)) {}

  Routine Behaviour() override;

  std::function<bool()> condition;
};

// The waits the steps share.
Routine delayThen(std::function<void()> action, float seconds, bool realTime);
Routine conditionThen(std::function<void()> action, std::function<bool()> condition);

}  // namespace rh::Pavo
