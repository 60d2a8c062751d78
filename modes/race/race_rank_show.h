#pragma once
// The career race levels' rank label: "1st" or "2nd" by the checkpoints the
// player and the rival have passed; a tie leaves the label as it was.
#include "driving/train_collision_script.h"
#include "modes/race/race_train_col.h"
#include "platform/behaviour.h"
#include "platform/ui/text.h"

namespace rh {

class RaceRankShow final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "RaceRankShow";
  Ref<RaceTrainCol> RaceTrainColScript;                  // the rival's checkpoint count
  Ref<TrainCollisionScript> TrainCollisionScriptScript;  // the player's
  Ref<Text> Rankshowtext;

  void onStart() override;
  // Checkpoints are counted in trigger hooks, which follow the physics step.
  void onPhysicsStep() override;

  static void bind(auto& b) {
    b.field("RaceTrainColScript", &RaceRankShow::RaceTrainColScript)
        .field("TrainCollisionScriptScript", &RaceRankShow::TrainCollisionScriptScript)
        .field("Rankshowtext", &RaceRankShow::Rankshowtext);
  }
};

}  // namespace rh
