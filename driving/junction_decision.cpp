/*
 * Passes a contact with a junction trigger on to the train that owns the collider. Both hooks
 * climb to the train through trainOf; entry tries the rival's controller first and TrainMove
 * second, while staying inside repeats the call for TrainMove alone.
 */
#include "driving/junction_decision.h"

#include "driving/contact.h"
#include "driving/train_move.h"
#include "modes/race/train_ai_controllerzz.h"

namespace rh {

namespace {

// A train's collider lies two levels below the object that drives it.
GameObject* trainOf(Collider& other) {
  // A collider with fewer than two objects above it gives null, and both hooks then do nothing.
  GameObject* parent = driving::objectOf(other).parent();
  return parent ? parent->parent() : nullptr;
}

}  // namespace

void JunctionDecision::onTriggerEnter(Collider& other) {
  GameObject* train = trainOf(other);
  if (!train) return;
  if (TrainAiControllerzz* rival = train->getComponent<TrainAiControllerzz>())
    rival->MakeDecision(Active.get(), ActiveGoesToSuccess);
  else if (TrainMove* move = train->getComponent<TrainMove>())
    move->MakeDecision(Active.get(), Left.get(), Right.get());
}

// The rival is left out because its choice is a draw, and repeating it on each step could change
// the branch.
void JunctionDecision::onTriggerStay(Collider& other) {
  GameObject* train = trainOf(other);
  if (TrainMove* move = train ? train->getComponent<TrainMove>() : nullptr)
    move->MakeDecision(Active.get(), Left.get(), Right.get());
}

}  // namespace rh
