/*
 * Lets automation operate widgets and explains a refusal in `err`. click() and press() go through
 * aim(), which takes the widget's centre and tests that a pointer there would reach it; the events
 * then run through the UiSystem under kDriverPointerId, so a press stays held there between calls
 * until it is released or cancelled. value(), text() and select() skip the pointer and call the
 * component directly, once usable() has found it active, enabled and interactable.
 */
#include "platform/ui/ui_driver.h"

#include <cmath>

#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/ui_system.h"

namespace rh {

namespace {

// The first widget of type W on `o` that may be used, or nullptr with `err`.
template <class W>
W* usable(GameObject& o, const char* kind, std::string& err) {
  if (!o.activeInHierarchy()) {
    err = o.path() + " is not active";
    return nullptr;
  }
  W* w = o.getComponent<W>();
  if (!w) {
    err = o.path() + " has no " + kind;
    return nullptr;
  }
  if (!w->enabled()) {
    err = o.path() + ": its " + kind + " is disabled";
    return nullptr;
  }
  if (!w->interactable()) {
    err = o.path() + " is not interactable";
    return nullptr;
  }
  return w;
}

}  // namespace

bool UiDriver::aim(GameObject& widget, Vec2& point, std::string& err) {
  const std::string path = widget.path();
  if (!widget.activeInHierarchy()) {
    err = path + " is not active";
    return false;
  }
  Rect rect;
  Vec2 scale{1, 1};
  if (!ui_.screenRect(widget, rect, scale)) {
    err = path + " is not under an enabled canvas";
    return false;
  }
  if (rect.empty()) {
    err = path + " has an empty rect";
    return false;
  }
  for (const auto& c : widget.components())
    if (auto* s = dynamic_cast<Selectable*>(c.get()); s && !s->enabled()) {
      err = path + ": its " + std::string(s->typeName()) + " is disabled";
      return false;
    }
  point = rect.center();
  GameObject* hit = ui_.raycast(point);
  if (!hit) {
    err = path + " does not take the pointer: nothing at its centre catches it (raycastTarget off?)";
    return false;
  }
  // A child may catch the pointer for the widget, as a label lying on top of a button does.
  if (hit != &widget && !hit->transform().isChildOf(widget.transform())) {
    err = path + " is covered by " + hit->path();
    return false;
  }
  // The events go to the object handlerFor() picks, which may be a child or an ancestor of the
  // widget, so that object's state decides.
  GameObject* receiver = ui_.handlerFor(*hit);
  if (UiSystem::blocksEvents(*receiver)) {
    err = receiver->path() + " is not interactable";
    return false;
  }
  return true;
}

bool UiDriver::click(GameObject& widget, std::string& err) {
  Vec2 point{0, 0};
  if (!aim(widget, point, err)) return false;
  // Ends a press left over from press(). Down and up share one point, so pointerUp() sees no
  // movement and runs no drag handler.
  ui_.pointerCancel(kDriverPointerId);
  ui_.pointerDown(kDriverPointerId, 0, point);
  ui_.pointerUp(kDriverPointerId, 0, point);
  return true;
}

bool UiDriver::press(GameObject& widget, std::string& err) {
  Vec2 point{0, 0};
  if (!aim(widget, point, err)) return false;
  ui_.pointerCancel(kDriverPointerId);
  ui_.pointerDown(kDriverPointerId, 0, point);
  return true;
}

bool UiDriver::release(GameObject& widget, std::string& err) {
  if (!ui_.isPressed(kDriverPointerId)) {
    err = "nothing is pressed; press a widget first";
    return false;
  }
  Rect rect;
  Vec2 scale{1, 1};
  // Unlike aim(), this accepts a covered widget. When the press was elsewhere, the move to this
  // centre reaches the pressed object as a drag before the release.
  if (!ui_.screenRect(widget, rect, scale) || rect.empty()) {
    err = widget.path() + " has no rect under an enabled canvas to release over";
    return false;
  }
  ui_.pointerUp(kDriverPointerId, 0, rect.center());
  return true;
}

bool UiDriver::value(GameObject& widget, double value, std::string& err) {
  if (!std::isfinite(value)) {
    err = "the value must be a finite number";
    return false;
  }
  // Looked up before usable() so that a disabled Slider is reported as disabled, not as missing.
  // With both components present the Slider takes the value.
  if (widget.getComponent<Slider>()) {
    Slider* s = usable<Slider>(widget, "Slider", err);
    if (s) s->setValue(float(value));
    return s != nullptr;
  }
  if (widget.getComponent<Scrollbar>()) {
    Scrollbar* s = usable<Scrollbar>(widget, "Scrollbar", err);
    if (s) s->setValue(float(value));
    return s != nullptr;
  }
  err = widget.path() + " has no Slider or Scrollbar";
  return false;
}

bool UiDriver::text(GameObject& widget, std::string text, std::string& err) {
  InputField* f = usable<InputField>(widget, "InputField", err);
  if (!f) return false;
  // The Ref is tested again after each step, because ending or changing an edit may run code that
  // destroys the field.
  Ref<InputField> keep(f);
  f->activate();
  if (keep) keep->setText(std::move(text));
  if (keep) keep->deactivate();
  return true;
}

bool UiDriver::select(GameObject& widget, int index, std::string& err) {
  Dropdown* d = usable<Dropdown>(widget, "Dropdown", err);
  if (!d) return false;
  const int n = int(d->options().size());
  if (index < 0 || index >= n) {
    // With three options, index 3 is answered with "out of range (0 to 2)".
    err = widget.path() + ": option " + std::to_string(index) + " is out of range (" +
          (n == 0 ? std::string("it has no options") : "0 to " + std::to_string(n - 1)) + ")";
    return false;
  }
  d->setValue(index);
  return true;
}

}  // namespace rh
