#pragma once
// The menu's loading panels: an animated bar and dots while the level loader
// works (decorative: the real progress is the loader's), and a panel that
// closes itself after a delay in real time.
#include "platform/behaviour.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace rh {

class levelLoadingMenuStart final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "levelLoadingMenuStart";
  static constexpr float kTick = 0.07f;  // s between ticks
  static constexpr float kStep = 0.02f;  // bar gained per tick: full in 50 ticks
  Ref<Scrollbar> slider;
  Ref<Text> loadingTxt;
  int n = 0;                   // dot-animation tick counter
  bool enableSlider = false;
  bool LoadStartbool = false;  // the bar has just filled
  bool Loadinit = true;        // the bar may report a fill

  void onEnable() override;
  // Hidden, it stops ticking: shown again, it runs one tick series, not two.
  void onDisable() override { cancelInvoke(&levelLoadingMenuStart::a); }
  void a();
  void LoadAgain();

  static void bind(auto& b) {
    b.field("slider", &levelLoadingMenuStart::slider).field("loadingTxt", &levelLoadingMenuStart::loadingTxt);
    b.field("n", &levelLoadingMenuStart::n).field("enableSlider", &levelLoadingMenuStart::enableSlider);
    b.field("LoadStartbool", &levelLoadingMenuStart::LoadStartbool).field("Loadinit", &levelLoadingMenuStart::Loadinit);
    b.op("a", &levelLoadingMenuStart::a).op("LoadAgain", &levelLoadingMenuStart::LoadAgain);
  }
};

// Deactivates its own object timeDelay seconds of real time after it starts,
// so a paused game still closes the panel.
class DisableRaceModeLoadingPanel final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "DisableRaceModeLoadingPanel";
  float timeDelay = 0;  // s, real time

  void onStart() override { startRoutine(closeLater(timeDelay)); }
  static void bind(auto& b) { b.field("timeDelay", &DisableRaceModeLoadingPanel::timeDelay, checkNonNegative); }

 private:
  Routine closeLater(float seconds);
};

}  // namespace rh
