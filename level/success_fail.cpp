/*
 * Stops a race train that enters the trigger and reports the outcome from the player's side. The
 * collider leads to the train object, whose components tell the player's train from a rival's;
 * that choice decides which spline controllers are stopped and whether the result is passed on as
 * it is or inverted. A rival's result is also written to the mini-map label.
 */
#include "level/success_fail.h"

#include "driving/contact.h"
#include "driving/train_move.h"
#include "modes/race/race_manager.h"
#include "modes/race/train_ai_controllerzz.h"
#include "platform/render/renderers.h"
#include "platform/ui/text.h"

namespace rh {

namespace {

void stopAll(const std::vector<Ref<SplineController>>& controllers) {
  for (const Ref<SplineController>& c : controllers)
    if (SplineController* s = c.get()) s->stop();
}

// The rival's result in the mini-map's label.
void showRivalResult(const char* text) {
  RaceManager* race = RaceManager::_instance.get().get();
  Transform* map = race ? race->MiniMap.get() : nullptr;
  // The label is the second child, so a map with fewer than two children has none to write to.
  if (!map || map->childCount() < 2) return;
  GameObject& label = map->child(1)->gameObject();
  if (Text* t = label.getComponent<Text>()) t->setText(text);
  label.setActive(true);
}

void endRace(bool playerWon) {
  if (RaceManager* race = RaceManager::_instance.get().get()) race->EndRace(playerWon);
}

}  // namespace

void SuccessFail::onCreate() {
  if (MeshRenderer* r = gameObject().getComponent<MeshRenderer>(); r && !r->materials.empty())
    r->setMaterial(0, isSuccess ? Success : Fail);
}

void SuccessFail::onTriggerEnter(Collider& other) {
  // A race train's colliders lie two levels below its train object.
  Transform* p = driving::objectOf(other).transform().parent();
  Transform* gp = p ? p->parent() : nullptr;
  // Colliders without a grandparent cannot belong to a race train and are ignored, as are those
  // whose grandparent has no TrainManager.
  if (!gp) return;
  GameObject& trainObject = gp->gameObject();
  TrainManager* train = trainObject.getComponent<TrainManager>();
  if (!train) return;
  train->setEnabled(false);
  train->Spline = Ref<Spline>();
  if (TrainMove* player = trainObject.getComponent<TrainMove>()) {
    player->setEnabled(false);
    stopAll(player->splineController);
    endRace(isSuccess);
  } else if (TrainAiControllerzz* rival = trainObject.getComponent<TrainAiControllerzz>()) {
    // Only the first rival to finish is kept; later ones find the reference already set.
    if (isSuccess && !FirstTrain.get()) FirstTrain = Ref<TrainManager>(train);
    stopAll(rival->splineController);
    rival->setEnabled(false);
    showRivalResult(isSuccess ? "Won" : "Crashed");
    // EndRace takes the player's result, so the rival's is inverted: a rival that finishes passes
    // false, one that crashes passes true.
    endRace(!isSuccess);
  }
  train->Speed = 0;
}

}  // namespace rh
