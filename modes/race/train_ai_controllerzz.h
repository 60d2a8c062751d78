#pragma once
// The race mode's rival train controller. So far its fields and the junction
// choice that junction triggers call (MakeDecision); its driving and horn are
// still to come.
#include <cmath>
#include <vector>

#include "platform/behaviour.h"
#include "platform/path/junction_control.h"
#include "platform/path/spline_controller.h"
#include "platform/path/train_manager.h"  // completes SplineController's Ref<TrainManager>

namespace rh {

class TrainAiControllerzz final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "TrainAiControllerzz";
  std::vector<Ref<SplineController>> splineController;  // the locomotive's and its cars'
  bool AiTrainStartBool = false;  // the rival may drive
  bool GoBool = true;
  ClipId TrainHorn;
  bool BlowHornBool = true;
  float Max_Speed = 17;
  bool UseAcceleration = false;
  float DifficultyLevel = 0;  // weight of the junction draw

  // A draw in [0, 1] plus DifficultyLevel, rounded half to even: 1 takes the
  // way that does not lead to the finish.
  void MakeDecision(JunctionControl* Active, bool ActiveGoesToSuccess) {
    if (!Active) return;
    const float drawn = engine().random().range(0.0f, 1.0f) + DifficultyLevel;
    Active->UseJunction = std::nearbyint(drawn) == 1.0f ? !ActiveGoesToSuccess : ActiveGoesToSuccess;
  }

  static void bind(auto& b) {
    b.field("splineController", &TrainAiControllerzz::splineController)
        .field("AiTrainStartBool", &TrainAiControllerzz::AiTrainStartBool)
        .field("GoBool", &TrainAiControllerzz::GoBool)
        .field("TrainHorn", &TrainAiControllerzz::TrainHorn)
        .field("BlowHornBool", &TrainAiControllerzz::BlowHornBool)
        .field("Max_Speed", &TrainAiControllerzz::Max_Speed)
        .field("UseAcceleration", &TrainAiControllerzz::UseAcceleration)
        .field("DifficultyLevel", &TrainAiControllerzz::DifficultyLevel);
  }
};

}  // namespace rh
