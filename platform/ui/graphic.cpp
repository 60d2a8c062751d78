/*
 * Setters, change notices and field bindings for drawn elements. Graphic calls notifyUiChanged
 * when it is enabled, disabled or destroyed and when its raycast flag really flips, while a new
 * fill amount is just stored.
 */
#include "platform/ui/graphic.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"

namespace rh {

void Graphic::setRaycastTarget(bool on) {
  if (raycastTarget_ == on) return;
  raycastTarget_ = on;
  notifyUiChanged(*this);
}

void Graphic::onEnable() { notifyUiChanged(*this); }
void Graphic::onDisable() { notifyUiChanged(*this); }
void Graphic::onDestroy() { notifyUiChanged(*this); }

void Graphic::bind(Binder<Graphic>& b) {
  b.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget_);
}

void Image::setFillAmount(float amount) {
  // NaN is refused before the clamp and the old amount stays; 1.5 is stored as 1.
  if (std::isnan(amount)) {
    uiError(*this, "Image.fillAmount refused NaN");
    return;
  }
  fillAmount_ = clamp01(amount);
}

void Image::bind(Binder<Image>& b) {
  b.field("sprite", &Image::sprite)
      .field("type", &Image::type)
      .field("fillMethod", &Image::fillMethod)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillClockwise", &Image::fillClockwise)
      .field("preserveAspect", &Image::preserveAspect)
      .field("fillAmount", &Image::fillAmount_);
}

}  // namespace rh
