#pragma once
// Moves its object along a spline at `Speed` in scaled time, through the
// junctions it passes. It remembers the route it travelled (which lines, from
// where), so the cars of a train can follow the same way and running
// backwards retraces it.
#include <deque>

#include "platform/core/object.h"
#include "platform/data/binding.h"
#include "platform/path/spline.h"

namespace rh {

class JunctionControl;
class TrainManager;

class SplineController final : public Behaviour {
 public:
  Ref<rh::Spline> Spline;  // the line the object is on now; junctions change it
  float Speed = 0;         // world units per second along the route; negative runs backwards
  float Distance = 0;      // world units along Spline
  bool AtEnd = false;      // held at an end of an open route (Speed is kept, nothing moves)
  bool align = true;       // turn the object to the spline's direction
  Vec3 offset{0, 0, 0};    // world units in the spline's frame at the point: x right, y up, z along

  // Writing Spline or Distance (from data, automation or code) puts the
  // object there and forgets the route travelled.
  void stop() { Speed = 0; }

  SplineController() = default;
  // A copy starts its own route from the copied fields.
  SplineController(const SplineController& o)
      : Behaviour(o), Spline(o.Spline), Speed(o.Speed), Distance(o.Distance), AtEnd(o.AtEnd), align(o.align),
        offset(o.offset) {}

  static void bind(Binder<SplineController>& b);
  void onStart() override;
  void onFrame() override;

  // Jumps to a line and distance, forgetting the route travelled.
  void moveTo(rh::Spline* spline, float distance);
  // Moves `delta` world units along the route now (onFrame moves Speed × frame time).
  void advance(float delta);
  // Puts the object at its point on the route.
  void applyPose();

  struct RoutePoint {
    rh::Spline* spline = nullptr;  // null when there is no route
    float distance = 0;
    bool clamped = false;          // the route ended before `back` was used up
  };
  // The point `back` world units behind the object along the route it came
  // by (ahead for negative values, along the lines it is on).
  RoutePoint pointBehind(float back);
  // World units travelled (forwards minus backwards) since the route began.
  double odometer() const { return odometer_; }
  // Keeps at least `length` world units of route behind (a train's length).
  void keepRoute(float length);
  // How many lines the remembered route holds.
  size_t routeLength() const { return route_.size(); }

  // ---- used by TrainManager ----
  // A controller on a car of a train stays still: the train places it.
  void setDrivenBy(TrainManager* train);
  // The train whose locomotive this is; its Speed is synchronised each frame first.
  void setTrain(TrainManager* train);

 private:
  struct Segment {
    Ref<rh::Spline> spline;
    double entry = 0;  // odometer where the route entered this line
    float start = 0;   // distance along the line there
    Ref<JunctionControl> via;  // the junction it was entered through, if any
  };
  // Spline or Distance written from outside since the controller last moved.
  bool edited() const;
  void sync();
  void resetRoute(rh::Spline* spline, float distance);
  void forward(double amount);
  void backward(double amount);
  void publish();
  void trim();
  float distanceOn(const Segment& seg, double odo) const;
  JunctionControl* rejoinAtEnd(const Segment& seg) const;

  std::deque<Segment> route_;
  double odometer_ = 0;
  float keep_ = 1000;
  Ref<rh::Spline> seenSpline_;
  float seenDistance_ = 0;
  bool initialised_ = false;
  Ref<TrainManager> drivenBy_;
  Ref<TrainManager> train_;
};

// The junction whose branch starts the open line `spline`, when one does.
JunctionControl* junctionStarting(const rh::Spline& spline);
// The junction whose branch `spline` is and that rejoins its main line, when one does.
JunctionControl* junctionRejoining(const rh::Spline& spline);

}  // namespace rh
