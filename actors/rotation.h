#pragma once
// Spinning decorations (windmill blades, fans, wheels of a display): each
// frame the object turns about one of its local axes by 360 × var × frame
// time degrees, so `var` is in turns per second. The four kinds differ only
// in axis, sense and default speed; Rotation3 and Rotation4 are the same turn
// under two names that scenes already use.
#include "platform/behaviour.h"

namespace rh {

enum class SpinAxis { Y, Z };

template <SpinAxis Axis, int Sense, float DefaultVar, const char* Name>
class Spin final : public Behaviour {
  static_assert(Sense == 1 || Sense == -1);

 public:
  static constexpr const char* kTypeName = Name;
  float var = DefaultVar;  // turns per second

  void onFrame() override {
    const float degrees = float(Sense) * 360.0f * var * deltaTime();
    transform().rotate(Axis == SpinAxis::Z ? Vec3(0, 0, degrees) : Vec3(0, degrees, 0));
  }

  static void bind(auto& b) { b.field("var", &Spin::var); }
};

inline constexpr char kRotationName[] = "Rotation";
inline constexpr char kRotation2Name[] = "Rotation2";
inline constexpr char kRotation3Name[] = "Rotation3";
inline constexpr char kRotation4Name[] = "Rotation4";

using Rotation = Spin<SpinAxis::Z, 1, 1.0f, kRotationName>;
using Rotation2 = Spin<SpinAxis::Y, 1, 1.0f, kRotation2Name>;
using Rotation3 = Spin<SpinAxis::Y, -1, 0.2f, kRotation3Name>;
using Rotation4 = Spin<SpinAxis::Y, -1, 0.2f, kRotation4Name>;

}  // namespace rh
