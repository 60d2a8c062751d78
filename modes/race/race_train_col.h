#pragma once
// The career race rival's goal detector: counts the rival's checkpoints, marks
// its finish, and stops it at the end of its track. The level controller reads
// AITraincounter (with AiRaceTrain::counter) to declare the race lost.
#include "modes/race/ai_race_train.h"
#include "platform/behaviour.h"

namespace rh {

class RaceTrainCol final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "RaceTrainCol";
  int AITraincounter = 0;  // 1 once the rival has reached its finish trigger
  int AITrainpoints = 0;   // checkpoints the rival passed

  void onTriggerEnter(Collider& other) override;
  static void bind(auto& b) {
    b.field("AITraincounter", &RaceTrainCol::AITraincounter).field("AITrainpoints", &RaceTrainCol::AITrainpoints);
  }
};

}  // namespace rh
