#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/ui/ui_system.h"

namespace rh {

float Canvas::scaleFactor(Vec2 screen) const {
  Vec2 ref = referenceResolution;
  if (!(ref.x > 0 && ref.y > 0 && std::isfinite(ref.x) && std::isfinite(ref.y))) ref = {1280, 720};
  if (!(screen.x > 0 && screen.y > 0)) return 1;
  // Blending in log space keeps the factor between the two ratios in a way
  // that treats doubling and halving alike.
  const float m = clamp01(matchWidthOrHeight);
  const float logW = std::log2(screen.x / ref.x);
  const float logH = std::log2(screen.y / ref.y);
  return std::exp2(logW + (logH - logW) * m);
}

void Canvas::onEnable() {
  if (!(referenceResolution.x > 0 && referenceResolution.y > 0))
    engine().log().error(path() + ": Canvas.referenceResolution must be positive; using 1280x720");
  if (UiSystem* ui = engine().service<UiSystem>()) ui->canvasEnabled(*this);
}

void Canvas::onDisable() {
  if (UiSystem* ui = engine().service<UiSystem>()) ui->canvasDisabled(*this);
}

void Canvas::onDestroy() {
  if (UiSystem* ui = engine().service<UiSystem>()) ui->canvasDisabled(*this);
}

void Canvas::bind(Binder<Canvas>& b) {
  b.field("renderMode", &Canvas::renderMode)
      .field("worldCamera", &Canvas::worldCamera)
      .field("planeDistance", &Canvas::planeDistance)
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("referenceResolution", &Canvas::referenceResolution)
      .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
}

}  // namespace rh
