#pragma once
// The race mode's rival train controller: once released (AiTrainStartBool)
// it drives every controller of its train up to Max_Speed, blows its horn a
// while after setting off, and draws its branch at each junction trigger
// (MakeDecision), weighted by the level's DifficultyLevel.
#include <vector>

#include "platform/behaviour.h"
#include "platform/path/junction_control.h"
#include "platform/path/spline_controller.h"
#include "platform/path/train_manager.h"  // completes SplineController's Ref<TrainManager>

namespace rh {

class TrainAiControllerzz final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "TrainAiControllerzz";
  static constexpr float kAcceleration = 0.5f;  // units/s² with UseAcceleration
  static constexpr float kHornDelay = 4.5f;     // s after the first driving frame

  std::vector<Ref<SplineController>> splineController;  // the locomotive's and its cars'
  bool AiTrainStartBool = false;  // the rival may drive
  bool GoBool = true;             // cleared each driving frame; nothing reads it
  ClipId TrainHorn;
  bool BlowHornBool = true;  // the horn is still to be blown
  float Max_Speed = 17;
  bool UseAcceleration = false;
  float DifficultyLevel = 0;  // weight of the junction draw

  // A draw in [0, 1] plus DifficultyLevel, rounded half to even: 1 takes the
  // way that does not lead to the finish.
  void MakeDecision(JunctionControl* Active, bool ActiveGoesToSuccess);
  // The rounding MakeDecision applies to its draw: true when it comes to 1.
  static bool takesWrongWay(float draw, float difficulty);
  void TraiNHornn();

  void onStart() override;
  void onFrame() override;

  static void bind(auto& b) {
    b.field("splineController", &TrainAiControllerzz::splineController)
        .field("AiTrainStartBool", &TrainAiControllerzz::AiTrainStartBool)
        .field("GoBool", &TrainAiControllerzz::GoBool)
        .field("TrainHorn", &TrainAiControllerzz::TrainHorn)
        .field("BlowHornBool", &TrainAiControllerzz::BlowHornBool)
        .field("Max_Speed", &TrainAiControllerzz::Max_Speed, checkFinite)
        .field("UseAcceleration", &TrainAiControllerzz::UseAcceleration)
        .field("DifficultyLevel", &TrainAiControllerzz::DifficultyLevel, checkFinite);
    b.op("TraiNHornn", &TrainAiControllerzz::TraiNHornn);
  }
};

}  // namespace rh
