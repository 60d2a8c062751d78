#pragma once
// Vector, quaternion and colour types shared by every subsystem. Angles in the
// Euler helpers are degrees, applied in the order Z, X, Y (roll, pitch, yaw) so
// that a yaw-only rotation turns about the world up axis.
#define GLM_FORCE_XYZW_ONLY
// Only the types and the vector maths every subsystem uses; matrix helpers
// (translate, perspective...) and the rest of glm are included where needed.
#include <glm/ext/vector_float2.hpp>
#include <glm/ext/vector_float3.hpp>
#include <glm/ext/vector_float4.hpp>
#include <glm/ext/matrix_float4x4.hpp>
#include <glm/geometric.hpp>
#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace rh {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  friend bool operator==(const Color&, const Color&) = default;
};

inline Quat quatIdentity() { return Quat(1, 0, 0, 0); }
Quat quatFromEuler(const Vec3& degrees);
Vec3 eulerFromQuat(const Quat& q);  // degrees, each in [0, 360)

inline bool isFinite(float v) { return std::isfinite(v); }
inline bool isFinite(const Vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool isFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool isFinite(const Quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kRight{1, 0, 0};

}  // namespace rh
