#pragma once
// The career race levels' rival train: once running it copies the player's
// speed within limits, and stands once it has reached the end of its track.
#include <vector>

#include "level/level_static.h"
#include "platform/behaviour.h"
#include "platform/path/spline_controller.h"
#include "platform/path/train_manager.h"  // completes SplineController's Ref<TrainManager>

namespace rh {

class AiRaceTrain final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "AiRaceTrain";
  static constexpr float kSlowAbove = 5;   // a player at or below this is matched by TrainSlowSpeed
  static constexpr float kCopyUpTo = 18;   // the player's speed is copied up to here
  static constexpr float kCapUpTo = 20;    // ... held at kCopyUpTo up to here; faster, TrainSlowSpeed again

  std::vector<Ref<SplineController>> splineController;
  float Speed = 0;           // the player's current speed, written each frame by TrainMove
  float TrainSlowSpeed = 0;  // units/s when the player crawls, stands or outruns the cap
  // The rival's state: 0 waiting, 1 running, 2 stopped at its end (reset per level).
  static inline LevelStatic<int> counter{0};

  // The speed the rival runs at while the player runs at `playerSpeed`.
  float speedFor(float playerSpeed) const;

  void onStart() override;
  void onFrame() override;

  static void bind(auto& b) {
    b.field("splineController", &AiRaceTrain::splineController)
        .field("Speed", &AiRaceTrain::Speed, checkFinite)
        .field("TrainSlowSpeed", &AiRaceTrain::TrainSlowSpeed, checkFinite);
  }

 private:
  void setSpeeds(float speed);
};

}  // namespace rh
