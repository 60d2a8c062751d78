#include "actors/caustics_light.h"

namespace rh {

void CausticsLight::onCreate() {
  if (useLight) directionalLight = getComponent<Light>();
  else proj = getComponent<Projector>();
}

void CausticsLight::onEnable() {
  // Disabling the behaviour alone leaves its routine running (only the
  // object's deactivation stops it); a re-enable must not start a second.
  if (*cycling_) stopRoutine(*cycling_);
  *cycling_ = startRoutine(cycle());
}

Routine CausticsLight::cycle() {
  for (;;) {
    co_await wait::realSeconds(fps);
    showNext();
  }
}

void CausticsLight::showNext() {
  if (causticsTextures.empty()) return;
  const size_t i = size_t(textureIndex) % causticsTextures.size();
  if (useLight) {
    if (Light* light = directionalLight.get()) light->cookie = causticsTextures[i];
  } else if (Projector* p = proj.get()) {
    p->material().setTexture("_ShadowTex", causticsTextures[i]);
  }
  textureIndex = int((i + 1) % causticsTextures.size());
}

}  // namespace rh
