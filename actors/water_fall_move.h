#pragma once
// Running water: scrolls the main texture of its renderer's material, the
// offset growing with the time since the run began at the two speeds, each
// physics step while `scroll` is set. DoActivateTrigger (wired in the level)
// stops and restarts the flow.
#include "platform/behaviour.h"
#include "platform/render/renderers.h"

namespace rh {

class WaterFallmOVE final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "WaterFallmOVE";
  float horizontalScrollSpeed = 0.25f;  // texture repeats per second
  float verticalScrollSpeed = 0.25f;
  bool scroll = true;

  void DoActivateTrigger() { scroll = !scroll; }

  void onPhysicsStep() override {
    if (!scroll) return;
    MeshRenderer* renderer = getComponent<MeshRenderer>();
    if (!renderer) return;
    const float t = float(time());
    renderer->material().mainTextureOffset = {t * horizontalScrollSpeed, t * verticalScrollSpeed};
  }

  static void bind(auto& b) {
    b.field("horizontalScrollSpeed", &WaterFallmOVE::horizontalScrollSpeed)
        .field("verticalScrollSpeed", &WaterFallmOVE::verticalScrollSpeed)
        .field("scroll", &WaterFallmOVE::scroll);
    b.op("DoActivateTrigger", &WaterFallmOVE::DoActivateTrigger);
  }
};

}  // namespace rh
