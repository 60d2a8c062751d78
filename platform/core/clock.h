#pragma once
// Frame time, time scale and the time counters. The engine is the only writer;
// game code reads it and never a clock of its own.
#include <cstdint>

namespace rh {

class Log;

class Clock {
 public:
  static constexpr float kMaxFrameTime = 1.0f / 3.0f;
  static constexpr float kFixedStep = 0.02f;
  static constexpr int kMaxStepsPerFrame = 8;
  static constexpr float kMaxTimeScale = 100.0f;

  // Scaled frame time; inside a physics step it is the fixed step.
  float deltaTime() const { return inPhysicsStep_ ? kFixedStep : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return kFixedStep; }
  double time() const { return time_; }                   // scaled, since the run began
  double unscaledTime() const { return unscaledTime_; }
  double timeSinceLevelLoad() const { return time_ - levelLoadTime_; }
  double realtimeSinceStartup() const { return realTime_; }
  uint64_t frameCount() const { return frameCount_; }
  bool inPhysicsStep() const { return inPhysicsStep_; }

  float timeScale() const { return timeScale_; }
  // Negative or non-finite values are refused (returns false).
  bool setTimeScale(float scale);

  // ---- engine side ----
  // Real frame time in; the unscaled frame time is capped, real time is not.
  void beginFrame(float realFrameTime);
  // Banks scaled time and returns how many physics steps to run now.
  int takePhysicsSteps();
  void setInPhysicsStep(bool in) { inPhysicsStep_ = in; }
  void markLevelLoad() { levelLoadTime_ = time_; }
  double physicsBank() const { return bank_; }

 private:
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  double time_ = 0;
  double unscaledTime_ = 0;
  double realTime_ = 0;
  double levelLoadTime_ = 0;
  double bank_ = 0;
  uint64_t frameCount_ = 0;
  float timeScale_ = 1;
  bool inPhysicsStep_ = false;
};

}  // namespace rh
