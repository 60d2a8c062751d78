/*
 * Decides at creation or on enabling whether a hint still has to appear, using stored integers
 * that outlast the panel itself.
 */
#include "tutorial/one_time_hints.h"

#include "platform/core/world.h"
#include "progress/keys.h"

namespace rh {

void Turtorial::onCreate() {
  warnKeyTypeClash(*this, "Name", Name, SettingType::Int);
  // An unset key reads as 0, so only a stored 1 removes the panel, and no listener is added then.
  if (SceneKey<int>(Name, 0).get() == 1) {
    destroyPanel();
    return;
  }
  if (type != 0) return;
  Button* button = gameObject().getComponent<Button>();
  if (!button) {
    engine().log().error(path() + ": Turtorial: type 0 closes through a Button on this object, and it has none");
    return;
  }
  Ref<Turtorial> self(this);
  *button_ = Ref<Button>(button);
  *listener_ = button->onClick.addListener([self] {
    if (Turtorial* t = self.get()) t->dismiss();
  });
}

void Turtorial::onDestroy() {
  // An id of -1 means no listener was added, as for a type other than 0.
  if (Button* b = button_->get(); b && *listener_ >= 0) b->onClick.removeListener(*listener_);
}

void Turtorial::dismiss() {
  SceneKey<int>(Name, 0).set(1);
  destroyPanel();
}

void Turtorial::destroyPanel() {
  if (GameObject* panel = TutorialPanel.get()) world().destroy(panel);
}

void tutorial_part::onEnable() { gameObject().setActive(Keys::tutorial.get() == 0); }

}  // namespace rh
