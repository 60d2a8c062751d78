#pragma once
// How game code reaches the SDKs of the running application: each returns
// the engine's service, or nullptr in a run without the SDK layer (the hooks
// then do nothing, as with an SDK that is not ready).
#include <string>
#include <string_view>

#include "platform/core/engine.h"
#include "platform/sdk/ads_sdk.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/sdk_config.h"

namespace rh::sdk {

template <class T>
T* service() {
  return Engine::hasCurrent() ? Engine::current().service<T>() : nullptr;
}
inline AdMediationSdk* mediation() { return service<AdMediationSdk>(); }
inline MobileAdsSdk* mobileAds() { return service<MobileAdsSdk>(); }
inline LumenSdk* lumen() { return service<LumenSdk>(); }
inline QuillSdk* quill() { return service<QuillSdk>(); }
inline AttributionSdk* attribution() { return service<AttributionSdk>(); }
// The build's settings; empty settings in a run without them.
inline const BuildSettings& buildSettings() {
  static const BuildSettings kNone;
  const BuildSettings* b = service<BuildSettings>();
  return b ? *b : kNone;
}

// The second analytics SDK's progression event, the one call level code
// makes directly: kind, group ("Mode1Level", "Mode2dLevel", ...) and the level
// number, sent as decimal text.
inline void progressionEvent(ProgressionStatus status, std::string_view group, int level) {
  if (QuillSdk* q = quill()) q->progressionEvent(status, group, std::to_string(level));
}

}  // namespace rh::sdk
