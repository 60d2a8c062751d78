#pragma once
// A smooth curve through control points (centripetal Catmull-Rom), measured
// by arc length: positions and directions are asked for at a distance along
// the curve. Tracks, routes and placements are all built on it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/data/binding.h"

namespace rh {

class JunctionControl;

// Control points as a scene field: at least two finite points, no two
// neighbours equal. The serial changes with every successful read, so the
// spline notices points written by the loader or by automation.
struct ControlPoints {
  std::vector<Vec3> list;  // local positions of the spline's object
  uint32_t serial = 0;
};

// Why a list of control points cannot make a curve ("" when it can).
std::string checkControlPoints(const std::vector<Vec3>& points);

template <>
struct Codec<ControlPoints> {
  static bool read(const Json& j, ControlPoints& v, ReadContext& ctx, std::string& err);
  static Json write(const ControlPoints& v) { return Codec<std::vector<Vec3>>::write(v.list); }
};

// A point of the curve in world space.
struct SplineSample {
  Vec3 position{0, 0, 0};
  Vec3 tangent{0, 0, 1};  // unit direction of increasing distance
};

// The rotation whose forward (+Z) is `forward` with the world up kept up as
// far as it can be; a vertical forward falls back to a world-forward up.
Quat rotationLookingAlong(const Vec3& forward);

class Spline final : public Behaviour {
 public:
  // Control points; when empty, the object's children in sibling order give
  // them (their local positions).
  ControlPoints points;
  bool closed = false;  // the curve returns from the last point to the first

  Spline() = default;
  // A copy has its own junctions: they register themselves when enabled.
  Spline(const Spline& other) : Behaviour(other), points(other.points), closed(other.closed) {}

  static void bind(Binder<Spline>& b);
  void onCreate() override { ensureBuilt(); }

  // Replaces the control points at run time. Bad points (fewer than two,
  // non-finite, two neighbours equal) are refused with a logged error and
  // the curve stays as it was.
  bool setPoints(std::vector<Vec3> localPoints);
  // Rereads the control points (after children moved).
  void Rebuild();

  // Whether there is a curve to follow (false after a failed first build).
  bool valid() const;
  // Arc length, in the object's local units (keep the spline's object unscaled).
  float length() const;
  bool isClosed() const;
  // Wrapped into [0, length) on a closed curve, clamped to [0, length] on an open one.
  float normalise(float distance) const;

  Vec3 localPositionAt(float distance) const;
  // Position and direction in the spline object's own space (for meshes drawn on it).
  SplineSample localSampleAt(float distance) const;
  SplineSample sampleAt(float distance) const;
  Vec3 positionAt(float distance) const { return sampleAt(distance).position; }
  Vec3 tangentAt(float distance) const { return sampleAt(distance).tangent; }
  Quat rotationAt(float distance) const { return rotationLookingAlong(tangentAt(distance)); }
  // The distance whose point is nearest to a world position.
  float closestDistance(const Vec3& worldPoint) const;
  // The points the current curve was built from (local).
  const std::vector<Vec3>& builtPoints() const;

  // Junctions whose main line is this spline, and those that branch onto it;
  // maintained by the junctions themselves.
  const std::vector<Ref<JunctionControl>>& junctions() const { return junctions_; }
  const std::vector<Ref<JunctionControl>>& entries() const { return entries_; }
  void addJunction(JunctionControl* j, bool asBranch);
  void removeJunction(JunctionControl* j);

 private:
  struct Segment {
    Vec3 p[4];   // neighbour, start, end, neighbour
    float t[4];  // centripetal knots
  };
  struct LutEntry {
    float distance;  // arc length from the curve's start
    float param;     // segment index + fraction
  };
  void ensureBuilt() const;
  bool build(const std::vector<Vec3>& pts, bool closedCurve, std::string& err) const;
  std::vector<Vec3> gatherPoints() const;
  float paramAt(float distance) const;
  Vec3 evalLocal(float param, Vec3* derivative) const;
  static Vec3 evalCurve(const std::vector<Segment>& segments, float param, Vec3* derivative);

  // The curve is a cache of the fields, rebuilt on first use after they change.
  mutable std::vector<Vec3> built_;
  mutable std::vector<Segment> segments_;
  mutable std::vector<LutEntry> lut_;
  mutable float length_ = 0;
  mutable bool builtClosed_ = false;
  mutable bool attempted_ = false;
  mutable uint32_t builtSerial_ = 0;
  mutable bool builtClosedFlag_ = false;
  std::vector<Ref<JunctionControl>> junctions_;
  std::vector<Ref<JunctionControl>> entries_;
};

}  // namespace rh
