#pragma once
// The game's facade over the first analytics SDK: named events without
// parameters once the SDK's dependency check has succeeded; before that, or
// for the rest of a run after a failed check, events are dropped (no queue).
// Reached through the static Instance from every scene.
#include <deque>
#include <string>

#include "platform/behaviour.h"
#include "platform/sdk/analytics_sdk.h"

namespace rh {

class LumenAnalytics final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "LumenAnalytics";
  DependencyStatus dependencyStatus = DependencyStatus::UnavailableOther;
  static inline RunStatic<Ref<LumenAnalytics>> Instance{Ref<LumenAnalytics>()};
  bool lumenInitialized = false;
  PerInstance<std::deque<std::string>> logEvents;  // made on creation, never read
  bool IsLogEnabled = true;                        // never read
  bool InitSuccessful = false;                     // what LumenListener tests

  void onCreate() override;
  void LogEvent(std::string info);
  void InitializeLumen();

  static void bind(auto& b) {
    b.field("lumenInitialized", &LumenAnalytics::lumenInitialized)
        .field("IsLogEnabled", &LumenAnalytics::IsLogEnabled)
        .field("InitSuccessful", &LumenAnalytics::InitSuccessful);
    b.op("LogEvent", &LumenAnalytics::LogEvent).op("InitializeLumen", &LumenAnalytics::InitializeLumen);
  }
};

}  // namespace rh
