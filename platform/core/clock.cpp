#include "platform/core/clock.h"

#include <algorithm>
#include <cmath>

namespace rh {

bool Clock::setTimeScale(float scale) {
  if (!std::isfinite(scale) || scale < 0) return false;
  timeScale_ = std::min(scale, kMaxTimeScale);
  return true;
}

void Clock::beginFrame(float realFrameTime) {
  if (!std::isfinite(realFrameTime) || realFrameTime < 0) realFrameTime = 0;
  ++frameCount_;
  realTime_ += realFrameTime;
  unscaledDeltaTime_ = std::min(realFrameTime, kMaxFrameTime);
  deltaTime_ = unscaledDeltaTime_ * timeScale_;
  unscaledTime_ += unscaledDeltaTime_;
  time_ += deltaTime_;
}

int Clock::takePhysicsSteps() {
  bank_ += deltaTime_;
  int steps = 0;
  // A small epsilon so that 0.02 banked in float steps counts as one step.
  while (bank_ >= kFixedStep - 1e-7 && steps < kMaxStepsPerFrame) {
    bank_ -= kFixedStep;
    ++steps;
  }
  // Past the cap the backlog is dropped rather than carried into a spiral.
  if (steps == kMaxStepsPerFrame && bank_ >= kFixedStep) bank_ = 0;
  if (bank_ < 0) bank_ = 0;
  return steps;
}

}  // namespace rh
