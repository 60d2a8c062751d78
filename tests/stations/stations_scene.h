#pragma once
// Small passenger scenes: a figure (kinematic body, box collider, animator
// with the four bools, tagged for its family) and trigger way points at its
// targets. Distances are in units; the figure walks at `speed` units a second.
#include <string>
#include <string_view>

#include "platform/core/math.h"

namespace rh::test {

inline std::string vec(Vec3 v) {
  return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// A figure named `name` at `at`, carrying `behaviour` with `fields` (JSON
// members, without braces), tagged `tag`. `third` is the animator's third bool.
inline std::string figure(std::string_view name, std::string_view tag, std::string_view behaviour, std::string_view third,
                          Vec3 at, std::string_view fields) {
  return R"({"name": ")" + std::string(name) + R"(", "tag": ")" + std::string(tag) +
         R"(", "transform": {"localPosition": )" + vec(at) + R"(}, "components": [
    {"type": "Animator", "fields": {"parameters": [{"name": "Idle"}, {"name": "Walk"}, {"name": ")" +
         std::string(third) + R"("}, {"name": "Sit"}]}},
    {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}},
    {"type": "BoxCollider", "fields": {"size": [0.4, 1.6, 0.4], "center": [0, 0.8, 0]}},
    {"type": ")" + std::string(behaviour) + R"(", "fields": {)" + std::string(fields) + "}}]}";
}

// A target object at `at`; with a way-point class, a trigger box around it.
inline std::string target(std::string_view name, Vec3 at, std::string_view waypoint = "") {
  std::string s = R"({"name": ")" + std::string(name) + R"(", "transform": {"localPosition": )" + vec(at) + "}";
  if (!waypoint.empty())
    s += R"(, "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [0.5, 2, 0.5], "center": [0, 1, 0]}},
      {"type": ")" + std::string(waypoint) + R"("}])";
  return s + "}";
}

inline std::string scene(std::string_view objects) { return R"({"objects": [)" + std::string(objects) + "]}"; }

}  // namespace rh::test
