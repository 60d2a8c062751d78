#include "actors/parking_spot_offset.h"

#include "platform/core/world.h"
#include "tutorial/arrow_effects.h"

namespace rh {

void ParkingSpotOffset::onStart() {
  m_Renderer = getComponent<MeshRenderer>();
  GameObject* btn = arrowBtn.get();
  tweenScale = btn ? btn->getComponent<TweenScale>() : nullptr;
  FrontAxis = world().findWithTag("Indicator");
}

void ParkingSpotOffset::onFrame() {
  AnimateArrowControls* arrows = getComponent<AnimateArrowControls>();
  const MeshRenderer* renderer = m_Renderer.get();
  const GameObject* indicator = FrontAxis.get();
  // The distance first: the visibility test walks every camera of the world.
  if (renderer && indicator &&
      glm::distance(indicator->transform().position(), transform().position()) < distance &&
      renderer->isVisible()) {
    if (arrows) arrows->setEnabled(true);
    return;
  }
  if (arrows) arrows->setEnabled(false);
  if (TweenScale* tween = tweenScale.get()) tween->setEnabled(false);
}

void ParkingSpotOffset::OffSetMaterial() { count += engine().clock().timeScale() * 0.02f; }

}  // namespace rh
