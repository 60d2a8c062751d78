#pragma once
// The automation's hands on the UI (click, press, release, value, text,
// select). A click goes through the pointer routing: a pointer is put at
// the centre of the widget's rect, and only when the topmost element there
// is the widget or one of its children, and the object receiving the events
// is interactable, does it press and release. Otherwise the answer says why
// and nothing runs.
#include <string>

#include "platform/core/automation_hooks.h"
#include "platform/core/math.h"

namespace rh {

class UiSystem;

class UiDriver final : public WidgetDriver {
 public:
  explicit UiDriver(UiSystem& ui) : ui_(ui) {}

  bool click(GameObject& widget, std::string& err) override;
  // Presses the automation pointer on the widget and keeps it down.
  bool press(GameObject& widget, std::string& err) override;
  // Releases the automation pointer over the widget: a click when it is the
  // pressed one, only a release otherwise.
  bool release(GameObject& widget, std::string& err) override;
  // A Slider or Scrollbar: the value is clamped to its range.
  bool value(GameObject& widget, double value, std::string& err) override;
  // An InputField: focused, given the text, and the edit ended.
  bool text(GameObject& widget, std::string text, std::string& err) override;
  // A Dropdown option by index.
  bool select(GameObject& widget, int index, std::string& err) override;

 private:
  bool aim(GameObject& widget, Vec2& point, std::string& err);
  UiSystem& ui_;
};

}  // namespace rh
