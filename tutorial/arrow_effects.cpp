/*
 * Small per-frame effects on a blinking object, a shared material and a button's tween. Targets
 * are looked up again at each use, so one that is gone is skipped.
 */
#include "tutorial/arrow_effects.h"

namespace rh {

void ArrowBlink::onFrame() {
  if (GameObject* arrow = BlinkingArrow.get(); arrow && arrow->activeSelf()) invoke(&ArrowBlink::ArrowDisplayOff, kHalfPeriod);
}

void ArrowBlink::ArrowDisplayOff() {
  if (GameObject* arrow = BlinkingArrow.get()) arrow->setActive(false);
  invoke(&ArrowBlink::ArrowDisplayON, kHalfPeriod);
}

void ArrowBlink::ArrowDisplayON() {
  if (GameObject* arrow = BlinkingArrow.get()) arrow->setActive(true);
}

void AnimateArrows::onFrame() {
  // At time scale 1, 50 frames bring count from 0 to 1, which moves the x offset from 2 to 1.
  count += engine().clock().timeScale() * kStep;
  MaterialLibrary* library = engine().service<MaterialLibrary>();
  if (Material* m = library && !parkingMaterial.empty() ? library->get(parkingMaterial.id) : nullptr)
    m->setTextureOffset(Material::kMainTex, {2 - count, 1});
}

void AnimateArrowControls::onStart() {
  GameObject* btn = arrowBtn.get();
  tweenScale = Ref<TweenScale>(btn ? btn->getComponent<TweenScale>() : nullptr);
  if (TweenScale* t = tweenScale.get()) t->setEnabled(false);
}

void AnimateArrowControls::onFrame() {
  if (TweenScale* t = tweenScale.get()) t->setEnabled(true);
}

void AnimateArrowControls::onDisable() {
  // The tween can be stopped in mid-pulse, which would leave the button at an odd size.
  if (GameObject* btn = arrowBtn.get()) btn->transform().setLocalScale({1, 1, 1});
}

}  // namespace rh
