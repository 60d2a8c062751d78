/*
 * Switches the left arrow's scale tween by the distance between the train's front and the left
 * posts. onStart looks up the front object and both tweens once and turns the tweens off; onFrame
 * then goes through the posts, ending at the first one in range and calling rest for each one that
 * is not.
 */
#include "driving/road_sign_indicators.h"

#include <glm/geometric.hpp>

namespace rh {

void RoadSignIndicators::onStart() {
  FrontAxis = world().findWithTag("Indicator");
  auto take = [](const Ref<GameObject>& arrow) {
    // A missing arrow, or one without a TweenScale, gives an empty reference, which later uses
    // test for.
    const GameObject* a = arrow.get();
    return Ref<TweenScale>(a ? a->getComponent<TweenScale>() : nullptr);
  };
  tweenScaleLeft = take(LeftArrow);
  tweenScaleRight = take(RightArrow);
  for (const Ref<TweenScale>* t : {&tweenScaleLeft, &tweenScaleRight})
    if (TweenScale* tween = t->get()) tween->setEnabled(false);
}

void RoadSignIndicators::onFrame() {
  const GameObject* front = FrontAxis.get();
  for (const Ref<GameObject>& ref : LeftIndicators) {
    const GameObject* post = ref.get();
    // A missing post, a missing front object or stopAnim counts as out of range.
    if (post && front && !stopAnim &&
        glm::distance(post->transform().position(), front->transform().position()) < targetDistance) {
      if (TweenScale* left = tweenScaleLeft.get()) left->setEnabled(true);
      engine().log().error("less");
      return;
    }
    engine().log().error("more");
    rest();
  }
}

void RoadSignIndicators::rest() {
  for (const Ref<TweenScale>* t : {&tweenScaleLeft, &tweenScaleRight})
    if (TweenScale* tween = t->get()) tween->setEnabled(false);
  // A tween switched off in mid-pulse may leave its arrow enlarged or shrunk, so the scale is set
  // back explicitly.
  for (const Ref<GameObject>* a : {&LeftArrow, &RightArrow})
    if (GameObject* arrow = a->get()) arrow->transform().setLocalScale(Vec3{1, 1, 1});
}

}  // namespace rh
