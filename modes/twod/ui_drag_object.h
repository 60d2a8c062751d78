#pragma once
// An object the pointer drags about the world (seen through the main
// camera), optionally held inside a box of its local x and y.
#include "platform/behaviour.h"
#include "platform/data/binding.h"
#include "platform/ui/selectable.h"

namespace rh {

enum class ClampType { X = 0, Y = 1, XY = 2 };

template <>
struct EnumTraits<ClampType> {
  static constexpr std::pair<const char*, ClampType> names[] = {
      {"X", ClampType::X}, {"Y", ClampType::Y}, {"XY", ClampType::XY}};
};

class UIDragObject final : public Behaviour, public PointerDragHandler {
 public:
  static constexpr const char* kTypeName = "UIDragObject";
  bool UseOffset = false;
  Vec2 offset{0, 0};
  bool isClamped = false;
  ClampType clampType = ClampType::X;
  float Min_X = 0, Max_X = 0, Min_Y = 0, Max_Y = 0;

  void onDrag(const PointerEvent& e) override;
  void onFrame() override;

  static void bind(auto& b) {
    using T = UIDragObject;
    b.field("UseOffset", &T::UseOffset)
        .field("offset", &T::offset)
        .field("isClamped", &T::isClamped)
        .field("clampType", &T::clampType)
        .field("Min_X", &T::Min_X)
        .field("Max_X", &T::Max_X)
        .field("Min_Y", &T::Min_Y)
        .field("Max_Y", &T::Max_Y);
  }
};

}  // namespace rh
