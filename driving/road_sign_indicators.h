#pragma once
// Turn-arrow hint: while one of the left indicator posts is nearer than
// targetDistance to the train's front (the object tagged "Indicator"), the
// left arrow pulses; otherwise both arrows rest at their normal size. The
// reset button stops the hint for good.
#include <vector>

#include "platform/behaviour.h"
#include "platform/tween/tween.h"

namespace rh {

class RoadSignIndicators final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "RoadSignIndicators";
  Ref<GameObject> FrontAxis;  // found at start
  float targetDistance = 0;
  Ref<GameObject> LeftArrow;   // each with a scale tween
  Ref<GameObject> RightArrow;
  std::vector<Ref<GameObject>> LeftIndicators;
  std::vector<Ref<GameObject>> RightIndicators;  // not used
  Ref<TweenScale> tweenScaleLeft;  // taken at start
  Ref<TweenScale> tweenScaleRight;
  static inline RunStatic<Ref<RoadSignIndicators>> instanc{Ref<RoadSignIndicators>()};  // the last created
  bool stopAnim = false;

  void OnClickResetButtonScale() {
    stopAnim = true;
    rest();
  }

  void onCreate() override { instanc = Ref<RoadSignIndicators>(this); }
  void onStart() override;
  void onFrame() override;

  static void bind(auto& b) {
    using T = RoadSignIndicators;
    b.field("FrontAxis", &T::FrontAxis)
        .field("targetDistance", &T::targetDistance)
        .field("LeftArrow", &T::LeftArrow)
        .field("RightArrow", &T::RightArrow)
        .field("LeftIndicators", &T::LeftIndicators)
        .field("RightIndicators", &T::RightIndicators)
        .field("tweenScaleLeft", &T::tweenScaleLeft)
        .field("tweenScaleRight", &T::tweenScaleRight)
        .field("stopAnim", &T::stopAnim);
    b.op("OnClickResetButtonScale", &T::OnClickResetButtonScale);
  }

 private:
  // Both tweens off, both arrows at scale 1.
  void rest();
};

}  // namespace rh
