/*
 * Moves an object along a chain of splines, holding its place as one running odometer. Each route
 * segment records the odometer reading and the distance at which its line was entered, so a place
 * on the remembered route follows by subtraction. A moving frame goes from onFrame to advance,
 * which takes in outside edits with sync, walks forward or backward through junctions, trims old
 * segments and publishes Spline and Distance; applyPose then reads those fields. Publishing also
 * stores a copy of both, and a later mismatch reveals an outside edit.
 */
#include "platform/path/spline_controller.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/path/junction_control.h"
#include "platform/path/train_manager.h"

namespace rh {

namespace {
// More line changes than this in one move means the data loops on itself
// (a branch rejoining at its own junction): stop there rather than spin.
constexpr int kMaxLineChanges = 64;
}  // namespace

JunctionControl* junctionStarting(const rh::Spline& spline) {
  for (const auto& r : spline.entries())
    if (JunctionControl* j = r.get(); j && j->usable() && j->branchLine() == &spline) return j;
  return nullptr;
}

JunctionControl* junctionRejoining(const rh::Spline& spline) {
  for (const auto& r : spline.entries())
    if (JunctionControl* j = r.get(); j && j->usable() && j->rejoins() && j->branchLine() == &spline) return j;
  return nullptr;
}

void SplineController::bind(Binder<SplineController>& b) {
  b.field("Spline", &SplineController::Spline)
      .field("Speed", &SplineController::Speed)
      .field("Distance", &SplineController::Distance)
      .field("AtEnd", &SplineController::AtEnd)
      .field("align", &SplineController::align)
      .field("offset", &SplineController::offset);
  b.op("stop", &SplineController::stop);
}

void SplineController::onStart() {
  if (drivenBy_) return;
  sync();
  applyPose();
}

void SplineController::onFrame() {
  if (drivenBy_) return;
  if (TrainManager* t = train_.get()) t->syncSpeed();
  const bool reset = edited();
  const float dt = engine().clock().deltaTime();
  const float delta = Speed * dt;
  if (delta != 0 && std::isfinite(delta)) {
    advance(delta);
    applyPose();
  } else if (reset) {
    // At zero speed advance is not called, so an outside edit has to be placed here.
    sync();
    applyPose();
  }
}

bool SplineController::edited() const {
  return !initialised_ || Spline.get() != seenSpline_.get() || Distance != seenDistance_;
}

void SplineController::sync() {
  if (edited()) resetRoute(Spline.get(), Distance);
}

void SplineController::moveTo(rh::Spline* spline, float distance) {
  resetRoute(spline, distance);
  applyPose();
}

void SplineController::resetRoute(rh::Spline* spline, float distance) {
  route_.clear();
  initialised_ = true;
  AtEnd = false;
  if (spline && spline->valid() && std::isfinite(distance)) {
    // The odometer is not reset; the new line is stamped with its present reading, so travel on it
    // starts from zero.
    route_.push_back({spline, odometer_, spline->normalise(distance), {}});
  } else if (spline && !std::isfinite(distance)) {
    engine().log().error(gameObject().path() + ": SplineController.Distance: not a finite number; the object stays");
  }
  Spline = spline;
  publish();
}

float SplineController::distanceOn(const Segment& seg, double odo) const {
  const rh::Spline* s = seg.spline.get();
  // A line entered at distance 20 when the odometer read 500 is at 50 when it reads 530. On a
  // closed line of length 40 that wraps to 10.
  const double d = double(seg.start) + (odo - seg.entry);
  if (!s) return float(d);
  // Wrapped in double: the odometer of a long run outgrows a float's precision.
  if (s->isClosed()) {
    const double len = s->length();
    double w = std::fmod(d, len);
    if (w < 0) w += len;
    // Narrowing to float can round a value just below the length up to it; normalise turns that
    // into 0.
    return s->normalise(float(w));
  }
  return float(d);
}

void SplineController::publish() {
  if (!route_.empty()) {
    const Segment& seg = route_.back();
    Spline = seg.spline;
    Distance = seg.spline ? seg.spline->normalise(distanceOn(seg, odometer_)) : 0;
  }
  // Stored after both fields are final; otherwise the controller would take its own move for an
  // outside edit and forget the route.
  seenSpline_ = Spline;
  seenDistance_ = Distance;
}

JunctionControl* SplineController::rejoinAtEnd(const Segment& seg) const {
  JunctionControl* via = seg.via.get();
  if (via && via->usable() && via->rejoins() && via->branchLine() == seg.spline.get()) return via;
  return seg.spline ? junctionRejoining(*seg.spline) : nullptr;
}

void SplineController::advance(float delta) {
  sync();
  if (route_.empty() || delta == 0 || !std::isfinite(delta)) return;
  if (delta > 0) forward(delta);
  else backward(-double(delta));
  trim();
  publish();
}

void SplineController::forward(double amount) {
  double remaining = amount;
  for (int changes = 0; remaining > 0; ++changes) {
    const Segment& seg = route_.back();
    const rh::Spline* s = seg.spline.get();
    if (!s || !s->valid() || changes > kMaxLineChanges) {
      if (changes > kMaxLineChanges)
        engine().log().error(gameObject().path() + ": SplineController: the route changes line more than " +
                             std::to_string(kMaxLineChanges) + " times in one move; stopped");
      AtEnd = true;
      return;
    }
    const double len = s->length();
    const double d0 = distanceOn(seg, odometer_);
    const double target = d0 + remaining;
    const double horizon = s->isClosed() ? target : std::min(target, len);

    // The nearest junction ahead, within this move, that is set to its branch.
    // Its UseJunction is read now, as the object passes it.
    JunctionControl* take = nullptr;
    double at = INFINITY;
    for (const auto& r : s->junctions()) {
      JunctionControl* j = r.get();
      if (!j || !j->UseJunction || !j->usable() || j->mainLine() != s) continue;
      double jd = j->Distance;
      if (s->isClosed()) {
        // Lifted by whole laps until it lies ahead: at 90 on a lap of 100, a junction at 10 counts
        // as 110.
        jd = s->normalise(j->Distance);
        while (jd <= d0) jd += len;
      }
      // A junction exactly at the starting place counts as already passed, while one exactly at
      // the end of the move can be taken.
      if (jd > d0 && jd <= horizon && jd < at) {
        at = jd;
        take = j;
      }
    }
    AtEnd = false;
    if (take) {
      odometer_ += at - d0;
      remaining -= at - d0;
      // A branch is entered at its distance 0. Of a move of 30 from 90 with the junction at 95, 5
      // is spent here and 25 goes on along the branch.
      route_.push_back({take->branchLine(), odometer_, 0, take});
      continue;
    }
    if (s->isClosed() || target <= len) {
      odometer_ += remaining;
      return;
    }
    // The end of an open line: a bypass runs back into its main line, anything else holds.
    odometer_ += len - d0;
    // From 90 on a line of 100, a move of 30 leaves 20, which carries on from the rejoin distance
    // or is dropped when the object holds.
    remaining = target - len;
    if (JunctionControl* j = rejoinAtEnd(seg)) {
      route_.push_back({j->mainLine(), odometer_, j->mainLine()->normalise(j->rejoinDistance), j});
      continue;
    }
    AtEnd = true;
    return;
  }
}

void SplineController::backward(double amount) {
  double remaining = amount;
  for (int changes = 0; remaining > 0; ++changes) {
    if (changes > kMaxLineChanges) {
      AtEnd = true;
      return;
    }
    AtEnd = false;
    // Retrace the route travelled while there is one.
    if (route_.size() > 1) {
      // With an entry at 500 and the odometer at 510, backing 25 uses 10, drops this line and
      // takes the other 15 from the line before. Junction settings are not consulted: the recorded
      // route decides.
      const double avail = odometer_ - route_.back().entry;
      if (remaining <= avail) {
        odometer_ -= remaining;
        return;
      }
      odometer_ = route_.back().entry;
      remaining -= avail;
      route_.pop_back();
      continue;
    }
    Segment& seg = route_.back();
    const rh::Spline* s = seg.spline.get();
    if (!s || !s->valid()) {
      AtEnd = true;
      return;
    }
    const double d0 = distanceOn(seg, odometer_);
    if (s->isClosed() || d0 - remaining >= 0) {
      odometer_ -= remaining;
      return;
    }
    odometer_ -= d0;
    remaining -= d0;
    // Backing off the start of a branch puts it back on the main line at the junction.
    if (JunctionControl* j = junctionStarting(*s)) {
      // Overwrites the segment instead of adding one, as nothing earlier is recorded. Further
      // backing makes the odometer smaller than entry, and distanceOn then counts down from the
      // junction.
      seg = Segment{j->mainLine(), odometer_, j->mainLine()->normalise(j->Distance), {}};
      continue;
    }
    AtEnd = true;
    return;
  }
}

// The first line goes once the second was entered at least keep_ ago: with keep_ at 1000 and the
// odometer at 2500, a second entry at 1400 frees it. The current line stays.
void SplineController::trim() {
  while (route_.size() > 1 && route_[1].entry <= odometer_ - keep_) route_.pop_front();
}

void SplineController::keepRoute(float length) {
  if (std::isfinite(length) && length > keep_) keep_ = length;
}

SplineController::RoutePoint SplineController::pointBehind(float back) {
  sync();
  RoutePoint out;
  if (route_.empty() || !std::isfinite(back)) return out;
  const double odo = odometer_ - back;
  size_t k = 0;
  // The newest line entered at or before that reading holds the point. If none was, k stays 0 and
  // d falls before that line's recorded start.
  for (size_t i = route_.size(); i-- > 0;)
    if (route_[i].entry <= odo) {
      k = i;
      break;
    }
  const Segment& seg = route_[k];
  rh::Spline* s = seg.spline.get();
  if (!s) return out;
  double d = double(seg.start) + (odo - seg.entry);
  // Only the ends of the remembered route reach past it: behind the first
  // line through branch starts, ahead of the last through bypass ends.
  bool behindOpen = k == 0;
  bool aheadOpen = k + 1 == route_.size();
  const JunctionControl* aheadVia = aheadOpen ? rejoinAtEnd(seg) : nullptr;
  for (int changes = 0; changes <= kMaxLineChanges; ++changes) {
    if (s->isClosed()) {
      const double len = s->length();
      d = std::fmod(d, len);
      if (d < 0) d += len;
      break;
    }
    if (d < 0 && behindOpen) {
      if (JunctionControl* j = junctionStarting(*s)) {
        // d is negative here: -5 with the junction at 40 becomes 35 on the main line.
        d += j->Distance;
        s = j->mainLine();
        // Each direction shuts the other, so the search cannot swing back across the junction it
        // has just crossed.
        aheadOpen = false;
        continue;
      }
      out.clamped = true;
    } else if (d > s->length() && aheadOpen && aheadVia) {
      // On a bypass of length 50 that rejoins at 80, d = 60 becomes 90 on the main line.
      d = aheadVia->rejoinDistance + (d - s->length());
      s = aheadVia->mainLine();
      behindOpen = false;
      aheadVia = junctionRejoining(*s);
      continue;
    } else if (d > s->length() && aheadOpen) {
      out.clamped = true;
    }
    break;
  }
  out.spline = s;
  out.distance = s->normalise(float(d));
  return out;
}

void SplineController::applyPose() {
  if (route_.empty() || !Spline) return;
  // Reads the published fields and not the odometer, so publish has to run first.
  const SplineSample p = Spline->sampleAt(Distance);
  const Quat rot = rotationLookingAlong(p.tangent);
  Transform& t = transform();
  const Vec3 pos = p.position + rot * offset;
  if (align) t.setPositionAndRotation(pos, rot);
  else t.setPosition(pos);
}

// Out of line: the header only declares TrainManager, so it compiles on its own.
void SplineController::setDrivenBy(TrainManager* train) { drivenBy_ = train; }
void SplineController::setTrain(TrainManager* train) { train_ = train; }

}  // namespace rh
