#pragma once
// Light dancing on water: cycles a list of pattern textures, one every `fps`
// seconds of real time (despite its name `fps` is the wait, so the default
// changes the pattern every 30 s), as the cookie of its light (`useLight`) or
// as the "_ShadowTex" of its projector's material. It cycles for as long as
// its object stays active, paused game or not.
#include <vector>

#include "platform/behaviour.h"
#include "platform/render/light.h"

namespace rh {

class CausticsLight final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "CausticsLight";
  std::vector<TextureId> causticsTextures;
  bool useLight = false;
  float fps = 30;  // s of real time between patterns
  Ref<Projector> proj;
  Ref<Light> directionalLight;
  int textureIndex = 0;  // the pattern set next

  void onCreate() override;
  void onEnable() override;

  static void bind(auto& b) {
    b.field("causticsTextures", &CausticsLight::causticsTextures)
        .field("useLight", &CausticsLight::useLight)
        .field("fps", &CausticsLight::fps, checkPositive)
        .field("proj", &CausticsLight::proj)
        .field("directionalLight", &CausticsLight::directionalLight)
        .field("textureIndex", &CausticsLight::textureIndex, checkNonNegative);
  }

 private:
  Routine cycle();
  void showNext();
  PerInstance<RoutineHandle> cycling_;  // one cycle, however often it is re-enabled
};

}  // namespace rh
