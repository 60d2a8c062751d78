#pragma once
// A scene's render settings, placed on one object of the scene: fog and
// ambient light. The first one on an active object counts; a scene without
// one has no fog.
#include "platform/data/binding.h"

namespace rh {

enum class FogMode { Linear, Exponential, ExponentialSquared };

template <>
struct EnumTraits<FogMode> {
  static constexpr std::pair<const char*, FogMode> names[] = {{"Linear", FogMode::Linear},
                                                              {"Exponential", FogMode::Exponential},
                                                              {"ExponentialSquared", FogMode::ExponentialSquared}};
};

struct FogState {
  bool enabled = false;
  FogMode mode = FogMode::ExponentialSquared;
  Color color{0.5f, 0.5f, 0.5f, 1};
  float density = 0.01f;  // per m, exponential modes
  float start = 0;        // m, linear mode: fog begins
  float end = 300;        // m, linear mode: fog is full

  // How much of the fog colour covers something `distance` m away, 0..1.
  float amount(float distance) const;
};

class RenderSettings final : public Behaviour {
 public:
  bool fog = false;
  FogMode fogMode = FogMode::ExponentialSquared;
  Color fogColor{0.5f, 0.5f, 0.5f, 1};
  float fogDensity = 0.01f;
  float fogStartDistance = 0;
  float fogEndDistance = 300;
  Color ambientLight{0.2f, 0.2f, 0.2f, 1};

  FogState fogState() const;

  // The settings of the loaded scene: the first running RenderSettings, or nullptr.
  static RenderSettings* active(const World& world);
  // The fog to draw with (none without settings).
  static FogState currentFog(const World& world);

  static void bind(Binder<RenderSettings>& b);
};

}  // namespace rh
