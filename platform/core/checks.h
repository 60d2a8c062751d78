#pragma once
// Value checks for Binder::field(name, member, check) and for run-time
// setters: each returns "" to accept a value, else why it is refused (the
// loader adds file, object path and field).
#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>

#include "platform/core/math.h"

namespace rh {

namespace detail {
template <class N>
std::string numberText(N n) {
  if constexpr (std::is_floating_point_v<N>) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(n));
    return buf;
  } else {
    return std::to_string(n);
  }
}
template <class N>
bool finiteNumber(N n) {
  if constexpr (std::is_floating_point_v<N>) return std::isfinite(n);
  else return true;
}
}  // namespace detail

inline constexpr auto checkPositive = [](const auto& v) -> std::string {
  if (detail::finiteNumber(v) && v > 0) return {};
  return "must be above 0, got " + detail::numberText(v);
};

inline constexpr auto checkNonNegative = [](const auto& v) -> std::string {
  if (detail::finiteNumber(v) && v >= 0) return {};
  return "must be 0 or more, got " + detail::numberText(v);
};

inline constexpr auto checkFinite = [](const auto& v) -> std::string {
  return detail::finiteNumber(v) ? std::string() : std::string("must be finite");
};

inline std::string checkFiniteVector(const Vec3& v) { return isFinite(v) ? std::string() : "must be finite"; }

inline std::string checkPositiveSize(const Vec3& v) {
  if (isFinite(v) && v.x > 0 && v.y > 0 && v.z > 0) return {};
  return "every axis must be above 0, got (" + detail::numberText(v.x) + ", " + detail::numberText(v.y) + ", " +
         detail::numberText(v.z) + ")";
}

// A closed range [lo, hi]: field("Band", &T::Band, checkRange(0, 4)).
template <class N>
constexpr auto checkRange(N lo, N hi) {
  return [lo, hi](const auto& v) -> std::string {
    if (detail::finiteNumber(v) && v >= lo && v <= hi) return {};
    return "must be between " + detail::numberText(lo) + " and " + detail::numberText(hi) + ", got " +
           detail::numberText(v);
  };
}

inline constexpr auto checkNotEmpty = [](const auto& v) -> std::string {
  return v.empty() ? std::string("must not be empty") : std::string();
};

}  // namespace rh
