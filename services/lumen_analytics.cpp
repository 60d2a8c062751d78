/*
 * Brings up the Lumen SDK: onCreate starts the dependency check, an Available answer calls
 * InitializeLumen, and the flag set there opens LogEvent.
 */
#include "services/lumen_analytics.h"

#include "platform/sdk/sdk_services.h"

namespace rh {

void LumenAnalytics::onCreate() {
  // The newest object created takes over Instance; there is no duplicate check.
  Instance = Ref<LumenAnalytics>(this);
  *logEvents = {};
  LumenSdk* lumen = sdk::lumen();
  if (!lumen) return;
  Ref<LumenAnalytics> self(this);
  // The check runs in the background; its answer comes back on the frame thread.
  lumen->checkAndFixDependencies([self](DependencyStatus status) {
    // The answer can arrive after this object is gone, so it is resolved again.
    LumenAnalytics* a = self.get();
    if (!a) return;
    a->dependencyStatus = status;
    if (status == DependencyStatus::Available) a->InitializeLumen();
    else a->engine().log().error(std::string("Could not resolve all Lumen dependencies: ") + dependencyStatusName(status));
  });
}

void LumenAnalytics::InitializeLumen() {
  if (LumenSdk* lumen = sdk::lumen()) lumen->setCollectionEnabled(true);
  InitSuccessful = true;
  lumenInitialized = true;
}

void LumenAnalytics::LogEvent(std::string info) {
  if (!lumenInitialized) return;
  if (LumenSdk* lumen = sdk::lumen()) lumen->logEvent(info);
}

}  // namespace rh
