#pragma once
// Small button and panel helpers of the menu.
#include "platform/behaviour.h"
#include "platform/ui/selectable.h"

namespace rh {

// Keeps the button on its object off for its first second on screen, so a
// tap meant for the panel before it does not land on it; off while hidden.
class StartAndStopButtonsStats final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "StartAndStopButtonsStats";
  static constexpr float kGuard = 1.0f;  // s

  void onEnable() override {
    setButton(false);
    cancelInvoke(&StartAndStopButtonsStats::ButtonInteractableTrue);
    invoke(&StartAndStopButtonsStats::ButtonInteractableTrue, kGuard);
  }
  void onDisable() override {
    cancelInvoke(&StartAndStopButtonsStats::ButtonInteractableTrue);
    setButton(false);
  }
  void ButtonInteractableTrue() { setButton(true); }

  static void bind(auto& b) { b.op("ButtonInteractableTrue", &StartAndStopButtonsStats::ButtonInteractableTrue); }

 private:
  void setButton(bool on) {
    if (Button* button = gameObject().getComponent<Button>()) button->setInteractable(on);
  }
};

// Holds the mode panel for scene data; it does nothing.
class SetModesHierarchy final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "SetModesHierarchy";
  Ref<GameObject> ModePanel;

  static void bind(auto& b) { b.field("ModePanel", &SetModesHierarchy::ModePanel); }
};

}  // namespace rh
