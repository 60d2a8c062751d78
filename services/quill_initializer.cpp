/*
 * Turns remote configuration text into ad pacing values and feature flags. Flow initialises the
 * SDK after one delay and registers the update handler after a second one; an update then runs
 * OnRemoteConfigUpdated, which reads the keys through the parse functions. The numbers go to the
 * AdsManagerWrapper if there is one, the flags to statics such as the one OrvoWrapper tests.
 */
#include "services/quill_initializer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/sdk/sdk_services.h"
#include "services/ads_manager_wrapper.h"

namespace rh {

namespace {

// The result points into text, so it must not outlive that string. The casts matter because
// isspace is undefined for negative char values.
std::string_view trimmed(const std::string& text) {
  std::string_view s(text);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

bool parseRemoteInt(const std::string& text, int& out) {
  std::string_view s = trimmed(text);
  // from_chars takes a minus sign but not a plus.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int v = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The pointer test rejects trailing text such as "20s"; on failure out keeps its old value.
  if (s.empty() || ec != std::errc() || ptr != s.data() + s.size()) return false;
  out = v;
  return true;
}

bool parseRemoteDouble(const std::string& text, double& out) {
  std::string_view s = trimmed(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars accepts "inf" and "nan", which isfinite rejects.
  if (s.empty() || ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool parseRemoteBool(const std::string& text, bool& out) {
  std::string s(trimmed(text));
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (s == "true") out = true;
  else if (s == "false") out = false;
  else return false;
  return true;
}

Routine QuillInitializer::Flow() {
  Instance = Ref<QuillInitializer>(this);
  world().keepAcrossLoads(&gameObject());
  co_await wait::seconds(kStartDelay);
  if (QuillSdk* q = sdk::quill()) q->initialize();
  co_await wait::seconds(kListenDelay);
  if (QuillSdk* q = sdk::quill()) {
    Ref<QuillInitializer> self(this);
    q->setRemoteConfigUpdatedHandler([self] {
      if (QuillInitializer* qi = self.get()) qi->OnRemoteConfigUpdated();
    });
  }
}

void QuillInitializer::OnRemoteConfigUpdated() {
  QuillSdk* q = sdk::quill();
  if (!q) return;
  // The fallback covers an absent key only; text that is present but bad still fails to parse.
  auto value = [q](const std::string& key, const char* fallback) { return q->remoteConfigValue(key).value_or(fallback); };
  AdsManagerWrapper* ads = AdsManagerWrapper::Instance.get().get();
  int delay = 0;
  if (!parseRemoteInt(value(InterDelayKey, "20"), delay)) return;
  if (ads) ads->InterADDelay = delay;
  double mode = 0;
  if (!parseRemoteDouble(value("ModeValue", "0"), mode)) return;
  if (ads) ads->ModeValue = mode;
  bool flag = false;
  CanShowOrvoBanner = parseRemoteBool(value(BannerKey, "false"), flag) && flag;
  // If the first flag parsed as true and this text is bad, flag is still true; testing the parse
  // result first gives false.
  CanShowNavigation = parseRemoteBool(value(NavigatorKey, "false"), flag) && flag;
  engine().log().debug("remote configuration: InterDelay " + std::to_string(delay) + ", ModeValue " + std::to_string(mode) +
                       ", CanShowOrvoBanner " + (CanShowOrvoBanner.get() ? "true" : "false") + ", CanShowNavigation " +
                       (CanShowNavigation.get() ? "true" : "false"));
}

}  // namespace rh
