#pragma once
// Starts the second analytics SDK and applies its remote configuration to ad
// pacing: 0.5 s after it starts it initialises the SDK, 12 s later it listens
// for "configuration updated" and reads "InterDelay", "ModeValue",
// "CanShowOrvoBanner" and "CanShowNavigation" in that order. A number that
// does not parse stops the reading there; a bool that does not parse is false.
#include <string>

#include "platform/behaviour.h"

namespace rh {

class QuillInitializer final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "QuillInitializer";
  static constexpr float kStartDelay = 0.5f;      // s before the SDK starts
  static constexpr float kListenDelay = 12.0f;    // s more before the update handler registers

  static inline RunStatic<Ref<QuillInitializer>> Instance{Ref<QuillInitializer>()};
  static inline RunStatic<bool> CanShowOrvoBanner{false};
  std::string BannerKey = "CanShowOrvoBanner";
  static inline RunStatic<bool> CanShowNavigation{false};
  static inline const std::string NavigatorKey = "CanShowNavigation";
  static inline const std::string InterDelayKey = "InterDelay";

  void onStart() override { startRoutine(Flow()); }
  // The remote-configuration-updated handler.
  void OnRemoteConfigUpdated();

  static void bind(auto& b) {
    b.field("BannerKey", &QuillInitializer::BannerKey);
    b.op("OnRemoteConfigUpdated", &QuillInitializer::OnRemoteConfigUpdated);
  }

 private:
  Routine Flow();
};

// Remote values are text: "20" and " -3 " are ints, "0.5" a double, "True" a bool.
bool parseRemoteInt(const std::string& text, int& out);
bool parseRemoteDouble(const std::string& text, double& out);
bool parseRemoteBool(const std::string& text, bool& out);

}  // namespace rh
