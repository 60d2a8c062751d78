#pragma once
// The stop zone's hint: while the zone's marking is on screen and the
// locomotive's indicator (the object tagged "Indicator") is within `distance`,
// the pulsing arrow (AnimateArrowControls on the same object) runs; otherwise
// the arrow and its scale tween are switched off, however close the train is.
#include "platform/behaviour.h"
#include "platform/render/renderers.h"
#include "platform/tween/tween.h"

namespace rh {

class ParkingSpotOffset final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "ParkingSpotOffset";
  static inline RunStatic<Ref<ParkingSpotOffset>> _instance{Ref<ParkingSpotOffset>()};
  float distance = 0;            // units from this marking to the indicator
  float count = 0;               // grows in OffSetMaterial
  Ref<MeshRenderer> m_Renderer;  // its own, taken at start
  Ref<TweenScale> tweenScale;    // arrowBtn's, taken at start
  Ref<GameObject> arrowBtn;
  Ref<GameObject> FrontAxis;     // the "Indicator" object, taken at start
  bool isAnimate = false;        // kept for scenes; nothing reads it

  void onCreate() override { _instance = Ref<ParkingSpotOffset>(this); }
  void onStart() override;
  void onFrame() override;
  void OffSetMaterial();
  void ResetButton() {}  // the button is wired to it; there is nothing to reset

  static void bind(auto& b) {
    using T = ParkingSpotOffset;
    b.field("distance", &T::distance, checkNonNegative).field("count", &T::count);
    b.field("m_Renderer", &T::m_Renderer).field("tweenScale", &T::tweenScale);
    b.field("arrowBtn", &T::arrowBtn).field("FrontAxis", &T::FrontAxis).field("isAnimate", &T::isAnimate);
    b.op("OffSetMaterial", &T::OffSetMaterial).op("ResetButton", &T::ResetButton);
  }
};

}  // namespace rh
