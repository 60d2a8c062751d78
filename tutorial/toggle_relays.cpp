/*
 * Relays that pass an object's enabling or disabling on to other objects and images.
 */
#include "tutorial/toggle_relays.h"

#include "platform/ui/graphic.h"

namespace rh {

namespace {

// Changes only whether the image catches touches; an object without an Image is left as it is.
void setTouchable(const Ref<GameObject>& button, bool on) {
  if (GameObject* b = button.get())
    if (Image* image = b->getComponent<Image>()) image->setRaycastTarget(on);
}

}  // namespace

void DeselectDelay::deselect() { startRoutine(waitAndForget()); }

Routine DeselectDelay::waitAndForget() { co_await wait::seconds(kWait); }

void OnDisableControls::onDisable() {
  if (GameObject* bg = bgImg.get()) bg->setActive(true);
  gameObject().setActive(false);
}

void OnenableOndisableControls::onEnable() {
  setTouchable(enableBtn1, true);
  GameObject* parent = enableBtnParent.get();
  GameObject* bg = bg_img.get();
  // The move needs both objects, while the background is shown even without a parent to move.
  if (parent && bg) parent->transform().setParent(&bg->transform());
  if (bg) bg->setActive(true);
  if (Image* image = bgImg.get()) image->setEnabled(true);
  for (const Ref<GameObject>* button : disabledButtons()) setTouchable(*button, false);
}

void OnenableOndisableControls::onDisable() {
  if (Image* image = bgImg.get()) image->setEnabled(false);
}

}  // namespace rh
