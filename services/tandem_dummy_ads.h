/*
 * Shows and hides scene objects in place of ads and stops game time behind the full-screen ones.
 * The scene fills the object references and the two banner types through bind, and buttons reach
 * the methods by their op names. ShowInterstitial and ShowRewardedVideo set the time scale to 0,
 * and ResetTime has to follow before the game runs again. Banners leave time alone and are taken
 * down together by HideBanner.
 */
#pragma once
// Placeholder ads drawn by the game itself (panels and banner stand-ins), for
// builds without an ad network. Every show does nothing until the scene sets
// initCalled. One live instance, kept across loads.
#include <functional>
#include <utility>
#include <vector>

#include "platform/behaviour.h"

namespace rh {

// Declared only, so that the two enums can be specialised at the end of the header.
template <class E>
struct EnumTraits;

class TandemDummyAds final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "TandemDummyAds";
  enum class SmartBanner { top = 0, Bottom = 1 };
  enum class RectBanner { Left = 0, Right = 1 };

  Ref<GameObject> InterStitialAds;
  std::vector<Ref<GameObject>> _smartBanner;
  std::vector<Ref<GameObject>> _RectBanner;
  Ref<GameObject> RewardedVideo;
  static inline RunStatic<Ref<TandemDummyAds>> Instance{Ref<TandemDummyAds>()};
  SmartBanner smartBannerType = SmartBanner::top;
  RectBanner rectbannerType = RectBanner::Left;
  bool initCalled = false;

  void onCreate() override {
    // A later scene may bring its own copy. The one already held in Instance stays, and the
    // newcomer destroys its whole object and returns before it can overwrite Instance.
    if (TandemDummyAds* other = Instance.get().get(); other && other != this) {
      world().destroy(&gameObject());
      return;
    }
    Instance = Ref<TandemDummyAds>(this);
    world().keepAcrossLoads(&gameObject());
  }

  void ShowInterstitial() {
    if (!initCalled) return;
    setActive(InterStitialAds, true);
    engine().clock().setTimeScale(0);
  }
  void ShowTopBanner() {
    // The enum value is the list index: top picks element 0, Bottom element 1. With one element in
    // the list, Bottom finds nothing and no banner shows.
    if (initCalled) setActive(at(_smartBanner, int(smartBannerType)), true);
  }
  void ShowRectBanner() {
    if (initCalled) setActive(at(_RectBanner, int(rectbannerType)), true);
  }
  // The action runs as soon as the panel is up, not when it closes. Time stops after it, so a time
  // scale set inside the action is overwritten with 0.
  void ShowRewardedVideo(const std::function<void()>& _act) {
    if (!initCalled) return;
    setActive(RewardedVideo, true);
    if (_act) _act();
    engine().clock().setTimeScale(0);
  }
  void HideBanner() {
    // Clears both lists whatever the current banner types are, so a type changed since the show
    // leaves no banner behind. It does not depend on initCalled.
    for (const auto* list : {&_smartBanner, &_RectBanner})
      for (const Ref<GameObject>& r : *list) setActive(r, false);
  }
  void ResetTime() { engine().clock().setTimeScale(1); }

  static void bind(auto& b) {
    b.field("InterStitialAds", &TandemDummyAds::InterStitialAds)
        .field("_smartBanner", &TandemDummyAds::_smartBanner)
        .field("_RectBanner", &TandemDummyAds::_RectBanner)
        .field("RewardedVideo", &TandemDummyAds::RewardedVideo)
        .field("smartBannerType", &TandemDummyAds::smartBannerType)
        .field("rectbannerType", &TandemDummyAds::rectbannerType)
        .field("initCalled", &TandemDummyAds::initCalled);
    b.op("ShowInterstitial", &TandemDummyAds::ShowInterstitial)
        .op("ShowTopBanner", &TandemDummyAds::ShowTopBanner)
        .op("ShowRectBanner", &TandemDummyAds::ShowRectBanner)
        .op("ShowRewardedVideo", &TandemDummyAds::showRewardedVideoAlone)
        .op("HideBanner", &TandemDummyAds::HideBanner)
        .op("ResetTime", &TandemDummyAds::ResetTime);
  }

 private:
  // A UI button has no action to hand over.
  void showRewardedVideoAlone() { ShowRewardedVideo(nullptr); }
  // An index outside the list gives an empty reference, which setActive then skips, so lists left
  // short in the scene need no check by the callers.
  static Ref<GameObject> at(const std::vector<Ref<GameObject>>& list, int i) {
    return i >= 0 && i < int(list.size()) ? list[size_t(i)] : Ref<GameObject>();
  }
  static void setActive(const Ref<GameObject>& r, bool on) {
    if (GameObject* o = r.get()) o->setActive(on);
  }
};

template <>
struct EnumTraits<TandemDummyAds::SmartBanner> {
  static constexpr std::pair<const char*, TandemDummyAds::SmartBanner> names[] = {
      {"top", TandemDummyAds::SmartBanner::top}, {"Bottom", TandemDummyAds::SmartBanner::Bottom}};
};
template <>
struct EnumTraits<TandemDummyAds::RectBanner> {
  static constexpr std::pair<const char*, TandemDummyAds::RectBanner> names[] = {
      {"Left", TandemDummyAds::RectBanner::Left}, {"Right", TandemDummyAds::RectBanner::Right}};
};

}  // namespace rh
