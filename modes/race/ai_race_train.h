#pragma once
// The career race levels' rival train: it copies the player's speed within
// limits. Only what the player's throttle writes and reads is here so far
// (the player's Speed and the shared counter); its driving is still to come.
#include <vector>

#include "level/level_static.h"
#include "level/level_static.h"
#include "platform/behaviour.h"
#include "platform/path/spline_controller.h"
#include "platform/path/train_manager.h"  // completes SplineController's Ref<TrainManager>

namespace rh {

class AiRaceTrain final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "AiRaceTrain";
  std::vector<Ref<SplineController>> splineController;
  float Speed = 0;           // the player's current speed, written each frame by TrainMove
  float TrainSlowSpeed = 0;  // editor
  // The rival's state: 0 waiting, 1 running, 2 stopped at its end (reset per level).
  static inline LevelStatic<int> counter{0};

  static void bind(auto& b) {
    b.field("splineController", &AiRaceTrain::splineController)
        .field("Speed", &AiRaceTrain::Speed)
        .field("TrainSlowSpeed", &AiRaceTrain::TrainSlowSpeed);
  }
};

}  // namespace rh
