/*
 * Ties each lesson to the brake button of the level controller. The base subscribes at start and
 * unsubscribes on destruction; a track trigger stops the clock and shows the pointer, and a press
 * reaches start_afterBreak through onBrakePressed. Both lesson types share the global clock and
 * read the menu's static level state.
 */
#include "tutorial/brake_lessons.h"

#include "level/game_master.h"
#include "menu/menu_script.h"

namespace rh {

namespace {
void setTimeScale(Component& c, float scale) { c.engine().clock().setTimeScale(scale); }
}  // namespace

Button* BrakeLessonBase::brakeButton() {
  GameMaster* gm = GameMaster::_instance->get();
  GameObject* o = gm ? gm->PassangerTrain_BrakeBtn.get() : nullptr;
  Button* b = o ? o->getComponent<Button>() : nullptr;
  if (!b)
    engine().log().error(path() + ": " + std::string(typeName()) +
                         ": the level controller has no PassangerTrain_BrakeBtn with a Button; the lesson cannot listen to the brake");
  return b;
}

void BrakeLessonBase::onStart() {
  Button* b = brakeButton();
  if (!b) return;
  // The listener holds a Ref instead of a bare this, so a press after the lesson is gone finds
  // nothing to call.
  Ref<BrakeLessonBase> self(this);
  *button_ = Ref<Button>(b);
  *listener_ = b->onClick.addListener([self] {
    if (BrakeLessonBase* lesson = self.get()) lesson->onBrakePressed();
  });
}

void BrakeLessonBase::onDestroy() {
  // The listener id stays -1 when onStart found no button, and then there is nothing to remove.
  if (Button* b = button_->get(); b && *listener_ >= 0) b->onClick.removeListener(*listener_);
}

bool BrakeLessonBase::ownTagIsBreak() const { return gameObject().tag() == "break"; }

void BrakeLessonBase::showPointer(const Ref<Image>& pointer, bool shown) {
  if (Image* i = pointer.get()) i->gameObject().setActive(shown);
}

void break_with_time_scale::onBrakePressed() {
  if (MenuScript::lvl_Index != 2 && !MenuScript::goBacktoCareerLevelSelection) start_afterBreak();
}

void break_with_time_scale::onTriggerEnter(Collider&) {
  // With lvl_Index 1 the trigger freezes the game; with 2 it returns before touching the clock or
  // the flag.
  if (!ownTagIsBreak() || MenuScript::lvl_Index > 1 || MenuScript::goBacktoCareerLevelSelection) return;
  isBrakeTriggered = true;
  setTimeScale(*this, 0);
  showPointer(point_image_play, true);
}

void break_with_time_scale::start_afterBreak() {
  // With lvl_Index 3 the clock and pointer are left alone, yet a lesson already triggered is still
  // switched off below.
  if (MenuScript::lvl_Index <= 2 && !MenuScript::goBacktoCareerLevelSelection) {
    setTimeScale(*this, 1);
    showPointer(point_image_play, false);
  }
  // A press before the trigger leaves the lesson in place.
  if (isBrakeTriggered) gameObject().setActive(false);
}

void BreakTutorialLevel2::onTriggerEnter(Collider&) {
  if (!ownTagIsBreak()) return;
  engine().log().error("break");
  if (!MenuScript::goBacktoCareerLevelSelection) setTimeScale(*this, 0);
  showPointer(point_image_play, true);
}

void BreakTutorialLevel2::start_afterBreak() {
  if (MenuScript::goBacktoCareerLevelSelection) return;
  setTimeScale(*this, 1);
  // Only a lesson with a pointer image arms the next one and retires; without it, a press just
  // restores the time scale.
  if (point_image_play.get()) {
    showPointer(point_image_play, false);
    if (GameObject* next = nextBrakeCollider.get(); next && !next->activeInHierarchy()) next->setActive(true);
    gameObject().setActive(false);
  }
  showPointer(point_image_play, false);
}

}  // namespace rh
