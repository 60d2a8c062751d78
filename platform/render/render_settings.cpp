/*
 * Computes how much fog covers something at a given distance, and finds the component whose
 * settings apply to a world. active picks the component, fogState copies its fog fields into a
 * plain value, and currentFog joins the two, with a default FogState, its fog off, when there is
 * none.
 */
#include "platform/render/render_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/render/gathered.h"

namespace rh {

float FogState::amount(float distance) const {
  if (!enabled || !std::isfinite(distance) || distance <= 0) return 0;
  switch (mode) {
    case FogMode::Linear: {
      // Without a positive range the ramp below would divide by zero or run backwards, so fog
      // becomes a step at end.
      if (end <= start) return distance >= end ? 1.0f : 0.0f;
      return std::clamp((distance - start) / (end - start), 0.0f, 1.0f);
    }
    case FogMode::Exponential: return 1 - std::exp(-std::max(density, 0.0f) * distance);
    case FogMode::ExponentialSquared: {
      // A negative density counts as zero. With 0.01 at 100 m, k is 1 and the fog covers about
      // 0.63.
      const float k = std::max(density, 0.0f) * distance;
      return 1 - std::exp(-k * k);
    }
  }
  return 0;
}

FogState RenderSettings::fogState() const {
  FogState f;
  f.enabled = fog;
  f.mode = fogMode;
  f.color = fogColor;
  f.density = fogDensity;
  f.start = fogStartDistance;
  f.end = fogEndDistance;
  return f;
}

RenderSettings* RenderSettings::active(const World& world) {
  // Asked several times a frame; a world holds one or two.
  for (const Ref<RenderSettings>& ref : gatheredInOrder<RenderSettings>(world)) {
    RenderSettings* s = ref.get();
    // Unusable entries are passed over, so the next one in order takes effect.
    if (s && s->isRunning() && s->gameObject().activeInHierarchy() && !s->gameObject().isBeingDestroyed()) return s;
  }
  return nullptr;
}

FogState RenderSettings::currentFog(const World& world) {
  const RenderSettings* s = active(world);
  return s ? s->fogState() : FogState{};
}

void RenderSettings::bind(Binder<RenderSettings>& b) {
  b.field("fog", &RenderSettings::fog).field("fogMode", &RenderSettings::fogMode);
  b.field("fogColor", &RenderSettings::fogColor).field("fogDensity", &RenderSettings::fogDensity);
  b.field("fogStartDistance", &RenderSettings::fogStartDistance);
  b.field("fogEndDistance", &RenderSettings::fogEndDistance).field("ambientLight", &RenderSettings::ambientLight);
}

}  // namespace rh
