#pragma once
// The arrows that point the player somewhere: a blinking arrow, the scrolling
// chevrons of a stop zone, and the pulsing arrow button with its scale reset.
#include "platform/behaviour.h"
#include "platform/render/material.h"
#include "platform/tween/tween.h"

namespace rh {

// Blinks BlinkingArrow 0.5 s on, 0.5 s off while it runs. Every frame the
// arrow is shown books a hide 0.5 s on, and every hide books a show 0.5 s
// after it, so hides and shows that land in a half second already switched
// change nothing, and an arrow that starts hidden waits to be shown.
class ArrowBlink final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "ArrowBlink";
  static constexpr float kHalfPeriod = 0.5f;  // s shown, then s hidden
  Ref<GameObject> BlinkingArrow;

  void ArrowDisplayOff();
  void ArrowDisplayON();

  void onFrame() override;

  static void bind(auto& b) {
    b.field("BlinkingArrow", &ArrowBlink::BlinkingArrow);
    b.op("ArrowDisplayOff", &ArrowBlink::ArrowDisplayOff).op("ArrowDisplayON", &ArrowBlink::ArrowDisplayON);
  }
};

// Scrolls the main texture of a stop zone's marking: a fixed step a frame,
// scaled by the time scale (so it stands still at 0 and runs faster at higher
// frame rates).
class AnimateArrows final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "AnimateArrows";
  static constexpr float kStep = 0.02f;  // texture repeats a frame at time scale 1
  MaterialId parkingMaterial;            // the shared material: every renderer using it scrolls
  float count = 0;

  void onFrame() override;

  static void bind(auto& b) {
    b.field("parkingMaterial", &AnimateArrows::parkingMaterial).field("count", &AnimateArrows::count);
  }
};

// Keeps the scale tween of arrowBtn playing while it runs: held off at start,
// switched on every frame from the next, and the button back at scale 1 when
// this is switched off.
class AnimateArrowControls final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "AnimateArrowControls";
  static inline RunStatic<Ref<AnimateArrowControls>> _intance{Ref<AnimateArrowControls>()};
  Ref<GameObject> arrowBtn;
  Ref<TweenScale> tweenScale;  // found on arrowBtn at start

  void onCreate() override { _intance = Ref<AnimateArrowControls>(this); }
  void onStart() override;
  void onFrame() override;
  void onDisable() override;

  static void bind(auto& b) {
    b.field("arrowBtn", &AnimateArrowControls::arrowBtn).field("tweenScale", &AnimateArrowControls::tweenScale);
  }
};

// Puts arrowBtn back at scale 1 (a button or an event calls it).
class ZeroScaleArrowButton final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "ZeroScaleArrowButton";
  Ref<GameObject> arrowBtn;

  void ResetButtonScale() {
    if (GameObject* btn = arrowBtn.get()) btn->transform().setLocalScale({1, 1, 1});
  }

  static void bind(auto& b) {
    b.field("arrowBtn", &ZeroScaleArrowButton::arrowBtn);
    b.op("ResetButtonScale", &ZeroScaleArrowButton::ResetButtonScale);
  }
};

}  // namespace rh
