#pragma once
// The UI for one engine: the routing system (engine.service<UiSystem>(), run
// at the input stage after whatever was added before it, so the app's input
// stage must come first) and the automation driver
// (engine.service<WidgetDriver>()). Installs both on construction, removes
// them on destruction.
#include "platform/ui/ui_driver.h"
#include "platform/ui/ui_system.h"

namespace rh {

class UiLayer {
 public:
  explicit UiLayer(Engine& engine);
  ~UiLayer();
  UiLayer(const UiLayer&) = delete;
  UiLayer& operator=(const UiLayer&) = delete;

  UiSystem& system() { return system_; }
  UiDriver& driver() { return driver_; }

 private:
  Engine& engine_;
  UiSystem system_;
  UiDriver driver_;
};

}  // namespace rh
