#pragma once
// A scene with the service objects of the first scene (ad wrappers, the
// analytics facade and the remote-configuration starter) and a LumenListener,
// plus helpers that read what the local SDKs recorded.
#include <string>
#include <vector>

#include "platform/sdk/local_sdks.h"
#include "platform/sdk/sdk_layer.h"
#include "services/ads_manager_wrapper.h"
#include "tests/support/game_fixture.h"

namespace rh::test {

inline constexpr const char* kServicesScene = R"({"objects": [
  {"name": "Services", "components": [
     {"type": "AdsManagerWrapper", "fields": {"not_Availavle": "Services/NoVideo", "bannerBar": "Services/Bar"}},
     {"type": "OrvoWrapper"}, {"type": "LumenAnalytics"}, {"type": "QuillInitializer"}],
   "children": [{"name": "NoVideo", "active": false}, {"name": "Bar", "active": false}]},
  {"name": "Listener", "components": [{"type": "LumenListener"}]}
]})";

class ServicesTest : public GameTest {
 protected:
  SdkLayer& layer() const { return *engine().service<SdkLayer>(); }
  LocalMediation& mediation() const { return layer().mediation(); }
  AdsManagerWrapper& ads() const { return *AdsManagerWrapper::Instance.get().get(); }
  // The consent screen's call, then time for the SDK to start and its ads to load.
  void startAds(double settle = 2.0) {
    ads().initialize(true);
    step(settle);
  }
  // Recorded events of one SDK and kind, oldest first, as "name" or "name|p1|p2...".
  std::vector<std::string> recorded(const std::string& sdk, const std::string& kind, bool withParams = false) const {
    std::vector<std::string> out;
    for (const Json& e : layer().recorder().lastEvents(100000)) {
      if (e["sdk"] != sdk || e["kind"] != kind) continue;
      std::string s = e["name"].get<std::string>();
      if (withParams)
        for (const Json& p : e["params"]) s += "|" + p[0].get<std::string>() + "=" + (p[1].is_string() ? p[1].get<std::string>() : p[1].dump());
      out.push_back(s);
    }
    return out;
  }
  size_t count(const std::string& sdk, const std::string& kind, const std::string& name) const {
    size_t n = 0;
    for (const std::string& s : recorded(sdk, kind))
      if (s == name) ++n;
    return n;
  }
};

}  // namespace rh::test
