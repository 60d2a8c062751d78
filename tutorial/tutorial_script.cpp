/*
 * Runs the hints as a chain of delayed calls: showOnly displays one picture and schedules the
 * method for the next, until FalseTutorial hides them all and stores 1.
 */
#include "tutorial/tutorial_script.h"

#include "progress/keys.h"

namespace rh {

namespace {
void show(const Ref<GameObject>& o, bool shown) {
  if (GameObject* g = o.get()) g->setActive(shown);
}
}  // namespace

void TutorialScript::onStart() {
  if (Keys::UserTrain.get() == 10) {
    show(BtnDialogue, true);
    show(door_btn, false);
    return;
  }
  show(BtnDialogue, false);
  // Any value but 10 becomes 1 here at once, while 10 stays stored until the last step, so a
  // sequence cut short is offered again.
  FalseTutorial();
}

void TutorialScript::OkBtn_Click() {
  showOnly(1, &TutorialScript::obj_True2);
  show(BtnDialogue, false);
}

std::array<GameObject*, 7> TutorialScript::pictures() const {
  return {Obj1.get(), Obj2.get(), Obj3.get(), Obj4.get(), Obj5.get(), Obj6.get(), Obj7.get()};
}

void TutorialScript::showOnly(int n, void (TutorialScript::*next)()) {
  const auto all = pictures();
  for (size_t k = 0; k < all.size(); ++k)
    if (all[k]) all[k]->setActive(int(k) + 1 == n);
  invoke(next, kStepDelay);
}

void TutorialScript::FalseTutorial() {
  for (GameObject* o : pictures())
    if (o) o->setActive(false);
  show(TutAnimatuon, false);
  Keys::UserTrain.set(1);
}

}  // namespace rh
