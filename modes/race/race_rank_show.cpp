/*
 * Clears the rank label at the start, then updates it each physics step from the two checkpoint
 * counts.
 */
#include "modes/race/race_rank_show.h"

namespace rh {

void RaceRankShow::onStart() {
  if (Text* t = Rankshowtext.get()) t->setText("");
}

void RaceRankShow::onPhysicsStep() {
  const RaceTrainCol* rival = RaceTrainColScript.get();
  const TrainCollisionScript* player = TrainCollisionScriptScript.get();
  Text* label = Rankshowtext.get();
  // The label stays empty until the counts first differ, for example 1 to 0.
  if (!rival || !player || !label || rival->AITrainpoints == player->PlayerTrainPoints) return;
  label->setText(player->PlayerTrainPoints < rival->AITrainpoints ? "2nd" : "1st");
}

}  // namespace rh
