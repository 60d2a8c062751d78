#pragma once
// A chain of arrow pieces: RefreshDirection turns each piece toward the next
// and then onto the surface found straight below it.
#include <vector>

#include "platform/behaviour.h"

namespace rh {

class DrawArrow final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "DrawArrow";
  static constexpr float kProbeDistance = 1000;  // how far below a piece a surface is looked for
  Ref<GameObject> ArrowPrefab;  // kept for the scenes; pieces are placed there
  std::vector<Ref<GameObject>> Points;

  void RefreshDirection();
  static void bind(auto& b) {
    b.field("ArrowPrefab", &DrawArrow::ArrowPrefab).field("Points", &DrawArrow::Points);
    b.op("RefreshDirection", &DrawArrow::RefreshDirection);
  }
};

// Holds the DrawArrow a drawn arrow belongs to.
class DrawnArrow final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "DrawnArrow";
  Ref<DrawArrow> m_DrawArrow;
  static void bind(auto& b) { b.field("m_DrawArrow", &DrawnArrow::m_DrawArrow); }
};

}  // namespace rh
