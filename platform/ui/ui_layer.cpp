/*
 * Puts the pointer routing and the automation driver into the engine's service; the destructor
 * clears a service only while it still points here.
 */
#include "platform/ui/ui_layer.h"

namespace rh {

UiLayer::UiLayer(Engine& engine) : engine_(engine), system_(engine), driver_(system_) {
  engine.setService<UiSystem>(&system_);
  engine.setService<WidgetDriver>(&driver_);
  engine.addSystem(&system_);
}

UiLayer::~UiLayer() {
  engine_.removeSystem(&system_);
  if (engine_.service<WidgetDriver>() == &driver_) engine_.setService<WidgetDriver>(nullptr);
  if (engine_.service<UiSystem>() == &system_) engine_.setService<UiSystem>(nullptr);
}

}  // namespace rh
