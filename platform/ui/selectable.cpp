/*
 * Turns pointer events into widget events. Button passes left-button presses, releases and clicks
 * straight to its three events; Toggle flips its state on a click and keeps its graphic in step.
 */
#include "platform/ui/selectable.h"

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"

namespace rh {

void Selectable::onEnable() { notifyUiChanged(*this); }

void Selectable::onDisable() { notifyUiChanged(*this); }

void Selectable::onDestroy() { notifyUiChanged(*this); }

void Selectable::bind(Binder<Selectable>& b) { b.field("interactable", &Selectable::interactable_); }

void Button::onPointerDown(const PointerEvent& e) {
  if (e.button == 0) onPress.invoke(engine());
}

void Button::onPointerUp(const PointerEvent& e) {
  if (e.button == 0) onRelease.invoke(engine());
}

void Button::onPointerClick(const PointerEvent& e) {
  if (e.button == 0) onClick.invoke(engine());
}

void Button::bind(Binder<Button>& b) {
  b.field("onClick", &Button::onClick).field("onPress", &Button::onPress).field("onRelease", &Button::onRelease);
}

void Toggle::setIsOn(bool on) {
  if (isOn_ == on) return;
  // State and graphic are updated before the event, so handlers see the new state.
  setIsOnWithoutNotify(on);
  onValueChanged.invoke(engine(), on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn_ = on;
  showGraphic();
}

void Toggle::showGraphic() {
  if (Graphic* g = graphic.get()) g->setEnabled(isOn_);
}

// isOn_ is a bound field that can be filled without the setters, so the graphic is matched to it
// here, with no event.
void Toggle::onCreate() { showGraphic(); }

void Toggle::onPointerClick(const PointerEvent& e) {
  if (e.button == 0) setIsOn(!isOn_);
}

void Toggle::bind(Binder<Toggle>& b) {
  b.field("isOn", &Toggle::isOn_).field("graphic", &Toggle::graphic).field("onValueChanged", &Toggle::onValueChanged);
}

}  // namespace rh
