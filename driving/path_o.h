#pragma once
// Editor drawing aid: the chain of transforms below its object, joined by
// lines in RayColor. No effect in the running game.
#include <vector>

#include "platform/behaviour.h"

namespace rh {

class PathO final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "PathO";
  std::vector<Ref<Transform>> path;
  Color RayColor{1, 1, 1, 1};

  static void bind(auto& b) { b.field("path", &PathO::path).field("RayColor", &PathO::RayColor); }
};

}  // namespace rh
