/*
 * Turns control points into a curve that can be sampled at a distance along it. Queries first call
 * ensureBuilt, which rebuilds when the points' serial or the closed flag has changed; build then
 * fills the segments, the length table and the total length together. A query's distance goes
 * through normalise into range, through paramAt and the table to a segment index plus fraction,
 * and through evalCurve to a point and derivative. The caches are mutable, so const queries may
 * write to them.
 */
#include "platform/path/spline.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/path/junction_control.h"

namespace rh {

namespace {

// Neighbours closer than this are one point: the curve has no direction there.
constexpr float kMinPointGap = 1e-4f;
// Sub-intervals of the length table: about one per world unit of chord,
// within these bounds per segment.
constexpr int kMinSamples = 8;
constexpr int kMaxSamples = 1024;

// 5-point Gauss-Legendre nodes and weights on [0, 1].
constexpr double kGaussX[5] = {0.0469100770306680, 0.2307653449471585, 0.5, 0.7692346550528415, 0.9530899229693319};
constexpr double kGaussW[5] = {0.1184634425280945, 0.2393143352496832, 0.2844444444444444, 0.2393143352496832,
                               0.1184634425280945};

}  // namespace

// Finiteness is tested first because a NaN gap would compare false and pass as distinct. Only
// consecutive points are compared; the pair that closes a loop is left to build.
std::string checkControlPoints(const std::vector<Vec3>& points) {
  if (points.size() < 2)
    return "a spline needs at least 2 control points, got " + std::to_string(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    if (!isFinite(points[i])) return "control point [" + std::to_string(i) + "] is not finite";
  for (size_t i = 1; i < points.size(); ++i)
    if (glm::length(points[i] - points[i - 1]) < kMinPointGap)
      return "control points [" + std::to_string(i - 1) + "] and [" + std::to_string(i) + "] coincide";
  return {};
}

bool Codec<ControlPoints>::read(const Json& j, ControlPoints& v, ReadContext& ctx, std::string& err) {
  std::vector<Vec3> list;
  if (!Codec<std::vector<Vec3>>::read(j, list, ctx, err)) return false;
  // A float field can overflow a finite JSON number (1e39).
  if (std::string why = checkControlPoints(list); !why.empty()) {
    err = why;
    return false;
  }
  v.list = std::move(list);
  // ensureBuilt compares this number, not the points, so a list changed without it goes unnoticed.
  ++v.serial;
  return true;
}

Quat rotationLookingAlong(const Vec3& forward) {
  const float len = glm::length(forward);
  if (!(len > 1e-6f)) return quatIdentity();
  const Vec3 f = forward / len;
  // An up vector parallel to forward would leave the roll undefined; the switch comes within about
  // 0.8 degrees of vertical.
  const Vec3 up = std::abs(glm::dot(f, kUp)) > 0.9999f ? kForward : kUp;
  return glm::quatLookAtLH(f, up);
}

void Spline::bind(Binder<Spline>& b) {
  b.field("points", &Spline::points).field("closed", &Spline::closed);
  b.op("Rebuild", &Spline::Rebuild);
}

std::vector<Vec3> Spline::gatherPoints() const {
  if (!points.list.empty()) return points.list;
  std::vector<Vec3> out;
  // Moving a child does not change points.serial, so the curve keeps the old positions until
  // Rebuild.
  for (GameObject* c : gameObject().children()) out.push_back(c->transform().localPosition());
  return out;
}

bool Spline::build(const std::vector<Vec3>& input, bool closedCurve, std::string& err) const {
  std::vector<Vec3> pts = input;
  if (std::string why = checkControlPoints(pts); !why.empty()) {
    err = why;
    return false;
  }
  // A closed curve written with its first point repeated at the end.
  if (closedCurve && glm::length(pts.back() - pts.front()) < kMinPointGap) pts.pop_back();
  if (closedCurve && pts.size() < 3) {
    err = "a closed spline needs at least 3 distinct control points, got " + std::to_string(pts.size());
    return false;
  }

  const int n = int(pts.size());
  const int segCount = closedCurve ? n : n - 1;
  auto point = [&](int i) -> Vec3 {
    if (closedCurve) return pts[size_t(((i % n) + n) % n)];
    // Open ends continue straight, so the end tangents follow the end chords.
    if (i < 0) return 2.0f * pts[0] - pts[1];
    if (i >= n) return 2.0f * pts[size_t(n - 1)] - pts[size_t(n - 2)];
    return pts[size_t(i)];
  };

  std::vector<Segment> segs(static_cast<size_t>(segCount));
  for (int i = 0; i < segCount; ++i) {
    Segment& s = segs[size_t(i)];
    // Segment i holds points i-1 to i+2 but draws just the stretch from p[1] to p[2]; the outer
    // two shape its ends.
    for (int k = 0; k < 4; ++k) s.p[k] = point(i - 1 + k);
    s.t[0] = 0;
    // Each knot step is the square root of the chord, so a chord of 4 adds 2. evalCurve divides by
    // these steps, which is why coinciding neighbours are refused.
    for (int k = 1; k < 4; ++k) s.t[k] = s.t[k - 1] + std::sqrt(glm::length(s.p[k] - s.p[k - 1]));
  }

  std::vector<LutEntry> lut;
  lut.push_back({0, 0});
  double total = 0;
  for (int i = 0; i < segCount; ++i) {
    const Segment& s = segs[size_t(i)];
    const float chord = glm::length(s.p[2] - s.p[1]);
    const int samples = std::clamp(int(std::ceil(chord)), kMinSamples, kMaxSamples);
    for (int k = 0; k < samples; ++k) {
      const double u0 = double(k) / samples;
      const double du = 1.0 / samples;
      double piece = 0;
      for (int g = 0; g < 5; ++g) {
        Vec3 d{0, 0, 0};
        evalCurve(segs, float(i + u0 + kGaussX[g] * du), &d);
        // The derivative's length is the speed along the curve per unit of parameter; its weighted
        // sum over the five nodes approximates the average speed on this sub-interval.
        piece += kGaussW[g] * double(glm::length(d));
      }
      total += piece * du;
      // The segment's last entry stores i + 1 exactly, so rounding cannot leave a gap or an
      // overlap between segments.
      lut.push_back({float(total), k + 1 == samples ? float(i + 1) : float(i + u0 + du)});
    }
  }
  segments_ = std::move(segs);
  lut_ = std::move(lut);
  length_ = float(total);
  built_ = std::move(pts);
  builtClosed_ = closedCurve;
  return true;
}

void Spline::ensureBuilt() const {
  // A failed attempt counts as well, so bad points are reported once and not at every query.
  if (attempted_ && builtSerial_ == points.serial && builtClosedFlag_ == closed) return;
  attempted_ = true;
  builtSerial_ = points.serial;
  builtClosedFlag_ = closed;
  // build() commits only on success, so a failure keeps the old curve.
  std::string err;
  if (!build(gatherPoints(), closed, err)) {
    engine().log().error(gameObject().path() + ": Spline: " + err +
                         (lut_.empty() ? "; the spline has no curve" : "; the previous curve is kept"));
    return;
  }
  const Vec3 scale = transform().lossyScale();
  if (glm::length(scale - Vec3(1, 1, 1)) > 1e-3f)
    engine().log().warning(gameObject().path() +
                           ": Spline: the object is scaled; distances are measured in its local units");
}

bool Spline::setPoints(std::vector<Vec3> localPoints) {
  std::string err;
  // Building comes before storing, so refused points leave both the field and the curve alone. An
  // empty list is refused too and does not switch back to the children.
  if (!build(localPoints, closed, err)) {
    engine().log().error(gameObject().path() + ": Spline.setPoints: " + err + "; the curve is unchanged");
    return false;
  }
  points.list = std::move(localPoints);
  ++points.serial;
  attempted_ = true;
  builtSerial_ = points.serial;
  builtClosedFlag_ = closed;
  return true;
}

void Spline::Rebuild() {
  attempted_ = false;
  ensureBuilt();
}

bool Spline::valid() const {
  ensureBuilt();
  // Still true after a failed rebuild if an earlier curve was kept.
  return !lut_.empty();
}

float Spline::length() const {
  ensureBuilt();
  return length_;
}

bool Spline::isClosed() const {
  ensureBuilt();
  return builtClosed_;
}

const std::vector<Vec3>& Spline::builtPoints() const {
  ensureBuilt();
  return built_;
}

// With a closed length of 100, 250 becomes 50 and -30 becomes 70; an open curve gives 100 and 0. A
// missing curve or a non-finite distance gives 0.
float Spline::normalise(float distance) const {
  ensureBuilt();
  if (!(length_ > 0) || !std::isfinite(distance)) return 0;
  if (builtClosed_) {
    float d = std::fmod(distance, length_);
    if (d < 0) d += length_;
    // A tiny negative remainder plus the length can round to the length itself, which is outside
    // the range and means the start.
    return d >= length_ ? 0 : d;
  }
  return std::clamp(distance, 0.0f, length_);
}

float Spline::paramAt(float distance) const {
  const float d = normalise(distance);
  // Finds the first entry beyond d and interpolates from the one before it. Between distance 10 at
  // param 1.0 and distance 12 at param 1.2, d = 11 gives 1.1. The table must not be empty; callers
  // test that first.
  auto it = std::upper_bound(lut_.begin(), lut_.end(), d,
                             [](float v, const LutEntry& e) { return v < e.distance; });
  if (it == lut_.end()) return lut_.back().param;
  if (it == lut_.begin()) return 0;
  const LutEntry& b = *it;
  const LutEntry& a = *(it - 1);
  const float span = b.distance - a.distance;
  const float f = span > 0 ? (d - a.distance) / span : 0;
  return a.param + f * (b.param - a.param);
}

Vec3 Spline::evalLocal(float param, Vec3* derivative) const { return evalCurve(segments_, param, derivative); }

Vec3 Spline::evalCurve(const std::vector<Segment>& segments, float param, Vec3* derivative) {
  const int segCount = int(segments.size());
  // The end parameter equals the segment count, so the clamp maps 3.0 of three segments to segment
  // 2 with u = 1.
  int i = std::clamp(int(std::floor(param)), 0, segCount - 1);
  const float u = std::clamp(param - float(i), 0.0f, 1.0f);
  const Segment& s = segments[size_t(i)];
  const Vec3 &p0 = s.p[0], &p1 = s.p[1], &p2 = s.p[2], &p3 = s.p[3];
  const float t0 = s.t[0], t1 = s.t[1], t2 = s.t[2], t3 = s.t[3];
  const float t = t1 + (t2 - t1) * u;
  // Barry-Goldman pyramid, differentiated alongside.
  const Vec3 a1 = ((t1 - t) * p0 + (t - t0) * p1) / (t1 - t0);
  const Vec3 a2 = ((t2 - t) * p1 + (t - t1) * p2) / (t2 - t1);
  const Vec3 a3 = ((t3 - t) * p2 + (t - t2) * p3) / (t3 - t2);
  const Vec3 b1 = ((t2 - t) * a1 + (t - t0) * a2) / (t2 - t0);
  const Vec3 b2 = ((t3 - t) * a2 + (t - t1) * a3) / (t3 - t1);
  const Vec3 c = ((t2 - t) * b1 + (t - t1) * b2) / (t2 - t1);
  if (derivative) {
    const Vec3 da1 = (p1 - p0) / (t1 - t0);
    const Vec3 da2 = (p2 - p1) / (t2 - t1);
    const Vec3 da3 = (p3 - p2) / (t3 - t2);
    const Vec3 db1 = ((a2 - a1) + (t2 - t) * da1 + (t - t0) * da2) / (t2 - t0);
    const Vec3 db2 = ((a3 - a2) + (t3 - t) * da2 + (t - t1) * da3) / (t3 - t1);
    // This is the rate per knot unit; multiplying by t2 - t1 makes it the rate per u, the variable
    // build integrates over.
    const Vec3 dc = ((b2 - b1) + (t2 - t) * db1 + (t - t1) * db2) / (t2 - t1);
    *derivative = dc * (t2 - t1);
  }
  return c;
}

Vec3 Spline::localPositionAt(float distance) const {
  ensureBuilt();
  if (lut_.empty()) return {0, 0, 0};
  return evalLocal(paramAt(distance), nullptr);
}

SplineSample Spline::localSampleAt(float distance) const {
  ensureBuilt();
  SplineSample out;
  if (lut_.empty()) return out;
  Vec3 d{0, 0, 1};
  out.position = evalLocal(paramAt(distance), &d);
  const float len = glm::length(d);
  // A vanishing derivative has no direction, so the default +Z tangent stays.
  if (len > 1e-9f) out.tangent = d / len;
  return out;
}

SplineSample Spline::sampleAt(float distance) const {
  ensureBuilt();
  SplineSample out;
  const Transform& tr = transform();
  if (lut_.empty()) {
    out.position = tr.position();
    return out;
  }
  Vec3 d{0, 0, 1};
  const Vec3 p = evalLocal(paramAt(distance), &d);
  out.position = tr.transformPoint(p);
  const Vec3 wd = tr.transformDirection(d);
  const float len = glm::length(wd);
  if (len > 1e-9f) out.tangent = wd / len;
  return out;
}

float Spline::closestDistance(const Vec3& worldPoint) const {
  ensureBuilt();
  if (lut_.empty()) return 0;
  const Vec3 local = transform().inverseTransformPoint(worldPoint);
  size_t best = 0;
  float bestSq = INFINITY;
  for (size_t i = 0; i < lut_.size(); ++i) {
    const Vec3 p = evalLocal(lut_[i].param, nullptr);
    const float sq = glm::dot(p - local, p - local);
    if (sq < bestSq) {
      bestSq = sq;
      best = i;
    }
  }
  // Refine between the neighbouring table entries.
  float lo = lut_[best > 0 ? best - 1 : 0].distance;
  float hi = lut_[std::min(best + 1, lut_.size() - 1)].distance;
  auto distSq = [&](float s) {
    const Vec3 p = localPositionAt(s);
    return glm::dot(p - local, p - local);
  };
  // Ternary search: each round drops the third next to the farther probe, which assumes one
  // minimum in the bracket. The round limit matters on long curves, where the spacing of floats
  // can keep the width from ever reaching 1e-5.
  for (int it = 0; it < 40 && hi - lo > 1e-5f; ++it) {
    const float m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (distSq(m1) < distSq(m2)) hi = m2;
    else lo = m1;
  }
  return normalise(0.5f * (lo + hi));
}

void Spline::addJunction(JunctionControl* j, bool asBranch) {
  // The two lists are separate, so one junction can stand in both; within a list it is added once.
  auto& list = asBranch ? entries_ : junctions_;
  for (const auto& r : list)
    if (r.get() == j) return;
  list.emplace_back(j);
}

void Spline::removeJunction(JunctionControl* j) {
  for (auto* list : {&junctions_, &entries_})
    list->erase(std::remove_if(list->begin(), list->end(),
                               [j](const Ref<JunctionControl>& r) { return !r || r.get() == j; }),
                list->end());
}

}  // namespace rh
