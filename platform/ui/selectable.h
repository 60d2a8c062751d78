#pragma once
// Widgets the player operates. A widget that is not interactable still takes
// the pointer over its graphic (it blocks what lies below) but neither it nor
// any other component on its object receives pointer events.
#include "platform/core/object.h"
#include "platform/data/binding.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_event.h"

namespace rh {

// Implemented by components that follow a pressed pointer as it moves.
class PointerDragHandler {
 public:
  virtual ~PointerDragHandler() = default;
  virtual void onDrag(const PointerEvent& e) = 0;
};

class Selectable : public Component {
 public:
  bool interactable() const { return interactable_; }
  void setInteractable(bool on) { interactable_ = on; }

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  static void bind(Binder<Selectable>& b);

 protected:
  Selectable() = default;
  Selectable(const Selectable&) = default;

 private:
  bool interactable_ = true;
};

// onPress / onRelease follow the left button or a touch going down and up on
// the button; onClick needs both on the same button.
class Button final : public Selectable {
 public:
  UiEvent<> onClick;
  UiEvent<> onPress;
  UiEvent<> onRelease;

  void onPointerDown(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;
  void onPointerClick(const PointerEvent& e) override;

  static void bind(Binder<Button>& b);
};

// A click flips isOn. `graphic` (the check mark) is enabled exactly while on.
class Toggle final : public Selectable {
 public:
  Ref<Graphic> graphic;
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Raises onValueChanged when the state changes, as a click would.
  void setIsOn(bool on);
  void setIsOnWithoutNotify(bool on);

  void onCreate() override;
  void onPointerClick(const PointerEvent& e) override;

  static void bind(Binder<Toggle>& b);

 private:
  void showGraphic();
  bool isOn_ = false;
};

}  // namespace rh
