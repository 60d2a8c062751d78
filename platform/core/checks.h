#pragma once
// Value checks for Binder::field(name, member, check): each returns "" to
// accept a value, else why it is refused (the loader adds file, object path
// and field).
#include <cstdio>
#include <string>
#include <type_traits>

namespace rh {

inline constexpr auto checkPositive = [](const auto& v) -> std::string {
  return v > 0 ? std::string() : std::string("must be greater than 0");
};

inline constexpr auto checkNonNegative = [](const auto& v) -> std::string {
  return v >= 0 ? std::string() : std::string("must not be negative");
};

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
}  // namespace detail

// A closed range [lo, hi]: field("Band", &T::Band, checkRange(0, 4)).
template <class N>
constexpr auto checkRange(N lo, N hi) {
  return [lo, hi](const auto& v) -> std::string {
    if (v >= lo && v <= hi) return {};
    return "must be between " + detail::numberText(lo) + " and " + detail::numberText(hi);
  };
}

inline constexpr auto checkNotEmpty = [](const auto& v) -> std::string {
  return v.empty() ? std::string("must not be empty") : std::string();
};

}  // namespace rh
