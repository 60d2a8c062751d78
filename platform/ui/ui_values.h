#pragma once
// Small value types of the UI layer: screen rectangles and the 0-to-1 values
// (fill amounts, scrollbar positions) that scene files may not put out of range.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/math.h"
#include "platform/data/binding.h"

namespace rh {

// An axis-aligned rectangle in screen pixels, origin at the bottom left.
struct Rect {
  Vec2 min{0, 0};
  Vec2 max{0, 0};
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool empty() const { return !(max.x > min.x && max.y > min.y); }
  // Min edges inside, max edges outside, so neighbours never both take a point.
  bool contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
};

// A float kept within 0..1. Code setters clamp; scene data outside the range
// is refused with the field named, since it is almost always a typo.
struct UnitFloat {
  float value = 0;
  UnitFloat() = default;
  UnitFloat(float v) : value(v) {}
  operator float() const { return value; }
};

template <>
struct Codec<UnitFloat> {
  static bool read(const Json& j, UnitFloat& v, ReadContext& ctx, std::string& err) {
    float f = 0;
    if (!Codec<float>::read(j, f, ctx, err)) return false;
    if (!(f >= 0.0f && f <= 1.0f)) {
      err = "value " + j.dump() + " is outside 0 to 1";
      return false;
    }
    v.value = f;
    return true;
  }
  static Json write(const UnitFloat& v) { return v.value; }
};

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace rh
