#pragma once
// Shows or hides the object a button names, for the menu's close and reopen
// buttons that need no handler of their own (a notice's OK, an offer's close,
// the privacy button reopening the consent panel).
#include <string>

#include "platform/behaviour.h"

namespace rh {

class PanelSwitch final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "PanelSwitch";

  void Show(GameObject* panel) { set(panel, true); }
  void Hide(GameObject* panel) { set(panel, false); }

  static void bind(auto& b) { b.op("Show", &PanelSwitch::Show).op("Hide", &PanelSwitch::Hide); }

 private:
  void set(GameObject* panel, bool on) {
    if (panel) {
      panel->setActive(on);
      return;
    }
    engine().log().error(path() + ": PanelSwitch." + (on ? "Show" : "Hide") + ": no object given");
  }
};

}  // namespace rh
