#pragma once
// Runs a list of calls set up in the scene when its object is switched on,
// and another when it is switched off: how a panel reports that it was
// opened or closed without knowing who listens.
#include <string>

#include "platform/behaviour.h"
#include "platform/ui/ui_event.h"

namespace rh {

class InvokeEventsOnEnable final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "InvokeEventsOnEnable";
  bool invokeOnEnable = true;  // false: eventsOnEnable run only through InvokeEventsManually
  UiEvent<> eventsOnEnable;
  UiEvent<> eventsOnDisable;

  void InvokeEventsManually() { eventsOnEnable.invoke(engine()); }
  // Kept so scene calls that name it load; design events are not sent from here.
  void ReportDesignEvent(std::string eventSyntax) { (void)eventSyntax; }

  void onEnable() override {
    if (invokeOnEnable) eventsOnEnable.invoke(engine());
  }
  void onDisable() override { eventsOnDisable.invoke(engine()); }

  static void bind(auto& b) {
    b.field("invokeOnEnable", &InvokeEventsOnEnable::invokeOnEnable)
        .field("eventsOnEnable", &InvokeEventsOnEnable::eventsOnEnable)
        .field("eventsOnDisable", &InvokeEventsOnEnable::eventsOnDisable);
    b.op("InvokeEventsManually", &InvokeEventsOnEnable::InvokeEventsManually)
        .op("ReportDesignEvent", &InvokeEventsOnEnable::ReportDesignEvent);
  }
};

}  // namespace rh
