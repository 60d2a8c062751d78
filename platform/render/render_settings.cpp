#include "platform/render/render_settings.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"

namespace rh {

float FogState::amount(float distance) const {
  if (!enabled || !std::isfinite(distance) || distance <= 0) return 0;
  switch (mode) {
    case FogMode::Linear: {
      if (end <= start) return distance >= end ? 1.0f : 0.0f;
      return std::clamp((distance - start) / (end - start), 0.0f, 1.0f);
    }
    case FogMode::Exponential: return 1 - std::exp(-std::max(density, 0.0f) * distance);
    case FogMode::ExponentialSquared: {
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
  // Asked several times a frame of a world of thousands of objects that holds
  // one or two settings: they are gathered again only when the world's
  // objects or order changed.
  struct Gathered {
    const World* world = nullptr;
    uint64_t stamp = 0;
    std::vector<Ref<RenderSettings>> settings;  // every one, in scene order
  };
  static Gathered gathered;
  if (gathered.world != &world || gathered.stamp != world.orderStamp()) {
    gathered.world = &world;
    gathered.stamp = world.orderStamp();
    gathered.settings.clear();
    world.forEachObject([&](GameObject& o) {
      for (RenderSettings* s : o.getComponents<RenderSettings>()) gathered.settings.emplace_back(s);
    });
  }
  for (const Ref<RenderSettings>& ref : gathered.settings) {
    RenderSettings* s = ref.get();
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
